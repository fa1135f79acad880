#include "preinvoice/verification.h"

#include "core/trad.h"
#include "db/database.h"
#include "db/dberror.h"
#include "jobs/faffregles.h"

namespace preinvoice {

void Passer_Affaire_Verifiee(db::Database &appli, const QString &numAff, const QDate &dateArrete,
                             const QDate &jour)
{
    db::Transaction t(appli);
    if (appli.execute(
            QStringLiteral("UPDATE TAFF SET TAFF_ETAT = 'V', TAFF_DATEARRETE = ? WHERE TAFF_Numaff = ?"),
            {dateArrete, numAff}) == 0)
        throw db::DbError(db::ErrNoCurrentRecord,
                          core::TRAD(QStringLiteral("L'affaire %1 n'existe plus.")).arg(numAff));
    jobs::ajouterHistoriqueEtat(appli, numAff, QStringLiteral("V"), jour);
    t.commit();
}

} // namespace preinvoice
