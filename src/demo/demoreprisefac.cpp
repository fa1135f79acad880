#include "demo/demoreprisefac_p.h"

#include "db/database.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoFactureReprise(db::Database &appli, const NumerosDemo &numeros)
{
    const QString numero = numeros.value(QStringLiteral("F24136"));
    if (numero.isEmpty())
        return;
    // A counter sale of the former invoicing: no job, paid at once.
    appli.execute(
        QStringLiteral(
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_NumAff, TFAC_MtHT, "
            "TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_CodTVA, TFAC_CodTVAport, "
            "TFAC_CodTVAFraisFac, TFAC_REGLE, TFAC_DatRegl, TFAC_ModRegl, TFAC_condpaie, "
            "TFAC_Acompte, TFAC_Detail) VALUES (?, 'TRANS02', ?, '*', 480, 96, 0, 0, '1', '1', '1', "
            "576, ?, 'VIR', 'CPT', ?, ?)"),
        {QString(QLatin1Char('R') + numero.right(7)), QDate(2023, 12, 18), QDate(2023, 12, 18), false,
         QStringLiteral("Reprise : bâches de remorque")});
}

} // namespace demo
