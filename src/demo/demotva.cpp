#include "demo/demotva_p.h"

#include "db/database.h"

#include <QDate>
#include <QVariantList>

namespace demo {

namespace {

void achats(db::Database &d)
{
    // VAT on goods and services, and on fixed assets (the "44562" accounts).
    d.execute(QStringLiteral("UPDATE TTVA SET TTVA_COMPTE = '445660'"));
    d.execute(
        QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_COMPTE) VALUES ('4', 20, '445620')"));
    const QDate jour = QDate::currentDate();
    const QDate debutMois(jour.year(), jour.month(), 1);
    // The profiles and seals of job A0175, received at the start of the month.
    d.execute(QStringLiteral("INSERT INTO TCMD (TCMD_NumCmde, TCMD_TYPCMDE, TCMD_NumAff, TCMD_CodFourn, "
                             "TCMD_DATCMDE, TCMD_InitOper, TCMD_Site, TCMD_SOLDE) "
                             "VALUES ('A0175-1', 'A', 'A0175', 'ALUMAX', ?, 'JD', 'ATL', ?)"),
              {debutMois.addDays(-10), true});
    const QVariantList lignes[] = {
        {1, QStringLiteral("PROF-ALU40"), QStringLiteral("PA-40"), QStringLiteral("Profilé alu 40 x 40"),
         12.0, 18.5, QStringLiteral("1"), QStringLiteral("601000")},
        {2, QStringLiteral("JOINT-EPDM"), QStringLiteral("JE-10"), QStringLiteral("Joint EPDM 10 mm"), 20.0,
         2.35, QStringLiteral("1"), QStringLiteral("601000")},
        {3, QStringLiteral("VIS-M8"), QStringLiteral("TH825-100"), QStringLiteral("Vis TH M8"), 500.0, 0.07,
         QStringLiteral("1"), QStringLiteral("602000")},
    };
    for (const QVariantList &l : lignes)
        d.execute(QStringLiteral(
                      "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, "
                      "TCMD_DETAIL_CodArt, TCMD_DETAIL_RefFourn, TCMD_DETAIL_LIBART, TCMD_DETAIL_Qte, "
                      "TCMD_DETAIL_QteLivr, TCMD_DETAIL_PrixUnit, TCMD_DETAIL_CodTVA, TCMD_DETAIL_Imput, "
                      "TCMD_DETAIL_PCRemise, TCMD_DETAIL_Solde) "
                      "VALUES ('A0175-1', ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?)"),
                  {l[0], l[1], l[2], l[3], l[4], l[4], l[5], l[6], l[7], true});
    // The profiles and seals on the invoice that matches them; the screws on one a cent over.
    const QVariantList receptions[] = {
        {QStringLiteral("PA-40"), QStringLiteral("PROF-ALU40"), 12.0, QStringLiteral("AX-24817")},
        {QStringLiteral("JE-10"), QStringLiteral("JOINT-EPDM"), 20.0, QStringLiteral("AX-24817")},
        {QStringLiteral("TH825-100"), QStringLiteral("VIS-M8"), 500.0, QStringLiteral("AX-24822")},
    };
    for (const QVariantList &r : receptions)
        d.execute(
            QStringLiteral(
                "INSERT INTO TCMD_DETAIL_BL (TCMD_DETAIL_BL_NumCmde, TCMD_DETAIL_BL_RefFourn, "
                "TCMD_DETAIL_BL_Codart, TCMD_DETAIL_BL_NumBL, TCMD_DETAIL_BL_Date, "
                "TCMD_DETAIL_BL_Qte, TCMD_DETAIL_BL_NUMFACT) VALUES ('A0175-1', ?, ?, 'BL-9120', ?, ?, ?)"),
            {r[0], r[1], debutMois, r[2], r[3]});
    const QVariantList factures[] = {
        {QStringLiteral("AX-24817"), QStringLiteral("A0175-1"), jour, 269.0, 53.8, QStringLiteral("3")},
        {QStringLiteral("AX-24822"), QStringLiteral("A0175-1"), jour, 35.01, 7.0, QStringLiteral("1 - 20 %")},
        {QStringLiteral("EDF-0412"), QStringLiteral("*"), jour, 412.3, 82.46, QStringLiteral("1")},
        {QStringLiteral("PLI-2031"), QStringLiteral("*"), jour, 8500.0, 1700.0, QStringLiteral("4")},
        {QStringLiteral("EDF-0377"), QStringLiteral("*"), jour.addMonths(-1), 398.1, 79.62,
         QStringLiteral("1")},
    };
    for (const QVariantList &f : factures)
        d.execute(QStringLiteral(
                      "INSERT INTO TFAF (TFAF_NumFact, TFAF_NumCmde, TFAF_DATFACT, TFAF_MtHT, TFAF_MtTVA, "
                      "TFAF_CODTVADEF) VALUES (?, ?, ?, ?, ?, ?)"),
                  f);
}

} // namespace

void demoTVA(schema::Base base, db::Database &module)
{
    if (base == schema::Base::Achats)
        achats(module);
}

} // namespace demo
