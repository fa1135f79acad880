#include "demo/demofacturer_p.h"

#include "core/errors.h"
#include "db/database.h"
#include "invoicing/enregfac.h"

#include <QVariant>

namespace demo {

void facturerPrefacture(db::Database &appli, const QString &prefacture, const QString &cle, const QDate &jour,
                        bool unites)
{
    const std::optional<invoicing::PrefactureLue> pf = invoicing::Lire_Prefacture(appli, prefacture);
    if (!pf)
        throw core::AppError(invoicing::ErrPrefactureDisparue,
                             QStringLiteral("Préfacture %1 absente").arg(prefacture));
    invoicing::Creation c;
    c.voie = invoicing::Creation::Voie::Prefacture;
    c.numPrefac = prefacture;
    c.date = jour;
    c.jour = jour;
    c.numAff = pf->numAff;
    c.codCli = pf->codCli;
    c.unites = unites;
    const QVariant imputation = appli.scalar(
        QStringLiteral("SELECT TFAC_ImputFraisFac FROM TFAC WHERE TFAC_NumFact = ?"), {prefacture});
    c.frais = {pf->frais, pf->codTvaFrais, imputation.isNull() ? QString() : imputation.toString()};
    invoicing::EncaissementsJoints sansEncaissements(appli, nullptr);
    db::Transaction t(appli);
    invoicing::Ecrire_Creation(appli, sansEncaissements, c, cle);
    t.commit();
}

} // namespace demo
