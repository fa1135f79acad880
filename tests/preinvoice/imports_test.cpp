// The imports of a pre-invoice: the period and unit rules, the supply and package-deduction
// rules, and the three selections on a family folder of both engines.
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/imports.h"
#include "preinvoice/lignes.h"
#include "reference/codetables.h"
#include "ventes.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

using core::ctx;
using namespace preinvoice;

namespace {

TEST(ImportsRegles, PeriodeEtSuffixes)
{
    const struct {
        const char *arrete, *datFact;
        bool valide;
        QDate debut, fin;
    } cas[] = {
        {"", "31/03/2026", true, QDate(1900, 1, 1), QDate(2026, 3, 31)},
        {"15/01/2026", "31/03/2026", true, QDate(2026, 1, 15), QDate(2026, 3, 31)},
        {"15/01/2026", "", false, {}, {}},
        {"15/01/2026", "32/13/2026", false, {}, {}},
    };
    for (const auto &k : cas) {
        const auto p = Periode_Import(QString::fromUtf8(k.arrete), QString::fromUtf8(k.datFact));
        EXPECT_EQ(p.has_value(), k.valide) << k.arrete << " " << k.datFact;
        if (p && k.valide) {
            EXPECT_EQ(p->debut, k.debut);
            EXPECT_EQ(p->fin, k.fin);
        }
    }
    EXPECT_EQ(Suffixes_Unites({3, 1, 12}), (QStringList{"-03", "-01", "-12"}));
    EXPECT_TRUE(Suffixes_Unites({}).isEmpty());
}

TEST(ImportsRegles, QuantiteEtCoutDesFournitures)
{
    const struct {
        double qte;
        int qteAffaire, qteFab;
        qint16 dec;
        double attendue;
    } cas[] = {
        {10, 4, 1, 2, 2.5},  // a quarter of the job
        {10, 1, 1, 2, 10},   // single unit: the ordered quantity
        {1, 3, 2, 3, 0.667}, // two of three units
        {10, 4, 0, 2, 0},    // no unit chosen
    };
    for (const auto &k : cas)
        EXPECT_DOUBLE_EQ(Qte_Fourniture(k.qte, k.qteAffaire, k.qteFab, k.dec), k.attendue) << k.qteAffaire;
    EXPECT_DOUBLE_EQ(Cout_Fourniture(20, 10, 5), 18.9);
    EXPECT_DOUBLE_EQ(Cout_Fourniture(0, 10, 5), 0);
}

TEST(ImportsRegles, LignesDeMainDOeuvre)
{
    EXPECT_EQ(Libelle_Section(QStringLiteral("  ")), QStringLiteral("SECTION INCONNUE"));
    EXPECT_EQ(Libelle_Section(QStringLiteral("Tôlerie")), QStringLiteral("Tôlerie"));
    EXPECT_DOUBLE_EQ(Taux_Vente_MO(0, 48), 48);
    EXPECT_DOUBLE_EQ(Taux_Vente_MO(55, 48), 55);
    HeuresSection h;
    EXPECT_EQ(Imputation_MO(h, QStringLiteral("7060")), QStringLiteral("7060"));
    h.sectionConnue = true;
    EXPECT_EQ(Imputation_MO(h, QStringLiteral("7060")), QStringLiteral("7060"));
    h.imputSection = QStringLiteral("7061");
    EXPECT_EQ(Imputation_MO(h, QStringLiteral("7060")), QStringLiteral("7061"));
}

// Package FX sells 2 h a piece in section TOL; the lines: a header of 3 FX with its block
// (whose own labour line is never touched), then labour lines outside blocks.
TEST(ImportsRegles, DeductionDesForfaits)
{
    const auto gamme = [](const QString &code) -> std::optional<HeuresForfait> {
        if (code == u"FX")
            return HeuresForfait{QStringLiteral("TOL"), 2};
        return std::nullopt;
    };
    const auto bloc = [](double qte) {
        return std::vector<LigneGrille>{{"X", "FX", qte, false},
                                        {"M", "C1", 1, false},
                                        {"T", "MO*TOL", 4, false},
                                        {"X", "----", 0, false}};
    };
    const auto avec = [&](double qte, std::vector<LigneGrille> suite) {
        std::vector<LigneGrille> l = bloc(qte);
        l.insert(l.end(), suite.begin(), suite.end());
        return l;
    };
    const auto resultat = [](const std::vector<Deduction> &d) {
        std::map<int, std::pair<double, bool>> m;
        for (const Deduction &x : d)
            m[x.index] = {x.qte, x.supprimee};
        return m;
    };
    using R = std::map<int, std::pair<double, bool>>;
    // Hours left on the new line.
    EXPECT_EQ(resultat(Deduction_Forfaits(avec(3, {{"T", "MO*TOL", 10, true}}), gamme)),
              (R{{4, {4, false}}}));
    // Brought to exactly 0: deleted.
    EXPECT_EQ(resultat(Deduction_Forfaits(avec(3, {{"T", "MO*TOL", 6, true}}), gamme)), (R{{4, {0, true}}}));
    // Fewer hours than the package sells: a negative quantity stays.
    EXPECT_EQ(resultat(Deduction_Forfaits(avec(3, {{"T", "MO*TOL", 2, true}}), gamme)),
              (R{{4, {-4, false}}}));
    // Old lines, other sections and lines of other runs are left alone; the hours are taken once
    // over the new lines of the section, the last keeping the rest.
    EXPECT_EQ(resultat(Deduction_Forfaits(avec(3, {{"T", "MO*TOL", 9, false},
                                                   {"T", "MO*PEI", 9, true},
                                                   {"T", "MO*TOL", 4, true},
                                                   {"T", "MO*TOL", 1, true}}),
                                          gamme)),
              (R{{6, {0, true}}, {7, {-1, false}}}));
    // No new line, a header without quantity, an article without routing: nothing.
    EXPECT_TRUE(Deduction_Forfaits(avec(3, {{"T", "MO*TOL", 9, false}}), gamme).empty());
    EXPECT_TRUE(Deduction_Forfaits(avec(0, {{"T", "MO*TOL", 9, true}}), gamme).empty());
    std::vector<LigneGrille> autre = avec(3, {{"T", "MO*TOL", 9, true}});
    autre[0].code = QStringLiteral("FY");
    EXPECT_TRUE(Deduction_Forfaits(autre, gamme).empty());
    // Two headers: each header's hours, once.
    std::vector<LigneGrille> deux = bloc(1);
    const std::vector<LigneGrille> b2 = bloc(2);
    deux.insert(deux.end(), b2.begin(), b2.end());
    deux.push_back({"T", "MO*TOL", 10, true});
    EXPECT_EQ(resultat(Deduction_Forfaits(deux, gamme)), (R{{8, {4, false}}}));
}

// --- The selections on a family folder

class Imports : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
        fam = std::make_unique<VentesFamily>(GetParam());
    }
    void TearDown() override { fam.reset(); }

    void article(const char *code, double pmp, double coef, double pvu1, const char *sousType = "")
    {
        fam->run(1,
                 "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_LIBART2, TARTI_PMP, TARTI_COEFFRG, "
                 "TARTI_PVU1, TARTI_UNST_LIB, TARTI_CLREM, TARTI_SOUS_TYPE) VALUES (?, ?, '', ?, ?, ?, 'U', "
                 "'C1', ?)",
                 {code, QString("Article %1").arg(code), pmp, coef, pvu1, sousType});
    }
    void sortie(const char *code, const char *imput, QDate date, double qte, double pu, const char *mvt = "S")
    {
        fam->run(
            1,
            "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1) "
            "VALUES (?, ?, ?, ?, ?, ?)",
            {code, mvt, date, qte, pu, imput});
    }
    std::map<QString, std::pair<double, double>> stock(const QList<int> &unites)
    {
        const PeriodeImport p{QDate(2026, 1, 15), QDate(2026, 3, 31)};
        std::map<QString, std::pair<double, double>> m;
        for (const SortieStock &s : Selection_Stock(*ctx().Db_Stock, "T9001", Suffixes_Unites(unites), p))
            m[s.codArt] = {s.qte, s.coutUnitaire()};
        return m;
    }
    std::unique_ptr<VentesFamily> fam;
};

TEST_P(Imports, SortiesDeStock)
{
    article("ART-A", 20, 10, 30);
    article("ART-J", 5, 0, 8);
    article("ART-R", 5, 0, 8);
    const QDate avant(2026, 1, 10), dans(2026, 2, 1), apres(2026, 4, 2);
    // The averaging: 2 at 10 and 3 at the average cost with overhead (22) give 86 for 5.
    sortie("ART-A", "T9001-01", avant, 2, 10);
    sortie("ART-A", "T9001-01", dans, 3, 0);
    // The job's own issues: only the one in the period counts once units are chosen.
    sortie("ART-J", "T9001", avant, 1, 5);
    sortie("ART-J", "T9001", dans, 2, 5);
    sortie("ART-J", "T9001", apres, 4, 5);
    // Unit 2's issue, an entry movement, another job and an article not in the file.
    sortie("ART-J", "T9001-02", dans, 7, 5);
    sortie("ART-J", "T9001-03", dans, 1, 5, "E");
    sortie("ART-J", "T9002", dans, 1, 5);
    sortie("ART-X", "T9001", dans, 1, 5);
    // Returns: 5 issued and 5 returned nets to nothing; 2 issued and 5 returned to -3.
    for (int i = 0; i < 5; ++i)
        sortie("ART-R", "T9001-03", avant, 1, 5);
    sortie("ART-R", "T9001-03", avant, -5, 5);

    using M = std::map<QString, std::pair<double, double>>;
    EXPECT_EQ(stock({1, 3}), (M{{"ART-A", {5, 17.2}}, {"ART-J", {2, 5}}}));
    // No unit list: every issue of the job, whatever its date and unit.
    EXPECT_EQ(stock({}), (M{{"ART-A", {5, 17.2}}, {"ART-J", {14, 5}}}));
    sortie("ART-R", "T9001-03", dans, 2, 5);
    sortie("ART-R", "T9001-03", dans, -5, 5);
    EXPECT_EQ(stock({3}), (M{{"ART-J", {2, 5}}, {"ART-R", {-3, 5}}}));
}

// Suffixes reach the query as bound values: a quote in one changes nothing.
TEST_P(Imports, SuffixesLies)
{
    article("ART-A", 1, 0, 1);
    sortie("ART-A", "T9001-01", QDate(2026, 2, 1), 1, 1);
    const PeriodeImport p{QDate(1900, 1, 1), QDate(2026, 3, 31)};
    EXPECT_TRUE(Selection_Stock(*ctx().Db_Stock, "T9001", {"' OR 1=1 --"}, p).empty());
}

TEST_P(Imports, LignesDeCommande)
{
    fam->run(5, "INSERT INTO TCMD (TCMD_NumCmde, TCMD_NumAff) VALUES ('C9001', 'T9001'), ('C9002', 'T9002')");
    const auto ligne = [&](const char *cmd, int n, const QVariant &ref, const QVariant &qte,
                           const QVariant &prix) {
        fam->run(5,
                 "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, TCMD_DETAIL_RefFourn, "
                 "TCMD_DETAIL_LIBART, TCMD_DETAIL_Qte, TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PCRemise, "
                 "TCMD_DETAIL_PrixVen) VALUES (?, ?, ?, 'Tôle', ?, ?, 10, 30)",
                 {cmd, n, ref, qte, prix});
    };
    ligne("C9001", 1, "R-1", 10, 20);
    ligne("C9001", 2, QVariant(QMetaType(QMetaType::QString)), 5, 20); // no reference: left out
    ligne("C9001", 3, "R-3", QVariant(QMetaType(QMetaType::Double)), QVariant(QMetaType(QMetaType::Double)));
    ligne("C9002", 1, "R-9", 1, 1);
    const std::vector<LigneCommande> l = Selection_Fournitures(*ctx().Db_Achats, "T9001");
    ASSERT_EQ(l.size(), 2u);
    EXPECT_EQ(l[0].refFourn, u"R-1");
    EXPECT_DOUBLE_EQ(l[0].qte, 10);
    EXPECT_DOUBLE_EQ(l[0].remise, 10);
    EXPECT_DOUBLE_EQ(l[0].prixVen, 30);
    EXPECT_EQ(l[1].refFourn, u"R-3");
    EXPECT_DOUBLE_EQ(l[1].qte, 0);
    EXPECT_DOUBLE_EQ(l[1].prixUnit, 0);
}

TEST_P(Imports, Heures)
{
    fam->run(3, "INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient, TSEC_CoutHVente, TSEC_Imput) "
                "VALUES ('S91', 'Tôlerie', 30, 45, '7061'), ('S92', 'Peinture', 25, 40, '')");
    fam->run(3, "INSERT INTO TOPE (TOPE_CodOpe, TOPE_CoutHRevient, TOPE_CoutHVente) VALUES ('O91', 35, 60), "
                "('O90', 0, 0)");
    const auto h = [&](QDate d, const char *ope, const char *imput, const char *sec, double n) {
        fam->run(3,
                 "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) "
                 "VALUES (?, ?, ?, ?, ?)",
                 {d, ope, imput, sec, n});
    };
    const QDate avant(2026, 1, 10), dans(2026, 2, 1), dans2(2026, 2, 2);
    h(dans, "O90", "T9001", "S91", 3);
    h(dans2, "O90", "T9001", "S91", 2);
    h(avant, "O90", "T9001", "S91", 8);     // before the stop date
    h(dans, "O91", "T9001-01", "S91", 4);   // the operation's own rates
    h(dans, "O90", "T9001-02", "S92", 6);   // unit 2
    h(dans, "O90", "T9001-01", "ZZZ", 1.5); // a section missing from TSEC
    const PeriodeImport p{QDate(2026, 1, 15), QDate(2026, 3, 31)};
    const auto lire = [&](const QList<int> &unites) {
        QStringList t;
        for (const HeuresSection &x :
             Selection_Heures(*ctx().Db_Planning, "T9001", Suffixes_Unites(unites), p))
            t << QString("%1|%2|%3|%4|%5|%6|%7")
                     .arg(x.imput, x.codSec, Libelle_Section(x.libSec))
                     .arg(x.heures)
                     .arg(x.coutRevient)
                     .arg(x.coutVente)
                     .arg(Imputation_MO(x, "7060"));
        return t;
    };
    EXPECT_EQ(lire({1}), (QStringList{"T9001|S91|Tôlerie|5|30|45|7061", "T9001-01|S91|Tôlerie|4|35|60|7061",
                                      "T9001-01|ZZZ|SECTION INCONNUE|1.5|0|0|7060"}));
    EXPECT_EQ(lire({}), (QStringList{"T9001|S91|Tôlerie|13|30|45|7061", "T9001-01|S91|Tôlerie|4|35|60|7061",
                                     "T9001-02|S92|Peinture|6|25|40|7060",
                                     "T9001-01|ZZZ|SECTION INCONNUE|1.5|0|0|7060"}));
}

// The demo's job A0122: units 2 and 3 pre-invoiced after the first step's stop date.
TEST_P(Imports, JobDeDemonstration)
{
    const PeriodeImport p{QDate(2023, 9, 29), QDate(2023, 10, 31)};
    const QStringList suffixes = Suffixes_Unites({2, 3});
    QStringList t;
    for (const SortieStock &x : Selection_Stock(*ctx().Db_Stock, "A0122", suffixes, p))
        t << QString("%1|%2|%3").arg(x.codArt).arg(x.qte).arg(x.coutUnitaire());
    EXPECT_EQ(t, (QStringList{"IB-KIT|1|900", "IB-TOLE|3|85", "IB-VERIN|2|446"}));
    t.clear();
    for (const HeuresSection &x : Selection_Heures(*ctx().Db_Planning, "A0122", suffixes, p))
        t << QString("%1|%2|%3|%4|%5")
                 .arg(x.imput, x.codSec)
                 .arg(x.heures)
                 .arg(x.coutRevient)
                 .arg(x.coutVente);
    EXPECT_EQ(t, (QStringList{"A0122|AT1|6|38|62", "A0122-02|AT1|7.5|38|62", "A0122-03|AT1|5|38|62"}));
    t.clear();
    for (const LigneCommande &x : Selection_Fournitures(*ctx().Db_Achats, "A0122"))
        t << x.refFourn;
    EXPECT_EQ(t, (QStringList{"HYD-P12", "FLEX-08"}));
}

// The units already billed by another document: their costs are left out of every selection,
// with or without a unit list; a pre-invoice's own units are not "another document".
TEST_P(Imports, UnitesDejaFacturees)
{
    fam->run(2, "INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_NumFact) VALUES "
                "('T9001', 1, NULL), ('T9001', 2, 'F29001'), ('T9001', 3, 'PF-T9001'), ('T9001', 4, ' '), "
                "('T9002', 1, 'F29002')");
    EXPECT_EQ(Unites_Facturees(*ctx().Db_Appli, "T9001", QString()), (QList<int>{2, 3}));
    EXPECT_EQ(Unites_Facturees(*ctx().Db_Appli, "T9001", "PF-T9001"), (QList<int>{2}));

    article("ART-A", 1, 0, 1);
    const QDate dans(2026, 2, 1);
    for (const char *imput : {"T9001", "T9001-01", "T9001-02", "T9001-03"})
        sortie("ART-A", imput, dans, 1, 1);
    fam->run(3, "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) VALUES "
                "(?, 'O90', 'T9001-01', 'S91', 1), (?, 'O90', 'T9001-02', 'S91', 2), "
                "(?, 'O90', 'T9001-02', 'S92', 4)",
                {dans, dans, dans});
    const PeriodeImport p{QDate(1900, 1, 1), QDate(2026, 3, 31)};
    const QStringList exclus = Suffixes_Unites({2, 3});
    const struct {
        QList<int> unites;
        double qte;
        double heures;
    } cas[] = {
        {{}, 2, 1},  // no unit chosen: the job's and unit 1's, not units 2 and 3
        {{1}, 2, 1}, // unit 1 and the job's own in the period
        {{1, 2}, 2, 1},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.unites.size());
        const std::vector<SortieStock> s =
            Selection_Stock(*ctx().Db_Stock, "T9001", Suffixes_Unites(c.unites), p, exclus);
        ASSERT_EQ(s.size(), 1u);
        EXPECT_DOUBLE_EQ(s[0].qte, c.qte);
        double heures = 0;
        for (const HeuresSection &h :
             Selection_Heures(*ctx().Db_Planning, "T9001", Suffixes_Unites(c.unites), p, exclus))
            heures += h.heures;
        EXPECT_DOUBLE_EQ(heures, c.heures);
    }
}

INSTANTIER_MOTEURS(Imports);

// --- The import buttons on the window, in a creation and on a saved pre-invoice

class ImportsFenetre : public Imports
{
protected:
    void SetUp() override
    {
        Imports::SetUp();
        if (IsSkipped())
            return;
        ctx().Profil_Courant = QStringLiteral("*");
        reference::init_tables();
        ctx().ParamG_CODTVA = QStringLiteral("1");
        ctx().ParamG_IMPUTDEFMO = QStringLiteral("706100");
        ctx().ParamG_CoefFRGAff = 5;
        ctx().Stock_NBRDEC = 2;
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        // A job of 4 units (T9101) and a single-unit one (T9102), with what was recorded for them.
        for (const auto &[num, qte] : {std::pair{"T9101", 4}, std::pair{"T9102", 1}}) {
            fam->run(2,
                     "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_QTE, TAFF_DatCrea, TAFF_CodCli, "
                     "TAFF_TypFact, "
                     "TAFF_DatSortieEff, TAFF_NomClient, TAFF_LibOpe) VALUES (?, ?, ?, ?, 'TRANS02', 'N', ?, "
                     "'C', 'T')",
                     {num, " ", qte, QDate(2030, 1, 1), QDate(2029, 12, 1)});
            for (int i = 1; i <= qte && qte > 1; ++i)
                fam->run(2, "INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq) VALUES (?, ?)",
                         {num, i});
        }
        article("ART-A", 20, 10, 30);
        article("ART-Z", 4, 0, 0);
        const QDate d(2026, 2, 1);
        sortie("ART-A", "T9102", d, 2, 10);
        sortie("ART-A", "T9102", d, 3, 0);
        sortie("ART-Z", "T9102", d, 1, 4);
        sortie("ART-A", "T9101-01", d, 1, 10);
        sortie("ART-A", "T9101-02", d, 6, 10);
        fam->run(
            5, "INSERT INTO TCMD (TCMD_NumCmde, TCMD_NumAff) VALUES ('C9101', 'T9101'), ('C9102', 'T9102')");
        for (const char *cmd : {"C9101", "C9102"})
            fam->run(
                5,
                "INSERT INTO TCMD_DETAIL (TCMD_DETAIL_NUMCMDE, TCMD_DETAIL_NumLig, TCMD_DETAIL_RefFourn, "
                "TCMD_DETAIL_LIBART, TCMD_DETAIL_Qte, TCMD_DETAIL_PrixUnit, TCMD_DETAIL_PCRemise, "
                "TCMD_DETAIL_PrixVen) VALUES (?, 1, 'R-1', 'Tôle', 10, 20, 10, 30)",
                {cmd});
        fam->run(
            3, "INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient, TSEC_CoutHVente, TSEC_Imput) "
               "VALUES ('S91', 'Tôlerie', 30, 45, '706200')");
        fam->run(3,
                 "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) "
                 "VALUES (?, 'O90', 'T9102', 'S91', 6), (?, 'O90', 'T9102', 'ZZZ', 2)",
                 {d, d});

        w = new FPREFACT;
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w);
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        QApplication::processEvents();
        forms::testing::reset();
        g = w->DBG_Detail;
    }
    void TearDown() override
    {
        if (w)
            w->setAttribute(Qt::WA_DeleteOnClose, false);
        delete w;
        w = nullptr;
        band.reset();
        Imports::TearDown();
        forms::testing::reset();
    }
    void choisir(const QString &num)
    {
        w->Cmd_ADD_Click();
        ASSERT_TRUE(w->Mode_Creation);
        int ligne = -1;
        for (int r = 0; r < w->DBC_FAC_NumAff->rowCount(); ++r)
            if (w->DBC_FAC_NumAff->columnText(r, 0) == num)
                ligne = r;
        ASSERT_GE(ligne, 0) << num.toStdString();
        w->DBC_FAC_NumAff->setCurrentIndex(ligne);
        w->DBC_FAC_NumAff_LostFocus();
        forms::testing::reset();
        w->Remise_Client = 0;
        w->Categ_Client.clear();
        w->CTX_FAC_DatFact->setText(QStringLiteral("31/03/2026"));
        w->CTX_FAC_CODTVADef->setText(QStringLiteral("1"));
        w->CTX_FAC_IMPUTDef->setText(QStringLiteral("706000"));
    }
    // The typed rows not deleted: type, code, quantity, unit cost, sale price, total, VAT code, account.
    QStringList lignes() const
    {
        QStringList t;
        for (int r = 1; r <= g->maxRows(); ++r)
            if (!g->cellText(r, COL_TYPE).isEmpty() && !g->rowRemoved(r))
                t << QStringList{g->cellText(r, COL_TYPE),
                                 g->cellText(r, COL_CODE),
                                 QString::number(g->cellValue(r, COL_QTE).toDouble()),
                                 QString::number(g->cellValue(r, COL_PRIXREV).toDouble()),
                                 QString::number(g->cellValue(r, COL_PRIXVEN).toDouble()),
                                 QString::number(g->cellValue(r, COL_TOTVEN).toDouble()),
                                 g->cellText(r, COL_TVA),
                                 g->cellText(r, COL_IMPUT)}
                         .join('|');
        return t;
    }
    std::unique_ptr<core::MENUVSKR> band;
    FPREFACT *w = nullptr;
    forms::BoundGrid *g = nullptr;
};

TEST_P(ImportsFenetre, UneUniteEnCreation)
{
    choisir("T9102");
    ASSERT_EQ(w->Qte_Fab, 1);
    w->Cmd_Mag_Click();
    EXPECT_EQ(lignes(), (QStringList{"M|ART-A|5|17.2|30|150|1|706000", "M|ART-Z|1|4|0|0|1|706000"}));
    // The creation's job, date and stock import frozen; the other imports still there.
    EXPECT_FALSE(w->DBC_FAC_NumAff->isEnabled());
    EXPECT_FALSE(w->Cmd_Mag->isEnabled());
    EXPECT_TRUE(w->CTX_FAC_DatFact->isReadOnly());
    EXPECT_TRUE(g->cellLocked(1, COL_QTE));
    EXPECT_FALSE(g->cellLocked(1, COL_COEFF));
    EXPECT_TRUE(g->changeMade());
    w->Cmd_Fou_Click();
    w->Cmd_MDO_Click();
    EXPECT_EQ(lignes(), (QStringList{"M|ART-A|5|17.2|30|150|1|706000", "M|ART-Z|1|4|0|0|1|706000",
                                     "F|R-1|10|18.9|30|300|1|706000", "T|MO*S91|6|30|45|270|1|706200",
                                     "T|MO*ZZZ|2|0|0|0|1|706100"}));
    EXPECT_TRUE(g->cellLocked(3, COL_QTE)); // a single unit: the ordered quantity stays
    EXPECT_FALSE(g->cellLocked(4, COL_QTE));
    EXPECT_EQ(g->cellText(5, COL_LIBELLE), QStringLiteral("SECTION INCONNUE"));
    // One empty row after the imported ones.
    EXPECT_TRUE(g->cellText(g->maxRows(), COL_TYPE).isEmpty());
}

TEST_P(ImportsFenetre, UnitesChoisies)
{
    choisir("T9101");
    w->FRM_DetailAff->hide();
    // Units 1 and 3 of the four.
    w->Unites_Cochees = {1, 3};
    w->Qte_Fab = 2;
    w->Cmd_Mag_Click();
    EXPECT_EQ(lignes(), (QStringList{"M|ART-A|1|10|30|30|1|706000"}));
    w->Cmd_Fou_Click();
    EXPECT_EQ(lignes().last(), QStringLiteral("F|R-1|5|18.9|30|150|1|706000"));
    EXPECT_FALSE(g->cellLocked(2, COL_QTE));
    // The period needs a date.
    w->CTX_FAC_DatFact->setReadOnly(false);
    w->CTX_FAC_DatFact->setText(QStringLiteral("pas une date"));
    forms::testing::reset();
    w->Cmd_MDO_Click();
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"Date incorrecte."});
    EXPECT_EQ(lignes().size(), 2);
}

TEST_P(ImportsFenetre, SansPrefacture)
{
    // Neither a pre-invoice shown nor a creation: nothing.
    w->SST_Onglet->setTab(1);
    const int avant = g->maxRows();
    if (!w->DBD_FAC->hasRecord()) {
        w->Cmd_Mag_Click();
        w->Cmd_Fou_Click();
        w->Cmd_MDO_Click();
        EXPECT_EQ(g->maxRows(), avant);
    }
    // Below level 2 the imports do nothing either.
    choisir("T9102");
    w->Niveau_Droits = 1;
    w->Cmd_Mag_Click();
    EXPECT_TRUE(lignes().isEmpty());
}

// A job of three units: unit 1 linked to another pre-invoice, unit 3 not out of the workshop.
TEST_P(ImportsFenetre, ChoixDesUnites)
{
    fam->run(2,
             "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_QTE, TAFF_DatCrea, TAFF_CodCli, TAFF_TypFact, "
             "TAFF_NomClient, TAFF_LibOpe) VALUES ('T9103', ' ', 3, ?, 'TRANS02', 'N', 'C', 'T')",
             {QDate(2030, 1, 2)});
    fam->run(2,
             "INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_NumFact, "
             "TAFF_DETAIL_DatSortieEff) VALUES ('T9103', 1, 'PF-T9003', ?), ('T9103', 2, NULL, ?), "
             "('T9103', 3, NULL, NULL)",
             {QDate(2029, 1, 1), QDate(2029, 1, 1)});
    choisir("T9103");
    forms::DataGrid *u = w->DBG_DetailAff;
    ASSERT_TRUE(w->FRM_DetailAff->isVisible());
    ASSERT_EQ(u->maxRows(), 3);
    const auto coches = [&] {
        QString t;
        for (int r = 1; r <= u->maxRows(); ++r)
            t += u->cellText(r, 1) == u"X" ? QLatin1Char('X') : QLatin1Char('.');
        return t;
    };
    EXPECT_TRUE(u->rowForeColor(1).isValid());
    EXPECT_FALSE(u->rowForeColor(2).isValid());
    // The linked unit cannot be ticked; a unit without exit date is, after the warning.
    w->DBG_DetailAff_Click(1, 1);
    w->DBG_DetailAff_Click(3, 1);
    EXPECT_EQ(coches(), QStringLiteral("..X"));
    EXPECT_EQ(
        forms::testing::shownMessages(),
        QStringList{"ATTENTION : Cette ligne d'affaire n'est pas clôturée (Date de sortie non renseignée)"});
    w->DBG_DetailAff_Click(3, 1);
    EXPECT_EQ(coches(), QStringLiteral("..."));
    // Select all, then the recount of the validation.
    w->CMD_SelFabTout_Click();
    EXPECT_EQ(coches(), QStringLiteral(".XX"));
    EXPECT_EQ(w->Qte_Fab, 3);
    EXPECT_EQ(w->CMD_SelFabTout->text(), QStringLiteral("Désélectionner &Tout"));
    w->Cmd_SelFabFermer_Click();
    EXPECT_EQ(w->Qte_Fab, 2);
    EXPECT_EQ(w->CTX_QTEFAB->text(), QStringLiteral("2"));
    EXPECT_FALSE(w->FRM_DetailAff->isVisible());
    ASSERT_TRUE(w->CTL_DatFact);
    EXPECT_EQ(w->CTL_DatFact->text(), QStringLiteral("Date arrêté"));
    // Reopened before the save: the same ticks.
    w->CMD_SelQteFab_Click();
    EXPECT_EQ(coches(), QStringLiteral(".XX"));
    // None chosen: No keeps the panel open, Yes closes it with 0.
    w->CMD_SelFabTout_Click();
    EXPECT_EQ(coches(), QStringLiteral("..."));
    EXPECT_EQ(w->Qte_Fab, 0);
    forms::testing::queueAnswer(QMessageBox::No);
    w->Cmd_SelFabFermer_Click();
    EXPECT_TRUE(w->FRM_DetailAff->isVisible());
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->Cmd_SelFabFermer_Click();
    EXPECT_FALSE(w->FRM_DetailAff->isVisible());
    EXPECT_EQ(w->CTX_QTEFAB->text(), QStringLiteral("0"));
    // Units 2 and 3 chosen, the first import freezes the choice.
    w->CMD_SelQteFab_Click();
    w->CMD_SelFabTout_Click();
    w->Cmd_SelFabFermer_Click();
    fam->run(1,
             "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1) "
             "VALUES ('ART-A', 'S', ?, 1, 10, 'T9103-02')",
             {QDate(2026, 2, 1)});
    w->Cmd_Mag_Click();
    EXPECT_EQ(lignes(), (QStringList{"M|ART-A|1|10|30|30|1|706000"}));
    EXPECT_FALSE(w->CMD_SelFabTout->isEnabled());
    w->CMD_SelQteFab_Click();
    w->DBG_DetailAff_Click(2, 1);
    EXPECT_EQ(coches(), QStringLiteral(".XX"));
}

// A package issued from stock: exploded into its block; the labour import then takes the hours
// the package sells from the lines it adds; deleting every line releases the creation's freeze.
TEST_P(ImportsFenetre, ForfaitEtDegel)
{
    article("FX-IB", 50, 0, 100, "FOR");
    fam->run(1, "INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD, TLIEN_FILS, TLIEN_VARFILS, "
                "TLIEN_QTEUNI) VALUES ('FX-IB', '00', 1, 'ART-A', '00', 1)");
    fam->run(3, "INSERT INTO TGAM (TGAM_Codart, TGAM_Ordre, TGAM_CodSec, TGAM_Libope, TGAM_TmpPie) "
                "VALUES ('FX-IB', 1, 'S91', 'Montage', 2)");
    sortie("FX-IB", "T9102", QDate(2026, 2, 1), 1, 50);
    choisir("T9102");
    w->Cmd_Mag_Click();
    const QStringList stock = lignes();
    ASSERT_EQ(stock.size(), 7) << stock.join('\n').toStdString();
    // The package's block: its header, the component, the labour and rounding to its price, the separator.
    EXPECT_TRUE(stock[2].startsWith("X|FX-IB|1|")) << stock[2].toStdString();
    EXPECT_TRUE(stock[3].startsWith("M|ART-A|1|")) << stock[3].toStdString();
    EXPECT_TRUE(stock[4].startsWith("T|MO*S91|")) << stock[4].toStdString();
    EXPECT_TRUE(stock[6].startsWith("X|---------------|")) << stock[6].toStdString();
    double bloc = 0;
    for (int r = 4; r <= 6; ++r)
        bloc += g->cellValue(r, COL_TOTVEN).toDouble();
    EXPECT_NEAR(bloc, 100, 0.005);
    EXPECT_FALSE(w->DBC_FAC_NumAff->isEnabled());

    // Every line deleted: the job, the date and the imports open again.
    g->selectBlock(1, 0, g->maxRows(), 0);
    forms::testing::queueAnswer(QMessageBox::Ok);
    int touche = forms::KeyDelete;
    g->setActiveCell(1, COL_LIBELLE);
    w->DBG_Detail_KeyDown(&touche);
    EXPECT_TRUE(w->DBC_FAC_NumAff->isEnabled());
    EXPECT_TRUE(w->Cmd_Mag->isEnabled());
    EXPECT_FALSE(w->CTX_FAC_DatFact->isReadOnly());

    // Imported again, then the hours: the header's 2 hours come off the new S91 line (6 → 4).
    w->Cmd_Mag_Click();
    w->Cmd_MDO_Click();
    QStringList t = lignes();
    ASSERT_EQ(t.size(), 9) << t.join('\n').toStdString();
    EXPECT_EQ(t.mid(7), (QStringList{"T|MO*S91|4|30|45|180|1|706200", "T|MO*ZZZ|2|0|0|0|1|706100"}));
    EXPECT_EQ(t.mid(0, 7), stock);

    // Saved, then a second run of each import outside the creation: rows appended to the stored
    // pre-invoice, nothing frozen, and the deduction taken from this run's lines only (both
    // headers' hours: 6 - 2 - 2).
    w->CTX_FAC_CondPaie->setText("CPT");
    w->CTX_FAC_ModPaie->setText("CHQ");
    w->CTX_FAC_MtHT->setText("100");
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    ASSERT_TRUE(w->Cmd_Update_Click()) << forms::testing::shownMessages().join('|').toStdString();
    ASSERT_FALSE(w->Mode_Creation);
    const QString num = w->CTX_FAC_NumFact->text();
    EXPECT_EQ(num, u"PF-T9102");
    ASSERT_EQ(lignes().size(), t.size());
    const bool magActif = w->Cmd_Mag->isEnabled();
    w->Cmd_Mag_Click();
    w->Cmd_MDO_Click();
    EXPECT_EQ(w->Cmd_Mag->isEnabled(), magActif);
    const QStringList deux = lignes();
    ASSERT_EQ(deux.size(), 18) << deux.join('\n').toStdString();
    EXPECT_EQ(deux.mid(9, 7), stock) << deux.join('\n').toStdString();
    EXPECT_EQ(deux.mid(16), (QStringList{"T|MO*S91|2|30|45|90|1|706200", "T|MO*ZZZ|2|0|0|0|1|706100"}))
        << deux.join('\n').toStdString();
    // The stored lines stay as they were.
    EXPECT_EQ(deux.mid(7, 2), t.mid(7, 2));
    EXPECT_TRUE(g->changeMade());
    // Saved again: the stored pre-invoice holds both runs' lines.
    const auto stockees = [&] {
        return ctx()
            .Db_Appli->scalar("SELECT COUNT(*) FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ?", {num})
            .toInt();
    };
    EXPECT_EQ(stockees(), 9);
    forms::testing::reset();
    forms::testing::queueAnswer(QMessageBox::Ok);
    ASSERT_TRUE(w->Cmd_Update_Click()) << forms::testing::shownMessages().join('|').toStdString();
    EXPECT_EQ(stockees(), 18);
}

// The package deduction on the window, by the package's quantity: hours left, a line brought to
// exactly 0 deleted, a quantity left negative on the last line.
TEST_P(ImportsFenetre, DeductionDesForfaits)
{
    fam->run(3, "INSERT INTO TGAM (TGAM_Codart, TGAM_Ordre, TGAM_CodSec, TGAM_Libope, TGAM_TmpPie) "
                "VALUES ('FX-IB', 1, 'S91', 'Montage', 2)");
    const struct {
        const char *qte;
        QStringList attendu;
    } cas[] = {
        {"1", {"T|MO*S91|4|30|45|180|1|706200", "T|MO*ZZZ|2|0|0|0|1|706100"}},
        {"3", {"T|MO*ZZZ|2|0|0|0|1|706100"}},
        {"4", {"T|MO*S91|-2|30|45|-90|1|706200", "T|MO*ZZZ|2|0|0|0|1|706100"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.qte);
        if (w->Mode_Creation)
            w->Cmd_Annul_Click();
        choisir("T9102");
        g->insertNewRow(g->maxRows() + 1);
        g->setCellText(g->maxRows(), COL_TYPE, "X");
        g->setCellText(g->maxRows(), COL_CODE, "FX-IB");
        g->setCellText(g->maxRows(), COL_QTE, c.qte);
        g->insertNewRow(g->maxRows() + 1);
        g->setCellText(g->maxRows(), COL_TYPE, "X");
        g->setCellText(g->maxRows(), COL_CODE, QString(15, '-'));
        w->Cmd_MDO_Click();
        QStringList t = lignes();
        ASSERT_GE(t.size(), 2);
        EXPECT_EQ(t.mid(2), c.attendu);
    }
}

// The hours of a multi-unit job at the customer's labour rate: the chosen units' at any date, the
// job's own within the period only; every unit chosen, the whole job whatever the dates.
TEST_P(ImportsFenetre, HeuresDesUnitesAuTauxDuClient)
{
    fam->run(2, "UPDATE TCLI SET TCLI_TauxMDO = 50 WHERE TCLI_Code = 'TRANS02'");
    fam->run(3,
             "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) "
             "VALUES (?, 'O90', 'T9101', 'S91', 3), (?, 'O90', 'T9101-02', 'S91', 2)",
             {QDate(2026, 4, 15), QDate(2026, 2, 1)});
    const struct {
        QList<int> unites;
        QStringList attendu;
    } cas[] = {
        {{1, 2}, {"T|MO*S91|2|30|50|100|1|706200"}},
        {{1, 2, 3, 4}, {"T|MO*S91|3|30|50|150|1|706200", "T|MO*S91|2|30|50|100|1|706200"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.unites.size());
        if (w->Mode_Creation)
            w->Cmd_Annul_Click();
        choisir("T9101");
        w->FRM_DetailAff->hide();
        w->Unites_Cochees = c.unites;
        w->Qte_Fab = int(c.unites.size());
        w->Cmd_MDO_Click();
        EXPECT_EQ(lignes(), c.attendu) << lignes().join('\n').toStdString();
    }
}

// A job of four units, unit 2 invoiced on an earlier invoice: the units are chosen in the panel
// with the mouse, reopened by their button, and no import takes the invoiced unit.
TEST_P(ImportsFenetre, UnitesChoisiesALaSouris)
{
    fam->run(2, "UPDATE TAFF_DETAIL SET TAFF_DETAIL_NumFact = 'F29001' WHERE TAFF_DETAIL_Numaff = 'T9101' AND "
                "TAFF_DETAIL_NumSeq = 2");
    fam->run(3,
             "INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, THEU_NbrHRea) "
             "VALUES (?, 'O90', 'T9101-01', 'S91', 2), (?, 'O90', 'T9101-02', 'S91', 5)",
             {QDate(2026, 2, 1), QDate(2026, 2, 1)});
    w->SST_Onglet->setTab(0);
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    ASSERT_TRUE(w->Mode_Creation);
    int ligne = -1;
    for (int r = 0; r < w->DBC_FAC_NumAff->rowCount(); ++r)
        if (w->DBC_FAC_NumAff->columnText(r, 0) == u"T9101")
            ligne = r;
    ASSERT_GE(ligne, 0);
    w->DBC_FAC_NumAff->setCurrentIndex(ligne);
    w->DBC_FAC_NumAff_LostFocus();
    w->CTX_FAC_DatFact->setText(QStringLiteral("31/03/2026"));
    w->CTX_FAC_CODTVADef->setText(QStringLiteral("1"));
    w->CTX_FAC_IMPUTDef->setText(QStringLiteral("706000"));
    QApplication::processEvents();

    // The panel opened by itself, whole inside the sheet, its units readable.
    forms::DataGrid *u = w->DBG_DetailAff;
    ASSERT_TRUE(w->FRM_DetailAff->isVisible());
    ASSERT_EQ(u->maxRows(), 4);
    EXPECT_TRUE(w->FRM_DetailAff->parentWidget()->rect().contains(w->FRM_DetailAff->geometry()));
    EXPECT_GE(w->FRM_DetailAff->height(), 150);
    QTableView *v = u->view();
    const auto coche = [&](int row) {
        const QRect r = v->visualRect(v->model()->index(row - 1, 0));
        ASSERT_TRUE(v->viewport()->rect().contains(r)) << row;
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
        QApplication::processEvents();
    };
    const auto coches = [&] {
        QString t;
        for (int r = 1; r <= u->maxRows(); ++r)
            t += u->cellText(r, 1) == u"X" ? QLatin1Char('X') : QLatin1Char('.');
        return t;
    };
    coche(1);
    coche(2); // invoiced: no tick
    EXPECT_EQ(coches(), QStringLiteral("X..."));
    QTest::mouseClick(w->Cmd_SelFabFermer, Qt::LeftButton);
    EXPECT_FALSE(w->FRM_DetailAff->isVisible());
    EXPECT_EQ(w->Qte_Fab, 1);
    EXPECT_EQ(w->CTX_QTEFAB->text(), QStringLiteral("1"));

    // The button reopens the panel with the same ticks.
    ASSERT_TRUE(w->CMD_SelQteFab->isVisible());
    ASSERT_TRUE(w->CMD_SelQteFab->isEnabled());
    QTest::mouseClick(w->CMD_SelQteFab, Qt::LeftButton);
    ASSERT_TRUE(w->FRM_DetailAff->isVisible());
    EXPECT_EQ(coches(), QStringLiteral("X..."));
    QTest::mouseClick(w->Cmd_Fermer_DetailAff, Qt::LeftButton);
    EXPECT_FALSE(w->FRM_DetailAff->isVisible());

    // Unit 1's issue and hours; the supplies for one unit of four.
    QTest::mouseClick(w->Cmd_Mag, Qt::LeftButton);
    QTest::mouseClick(w->Cmd_MDO, Qt::LeftButton);
    QTest::mouseClick(w->Cmd_Fou, Qt::LeftButton);
    EXPECT_EQ(lignes(), (QStringList{"M|ART-A|1|10|30|30|1|706000", "T|MO*S91|2|30|45|90|1|706200",
                                     "F|R-1|2.5|18.9|30|75|1|706000"}))
        << lignes().join('\n').toStdString();

    // No unit chosen at all: still nothing of the invoiced unit.
    forms::testing::reset();
    QTest::mouseClick(w->Cmd_Annul, Qt::LeftButton);
    QTest::mouseClick(w->Cmd_ADD, Qt::LeftButton);
    w->DBC_FAC_NumAff->setCurrentIndex(ligne);
    w->DBC_FAC_NumAff_LostFocus();
    w->CTX_FAC_DatFact->setText(QStringLiteral("31/03/2026"));
    w->CTX_FAC_CODTVADef->setText(QStringLiteral("1"));
    w->CTX_FAC_IMPUTDef->setText(QStringLiteral("706000"));
    ASSERT_TRUE(w->FRM_DetailAff->isVisible());
    forms::testing::queueAnswer(QMessageBox::Yes); // no unit: "Est-ce normal ?"
    QTest::mouseClick(w->Cmd_SelFabFermer, Qt::LeftButton);
    EXPECT_EQ(w->Qte_Fab, 0);
    QTest::mouseClick(w->Cmd_Mag, Qt::LeftButton);
    QTest::mouseClick(w->Cmd_MDO, Qt::LeftButton);
    EXPECT_EQ(lignes(), (QStringList{"M|ART-A|1|10|30|30|1|706000", "T|MO*S91|2|30|45|90|1|706200"}))
        << lignes().join('\n').toStdString();
}

// A key typed on a locked cell of the line grid changes no row and moves to none: the grid's
// search by first letters would take the active cell to another row, where the next keys land.
TEST_P(ImportsFenetre, ToucheSurCelluleVerrouillee)
{
    choisir("T9102");
    w->Cmd_Mag_Click(); // ART-A (5, 150) and ART-Z (1, 0), each locked in type, code, quantity, unit, total
    const QStringList avant = lignes();
    ASSERT_EQ(avant.size(), 2);
    QTableView *v = g->view();
    const struct {
        int col;
        int ligne;
        Qt::Key touche; // the first letter of the other row's cell
    } cas[] = {
        {COL_TYPE, 1, Qt::Key_M},  {COL_CODE, 2, Qt::Key_A},   {COL_QTE, 1, Qt::Key_1},
        {COL_UNITE, 1, Qt::Key_U}, {COL_TOTVEN, 2, Qt::Key_1},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.col);
        ASSERT_TRUE(g->cellLocked(c.ligne, c.col));
        // Each case a search of its own: the view joins keys typed within its input interval.
        QTest::qWait(QApplication::keyboardInputInterval() + 100);
        v->setFocus();
        g->setActiveCell(c.ligne, c.col);
        QApplication::processEvents();
        QTest::keyClick(v, c.touche);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("7"));
        EXPECT_EQ(g->activeRow(), c.ligne);
        EXPECT_EQ(g->activeCol(), c.col);
        EXPECT_EQ(lignes(), avant) << lignes().join('\n').toStdString();
        g->setEditMode(false);
    }
}

INSTANTIER_MOTEURS(ImportsFenetre);

} // namespace
