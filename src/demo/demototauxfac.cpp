#include "demo/demototauxfac_p.h"

#include "db/database.h"

#include <QVariant>

namespace demo {

void demoTotauxFactures(db::Database &appli)
{
    appli.execute(QStringLiteral("UPDATE TCLI SET TCLI_CondPaie = '60J', TCLI_ModPaie = 'CHQ' "
                                 "WHERE TCLI_Code = 'YVETOT'"));
    appli.execute(
        QStringLiteral("INSERT INTO TSTAT3 (TSTAT3_CODE, TSTAT3_LIBELLE, TSTAT3_PERE) VALUES (?, ?, ?)"),
        {QStringLiteral("RENO"), QStringLiteral("Rénovation"), QStringLiteral("FRI")});
}

} // namespace demo
