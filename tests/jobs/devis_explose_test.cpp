// Explosion of manufactured articles into materials and labour, and the decomposition of the
// buffer's manufactured rows, as tables of cases over small stock and planning databases.
#include "devisfixture.h"

#include "forms/messages.h"

#include <functional>

using devistest::Modules;
using namespace jobs;

namespace {

const QDate Aujourdhui(2026, 6, 15);

struct CasExplosion {
    const char *nom;
    std::function<void(Modules &)> bases;
    double qte;
    QStringList matieres; // "code qte niv niv1/niv2 #ordre"
    QStringList mo;       // "section hours"
    QStringList messages;
};

// A manufactured article made without an order of its own, a bought one, a plain manufactured one.
void sousEnsemble(Modules &m, const QString &code)
{
    m.article(code, "F", "STD", true);
}

} // namespace

TEST(ExploseEnTNOM, LevelsDatesVariantsForAndLoopsAsTheWalkMeetsThem)
{
    const CasExplosion cas[] = {
        {"an article without links brings nothing, not even its routing",
         [](Modules &m) { m.operation("A", "S1", 1, 1); },
         1,
         {},
         {},
         {}},
        {"links that carry the code in another case are not the article's",
         [](Modules &m) {
             m.article("C", "A");
             m.lien("a", "C", 1);
             m.operation("A", "S1", 1, 1);
         },
         1,
         {},
         {},
         {}},
        {"a sub-assembly without order is replaced by its components, its routing for its quantity",
         [](Modules &m) {
             sousEnsemble(m, "B");
             m.article("C", "A");
             m.lien("A", "B", 2);
             m.lien("B", "C", 3);
             m.operation("B", "S1", 1, 0.5);
         },
         10,
         {"C 60 2 B/ #0"},
         {"S1 11"},
         {}},
        {"three sub-assemblies deep: level 4 under the level-2 and level-3 entries",
         [](Modules &m) {
             for (const char *c : {"B", "C", "D"})
                 sousEnsemble(m, c);
             m.article("E", "A");
             m.lien("A", "B", 1);
             m.lien("B", "C", 1);
             m.lien("C", "D", 1);
             m.lien("D", "E", 2);
         },
         1,
         {"E 2 4 B/C #0"},
         {},
         {}},
        {"a manufactured component of sub-type FOR: one row, no routing",
         [](Modules &m) {
             m.article("F1", "F", "FOR", true);
             m.lien("A", "F1", 1);
             m.lien("F1", "X", 1);
             m.operation("F1", "S1", 1, 0);
         },
         1,
         {"F1 1 1 / #0"},
         {},
         {}},
        {"a manufactured component with its own order: its routing and one row, not its components",
         [](Modules &m) {
             m.article("G", "F", "STD", false);
             m.article("H", "A");
             m.lien("A", "G", 2);
             m.lien("G", "H", 5);
             m.operation("G", "S1", 1, 1);
         },
         1,
         {"G 2 1 / #0"},
         {"S1 3"},
         {}},
        {"a sub-assembly without order and without links: its routing and one row for itself",
         [](Modules &m) {
             sousEnsemble(m, "B");
             m.lien("A", "B", 1);
             m.operation("B", "S1", 2, 0);
         },
         1,
         {"B 1 1 / #0"},
         {"S1 2"},
         {}},
        {"links starting tomorrow or ended yesterday are ignored, those of today or undated apply",
         [](Modules &m) {
             for (const char *c : {"P", "Q", "R", "S", "T"})
                 m.article(c, "A");
             m.lien("A", "P", 1, "1", 1, Aujourdhui.addDays(1));
             m.lien("A", "Q", 1, "1", 2, {}, Aujourdhui.addDays(-1));
             m.lien("A", "R", 1, "1", 3, Aujourdhui);
             m.lien("A", "S", 1, "1", 4, {}, Aujourdhui);
             m.lien("A", "T", 1, "1", 5);
         },
         1,
         {"R 1 1 / #0", "S 1 1 / #1", "T 1 1 / #2"},
         {},
         {}},
        {"a sub-assembly whose links are all out of date brings only its routing",
         [](Modules &m) {
             sousEnsemble(m, "B");
             m.article("C", "A");
             m.lien("A", "B", 1);
             m.lien("B", "C", 1, "1", 1, {}, Aujourdhui.addDays(-2));
             m.operation("B", "S1", 1, 0);
         },
         1,
         {},
         {"S1 1"},
         {}},
        {"the components of two variants, the first variant's first",
         [](Modules &m) {
             for (const char *c : {"V1", "V2", "W1"})
                 m.article(c, "A");
             m.lien("A", "W1", 1, "2", 1);
             m.lien("A", "V2", 1, "1", 2);
             m.lien("A", "V1", 1, "1", 1);
         },
         1,
         {"V1 1 1 / #0", "V2 1 1 / #1", "W1 1 1 / #2"},
         {},
         {}},
        {"a component missing from the articles is listed, and the walk goes on",
         [](Modules &m) {
             m.article("K", "A");
             m.lien("A", "ABSENT", 2);
             m.lien("A", "K", 1);
         },
         1,
         {"ABSENT 2 1 / #0", "K 1 1 / #1"},
         {},
         {}},
        {"a loop through two sub-assemblies stops with the warning; rows before it stay",
         [](Modules &m) {
             sousEnsemble(m, "A");
             sousEnsemble(m, "B");
             m.article("C", "A");
             m.lien("A", "C", 1, "1", 1);
             m.lien("A", "B", 1, "1", 2);
             m.lien("B", "A", 1);
         },
         1,
         {"C 1 1 / #0"},
         {},
         {"Attention, nomenclature bouclante entre A et B"}},
        {"an article containing itself stops at level 1 without a message",
         [](Modules &m) {
             sousEnsemble(m, "A");
             m.lien("A", "A", 1);
         },
         1,
         {},
         {},
         {}},
    };
    for (const CasExplosion &c : cas) {
        SCOPED_TRACE(c.nom);
        Modules m;
        c.bases(m);
        Nomenclatures n = m.nomenclatures();
        n.aujourdhui = Aujourdhui;
        std::vector<LigneNom> matieres;
        std::vector<LigneGam> mo;
        int ordre = 0;
        TotauxExplosion t;
        ExploseEnTNOM(n, matieres, mo, "A", c.qte, 3, {}, ordre, t, "A0001");
        EXPECT_EQ(Modules::matieres(matieres), c.matieres);
        EXPECT_EQ(Modules::mo(mo), c.mo);
        EXPECT_EQ(forms::testing::shownMessages(), c.messages);
        for (const LigneNom &l : matieres) {
            EXPECT_EQ(l.numAff, "A0001");
            EXPECT_EQ(l.codPere, "A");
            EXPECT_EQ(l.numTab, 3);
            EXPECT_EQ(l.typart, "S");
        }
    }
}

TEST(ExploseEnTNOM, CostsHoursOrderCounterAndParentCode)
{
    Modules m;
    m.article("M", "A", {}, false, 10, 20);
    m.article("N", "A", {}, false, 1, 0);
    m.article("Z", "A");
    for (const char *c : {"Z", "Z", "Z"})
        m.lien("A", c, 1);
    m.lien("A", "M", 1.5);
    m.lien("A", "N", 1);
    m.operation("A", "S1", 1, 0.5);
    m.operation("A", "SX", 2, 0); // a section unknown to TSEC: hours without cost or label
    m.section("S1", "Tôlerie", 40);
    Nomenclatures n = m.nomenclatures();
    std::vector<LigneNom> matieres;
    std::vector<LigneGam> mo;
    int ordre = 7;
    TotauxExplosion t;
    ExploseEnTNOM(n, matieres, mo, "A", 4, 1, "X", ordre, t, "");
    ASSERT_EQ(matieres.size(), 5u);
    EXPECT_EQ(ordre, 12);
    EXPECT_EQ(matieres.front().numord.toInt(), 7);
    EXPECT_EQ(matieres.back().numord.toInt(), 11);
    for (const LigneNom &l : matieres)
        EXPECT_EQ(l.codPere, "X");
    EXPECT_DOUBLE_EQ(t.matieres, 6 * 10 * 1.2 + 4 * 1);
    EXPECT_DOUBLE_EQ(t.mainOeuvre, 120);
    EXPECT_DOUBLE_EQ(t.heures, 5);
    ASSERT_EQ(mo.size(), 2u);
    EXPECT_EQ(mo[0].libelle.toString(), "Tôlerie");
    EXPECT_TRUE(mo[1].libelle.isNull());
}

TEST(ExploseEnTNOM, WithoutStockNothingAndWithoutPlanningNoLabour)
{
    Modules m(db::Engine::SQLite, false);
    sousEnsemble(m, "B");
    m.article("C", "A", {}, false, 2, 0);
    m.lien("A", "B", 1);
    m.lien("B", "C", 1);
    {
        Nomenclatures sans(nullptr, nullptr);
        std::vector<LigneNom> matieres;
        std::vector<LigneGam> mo;
        int ordre = 0;
        TotauxExplosion t{1, 2, 3};
        ExploseEnTNOM(sans, matieres, mo, "A", 1, 1, {}, ordre, t, "");
        EXPECT_TRUE(matieres.empty());
        EXPECT_DOUBLE_EQ(t.heures, 3);
    }
    Nomenclatures n = m.nomenclatures();
    std::vector<LigneNom> matieres;
    std::vector<LigneGam> mo;
    int ordre = 0;
    TotauxExplosion t{1, 2, 3};
    ExploseEnTNOM(n, matieres, mo, "A", 1, 1, {}, ordre, t, "");
    EXPECT_EQ(Modules::matieres(matieres), QStringList{"C 1 2 B/ #0"});
    EXPECT_TRUE(mo.empty());
    EXPECT_DOUBLE_EQ(t.mainOeuvre, 0);
    EXPECT_DOUBLE_EQ(t.heures, 0);
    EXPECT_DOUBLE_EQ(t.matieres, 2);
}

TEST(ExploseEnTNOM, ALinkWithoutUnitQuantityEndsTheWalkWithItsMessage)
{
    Modules m;
    m.article("C", "A");
    m.lien("A", "C", 1, "1", 1);
    m.lien("A", "C", QVariant(), "1", 2);
    m.lien("A", "C", 1, "1", 3);
    Nomenclatures n = m.nomenclatures();
    std::vector<LigneNom> matieres;
    std::vector<LigneGam> mo;
    int ordre = 0;
    TotauxExplosion t;
    ExploseEnTNOM(n, matieres, mo, "A", 1, 1, {}, ordre, t, "");
    EXPECT_EQ(matieres.size(), 1u);
    const QStringList shown = forms::testing::shownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Proc. ExploseEnTNOM : ")) << shown[0].toStdString();
}

namespace {

struct CasDecomp {
    const char *nom;
    std::function<void(Modules &)> bases;
    double qte;
    QStringList matieres; // "code qte parent #depth"
    QStringList mo;       // "section hours #order"
    QStringList messages;
};

QStringList lignesDecomp(const std::vector<LigneNom> &rows)
{
    QStringList l;
    for (const LigneNom &r : rows)
        l << QString("%1 %2 %3 #%4").arg(r.codart).arg(r.qte).arg(r.codPere, r.numord.toString());
    return l;
}

QStringList operationsDecomp(const std::vector<LigneGam> &rows)
{
    QStringList l;
    for (const LigneGam &r : rows)
        l << QString("%1 %2 #%3").arg(r.codSec).arg(r.qteH).arg(r.ordre.toInt());
    return l;
}

} // namespace

TEST(Decomposition, LevelsRoutingsDatesMissingLinksAndLoops)
{
    const CasDecomp cas[] = {
        {"bought and manufactured components, depth first, the component's routing before the parent's",
         [](Modules &m) {
             m.article("B", "A");
             m.article("C", "F", "STD");
             m.article("D", "A");
             m.lien("A", "B", 3);
             m.lien("A", "C", 1);
             m.lien("C", "D", 4);
             m.operation("C", "SC", 1, 1);
             m.operation("A", "SA", 0, 2);
         },
         2,
         {"B 6 A #0", "D 8 C #1"},
         {"SC 3 #1", "SA 4 #2"},
         {}},
        {"components of sub-type FOR or KIT are decomposed like any manufactured one",
         [](Modules &m) {
             m.article("F1", "F", "FOR");
             m.article("K1", "F", "KIT");
             m.article("X", "A");
             m.lien("A", "F1", 1);
             m.lien("A", "K1", 1);
             m.lien("F1", "X", 1);
             m.lien("K1", "X", 2);
         },
         1,
         {"X 1 F1 #1", "X 2 K1 #1"},
         {},
         {}},
        {"a manufactured component without links: its message, no row, its routing still",
         [](Modules &m) {
             m.article("C", "F", "STD");
             m.lien("A", "C", 1);
             m.operation("C", "SC", 1, 0);
         },
         1,
         {},
         {"SC 1 #1"},
         {"<C> sans décomposition!"}},
        {"2.5 pieces count as 2 for the routing, the materials keep the exact product",
         [](Modules &m) {
             m.article("B", "A");
             m.lien("A", "B", 1);
             m.operation("A", "SA", 0, 1);
         },
         2.5,
         {"B 2.5 A #0"},
         {"SA 2 #1"},
         {}},
        {"a link ended yesterday is passed over with its whole sub-tree",
         [](Modules &m) {
             m.article("C", "F", "STD");
             m.article("D", "A");
             m.article("E", "A");
             m.lien("A", "C", 1, "1", 1, {}, Aujourdhui.addDays(-1));
             m.lien("C", "D", 1);
             m.lien("A", "E", 1, "1", 2);
         },
         1,
         {"E 1 A #0"},
         {},
         {}},
        {"a component missing from the articles is passed over",
         [](Modules &m) {
             m.article("E", "A");
             m.lien("A", "ABSENT", 1);
             m.lien("A", "E", 1);
         },
         1,
         {"E 1 A #0"},
         {},
         {}},
        {"a loop stops with the loop warning",
         [](Modules &m) {
             m.article("B", "F", "STD");
             m.article("A", "F", "STD");
             m.article("E", "A");
             m.lien("A", "B", 1);
             m.lien("B", "A", 1);
             m.lien("B", "E", 1);
         },
         1,
         {"E 1 B #1"},
         {},
         {"Attention, nomenclature bouclante entre A et B"}},
    };
    for (const CasDecomp &c : cas) {
        SCOPED_TRACE(c.nom);
        Modules m;
        c.bases(m);
        Nomenclatures n = m.nomenclatures();
        n.aujourdhui = Aujourdhui;
        std::vector<LigneNom> matieres;
        std::vector<LigneGam> mo;
        int compteur = 0;
        Decomp_Nomenclature(n, "A", c.qte, 0, 4, matieres, mo, compteur);
        Decomp_Gamme(n, "A", c.qte, mo, compteur);
        EXPECT_EQ(lignesDecomp(matieres), c.matieres);
        EXPECT_EQ(operationsDecomp(mo), c.mo);
        EXPECT_EQ(forms::testing::shownMessages(), c.messages);
        for (const LigneNom &l : matieres) {
            EXPECT_EQ(l.numTab, 4);
            EXPECT_EQ(l.numAff, "*");
        }
    }
}

TEST(Decomposition, TheRoutingCounterRunsOnAndPiecesCountIn32Bits)
{
    Modules m;
    m.operation("A", "SA", 1, 0.001);
    Nomenclatures n = m.nomenclatures();
    std::vector<LigneGam> mo;
    int compteur = 0;
    Decomp_Gamme(n, "A", 1, mo, compteur);
    Decomp_Gamme(n, "A", 40000, mo, compteur);
    ASSERT_EQ(mo.size(), 2u);
    EXPECT_EQ(mo[1].ordre.toInt(), 2);
    EXPECT_DOUBLE_EQ(mo[1].qteH, 41);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    Decomp_Gamme(n, "A", 1e12, mo, compteur);
    EXPECT_DOUBLE_EQ(mo.back().qteH, 1);
    const QStringList shown = forms::testing::shownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Decomp. gamme: "));
}

TEST(Decomposition, OnlyManufacturedStockRowsOfARealSubTypeGiveWayToTheirParts)
{
    Modules m;
    m.article("NUL", "F", QVariant());
    m.article("FOR", "F", "FOR");
    m.article("KIT", "F", "KIT");
    m.article("VIDE", "F", "");
    m.article("SEUL", "F", "STD"); // no links, no routing: it stays as it is
    m.article("P", "A");
    for (const char *pere : {"NUL", "FOR", "KIT", "VIDE"})
        m.lien(pere, "P", 2);
    TableauxDevis t;
    for (const char *code : {"NUL", "FOR", "KIT", "VIDE", "SEUL", "P"}) {
        LigneNom l;
        l.codart = code;
        l.typart = "S";
        l.qte = 1;
        l.numTab = 1;
        t.matieres.push_back(l);
    }
    LigneNom achat;
    achat.codart = "VIDE";
    achat.typart = "A";
    t.matieres.push_back(achat);
    LigneGam g;
    g.codSec = "SUB";
    g.qteH = 0;
    g.codFourn = "F1";
    t.mo.push_back(g);
    Nomenclatures n = m.nomenclatures();
    int compteur = 0;
    const double heures = Decomposer_ArticlesF(n, t, compteur);
    QStringList codes;
    for (const LigneNom &l : t.matieres)
        codes << l.codart + "/" + l.codPere;
    EXPECT_EQ(codes, QStringList({"NUL/", "FOR/", "KIT/", "P/VIDE", "SEUL/", "P/", "VIDE/"}));
    EXPECT_DOUBLE_EQ(heures, 0);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList{"<SEUL> sans décomposition!"});
}

TEST(Decomposition, AFailureGivesTheRowBackWithoutItsParts)
{
    Modules m;
    m.article("CAS", "F", "STD");
    m.article("P", "A");
    m.lien("CAS", "P", 2);
    m.operation("CAS", "S1", 1, 0);
    // The routings cannot be read: the decomposition of the row fails half-way.
    m.planning->execute("DROP TABLE TGAM");
    TableauxDevis t;
    LigneNom l;
    l.codart = "CAS";
    l.typart = "S";
    l.qte = 1;
    t.matieres.push_back(l);
    Nomenclatures n = m.nomenclatures();
    int compteur = 0;
    Decomposer_ArticlesF(n, t, compteur);
    ASSERT_EQ(t.matieres.size(), 1u);
    EXPECT_EQ(t.matieres[0].codart, "CAS");
    EXPECT_TRUE(t.mo.empty());
    const QStringList shown = forms::testing::shownMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Proc. FAFF/Decomposer_ArticlesF : ")) << shown[0].toStdString();
}

namespace {

// A chain of `n` manufactured articles made without an order of their own, C0 to C<n-1>, each
// the single component of the one above, ending on the bought article C<n>: written by the
// engine, in three statements.
void chaine(Modules &m, int n)
{
    const QString suite = QString("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ")
                              .arg(n - 1);
    m.stock->execute("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_SOUS_TYPE, TARTI_PasDOF, "
                     "TARTI_PMP, TARTI_COEFFRG) " +
                     suite + "SELECT 'C' || CAST(i AS VARCHAR(12)), 'Chaine', 'F', 'STD', ?, 0, 0 FROM n",
                     {true});
    m.stock->execute("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD, TLIEN_FILS, TLIEN_QTEUNI) " +
                     suite +
                     "SELECT 'C' || CAST(i AS VARCHAR(12)), '1', 1, 'C' || CAST(i + 1 AS VARCHAR(12)), 1 FROM n");
    m.article(QString("C%1").arg(n), "A");
}

// Twenty-five sub-assemblies each used twice by the one above: 2^25 leaves.
void doubles(Modules &m)
{
    for (int i = 0; i < 25; ++i) {
        const QString code = QString("D%1").arg(i), fils = QString("D%1").arg(i + 1);
        m.article(code, "F", "STD", true);
        m.lien(code, fils, 1);
        m.lien(code, fils, 1);
    }
    m.article("D25", "A");
}

const QString ArretNiveaux =
    "Explosion de %1 arrêtée à l'article %2 : la nomenclature a plus de 32 niveaux. Aucune ligne n'est ajoutée.";

class Bornes : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
    }
};

} // namespace

// Every walk takes the levels and the lines of a bill of materials: past either it says where it
// stopped and adds nothing, the rows given before it staying as they were.
TEST_P(Bornes, TheWalksStopAtTheLevelsAndTheLinesAddingNothing)
{
    Modules m(GetParam());
    chaine(m, 30000);
    doubles(m);
    m.operation("D3", "S1", 1, 1);
    Nomenclatures n = m.nomenclatures();
    const auto montre = [] {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    };
    LigneNom avant;
    avant.codart = "AVANT";
    LigneGam avantMo;
    avantMo.codSec = "AVANT";
    struct Cas {
        const char *code;
        QString message;
    };
    const Cas cas[] = {
        {"C0", ArretNiveaux.arg("C0", "C32")},
        {"C29967", ArretNiveaux.arg("C29967", "C29999")},
        {"D0", "Explosion de D0 arrêtée à l'article D"},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.code);
        std::vector<LigneNom> matieres{avant};
        std::vector<LigneGam> mo{avantMo};
        int ordre = 7;
        TotauxExplosion t;
        ExploseEnTNOM(n, matieres, mo, c.code, 1, 1, {}, ordre, t, "");
        EXPECT_EQ(matieres.size(), 1u);
        EXPECT_EQ(mo.size(), 1u);
        EXPECT_EQ(ordre, 7);
        EXPECT_EQ(t.heures, 0);
        QStringList shown = montre();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(c.message)) << shown[0].toStdString();

        int compteur = 3;
        EXPECT_FALSE(Decomp_Nomenclature(n, c.code, 1, 0, 1, matieres, mo, compteur));
        EXPECT_EQ(matieres.size(), 1u);
        EXPECT_EQ(mo.size(), 1u);
        EXPECT_EQ(compteur, 3);
        shown = montre();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(c.message)) << shown[0].toStdString();
    }
    // The lines' bound names its count.
    std::vector<LigneNom> matieres;
    std::vector<LigneGam> mo;
    int compteur = 0;
    Decomp_Nomenclature(n, "D0", 1, 0, 1, matieres, mo, compteur);
    const QStringList shown = montre();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("la nomenclature donne plus de 100000 lignes. Aucune ligne n'est ajoutée."))
        << shown[0].toStdString();

    // Thirty-two levels are walked whole.
    matieres.clear();
    int ordre = 0;
    TotauxExplosion t;
    ExploseEnTNOM(n, matieres, mo, "C29968", 2, 1, {}, ordre, t, "");
    EXPECT_EQ(Modules::matieres(matieres), QStringList{"C30000 2 32 C29969/C29970 #0"});
    EXPECT_TRUE(Decomp_Nomenclature(n, "C29968", 1, 0, 1, matieres, mo, compteur));
    EXPECT_EQ(matieres.size(), 2u);
    EXPECT_TRUE(montre().isEmpty());

    // The quote's manufactured row whose parts pass a bound stays as it is.
    TableauxDevis tableaux;
    LigneNom ligne;
    ligne.codart = "D0";
    ligne.typart = "S";
    ligne.qte = 1;
    tableaux.matieres.push_back(ligne);
    Decomposer_ArticlesF(n, tableaux, compteur);
    ASSERT_EQ(tableaux.matieres.size(), 1u);
    EXPECT_EQ(tableaux.matieres[0].codart, "D0");
    EXPECT_TRUE(tableaux.mo.empty());
    EXPECT_EQ(montre().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, Bornes, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<db::Engine> &info) {
                             return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
                         });
