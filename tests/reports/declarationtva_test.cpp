// The VAT statement's computations without the window, on a demo family on both engines: a
// June 2019 of invoices and supplier invoices of their own (before the demo's), each side by
// code with its year from January, the amount to pay and the report's slots; and on the demo
// as the program makes it, the collected VAT against a sum written here.
#include "ventes.h"

#include "core/context.h"
#include "core/errors.h"
#include "db/recordset.h"
#include "office/rpt_requete.h"
#include "reports/declarationtva.h"

#include <QDate>

using namespace reports;
using core::ctx;

namespace {

// A grid row as text: "rate|base|VAT" or "label|base|VAT".
QStringList lignes(const TraitementTVA &t)
{
    QStringList out;
    for (const LigneTVA &l : t.lignes)
        out.append((l.libelle.isEmpty() ? QString::number(l.taux) : l.libelle) + '|' +
                   QString::number(l.base) + '|' + QString::number(l.tva));
    return out;
}

class DeclarationTVA : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        // A second code at 20 %, after the demo's 1 (20), 2 (5.5), 3 (10) and E (0).
        fam->run(2, "INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('4', 20)");
        // The purchasing codes with their accounts; 4 is VAT on fixed assets.
        fam->run(5, "UPDATE TTVA SET TTVA_COMPTE = '445660'");
        fam->run(5, "DELETE FROM TTVA WHERE TTVA_Code = '4'");
        fam->run(5, "INSERT INTO TTVA (TTVA_Code, TTVA_Taux, TTVA_COMPTE) VALUES ('4', 20, '445620')");
    }
    void TearDown() override { fam.reset(); }

    void facture(const char *num, const QDate &d, double ht, double tva, const char *code, double port = 0,
                 const char *codePort = nullptr, double frais = 0, const char *codeFrais = nullptr,
                 QVariant escompte = {})
    {
        fam->run(2,
                 "INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_MtHT, TFAC_MtTVA, TFAC_CodTVA, "
                 "TFAC_FRAISTRANSP, TFAC_CodTVAport, TFAC_FRAISFAC, TFAC_CodTVAFraisFac, TFAC_TxESC) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                 {QString(num), d, ht, tva, QString(code), port,
                  codePort ? QVariant(QString(codePort)) : QVariant(), frais,
                  codeFrais ? QVariant(QString(codeFrais)) : QVariant(), escompte});
    }
    void ligne(const char *num, int n, QVariant qte, double pu, double rem, const char *code,
               const char *type = "M")
    {
        fam->run(2,
                 "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_TypLig, "
                 "TFAC_DETAIL_Qte, TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {QString(num), n, QString(type), qte, pu, rem, QString(code)});
    }
    void factureFournisseur(const char *num, const char *cmde, const QDate &d, double ht, double tva,
                            const char *defaut)
    {
        fam->run(5,
                 "INSERT INTO TFAF (TFAF_NumFact, TFAF_NumCmde, TFAF_DATFACT, TFAF_MtHT, TFAF_MtTVA, "
                 "TFAF_CODTVADEF) VALUES (?, ?, ?, ?, ?, ?)",
                 {QString(num), QString(cmde), d, ht, tva, QString(defaut)});
    }
    void reception(const char *cmde, const char *ref, const char *art, double qte, const char *facture)
    {
        fam->run(5,
                 "INSERT INTO TCMD_DETAIL_BL (TCMD_DETAIL_BL_NumCmde, TCMD_DETAIL_BL_RefFourn, "
                 "TCMD_DETAIL_BL_Codart, TCMD_DETAIL_BL_Qte, TCMD_DETAIL_BL_Date, TCMD_DETAIL_BL_NUMFACT) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {QString(cmde), QString(ref), art ? QVariant(QString(art)) : QVariant(), qte,
                  QDate(2019, 6, 2), QString(facture)});
    }
    // The June 2019 of the sales side: every case of a month, and May and July around it.
    void ventesJuin()
    {
        const QDate juin(2019, 6, 12);
        // Lines at two codes of 20 % and a text line, 2 % cash discount, carriage and fee: the
        // products 245.00 with 49.00 of VAT, carriage 10 at 20 %, fee 5 at 10 %.
        facture("ZT0001", juin, 245, 49, "1", 10, "1", 5, "3", 2.0);
        ligne("ZT0001", 1, 2, 100, 0, "1");
        ligne("ZT0001", 2, 1, 50, 0, "4");
        ligne("ZT0001", 3, QVariant(), 999, 0, "1", "X");
        facture("ZT0002", juin, 100, 5.5, "2"); // no line at all
        facture("ZT0003", juin, -50, -10, "1"); // a credit note
        facture("PF-Z0001", juin, 1000, 200, "1");
        ligne("PF-Z0001", 1, 1, 1000, 0, "1");
        // A total typed over the line: its stored 90 at its header code 3.
        facture("ZT0004", juin, 90, 9, "3");
        ligne("ZT0004", 1, 1, 100, 0, "1");
        facture("ZT0005", juin, 300, 0, "E"); // the foreign customer's
        ligne("ZT0005", 1, 1, 300, 0, "E");
        facture("ZT0006", juin, 40, 0, "1"); // a code the table lacks
        ligne("ZT0006", 1, 1, 40, 0, "ZZ");
        // 3 x 10.00 at 33.33 %: 6.67 a unit, 20.01.
        facture("ZT0007", juin, 20.01, 4, "1");
        ligne("ZT0007", 1, 3, 10, 33.33, "1");
        facture("ZT0008", QDate(2019, 5, 31), 1000, 200, "1");
        ligne("ZT0008", 1, 1, 1000, 0, "1");
        facture("ZT0009", QDate(2019, 7, 1), 500, 100, "1");
        ligne("ZT0009", 1, 1, 500, 0, "1");
    }
    // The June 2019 of the purchase side.
    void achatsJuin()
    {
        const QDate juin(2019, 6, 20);
        fam->run(5, "INSERT INTO TCMD (TCMD_NumCmde, TCMD_DatCmde) VALUES ('ZC1', ?)", {QDate(2019, 6, 1)});
        fam->run(
            5,
            "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, TCMD_DETAIL_CodArt, "
            "TCMD_DETAIL_RefFourn, TCMD_DETAIL_Qte, TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PCRemise, "
            "TCMD_DETAIL_CodTVA, TCMD_DETAIL_Imput) VALUES "
            "('ZC1', 1, 'ZA1', 'R1', 10, 10, 0, '1', '601'), ('ZC1', 2, 'ZA2', 'R2', 10, 2, 0, '2', '602'), "
            "('ZC1', 3, 'ZA3', 'R1', 10, 99, 0, '1', '603')");
        factureFournisseur("ZF1", "*", juin, 100, 20, "1 - 20 %");
        // Split exactly: 5 x 10.00 at 20 %, and 10 x 2.00 at 5.5 % received without its article.
        factureFournisseur("ZF2", "ZC1", juin, 70, 11.10, "3");
        reception("ZC1", "R1", "ZA1", 5, "ZF2");
        reception("ZC1", "R2", nullptr, 10, "ZF2");
        // A cent off its reception's 20.00: whole at its default code 3.
        factureFournisseur("ZF3", "ZC1", juin, 20.01, 4, "3");
        reception("ZC1", "R1", "ZA1", 2, "ZF3");
        factureFournisseur("ZF4", "ZC9", juin, 30, 6, "1");   // an order TCMD lacks
        factureFournisseur("ZF5", "*", juin, 10, 2, "7x");    // a default code no VAT code has
        factureFournisseur("ZF6", "*", juin, 1000, 200, "4"); // a fixed asset
        factureFournisseur("ZF7", "*", QDate(2019, 5, 2), 500, 100, "1");
        factureFournisseur("ZF8", "*", QDate(2019, 7, 2), 800, 160, "1");
    }
    std::unique_ptr<VentesFamily> fam;
};

TEST_P(DeclarationTVA, CollectedVatByCodeWithItsYear)
{
    ventesJuin();
    db::Database &d = *ctx().Db_Appli;
    const TraitementTVA mois = traiter_encaissements(d, 6, 2019, RunMois);
    // Code 1: 196.00 of lines, carriage 10, the credit note -50 and 20.01; its VAT 39.20 + 2 - 10
    // + 4.00. Code 2: the invoice without lines. Code 3: the fee and the typed total. Code 4: the
    // discounted 49.00. E shows no row; ZZ gives its message once and no VAT.
    EXPECT_EQ(lignes(mois), QStringList({"20|176.01|35.2", "5.5|100|5.5", "10|95|9.5", "20|49|9.8"}));
    EXPECT_DOUBLE_EQ(mois.total, 60);
    EXPECT_EQ(mois.messages, QStringList({"Erreur interne: Code TVA non reconnu !!!"}));
    EXPECT_TRUE(mois.lignesLues);
    // The invoice with carriage, fee and discount: its stored VAT plus the carriage's and the fee's.
    EXPECT_DOUBLE_EQ(39.2 + 9.8 + 2 + 0.5, 49 + 2 + 0.5);

    // January to June: May's invoice in, July's out, the unknown and 0 % codes' bases in.
    const TraitementTVA an = traiter_encaissements(d, 6, 2019, RunAnnee);
    EXPECT_TRUE(an.lignes.isEmpty());
    EXPECT_DOUBLE_EQ(an.baseAn, 176.01 + 100 + 95 + 49 + 300 + 40 + 1000);
    EXPECT_DOUBLE_EQ(an.tvaAn, 260);

    // A month without invoices: no row, 0, and no year either.
    const TraitementTVA vide = traiter_encaissements(d, 2, 2019, RunMois);
    EXPECT_FALSE(vide.lignesLues);
    EXPECT_TRUE(vide.lignes.isEmpty());
    EXPECT_EQ(vide.total, 0);
    EXPECT_FALSE(traiter_encaissements(d, 2, 2018, RunAnnee).lignesLues);
    EXPECT_EQ(Format_TVA(vide.total), "0");
}

TEST_P(DeclarationTVA, RecoverableVatByClass)
{
    achatsJuin();
    db::Database &a = *ctx().Db_Achats;
    const TraitementTVA mois = traiter_reglements(a, 6, 2019, RunMois);
    // Code 1: ZF1 100/20, ZF2's 50/10, ZF4 30/6; code 2: ZF2's 20/1.10; code 3: ZF3 whole;
    // code 4: the fixed asset.
    EXPECT_EQ(lignes(mois), QStringList({"Immobilisations|1000|200", "Biens et services|220|41"}));
    EXPECT_DOUBLE_EQ(mois.total, 241);
    EXPECT_EQ(mois.messages, QStringList({"Erreur interne: Code TVA non reconnu !!! ZF5"}));
    const TraitementTVA an = traiter_reglements(a, 6, 2019, RunAnnee);
    EXPECT_DOUBLE_EQ(an.baseAn, 100 + 70 + 20.01 + 30 + 10 + 1000 + 500);
    EXPECT_DOUBLE_EQ(an.tvaAn, 20 + 11.10 + 4 + 6 + 2 + 200 + 100);
    const TraitementTVA vide = traiter_reglements(a, 2, 2019, RunMois);
    EXPECT_FALSE(vide.lignesLues);
    EXPECT_TRUE(vide.lignes.isEmpty());
    EXPECT_EQ(vide.total, 0);
}

TEST_P(DeclarationTVA, RecoverableWholeUnitsAndSplitsToTheCent)
{
    const QDate juin(2019, 6, 20);
    struct Cas {
        const char *nom;
        double ht, tva;
        const char *defaut;
        QStringList lignes;
        double total;
    };
    // 123.99 counts 123; a class whose base comes to 0 shows no row, its VAT still in the total;
    // a split one cent off in its VAT goes whole to the default code.
    fam->run(5, "INSERT INTO TCMD (TCMD_NumCmde, TCMD_DatCmde) VALUES ('ZC1', ?)", {juin});
    fam->run(5, "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, TCMD_DETAIL_CodArt, "
                "TCMD_DETAIL_RefFourn, TCMD_DETAIL_Qte, TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PCRemise, "
                "TCMD_DETAIL_CodTVA) VALUES ('ZC1', 1, 'ZA1', 'R1', 3, 10, 33.33, '1')");
    // 3 x 10.00 at 33.33 % received: 20.00 (rounded once), its VAT 4.00.
    reception("ZC1", "R1", "ZA1", 3, "ZF9");
    const Cas cas[] = {
        {"ZF1", 600, 123.99, "1", {"Biens et services|600|123"}, 123},
        {"ZF1", 0.5, 7, "4", {}, 7},
        {"ZF9", 20, 4, "3", {"Biens et services|20|4"}, 4},
        {"ZF9", 20, 4.01, "2", {"Biens et services|20|4"}, 4},
        {"ZF9", 20.01, 4, "3", {"Biens et services|20|4"}, 4},
    };
    for (const Cas &k : cas) {
        fam->run(5, "DELETE FROM TFAF");
        factureFournisseur(k.nom, k.nom == QString("ZF9") ? "ZC1" : "*", juin, k.ht, k.tva, k.defaut);
        const TraitementTVA t = traiter_reglements(*ctx().Db_Achats, 6, 2019, RunMois);
        EXPECT_EQ(lignes(t), k.lignes) << k.nom << " " << k.ht << " " << k.tva;
        EXPECT_DOUBLE_EQ(t.total, k.total) << k.nom << " " << k.ht;
    }
    // Which code took the invoice: split at code 1 (20 %), or whole at code 2 or 3.
    auto code = [&](double tva, const char *defaut) {
        fam->run(5, "DELETE FROM TFAF");
        factureFournisseur("ZF9", "ZC1", juin, 20, tva, defaut);
        fam->run(5,
                 "UPDATE TTVA SET TTVA_COMPTE = CASE WHEN TTVA_Code = '1' THEN '445620' ELSE '445660' END");
        const TraitementTVA t = traiter_reglements(*ctx().Db_Achats, 6, 2019, RunMois);
        fam->run(5, "UPDATE TTVA SET TTVA_COMPTE = '445660' WHERE TTVA_Code <> '4'");
        return lignes(t);
    };
    EXPECT_EQ(code(4, "2"), QStringList({"Immobilisations|20|4"}));
    EXPECT_EQ(code(4.01, "2"), QStringList({"Biens et services|20|4"}));
}

TEST_P(DeclarationTVA, DemoCollectedVatMatchesAnIndependentSum)
{
    // The demo's current month and its year, against a sum written here: each invoice's lines
    // after the cash discount summed per code, an invoice without lines at its header code,
    // carriage and fee at their codes, pre-invoices left out, the VAT of each invoice's base
    // per code.
    db::Database &d = *ctx().Db_Appli;
    const auto r2 = [](const QString &x) -> QString { return "ROUND(CAST(" + x + " AS NUMERIC), 2)"; };
    const QString ligne =
        r2(r2("d.TFAC_DETAIL_Qte * " +
              r2("d.TFAC_DETAIL_PrixVenUnitHT * (1 - COALESCE(d.TFAC_DETAIL_PCRemise, 0) / 100)")) +
           " * (1 - COALESCE(f.TFAC_TxESC, 0) / 100)");
    const QString periode = "f.TFAC_DATFACT >= ? AND f.TFAC_DATFACT < ? AND f.TFAC_NumFact NOT LIKE 'PF-%'";
    const QString sql =
        "SELECT b.code, SUM(b.base) AS base, SUM(" + r2("b.base * t.TTVA_Taux / 100") +
        ") AS tva FROM ("
        "SELECT f.TFAC_NumFact AS num, d.TFAC_DETAIL_CodTVA AS code, SUM(" +
        ligne + ") AS base FROM TFAC f JOIN TFAC_DETAIL d ON d.TFAC_DETAIL_NumFact = f.TFAC_NumFact WHERE " +
        periode +
        " AND d.TFAC_DETAIL_Qte IS NOT NULL AND UPPER(COALESCE(d.TFAC_DETAIL_TypLig, '')) <> 'X' "
        "GROUP BY f.TFAC_NumFact, d.TFAC_DETAIL_CodTVA "
        "UNION ALL SELECT f.TFAC_NumFact, f.TFAC_CodTVA, f.TFAC_MtHT FROM TFAC f WHERE " +
        periode +
        " AND NOT EXISTS (SELECT 1 FROM TFAC_DETAIL d WHERE d.TFAC_DETAIL_NumFact = f.TFAC_NumFact) "
        "UNION ALL SELECT f.TFAC_NumFact, f.TFAC_CodTVAport, f.TFAC_FRAISTRANSP FROM TFAC f WHERE " +
        periode +
        " AND COALESCE(f.TFAC_FRAISTRANSP, 0) <> 0 "
        "UNION ALL SELECT f.TFAC_NumFact, f.TFAC_CodTVAFraisFac, f.TFAC_FRAISFAC FROM TFAC f WHERE " +
        periode +
        " AND COALESCE(f.TFAC_FRAISFAC, 0) <> 0"
        ") b JOIN TTVA t ON t.TTVA_Code = b.code GROUP BY b.code ORDER BY b.code";
    const auto attendu = [&](const QDate &debut, const QDate &fin, double *base, double *tva) {
        QStringList out;
        QVariantList bornes;
        for (int i = 0; i < 4; ++i)
            bornes << debut << fin;
        auto rs = d.openRecordset(sql, bornes, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            *base += rs->toDouble("base");
            *tva += rs->toDouble("tva");
            if (std::abs(rs->toDouble("tva")) >= 0.005)
                out.append(QString::number(rs->toDouble("base"), 'f', 2) + '|' +
                           QString::number(rs->toDouble("tva"), 'f', 2));
        }
        return out;
    };
    const auto obtenu = [](const TraitementTVA &t) {
        QStringList out;
        for (const LigneTVA &l : t.lignes)
            out.append(QString::number(l.base, 'f', 2) + '|' + QString::number(l.tva, 'f', 2));
        return out;
    };
    const QDate aujourdhui = QDate::currentDate();
    const QDate debut(aujourdhui.year(), aujourdhui.month(), 1);
    for (const QDate &mois : {debut, debut.addMonths(-1)}) {
        const TraitementTVA t = traiter_encaissements(d, mois.month(), mois.year(), RunMois);
        ASSERT_TRUE(t.lignesLues) << mois.toString().toStdString();
        EXPECT_TRUE(t.messages.isEmpty()) << t.messages.join('\n').toStdString();
        double base = 0, tva = 0;
        EXPECT_EQ(obtenu(t), attendu(mois, mois.addMonths(1), &base, &tva)) << mois.toString().toStdString();
        const TraitementTVA an = traiter_encaissements(d, mois.month(), mois.year(), RunAnnee);
        base = tva = 0;
        attendu(QDate(mois.year(), 1, 1), mois.addMonths(1), &base, &tva);
        // The year's base holds the 0 % code's too.
        EXPECT_NEAR(an.baseAn, base, 0.005);
        EXPECT_NEAR(an.tvaAn, tva, 0.005);
    }
}

TEST_P(DeclarationTVA, DemoRecoverableVat)
{
    // The demo's supplier invoices of the month: an order split exactly by its receptions, one a
    // cent over its screws, the electricity of no order, and a press brake as a fixed asset.
    const QDate aujourdhui = QDate::currentDate();
    fam->run(5, "UPDATE TTVA SET TTVA_COMPTE = '445620' WHERE TTVA_Code = '4'");
    const TraitementTVA t =
        traiter_reglements(*ctx().Db_Achats, aujourdhui.month(), aujourdhui.year(), RunMois);
    EXPECT_EQ(lignes(t), QStringList({"Immobilisations|8500|1700", "Biens et services|716|143"}));
    EXPECT_DOUBLE_EQ(t.total, 1843);
    EXPECT_TRUE(t.messages.isEmpty());
}

TEST_P(DeclarationTVA, ReportSlots)
{
    office::RequeteRpt &r = office::requete();
    EtatTVA e;
    e.mois = "JUIN";
    e.annee = "2019";
    e.credit = "99,90";
    e.encaissements = {{20, {}, 176.01, 35.2}, {5.5, {}, 100, 5.5}, {10, {}, 95, 9.5}};
    e.reglements = {{0, "Immobilisations", 1000, 200}, {0, "Biens et services", 220, 41}};
    requeteTVA(e, 2);
    EXPECT_EQ(r.Rpt_Fichier, "IMPTVA.RPT");
    EXPECT_EQ(r.Rpt_Base(1), ctx().Rep_Appli + ctx().Nom_Appli);
    EXPECT_EQ(r.Rpt_Sortie, 2);
    QStringList slots;
    for (int i = 1; i <= 15; ++i)
        slots.append(r.Rpt_Formule(i) + '=' + r.Rpt_Valeur(i));
    EXPECT_EQ(slots, QStringList({"=\"JUIN\"", "=\"2019\"", "{@TAUXENC1}=20", "{@BASEENC1}=176.01",
                                  "{@TVAENC1}=35.2", "{@TAUXENC2}=5.5", "{@BASEENC2}=100", "{@TVAENC2}=5.5",
                                  "{@TAUXENC3}=10", "{@BASEENC3}=95", "{@TVAENC3}=9.5", "{@TVAREG1}=200",
                                  "{@TVAREG2}=41", "{@CREDITTVA}=99", "="}));
    // A typed quote stays inside its literal.
    e.annee = "20\"19";
    e.credit.clear();
    requeteTVA(e, 0);
    EXPECT_EQ(r.Rpt_Valeur(2), "\"20\"\"19\"");
    EXPECT_TRUE(r.Rpt_Formule(14).isEmpty());
    // Nineteen sales rows fill 59 slots, the credit the 60th; one more row is refused.
    e.credit = "1";
    e.encaissements = QList<LigneTVA>(19, {20, {}, 1, 0.2});
    e.reglements.clear();
    requeteTVA(e, 0);
    EXPECT_EQ(r.Rpt_Formule(60), "{@CREDITTVA}");
    e.reglements = {{0, "Biens et services", 1, 1}};
    try {
        requeteTVA(e, 0);
        ADD_FAILURE() << "beyond 60 slots";
    } catch (const core::AppError &err) {
        EXPECT_EQ(err.number(), 9);
    }
}

INSTANTIER_MOTEURS(DeclarationTVA);

TEST(DeclarationTVASaisie, AmountToPay)
{
    const std::tuple<const char *, const char *, const char *, std::optional<QString>> cas[] = {
        {"1 250", "300", "100", QString("850")},
        {"1 250", "300", "1000", QString("(50)")},
        {"1 250", "300", "950", QString()},
        {"1 250", "300", "99,90", QString("851")},
        {"1 250", "300", "99.90", QString("851")},
        {"1 234", "", "", QString("1 234")},
        {"1 234 567", "0", "0", QString("1 234 567")},
        {"100", "300", "0", QString("(200)")},
        {"1 250", "300", "abc", std::nullopt},
    };
    for (const auto &[enc, reg, credit, attendu] : cas)
        EXPECT_EQ(Montant_A_Payer(enc, reg, credit), attendu) << enc << " " << reg << " " << credit;
    // A total of 1 233.50 is shown 1 234 and counts so.
    EXPECT_EQ(Format_TVA(1233.50), "1 234");
    EXPECT_EQ(Format_TVA(-1234567), "-1 234 567");
    for (const char *faux : {"", "abc", "1899", "10000", "20.5"})
        EXPECT_FALSE(anneeSaisie(faux)) << faux;
    EXPECT_EQ(anneeSaisie(" 2024 "), 2024);
}

} // namespace
