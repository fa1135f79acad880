// The turnover by activity class without the window, on a demo family on both engines: a small
// year of invoices of its own (2019, before the demo's), the work table row by row, the classes
// and costs, the criteria that hide and gate the classes, and the stops of a run.
#include "ventes.h"

#include "core/context.h"
#include "db/recordset.h"
#include "reports/chiffreaffaires.h"

using namespace reports;
using core::ctx;

namespace {

class ChiffreAffaires : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
        fam->run(2, "INSERT INTO TCAT (TCAT_CODE, TCAT_Libelle) VALUES ('ZK', 'Garages Zeta')");
        fam->run(2, "INSERT INTO TCAL (TCAL_CODE, TCAL_NOM) VALUES ('ZR1', 'Zorro')");
        fam->run(2, "INSERT INTO TTYP (TTYP_Code, TTYP_LIBELLE) VALUES ('ZT', 'Tôlerie Z')");
        // ZC1 invoiced; ZC2 orders job Z0001 and standard job S0001 is ZC3's.
        fam->run(
            2,
            "INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_Categ, TCLI_CODP, TCLI_CODPFACT, TCLI_USER1) VALUES "
            "('ZC1', 'Zeta un', 'ZK', '75001', '69000', 'U1'), ('ZC2', 'Zeta deux', NULL, NULL, NULL, NULL), "
            "('ZC3', 'Zeta trois', 'ZK', '13000', NULL, 'U2')");
        fam->run(
            2,
            "INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_LieuN, TAFF_TypTrav, TAFF_STYPTRAV, TAFF_CM, "
            "TAFF_Cal, TAFF_USER1) VALUES ('Z0001', 'ZC2', 'Atelier', 'ZT', 'AB', 'CM1', 'ZR1', 'A1'), "
            "('Z0002', 'ZC1', NULL, 'XX', NULL, NULL, '', NULL)");
        fam->run(2, "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_Cal, TAFS_USER1) VALUES ('S0001', "
                    "'ZC3', 'ZR1', "
                    "'S1')");
        const QDate d(2019, 6, 10);
        facture("201990001", "ZC1", "SPE", "Z0001", 1000, d, 50, 10);
        facture("201990002", "ZC1", "SPE", "Z0002", 500, d);
        facture("201990003", "ZC1", "SPE", "Z9999", 300, d); // its job is gone
        facture("201990004", "ZC2", "STD", "S0001", 200, d);
        facture("201990005", "ZC3", "***", "*", 150, d.addDays(1));
        facture("201990006", "ZC1", "STD", "S0001", -100, d.addDays(2)); // a credit note, no line
        facture("201990007", "ZC1", "SPE", "Z0001", 400, d, 0, 0, true); // a down payment
        facture("PF-Z0001", "ZC1", "SPE", "Z0001", 999, d);
        // Lines: two priced articles and the rounding cases (8.50 × 3 = 25.50, 0.125 → 0.13).
        ligne("201990004", 1, "ABC", 2, 100, 0, 60);
        ligne("201990004", 2, "ABR", 3, 10, 15, 0);
        ligne("201990004", 3, "ABQ", 2, 0.125, 0, 0);
        ligne("201990005", 1, "ABX", 3, 50, 0, 30);
        ligne("201990005", 2, "ZZ", 1, 7, 0, 1);
        ligne("201990001", 1, "ABS", 1, 1000, 0, 800); // a custom job's line: never in line mode
    }
    void TearDown() override { fam.reset(); }

    void facture(const char *num, const char *cli, const char *typ, const char *aff, double ht,
                 const QDate &d, double port = 0, double frais = 0, bool acompte = false)
    {
        fam->run(
            2,
            "INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_TypAff, TFAC_NumAff, TFAC_MtHT, TFAC_DATFACT, "
            "TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_Acompte, TFAC_NumCmdCli, TFAC_Stat1) VALUES "
            "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {QString(num), QString(cli), QString(typ), QString(aff), ht, d, port, frais, acompte,
             QString("C-%1").arg(num), QString(QString("S") + QLatin1Char(num[8]))});
    }
    void ligne(const char *num, int n, const char *art, double qte, double pu, double rem, double pr)
    {
        fam->run(
            2,
            "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, TFAC_DETAIL_Codart, "
            "TFAC_DETAIL_Qte, TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, TFAC_DETAIL_PrixRevUnitHT) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)",
            {QString(num), n, QString(art), qte, pu, rem, pr});
    }
    static CriteresCA annee2019()
    {
        CriteresCA c;
        c.debut = QDate(2019, 1, 1);
        c.fin = QDate(2019, 12, 31);
        return c;
    }
    ResultatCA lancer(const CriteresCA &c, invoicing::ParametresNumFact seq = {})
    {
        return traiter_CA(*ctx().Db_Appli, *ctx().Db_Loc, c, seq);
    }
    // The work table, one text per row in invoice order.
    static QStringList table()
    {
        QStringList out;
        auto rs = ctx().Db_Loc->openRecordset("SELECT * FROM TMP_CHIFFAFF ORDER BY TMP_NumFact, TMP_MtHT", {},
                                              db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext()) {
            QStringList v;
            for (int i = 0; i < rs->fieldCount(); ++i) {
                const QVariant x = rs->value(i);
                v.append(i == 3 ? rs->toDate("TMP_DatFact").toString("dd/MM") : x.toString());
            }
            out.append(v.join('|'));
        }
        return out;
    }
    static QStringList factures()
    {
        QStringList out;
        auto rs = ctx().Db_Loc->openRecordset("SELECT TMP_NumFact FROM TMP_CHIFFAFF ORDER BY TMP_NumFact", {},
                                              db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            out.append(rs->text("TMP_NumFact"));
        return out;
    }
    std::unique_ptr<VentesFamily> fam;
};

TEST_P(ChiffreAffaires, InvoiceModeClassesCostsAndRows)
{
    const ResultatCA r = lancer(annee2019());
    ASSERT_EQ(r.issue, ResultatCA::Issue::Fait);
    // New build 1000 + 50 + 10; repair 500; the gone job counts nowhere but in the rows; the
    // standard job 200 less its credit note 100; the direct sale 150. Costs: 2 × 60 and 3 × 30 + 1.
    EXPECT_DOUBLE_EQ(r.neuf, 1060);
    EXPECT_DOUBLE_EQ(r.repa, 500);
    EXPECT_DOUBLE_EQ(r.ventesStd, 100);
    EXPECT_DOUBLE_EQ(r.direct, 150);
    EXPECT_DOUBLE_EQ(r.coutStd, 120);
    EXPECT_DOUBLE_EQ(r.coutDirect, 91);
    EXPECT_EQ(r.nombre, 6);
    // Untrimmed boxes keep the blanks of the pattern left of the first digit.
    EXPECT_EQ(r.CTX_CumNEUF, " 1 060,00");
    EXPECT_EQ(r.CTX_CumREPA, "  500,00");
    EXPECT_EQ(r.CTX_TOT_SM, " 1 560,00");
    EXPECT_EQ(r.CTX_CumSTD, "  100,00");
    EXPECT_EQ(r.CTX_MargeSTD, "-20,00");
    EXPECT_EQ(r.CTX_CumNEGO, "  150,00");
    EXPECT_EQ(r.CTX_MargeDirect, "  59,00");
    EXPECT_EQ(r.CTX_TOT_PROD, "  250,00");
    EXPECT_EQ(r.CTX_TOTAL, " 1 810,00");
    EXPECT_EQ(r.CTX_MargeTOT, "39,00");
    EXPECT_EQ(r.CTX_NBR, "6");
    EXPECT_EQ(r.CTL_NBR, "factures traitées");
    // Customer, name, invoice, date, job, order, three amounts, type, sub-type, mark, rep, stats.
    const auto row = [](const QStringList &v) { return v.join('|'); };
    EXPECT_EQ(table(), QStringList({
                           row({"ZC1", "Zeta un", "201990001", "10/06", "Z0001", "C-201990001", "1000", "50",
                                "10", "ZT", "AB", "CM1", "ZR1", "S1", "", ""}),
                           row({"ZC1", "Zeta un", "201990002", "10/06", "Z0002", "C-201990002", "500", "0",
                                "0", "***", "", "", "***", "S2", "", ""}),
                           row({"ZC1", "Zeta un", "201990003", "10/06", "Z9999", "C-201990003", "300", "0",
                                "0", "", "", "", "", "S3", "", ""}),
                           row({"ZC2", "Zeta deux", "201990004", "10/06", "S0001", "C-201990004", "200", "0",
                                "0", "", "", "", "ZR1", "S4", "", ""}),
                           row({"ZC3", "Zeta trois", "201990005", "11/06", "*", "C-201990005", "150", "0",
                                "0", "", "", "", "", "S5", "", ""}),
                           row({"ZC1", "Zeta un", "201990006", "12/06", "S0001", "C-201990006", "-100", "0",
                                "0", "", "", "", "ZR1", "S6", "", ""}),
                       }));
}

TEST_P(ChiffreAffaires, LineModeWithItsPrefixAndRounding)
{
    CriteresCA c = annee2019();
    c.codart = " AB ";
    const ResultatCA r = lancer(c);
    ASSERT_EQ(r.issue, ResultatCA::Issue::Fait);
    // 2 × 100 + 3 × 8.50 + 2 × 0.13 for the standard job; 3 × 50 direct; the custom job's line
    // and the line "ZZ" are left out.
    EXPECT_DOUBLE_EQ(r.ventesStd, 225.76);
    EXPECT_DOUBLE_EQ(r.direct, 150);
    EXPECT_EQ(r.CTX_CumSTD, "225,76");
    EXPECT_EQ(r.CTX_MargeSTD, "105,76");
    EXPECT_EQ(r.CTX_CumNEGO, "150,00");
    EXPECT_EQ(r.CTX_MargeDirect, "60,00");
    EXPECT_EQ(r.CTX_TOTAL, "375,76");
    EXPECT_EQ(r.CTX_MargeTOT, "165,76");
    EXPECT_TRUE(r.CTX_CumNEUF.isEmpty());
    EXPECT_FALSE(r.visibilite.frmSm);
    EXPECT_EQ(r.CTL_NBR, "lignes articles traitées");
    EXPECT_EQ(r.CTX_NBR, "4");
    const QStringList rows = table();
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.at(1), "ZC2|Zeta deux|201990004|10/06|S0001|C-201990004|25.5|0|0||***||ZR1|S4||");
    EXPECT_EQ(rows.at(3), "ZC3|Zeta trois|201990005|11/06|*|C-201990005|150|0|0||***||***|S5||");
}

TEST_P(ChiffreAffaires, FamiliesCriteriaAndVisibility)
{
    struct Cas {
        const char *nom;
        std::function<void(CriteresCA &)> criteres;
        QStringList factures;
        bool nego, std, sm;
    };
    const Cas cas[] = {
        {"custom jobs only",
         [](CriteresCA &c) { c.prod = false; },
         {"201990001", "201990002", "201990003"},
         true,
         true,
         true},
        {"products only",
         [](CriteresCA &c) { c.sm = false; },
         {"201990004", "201990005", "201990006"},
         true,
         true,
         true},
        // A job criterion hides and drops both product classes.
        {"type of work",
         [](CriteresCA &c) { c.libTypTrav = "Tôlerie Z", c.typTrav = "ZT"; },
         {"201990001"},
         false,
         false,
         true},
        {"sub-type", [](CriteresCA &c) { c.sTypTrav = "AB"; }, {"201990001"}, false, false, true},
        {"contremarque", [](CriteresCA &c) { c.cm = "CM1"; }, {"201990001"}, false, false, true},
        {"job user field", [](CriteresCA &c) { c.affUser1 = "A1"; }, {"201990001"}, false, false, true},
        // A standard-job criterion hides the direct sales and the custom jobs.
        {"standard-job user field",
         [](CriteresCA &c) { c.afsUser1 = "S1"; },
         {"201990004", "201990006"},
         false,
         true,
         false},
        // The sales rep hides nothing but drops the direct sales and the jobs of other reps.
        {"sales rep",
         [](CriteresCA &c) { c.cal = "ZR1"; },
         {"201990001", "201990004", "201990006"},
         true,
         true,
         true},
        {"customer prefix", [](CriteresCA &c) { c.codcli = "ZC2"; }, {"201990004"}, true, true, true},
        {"category by code",
         [](CriteresCA &c) { c.categ = "ZK"; },
         {"201990001", "201990002", "201990003", "201990005", "201990006"},
         true,
         true,
         true},
        {"category label, any case",
         [](CriteresCA &c) {
             c.libCateg = "zeta";
             c.categ = "XX";
         },
         {"201990001", "201990002", "201990003", "201990005", "201990006"},
         true,
         true,
         true},
        {"category label unknown", [](CriteresCA &c) { c.libCateg = "nulle part"; }, {}, true, true, true},
        {"delivery postal code", [](CriteresCA &c) { c.codpl = "13"; }, {"201990005"}, true, true, true},
        {"invoicing postal code",
         [](CriteresCA &c) { c.codpf = "69"; },
         {"201990001", "201990002", "201990003", "201990006"},
         true,
         true,
         true},
        {"customer user field", [](CriteresCA &c) { c.cliUser1 = "U2"; }, {"201990005"}, true, true, true},
        {"statistics code", [](CriteresCA &c) { c.stat1 = "S2"; }, {"201990002"}, true, true, true},
        {"end date",
         [](CriteresCA &c) { c.fin = QDate(2019, 6, 11); },
         {"201990001", "201990002", "201990003", "201990004", "201990005"},
         true,
         true,
         true},
    };
    for (const Cas &k : cas) {
        SCOPED_TRACE(k.nom);
        CriteresCA c = annee2019();
        k.criteres(c);
        const ResultatCA r = lancer(c);
        EXPECT_EQ(factures(), k.factures);
        EXPECT_EQ(r.visibilite.nego, k.nego);
        EXPECT_EQ(r.visibilite.ventesStd, k.std);
        EXPECT_EQ(r.visibilite.frmSm, k.sm);
    }
}

TEST_P(ChiffreAffaires, OrderingCustomerReplacesTheInvoicedOne)
{
    CriteresCA c = annee2019();
    c.cliOrig = true;
    c.codcli = "ZC1"; // the prefix stays on the invoiced customer
    c.libCateg = "";
    lancer(c);
    const QStringList rows = table();
    ASSERT_EQ(rows.size(), 4);
    // The new build is ZC2's job, the credit note's standard job ZC3's.
    EXPECT_TRUE(rows.at(0).startsWith("ZC2|Zeta deux|201990001|"));
    EXPECT_TRUE(rows.at(1).startsWith("ZC1|Zeta un|201990002|"));
    EXPECT_TRUE(rows.at(3).startsWith("ZC3|Zeta trois|201990006|"));
    // The customer criteria read the ordering customer: ZC2 has no category.
    c.categ = "ZK";
    lancer(c);
    EXPECT_EQ(factures(), QStringList({"201990002", "201990003", "201990006"}));
}

TEST_P(ChiffreAffaires, SequencesAndSite)
{
    invoicing::ParametresNumFact seq;
    seq.seqFac2 = 90004;
    const std::tuple<const char *, qint32, QStringList> cas[] = {
        {"1", 0, {"201990001", "201990002", "201990003"}},
        {"2", 0, {"201990004", "201990005", "201990006"}},
        {"2", 90006, {"201990004", "201990005"}},
        {"3", 90006, {"201990006"}},
        {"", 90006, {"201990001", "201990002", "201990003", "201990004", "201990005", "201990006"}},
    };
    for (const auto &[texte, troisieme, attendu] : cas) {
        SCOPED_TRACE(texte);
        CriteresCA c = annee2019();
        c.sequence = texte;
        seq.seqFac3 = troisieme;
        lancer(c, seq);
        EXPECT_EQ(factures(), attendu);
    }
    // Without a second sequence the text is never tested.
    CriteresCA c = annee2019();
    c.sequence = "3";
    lancer(c, {});
    EXPECT_EQ(factures().size(), 6);

    fam->run(2, "UPDATE TFAC SET TFAC_Site = 'NORD' WHERE TFAC_NumFact IN ('201990004', '201990005')");
    c = annee2019();
    c.site = "NORD";
    lancer(c);
    EXPECT_EQ(factures(), QStringList({"201990004", "201990005"}));
    // Line mode ignores the site.
    c.codart = "AB";
    c.site = "SUD";
    lancer(c);
    EXPECT_EQ(factures().size(), 4);
}

TEST_P(ChiffreAffaires, EmptyPeriodsInEachMode)
{
    lancer(annee2019());
    CriteresCA c;
    c.debut = QDate(2018, 1, 1);
    c.fin = QDate(2018, 1, 31);
    ResultatCA r = lancer(c);
    EXPECT_EQ(r.issue, ResultatCA::Issue::AucuneFacture);
    EXPECT_EQ(r.CTX_NBR, "0");
    EXPECT_EQ(r.CTL_NBR, "factures traitées");
    EXPECT_TRUE(r.CTX_TOTAL.isEmpty());
    EXPECT_TRUE(table().isEmpty());
    c = annee2019();
    c.codart = "QQ";
    r = lancer(c);
    EXPECT_EQ(r.issue, ResultatCA::Issue::AucuneLigne);
    EXPECT_TRUE(r.CTX_NBR.isEmpty());
    EXPECT_TRUE(r.CTX_TOTAL.isEmpty());
}

TEST_P(ChiffreAffaires, MissingCustomerStopsTheRunKeepingItsRows)
{
    // A customer gone under its invoice, whose row the prefix drops: the run stops all the same.
    fam->run(2, "UPDATE TFAC SET TFAC_CodCli = 'ZGONE' WHERE TFAC_NumFact = '201990003'");
    CriteresCA c = annee2019();
    c.codcli = "ZC";
    const ResultatCA r = lancer(c);
    EXPECT_EQ(r.issue, ResultatCA::Issue::ClientAbsent);
    EXPECT_EQ(r.clientAbsent, "ZGONE");
    EXPECT_TRUE(r.CTX_TOTAL.isEmpty());
    EXPECT_EQ(factures(), QStringList({"201990001", "201990002"}));
}

TEST_P(ChiffreAffaires, FailureLeavesTheTableAsThePreviousRunLeftIt)
{
    lancer(annee2019());
    const QStringList avant = table();
    ASSERT_EQ(avant.size(), 6);
    ctx().Db_Loc->execute(
        "CREATE TRIGGER vsk_refus BEFORE INSERT ON TMP_CHIFFAFF WHEN NEW.TMP_NumFact = '201990004' "
        "BEGIN SELECT RAISE(ABORT, 'refus'); END");
    EXPECT_ANY_THROW(lancer(annee2019()));
    EXPECT_EQ(table(), avant);
    ctx().Db_Loc->execute("DROP TRIGGER vsk_refus");
}

TEST_P(ChiffreAffaires, CategoryLabel)
{
    const std::tuple<const char *, const char *, bool> cas[] = {
        {"ZK", "GARAGES", true}, {"ZK", "eta", true}, {"ZK", "autre", false}, {"NONE", "", false}};
    for (const auto &[code, texte, attendu] : cas)
        EXPECT_EQ(Categorie_Contient(*ctx().Db_Appli, code, texte), attendu) << code << " " << texte;
}

// On the demo as the program makes it, every year's classes, costs and count against sums
// written here over TFAC, TFAC_DETAIL and TAFF.
TEST_P(ChiffreAffaires, DemoMatchesAnIndependentSum)
{
    CriteresCA c;
    c.debut = QDate(2000, 1, 1);
    c.fin = QDate(2099, 12, 31);
    const ResultatCA r = lancer(c);
    ASSERT_EQ(r.issue, ResultatCA::Issue::Fait) << r.clientAbsent.toStdString();
    db::Database &d = *ctx().Db_Appli;
    const QString factures =
        "FROM TFAC WHERE TFAC_DATFACT >= ? AND TFAC_DATFACT < ? AND TFAC_NumFact NOT LIKE 'PF-%' "
        "AND NOT TFAC_Acompte";
    const QVariantList bornes = {c.debut, c.fin.addDays(1)};
    const auto somme = [&](const QString &sql) { return d.scalar(sql, bornes).toDouble(); };
    const QString montant = "SUM(TFAC_MtHT + COALESCE(TFAC_FRAISTRANSP, 0) + COALESCE(TFAC_FRAISFAC, 0)) ";
    const double direct = somme("SELECT " + montant + factures + " AND TFAC_NumAff = '*'");
    const double neuf = somme("SELECT " + montant + factures +
                              " AND TFAC_TypAff = 'SPE' AND TFAC_NumAff IN "
                              "(SELECT TAFF_Numaff FROM TAFF WHERE TAFF_LieuN <> '')");
    const double repa = somme("SELECT " + montant + factures +
                              " AND TFAC_TypAff = 'SPE' AND TFAC_NumAff IN "
                              "(SELECT TAFF_Numaff FROM TAFF WHERE TAFF_LieuN IS NULL OR TAFF_LieuN = '')");
    const double std = somme("SELECT " + montant + factures +
                             " AND COALESCE(TFAC_NumAff, '') <> '*' "
                             "AND COALESCE(TFAC_TypAff, '') <> 'SPE'");
    const auto cout = [&](const char *type) {
        return somme("SELECT SUM(TFAC_DETAIL_PrixRevUnitHT * TFAC_DETAIL_Qte) FROM TFAC_DETAIL WHERE "
                     "TFAC_DETAIL_NumFact IN (SELECT TFAC_NumFact " +
                     factures + " AND TFAC_TypAff = '" + type + "')");
    };
    const int nombre = d.scalar("SELECT COUNT(*) " + factures, bornes).toInt();
    ASSERT_GT(nombre, 0);
    EXPECT_NEAR(r.direct, direct, 0.005);
    EXPECT_NEAR(r.neuf, neuf, 0.005);
    EXPECT_NEAR(r.repa, repa, 0.005);
    EXPECT_NEAR(r.ventesStd, std, 0.005);
    EXPECT_NEAR(r.coutDirect, cout("***"), 0.005);
    EXPECT_NEAR(r.coutStd, cout("STD"), 0.005);
    EXPECT_EQ(r.nombre, nombre);
}

INSTANTIER_MOTEURS(ChiffreAffaires);

// The date shortcuts of the window and the text of the criteria it prints.
TEST(ChiffreAffairesSaisie, StartDateShortcuts)
{
    const std::tuple<const char *, const char *, const char *, const char *> cas[] = {
        {"2024", "15/05/2024", "01/01/2024", "31/12/2024"},
        {"01/03/2024", "", "01/03/2024", "31/03/2024"},
        {"1/2/2024", "", "01/02/2024", "29/02/2024"},
        {"01/12/2024", "", "01/12/2024", "31/12/2024"},
        {"15/03/2024", "", "15/03/2024", ""},
        {"01/03/2024", "10/03/2024", "01/03/2024", "10/03/2024"},
    };
    for (const auto &[debut, fin, d, f] : cas) {
        const auto p = Sortie_Date_Debut(debut, fin);
        ASSERT_TRUE(p) << debut;
        EXPECT_EQ(p->debut, d);
        EXPECT_EQ(p->fin, f) << debut;
    }
    for (const char *faux : {"abcd", "32/01/2024", "20x4"})
        EXPECT_FALSE(Sortie_Date_Debut(faux, "")) << faux;
    EXPECT_EQ(Plus_Un_An("01/01/2024"), "31/12/2024");
    EXPECT_EQ(Plus_Un_An("15/03/2024"), "14/03/2025");
    EXPECT_FALSE(Plus_Un_An("29/02/2024"));
    EXPECT_FALSE(Plus_Un_An("abc"));
}

TEST(ChiffreAffairesSaisie, CriteriaText)
{
    struct Cas {
        std::function<void(ElementsCriteres &)> e;
        const char *texte;
    };
    const Cas cas[] = {
        {[](ElementsCriteres &e) {
             e.codart = "AB", e.debut = "01/01/2024", e.fin = "31/12/2024", e.codcli = "C1";
         },
         "Article: AB; Du 01/01/2024 Jusqu'au 31/12/2024; Client: C1"},
        {[](ElementsCriteres &e) { e.fin = "31/12/2024"; }, "Au 31/12/2024"},
        {[](ElementsCriteres &e) { e.debut = "01/01/2024", e.commercial = "Zorro"; },
         "A partir du 01/01/2024; Commercial: Zorro"},
        {[](ElementsCriteres &e) { e.codart = "AB", e.fin = "31/12/2024"; }, "Article: AB Au 31/12/2024"},
        {[](ElementsCriteres &e) {
             e.libStat[1] = "Région", e.stat[1] = "N", e.cm = "Le \"grand\"";
             e.champsUtilisateur = {{"Flotte", "F1"}, {"Vide", ""}};
         },
         "Région: N; Contre marque: Le \"grand\"; Flotte: F1"},
    };
    for (const Cas &k : cas) {
        ElementsCriteres e;
        k.e(e);
        EXPECT_EQ(Texte_Criteres(e), k.texte);
    }
}

} // namespace
