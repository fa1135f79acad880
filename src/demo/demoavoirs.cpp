#include "demo/demoavoirs_p.h"

#include "db/database.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoAvoirs(db::Database &appli)
{
    // A24001 cancels part of F24001 (job A0108).
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_TypAff = 'SPE', TFAC_NumFactRef = 'F24001', "
                                 "TFAC_DatFactRef = ?, TFAC_CodTVA = '1', TFAC_CodTVAPort = '1', "
                                 "TFAC_ImputDef = '707000' WHERE TFAC_NumFact = 'A24001'"),
                  {QDate(2024, 2, 10)});
    // A24002 of TRANS02 against F24003 (job A0102), its document made.
    appli.execute(QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_NumAff, "
                                 "TFAC_TypAff, TFAC_MtHT, TFAC_MtTVA, TFAC_CodTVA, TFAC_CodTVAPort, TFAC_ImputDef, "
                                 "TFAC_NumFactRef, TFAC_DatFactRef, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_REGLE, "
                                 "TFAC_Acompte) VALUES ('A24002', 'TRANS02', ?, 'A0102', 'SPE', -120, -24, '1', '1', "
                                 "'707000', 'F24003', ?, 0, 0, 0, ?)"),
                  {QDate(2024, 4, 3), QDate(2024, 3, 25), false});
    // The lines of F24001 (2400 before tax), to be ticked for a credit note.
    const QVariantList lignes[] = {
        {1, QStringLiteral("M"), QStringLiteral("PLATEAU-6M"), QStringLiteral("Plateau 6 m"), 1.0, 2200.0, 0.0},
        {2, QStringLiteral("T"), QStringLiteral("MO*TOL"), QStringLiteral("Tôlerie"), 4.0, 55.0, 9.0909},
        {3, QStringLiteral("X"), QString(), QStringLiteral("Livraison comprise"), QVariant(), QVariant(), QVariant()},
    };
    for (const QVariantList &l : lignes)
        appli.execute(QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                     "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_Libart, TFAC_DETAIL_Qte, "
                                     "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA, "
                                     "TFAC_DETAIL_Imput) VALUES ('F24001', ?, ?, ?, ?, ?, ?, ?, '1', '707000')"),
                      l);
}

} // namespace demo
