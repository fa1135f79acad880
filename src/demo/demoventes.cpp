#include "demo/demoventes_p.h"

#include "demo/demoprefactures_p.h"

#include "db/database.h"

#include <QDate>
#include <QVariant>

namespace demo {

void demoFactures(db::Database &appli)
{
    // Invoices of both customers: paid by bill of exchange under 30 days end of month, by
    // cheque, in part; a credit note; the pre-invoice of job A0101, not verified yet, its amounts
    // those of its lines once they are priced.
    const QVariantList factures[] = {
        {QStringLiteral("F24001"), QStringLiteral("CARRO01"), QDate(2024, 2, 10), QStringLiteral("TRT"),
         QStringLiteral("30F"), 2400.0, 80.0, 0.0, 480.0, QStringLiteral("1"), QStringLiteral("1"), 0.0},
        {QStringLiteral("F24002"), QStringLiteral("CARRO01"), QDate(2024, 3, 18), QStringLiteral("CHQ"),
         QStringLiteral("45N"), 1250.0, 0.0, 10.0, 250.0, QStringLiteral("1"), QStringLiteral("1"), 500.0},
        {QStringLiteral("F24003"), QStringLiteral("TRANS02"), QDate(2024, 3, 25), QStringLiteral("VIR"),
         QStringLiteral("CPT"), 3600.0, 120.0, 10.0, 720.0, QStringLiteral("1"), QStringLiteral("1"), 4476.0},
        {QStringLiteral("A24001"), QStringLiteral("CARRO01"), QDate(2024, 3, 28), QStringLiteral("CHQ"),
         QStringLiteral("CPT"), -150.0, 0.0, 0.0, -30.0, QStringLiteral("1"), QStringLiteral("1"), 0.0},
        {QStringLiteral("PF-A0101"), QStringLiteral("CARRO01"), QDate(2024, 4, 2), QStringLiteral("TRT"),
         QStringLiteral("30F"), 0.0, 0.0, 0.0, 0.0, QStringLiteral("1"), QStringLiteral("1"), 0.0},
    };
    for (const QVariantList &f : factures)
        appli.execute(
            QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_ModRegl, "
                           "TFAC_condpaie, TFAC_MtHT, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_MtTVA, "
                           "TFAC_CodTVAport, TFAC_CodTVAFraisFac, TFAC_REGLE) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            f);
    // The pre-invoice's lines: two stock articles still to issue, labour, a text.
    const QVariantList lignes[] = {
        {QStringLiteral("PF-A0101"), 1, QStringLiteral("M"), QStringLiteral("TOLE-ALU2"), 4.0, true},
        {QStringLiteral("PF-A0101"), 2, QStringLiteral("M"), QStringLiteral("VIS-M8"), 50.0, true},
        {QStringLiteral("PF-A0101"), 3, QStringLiteral("T"), QStringLiteral("MO*TOL"), 12.0, false},
        {QStringLiteral("PF-A0101"), 4, QStringLiteral("X"), QString(), 0.0, false},
    };
    for (const QVariantList &l : lignes)
        appli.execute(QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                     "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_Qte, "
                                     "TFAC_DETAIL_Destocke) VALUES (?, ?, ?, ?, ?, ?)"),
                      l);
}

void demoPrixArticles(db::Database &stock)
{
    // Catalogue prices of the stock articles; a floor price on the sheet, a second label on the
    // sheet and a blank one on the screws.
    const QVariantList prix[] = {
        {65.0, 60.0, 55.0, QStringLiteral("Tôle alu 2 mm, feuille 2 x 1 m"), QStringLiteral("TOLE-ALU2")},
        {0.25, 0.2, QVariant(), QStringLiteral("   "), QStringLiteral("VIS-M8")},
        {1300.0, 1250.0, QVariant(), QVariant(), QStringLiteral("CAIS-ALU")},
        {2500.0, 2400.0, 2200.0, QVariant(), QStringLiteral("PLATEAU-6M")},
    };
    for (const QVariantList &p : prix)
        stock.execute(QStringLiteral("UPDATE TARTI SET TARTI_PVU1 = ?, TARTI_PVU2 = ?, TARTI_PVUMIN = ?, "
                                     "TARTI_LIBART2 = ? WHERE TARTI_CODART = ?"),
                      p);
}

void demoPrixCatalogue(schema::Base base, db::Database &stock)
{
    if (base != schema::Base::Stock)
        return;
    // The two sale prices of the other articles the office sells, the packages and the heads
    // of the bills of materials among them, near what the jobs and notes sell them at.
    const QVariantList prix[] = {
        {0.09, 0.08, QStringLiteral("RIVET-ALU")},      {0.8, 0.75, QStringLiteral("CALE-PVC")},
        {45.0, 42.0, QStringLiteral("FAISC-AR")},       {520.0, 495.0, QStringLiteral("CYL-HYD80")},
        {11.5, 10.9, QStringLiteral("PROF-ALU40")},     {3900.0, 3750.0, QStringLiteral("HAYON-1500")},
        {2.9, 2.7, QStringLiteral("JOINT-EPDM")},       {36.0, 34.0, QStringLiteral("PEINT-RAL9010")},
        {4800.0, 4600.0, QStringLiteral("CAISSE-STD")}, {950.0, 900.0, QStringLiteral("CAISSE-PORTE")},
        {220.0, 210.0, QStringLiteral("FORFAIT-POSE")},
    };
    for (const QVariantList &p : prix)
        stock.execute(
            QStringLiteral("UPDATE TARTI SET TARTI_PVU1 = ?, TARTI_PVU2 = ? WHERE TARTI_CODART = ?"), p);
}

void demoLignesPrefacture(db::Database &appli)
{
    // The pre-invoice of job A0101 priced, with a supply and a subtotal of the lines above it.
    const QVariantList prix[] = {
        {QStringLiteral("Tôle aluminium 2 mm"), 48.88, 33.0, 65.0, 0.0, 1},
        {QStringLiteral("Vis TH M8x25"), 0.1, 0.0, 0.25, 0.0, 2},
        {QStringLiteral("Tôlerie"), 38.0, 0.0, 55.0, 0.0, 3},
        {QStringLiteral("Montage selon plan"), QVariant(), QVariant(), QVariant(), QVariant(), 4},
    };
    for (const QVariantList &p : prix)
        appli.execute(QStringLiteral("UPDATE TFAC_DETAIL SET TFAC_DETAIL_LibArt = ?, TFAC_DETAIL_PrixRevUnitHT = ?, "
                                     "TFAC_DETAIL_PCCoeff = ?, TFAC_DETAIL_PrixVenUnitHT = ?, "
                                     "TFAC_DETAIL_PCRemise = ?, TFAC_DETAIL_CodTVA = '1', "
                                     "TFAC_DETAIL_Imput = '707000' "
                                     "WHERE TFAC_DETAIL_NumFact = 'PF-A0101' AND TFAC_DETAIL_NumLig = ?"),
                      p);
    appli.execute(QStringLiteral("UPDATE TFAC_DETAIL SET TFAC_DETAIL_Unite = 'U' WHERE TFAC_DETAIL_NumFact = "
                                 "'PF-A0101' AND TFAC_DETAIL_TypLig = 'M'"));
    appli.execute(QStringLiteral("UPDATE TFAC_DETAIL SET TFAC_DETAIL_Unite = 'H' WHERE TFAC_DETAIL_NumFact = "
                                 "'PF-A0101' AND TFAC_DETAIL_TypLig = 'T'"));
    const QVariantList lignes[] = {
        {5, QStringLiteral("F"), QStringLiteral("PEINT-RAL"), QStringLiteral("Peinture RAL 9010"), 2.0,
         QStringLiteral("L"), 18.0, 25.0, 22.5, 10.0, QStringLiteral("1"), QStringLiteral("707000")},
        {6, QStringLiteral("X"), QStringLiteral("="), QStringLiteral("Sous-total"), QVariant(), QVariant(),
         QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    for (const QVariantList &l : lignes)
        appli.execute(QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                     "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                                     "TFAC_DETAIL_Unite, TFAC_DETAIL_PrixRevUnitHT, TFAC_DETAIL_PCCoeff, "
                                     "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA, "
                                     "TFAC_DETAIL_Imput) VALUES ('PF-A0101', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      l);
    appli.execute(QStringLiteral("UPDATE TFAC SET TFAC_CodTva = '1' WHERE TFAC_NumFact = 'PF-A0101'"));
    calculerMontantPrefacture(appli, QStringLiteral("PF-A0101"));
}

void demoEncaissements(db::Database &encaissement)
{
    // A down payment of job A0101, a down payment of customer CARRO01 for any of its jobs, and
    // one already allocated to an invoice.
    const QVariantList recus[] = {{1001, QStringLiteral("CARRO01"), QDate(2024, 1, 20)},
                                  {1002, QStringLiteral("CARRO01"), QDate(2024, 2, 5)},
                                  {1003, QStringLiteral("TRANS02"), QDate(2024, 3, 1)}};
    for (const QVariantList &r : recus)
        encaissement.execute(
            QStringLiteral("INSERT INTO TENC (TENC_NUMPIECE, TENC_TIERS, TENC_DatCrea) VALUES (?, ?, ?)"), r);
    const QVariantList parts[] = {
        {1001, 1, QStringLiteral("A"), QStringLiteral("A0101"), QString(), 600.0, QStringLiteral("1")},
        {1002, 1, QStringLiteral("A"), QStringLiteral("*"), QString(), 250.0, QStringLiteral("1")},
        {1003, 1, QStringLiteral("F"), QStringLiteral("A0102"), QStringLiteral("F24003"), 1000.0,
         QStringLiteral("1")},
    };
    for (const QVariantList &p : parts)
        encaissement.execute(
            QStringLiteral(
                "INSERT INTO TENC_DETAIL (TENC_DETAIL_NumPiece, TENC_DETAIL_NumLig, TENC_DETAIL_TYPE, "
                "TENC_DETAIL_NumAff, TENC_DETAIL_NumFact, TENC_DETAIL_Montant, "
                "TENC_DETAIL_CodTvaFact) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            p);
}

void demoPlanning(db::Database &planning)
{
    // Monday to Friday full days, Friday shorter, no work at the weekend.
    planning.execute(QStringLiteral("INSERT INTO TPAR (TPAR_TxActiv_DIM, TPAR_TxActiv_LUN, TPAR_TxActiv_MAR, "
                                    "TPAR_TxActiv_MER, TPAR_TxActiv_JEU, TPAR_TxActiv_VEN, TPAR_TxActiv_SAM) "
                                    "VALUES (0, 1, 1, 1, 1, 0.8, 0)"));
}

} // namespace demo
