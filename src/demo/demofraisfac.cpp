#include "demo/demofraisfac_p.h"

#include "db/database.h"

#include <QVariant>

namespace demo {

void demoFraisFacturation(db::Database &appli)
{
    appli.execute(QStringLiteral("UPDATE TCLI SET TCLI_FraisFac = ? WHERE TCLI_CODE = 'CARRO01'"), {true});
    appli.execute(QStringLiteral("UPDATE TCLI SET TCLI_FraisFac = ? WHERE TCLI_CODE = 'TRANS02'"), {false});
    appli.execute(QStringLiteral("UPDATE TPAR SET TPAR_MtFraisFac = ?"), {8.5});
}

} // namespace demo
