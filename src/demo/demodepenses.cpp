#include "demo/demodepenses_p.h"

#include "demo/demofacturer_p.h"

#include "db/database.h"
#include "jobs/faffregles.h"

#include <QDate>
#include <QVariant>

namespace demo {

namespace {

void appli(db::Database &d)
{
    // A0112: a new build of two units; A0113: a repair. Both invoiced in May 2024.
    const QVariantList affaires[] = {
        {QStringLiteral("A0112"), QStringLiteral("ULTRAFROID"), QDate(2024, 4, 16),
         QStringLiteral("Deux caisses isothermes"), 2, QStringLiteral("Porteurs 12 t"), QStringLiteral("OP-112-AA"),
         QStringLiteral("Atelier principal"), QString(), 450.0, 3800.0, 1500.0},
        {QStringLiteral("A0113"), QStringLiteral("CARRO01"), QDate(2024, 4, 17),
         QStringLiteral("Redressage de longeron"), 1, QStringLiteral("Fourgon 3,5 t"), QStringLiteral("IJ-789-KL"),
         QString(), QStringLiteral("Atelier principal"), 0.0, 0.0, 400.0},
    };
    for (const QVariantList &a : affaires) {
        d.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, TAFF_DatCrea, "
                                 "TAFF_LibOpe, TAFF_QTE, TAFF_NatVeh, TAFF_Immatr, TAFF_LieuN, TAFF_LieuR, "
                                 "TAFF_MtDevMAG, TAFF_MtDevFOU, TAFF_MtDevMO, TAFF_NomClient) "
                                 "VALUES (?, ' ', 'N', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                                 "(SELECT SUBSTR(TCLI_RS, 1, 15) FROM TCLI WHERE TCLI_Code = ?))"),
                  a + QVariantList{a.at(1)});
    }
    // Created, as the job window writes them; invoiced below by the invoice's save.
    for (const QVariantList &a : affaires)
        jobs::ajouterHistoriqueEtat(d, a.at(0).toString(), QStringLiteral(" "), a.at(2).toDate());
    // Both units of A0112 went with its pre-invoice, then with its invoice.
    for (int unite : {1, 2})
        d.execute(QStringLiteral("INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_Ident, "
                                 "TAFF_DETAIL_DatLivrPrev, TAFF_DETAIL_NumFact) VALUES ('A0112', ?, ?, ?, 'PF-A0112')"),
                  {unite, QStringLiteral("OP-11%1-AA").arg(unite + 1), QDate(2024, 5, 27)});
    // The forecasts per unit: a stock article and a bought one in the bill of materials, two
    // sections in the routing.
    const QVariantList nomenclature[] = {
        {QStringLiteral("S"), QStringLiteral("TOLE-ALU2"), QStringLiteral("Tôle aluminium 2 mm"), 5.0, QVariant()},
        {QStringLiteral("A"), QStringLiteral("GROUPE-FROID"), QStringLiteral("Groupe froid"), 1.0, 1150.0},
    };
    for (const QVariantList &n : nomenclature)
        d.execute(QStringLiteral("INSERT INTO TNOM (TNOM_NumAff, TNOM_TypArt, TNOM_CodArt, TNOM_LibArt, TNOM_Qte, "
                                 "TNOM_PrixAch) VALUES ('A0112', ?, ?, ?, ?, ?)"),
                  n);
    const QVariantList gamme[] = {{QStringLiteral("TOL"), 4.0, 1}, {QStringLiteral("MON"), 2.0, 2}};
    for (const QVariantList &g : gamme)
        d.execute(QStringLiteral("INSERT INTO TAFFGAM (TGAM_NUMAFF, TGAM_CodSec, TGAM_QteH, TGAM_Ordre) "
                                 "VALUES ('A0112', ?, ?, ?)"),
                  g);
    // The month's invoices of custom jobs: A0112's and its credit note, A0113's. Each invoice is
    // its job's pre-invoice invoiced by the invoice's save; the credit note is written as it stands.
    const QVariantList factures[] = {
        {QStringLiteral("F24051"), QStringLiteral("ULTRAFROID"), QDate(2024, 5, 28), 9800.0, 150.0, 1960.0,
         QStringLiteral("A0112")},
        {QStringLiteral("A24051"), QStringLiteral("ULTRAFROID"), QDate(2024, 5, 30), -400.0, 0.0, -80.0,
         QStringLiteral("A0112")},
        {QStringLiteral("F24052"), QStringLiteral("CARRO01"), QDate(2024, 5, 21), 620.0, 0.0, 124.0,
         QStringLiteral("A0113")},
    };
    for (const QVariantList &f : factures) {
        const QString cle = f.at(0).toString(), affaire = f.at(6).toString();
        const bool avoir = f.at(3).toDouble() < 0;
        const QString ecrite = avoir ? cle : QStringLiteral("PF-") + affaire;
        d.execute(QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_ModRegl, "
                                 "TFAC_condpaie, TFAC_MtHT, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_MtTVA, "
                                 "TFAC_CodTVAport, TFAC_CodTVAFraisFac, TFAC_REGLE, TFAC_NumAff, TFAC_Acompte, "
                                 "TFAC_TypAff) VALUES (?, ?, ?, 'VIR', '30F', ?, ?, 0, ?, '1', '1', 0, ?, ?, 'SPE')"),
                  {ecrite, f.at(1), f.at(2), f.at(3), f.at(4), f.at(5), affaire, false});
        // The credit note refers to the month's invoice of its job.
        if (avoir)
            d.execute(QStringLiteral("UPDATE TFAC SET TFAC_NumFactRef = 'F24051', TFAC_DatFactRef = ? "
                                     "WHERE TFAC_NumFact = ?"),
                      {QDate(2024, 5, 28), cle});
        if (!avoir)
            facturerPrefacture(d, ecrite, cle, f.at(2).toDate(), affaire == QLatin1String("A0112"));
    }
}

void stock(db::Database &d)
{
    // An installation package kept out of expenses.
    d.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, "
                             "TARTI_QTEDISP, TARTI_PMP, TARTI_UNST_LIB) VALUES ('FORFAIT-POSE', 'Forfait de pose', "
                             "'F', 'FOR', 0, 150, 'U')"));
    // A0112's exits: priced, at 0 (valued at the average cost and overhead), a joint out and
    // back, one box for each unit, the installation package; A0113's sheet.
    const QVariantList sorties[] = {
        {QStringLiteral("TOLE-ALU2"), QDate(2024, 5, 6), 8.0, 48.875, QStringLiteral("A0112")},
        {QStringLiteral("VIS-M8"), QDate(2024, 5, 6), 150.0, 0.0, QStringLiteral("A0112")},
        {QStringLiteral("JOINT-EPDM"), QDate(2024, 5, 7), 12.0, 2.09, QStringLiteral("A0112")},
        {QStringLiteral("JOINT-EPDM"), QDate(2024, 5, 9), -12.0, 2.09, QStringLiteral("A0112")},
        {QStringLiteral("CAIS-ALU"), QDate(2024, 5, 15), 1.0, 1097.6, QStringLiteral("A0112-01")},
        {QStringLiteral("CAIS-ALU"), QDate(2024, 5, 16), 1.0, 1097.6, QStringLiteral("A0112-02")},
        {QStringLiteral("FORFAIT-POSE"), QDate(2024, 5, 24), 1.0, 150.0, QStringLiteral("A0112")},
        {QStringLiteral("TOLE-ALU2"), QDate(2024, 5, 14), 2.0, 48.875, QStringLiteral("A0113")},
    };
    for (const QVariantList &s : sorties)
        d.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, "
                                 "TMVTS_IMP1, TMVTS_IMP2, TMVTS_Nature, TMVTS_MAG1, TMVTS_site1) "
                                 "VALUES (?, 'S', ?, ?, ?, ?, '', '', '      ', 'ATL')"),
                  s);
}

void achats(db::Database &d)
{
    // A0112's two orders: fittings (a free sample, doors received in full), then the cooling
    // units received in three deliveries.
    const QVariantList commandes[] = {
        {QStringLiteral("A0112-1"), QStringLiteral("ALUMAX"), QDate(2024, 5, 2), QDate(2024, 5, 10), true},
        {QStringLiteral("A0112-2"), QStringLiteral("HYDROLEV"), QDate(2024, 5, 3), QDate(2024, 5, 17), true},
    };
    for (const QVariantList &c : commandes)
        d.execute(QStringLiteral("INSERT INTO TCMD (TCMD_NumCmde, TCMD_TYPCMDE, TCMD_NumAff, TCMD_CODCLI, "
                                 "TCMD_CodFourn, TCMD_DATCMDE, TCMD_DATLIVRSOUH, TCMD_InitOper, TCMD_Site, "
                                 "TCMD_SOLDE) VALUES (?, 'A', 'A0112', 'ULTRAFROID', ?, ?, ?, 'JD', 'ATL', ?)"),
                  c);
    const QVariantList lignes[] = {
        {QStringLiteral("A0112-1"), 1, QStringLiteral("ECH-JOINT"), QStringLiteral("Échantillon de joint"), 1.0,
         1.0, 0.0, 0.0},
        {QStringLiteral("A0112-1"), 2, QStringLiteral("PORTE-ISO"), QStringLiteral("Porte isotherme"), 2.0, 2.0,
         310.0, 0.0},
        {QStringLiteral("A0112-2"), 1, QStringLiteral("GF-3000"), QStringLiteral("Groupe froid 3000 W"), 3.0, 3.0,
         1200.0, 5.0},
    };
    for (const QVariantList &l : lignes)
        d.execute(QStringLiteral("INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, "
                                 "TCMD_DETAIL_RefFourn, TCMD_DETAIL_LIBART, TCMD_DETAIL_Qte, TCMD_DETAIL_QteLivr, "
                                 "TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PCRemise, TCMD_DETAIL_Solde) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  l + QVariantList{true});
    const QVariantList receptions[] = {
        {QStringLiteral("A0112-1"), QStringLiteral("ECH-JOINT"), QStringLiteral("BL-5501"), QString(),
         QDate(2024, 5, 9), 1.0, QString()},
        {QStringLiteral("A0112-1"), QStringLiteral("PORTE-ISO"), QStringLiteral("BL-5501"), QString(),
         QDate(2024, 5, 9), 2.0, QStringLiteral("FA-88120")},
        {QStringLiteral("A0112-2"), QStringLiteral("GF-3000"), QStringLiteral("BL-7001"), QString(),
         QDate(2024, 5, 13), 1.0, QStringLiteral("FH-2024-301")},
        {QStringLiteral("A0112-2"), QStringLiteral("GF-3000"), QStringLiteral("BL-7002"), QStringLiteral("LOT-GF-17"),
         QDate(2024, 5, 16), 1.0, QStringLiteral("FH-2024-301")},
        {QStringLiteral("A0112-2"), QStringLiteral("GF-3000"), QStringLiteral("BL-7003"), QString(),
         QDate(2024, 5, 21), 1.0, QStringLiteral("FH-2024-322")},
    };
    for (const QVariantList &r : receptions)
        d.execute(QStringLiteral("INSERT INTO TCMD_DETAIL_BL (TCMD_DETAIL_BL_NumCmde, TCMD_DETAIL_BL_RefFourn, "
                                 "TCMD_DETAIL_BL_NumBL, TCMD_DETAIL_BL_IdLot, TCMD_DETAIL_BL_Date, TCMD_DETAIL_BL_Qte, "
                                 "TCMD_DETAIL_BL_NUMFACT) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  r);
}

void planning(db::Database &d)
{
    // Touch-up work has an hourly cost of its own; other operations take their section's.
    d.execute(QStringLiteral("INSERT INTO TOPE (TOPE_CodOpe, TOPE_CoutHRevient, TOPE_CoutHVente) "
                             "VALUES ('RETOUCHE', 58, 75)"));
    // A0112's sheet-metal hours at the section's cost and at the touch-up's, the units' fitting
    // hours apart; A0113's welding.
    const QVariantList heures[] = {
        {QDate(2024, 5, 14), QStringLiteral("POINT"), QStringLiteral("A0112"), QStringLiteral("TOL"), 6.0},
        {QDate(2024, 5, 15), QStringLiteral("POINT"), QStringLiteral("A0112"), QStringLiteral("TOL"), 5.0},
        {QDate(2024, 5, 15), QStringLiteral("RETOUCHE"), QStringLiteral("A0112"), QStringLiteral("TOL"), 2.0},
        {QDate(2024, 5, 16), QStringLiteral("POINT"), QStringLiteral("A0112-01"), QStringLiteral("MON"), 3.0},
        {QDate(2024, 5, 17), QStringLiteral("POINT"), QStringLiteral("A0112-02"), QStringLiteral("MON"), 3.5},
        {QDate(2024, 5, 20), QStringLiteral("POINT"), QStringLiteral("A0113"), QStringLiteral("SOUD"), 4.0},
    };
    for (const QVariantList &h : heures)
        d.execute(QStringLiteral("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) "
                                 "VALUES (?, ?, ?, ?, ?)"),
                  h);
}

} // namespace

void demoDepenses(schema::Base base, db::Database &module)
{
    switch (base) {
    case schema::Base::Appli:
        appli(module);
        break;
    case schema::Base::Stock:
        stock(module);
        break;
    case schema::Base::Achats:
        achats(module);
        break;
    case schema::Base::Planning:
        planning(module);
        break;
    default:
        break;
    }
}

} // namespace demo
