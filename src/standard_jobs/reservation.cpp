#include "standard_jobs/reservation.h"

#include "core/errors.h"

namespace standard_jobs {

struct EtatReservation::Impl {
};

EtatReservation::EtatReservation()
    : m_impl(std::make_unique<Impl>())
{
}

EtatReservation::~EtatReservation() = default;

TravailReservations::TravailReservations(EtatReservation &etat)
    : m_etat(etat)
{
}

TravailReservations::~TravailReservations() = default;

QString TravailReservations::prefixeAppli() const
{
    return {};
}

bool TravailReservations::achatsDansLaTransaction() const
{
    return true;
}

void TravailReservations::valider()
{
}

bool articleReservable(const QString &)
{
    return true;
}

double reservation(EtatReservation &, const QString &, double &, const QString &, const QDate &, const QString &)
{
    return 0;
}

QString texteErreurReservation(const core::ErrInfo &e)
{
    return core::trapText(QStringLiteral("Proc. FAFFSTD/reservation"), e);
}

} // namespace standard_jobs
