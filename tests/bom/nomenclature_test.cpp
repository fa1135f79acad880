// The rules of the bill of materials without the window.
#include "bom/nomenclature.h"
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "forms/values.h"
#include "schema/catalogue.h"
#include "testsupport.h"

#include <gtest/gtest.h>

using namespace bom;

TEST(Nomenclature, CuttingCalculation)
{
    forms::setDecimalMarkSetting(QLatin1Char('.'));
    const struct {
        const char *lon, *lar, *pieces, *unite;
        const char *qte;
        bool avertissement, erreur;
    } cases[] = {
        {"2.5", "", "4", "ML", "10", false, false},
        {"1,2", "0,5", "3", "m2", "1.8", false, false}, // units compare in upper case
        {"1,2", "0,5", "3", "M", "1.8", true, false},   // a warning only
        {"2", "", "3", "U", "6", true, false},
        {"2", "", "", "M", "", false, false}, // no pieces: no quantity
        {"", "", "3", "M", "", false, false},
        {"", "0,5", "2", "", "1", false, false}, // an empty unit is not compared
        {"2", "1", "3", "M²", "6", false, false},
        {"abc", "", "3", "ML", "", false, true},
    };
    for (const auto &c : cases) {
        const Debit d = Calcul_Qte_Debit(c.lon, c.lar, c.pieces, c.unite);
        EXPECT_EQ(d.nouvelleQte, QString::fromUtf8(c.qte)) << c.lon << " " << c.lar << " " << c.unite;
        EXPECT_EQ(d.avertissement, c.avertissement) << c.lon << " " << c.unite;
        EXPECT_EQ(d.erreur, c.erreur) << c.lon;
    }
    forms::setDecimalMarkSetting(QChar());
}

TEST(Nomenclature, WeightText)
{
    forms::setDecimalMarkSetting(QLatin1Char(','));
    EXPECT_EQ(textePoids(1234.75), "1 234,750");
    EXPECT_EQ(textePoids(0), "0,000");
    EXPECT_EQ(textePoids(1234567.0005), "1 234 567,001");
    EXPECT_EQ(textePoids(-12.5), "-12,500");
    forms::setDecimalMarkSetting(QChar());
}

TEST(Nomenclature, DefaultVatRate)
{
    core::setContext(std::make_unique<core::Context>());
    core::Context &c = core::ctx();
    EXPECT_EQ(tauxTVADefaut(), 0.0);
    c.Tab_TTVA_Code = {"1", "2", ""};
    c.Tab_TTVA_Taux = {20.0f, 5.5f, 0.0f};
    c.ParamG_CODTVA = "2";
    EXPECT_EQ(tauxTVADefaut(), 5.5);
    c.ParamG_CODTVA = "9"; // not a code: the first one's rate
    EXPECT_EQ(tauxTVADefaut(), 20.0);
    core::setContext(nullptr);
}

namespace {
// The tariff and closing rules on a purchasing, stock and program database of each engine.
class Regles : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL) {
            REQUIRE_PG();
            schemaName = testsupport::uniqueSchemaName("bom");
            base = db::Database::create(testsupport::pgFolder(), schemaName);
        } else {
            base = db::Database::create(tmp.path(), "R.db");
        }
        // One database holds the three modules' tables used here.
        for (schema::Base b : {schema::Base::Achats, schema::Base::Stock})
            for (const db::TableDef &t : schema::tablesOf(b))
                if (t.name == "TTRF" || t.name == "TMVTS" || t.name == "TARTI")
                    base->tableDefs().createTable(t);
        base->tableDefs().createTable(*schema::find(schema::Base::Appli, "TNOM"));
    }
    void TearDown() override
    {
        base.reset();
        if (!schemaName.isEmpty())
            testsupport::dropSchema(schemaName);
    }
    testsupport::TempDir tmp;
    QString schemaName;
    std::unique_ptr<db::Database> base;
};
} // namespace

TEST_P(Regles, TariffLookUpIsExactThenPartialAndCaseCounts)
{
    const char *rows[][3] = {{"*", "F01", "ABCD"},  {"*", "F01", "ABCE"}, {"*", "F02", "ABC"},
                             {"VIS", "F01", "ABC"}, {"*", "F03", "XYZ"},  {"*", "F03", "xyz1"}};
    for (const auto &r : rows)
        base->execute(
            "INSERT INTO TTRF (TTRF_CODART, TTRF_CODFOURN, TTRF_VARIANTE, TTRF_REFFOURN, TTRF_LIBART, "
            "TTRF_UN, TTRF_Punit, TTRF_PrixVen) VALUES (?, ?, ?, ?, 'Lib', 'U', 2, 3)",
            {r[0], r[1], r[2], r[2]});
    auto ttrf = base->openTable("TTRF", db::OpenMode::ReadOnly);
    const struct {
        const char *fourn, *ref;
        Tarif::Trouve trouve;
    } cases[] = {{"F01", "ABC", Tarif::Trouve::Partiel}, {"F01", "ABCE", Tarif::Trouve::Exact},
                 {"F02", "ABC", Tarif::Trouve::Exact},   {"F02", "AB", Tarif::Trouve::Partiel},
                 {"F01", "abc", Tarif::Trouve::Rien},    {"F04", "ABC", Tarif::Trouve::Rien},
                 {"F03", "XYZ", Tarif::Trouve::Exact},   {"F03", "xyz", Tarif::Trouve::Rien},
                 {"F02", "ABD", Tarif::Trouve::Rien}};
    for (const auto &c : cases) {
        const Tarif t = Recherche_Tarif(*ttrf, c.fourn, c.ref);
        EXPECT_EQ(int(t.trouve), int(c.trouve)) << c.fourn << "/" << c.ref;
        if (t.trouve == Tarif::Trouve::Exact) {
            EXPECT_EQ(t.libelle, "Lib");
            EXPECT_EQ(t.unite, "U");
            EXPECT_EQ(t.prixAchat, 2.0);
            EXPECT_EQ(t.prixVente, 3.0);
        }
    }
}

TEST_P(Regles, IssuedQuantityAndTheClosingRule)
{
    const QVariantList moves[] = {{"A0101", "ART", "S", 1.0004}, {"A0101", "ART", "S", 2.0},
                                  {"A0101", "ART", "E", 50.0},   {"A0101-01", "ART", "S", 7.0},
                                  {"A0101", "AUTRE", "S", 9.0},  {"A0101", "ART", "S", -0.5}};
    for (const QVariantList &m : moves)
        base->execute(
            "INSERT INTO TMVTS (TMVTS_IMP1, TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE) VALUES (?, ?, ?, ?)", m);
    EXPECT_DOUBLE_EQ(Deja_Destocke(*base, "A0101", "ART", 3), 2.5);
    EXPECT_DOUBLE_EQ(Deja_Destocke(*base, "A0101", "ART", 4), 2.5004);
    EXPECT_EQ(Deja_Destocke(*base, "A0102", "ART", 3), 0.0);

    EXPECT_FALSE(quantiteBloquee(*base, "A0101", 1).has_value());
    base->execute("INSERT INTO TNOM (TNOM_NumAff, TNOM_CodArt, TNOM_Destocke, TNOM_MultR, TNOM_MultS) VALUES "
                  "('A0101', 'ART', ' ', 0, 0)");
    EXPECT_EQ(quantiteBloquee(*base, "A0101", 1), std::optional<bool>(false));
    base->execute("INSERT INTO TNOM (TNOM_NumAff, TNOM_CodArt, TNOM_Destocke) VALUES ('A0101', 'B', 'R')");
    EXPECT_EQ(quantiteBloquee(*base, "A0101", 1), std::optional<bool>(true));
    EXPECT_EQ(quantiteBloquee(*base, "A0101", 2), std::optional<bool>(false)); // Null counts do not lock
    base->execute("UPDATE TNOM SET TNOM_MultS = 1 WHERE TNOM_CodArt = 'ART'");
    EXPECT_EQ(quantiteBloquee(*base, "A0101", 0), std::optional<bool>(true));
}

// The window's articles and the weight of the job's stored stock lines: each line as the grid
// shows it (its quantity to the stock module's decimals, its weight to the gram, its code in any
// case), bought lines, lines without an article or of an unknown one weighing nothing, another
// job's lines left out.
TEST_P(Regles, JobArticlesAndStoredWeight)
{
    base->execute(
        "INSERT INTO TARTI (TARTI_CODART, TARTI_POIDS, TARTI_DestockManu, TARTI_QTEDISP, TARTI_QTERES, "
        "TARTI_UNST_LIB, TARTI_Allee, TARTI_Poste) VALUES ('ART1', 0.333, ?, 5, 1.5, 'KG', 'B', '02')",
        {true});
    base->execute("INSERT INTO TARTI (TARTI_CODART, TARTI_POIDS) VALUES ('ART2', 2)");
    base->execute("INSERT INTO TARTI (TARTI_CODART, TARTI_POIDS) VALUES ('ART3', 9)");
    const QVariantList lines[] = {
        {"A0101", "S", "ART1", 1.0004}, {"A0101", "S", "ART1", 0.9996},  {"A0101", "S", "ART1", 3.0},
        {"A0101", "S", "ART1", 3.0},    {"A0101", "S", "ART2", 1.5},     {"A0101", "A", "ART2", 10.0},
        {"A0101", "A", "ART3", 1.0},    {"A0101", "S", QVariant(), 4.0}, {"A0101", "S", "INCONNU", 2.0},
        {"A0101", "S", "art1", 1.0},    {"A0102", "S", "ART1", 100.0}};
    for (const QVariantList &l : lines)
        base->execute(
            "INSERT INTO TNOM (TNOM_NumAff, TNOM_TypArt, TNOM_CodArt, TNOM_Qte) VALUES (?, ?, ?, ?)", l);
    const ArticlesAffaire a = articlesAffaire(*base, *base, "A0101", 3);
    // The code typed in another case is the same article.
    EXPECT_NEAR(a.poidsStocke, 0.333 + 0.333 + 2 * 0.999 + 3.0 + 0.333, 1e-9);
    EXPECT_EQ(QStringList(a.articles.keys()).size(), 2); // the stock lines' known articles
    ASSERT_TRUE(a.articles.contains("art1"));
    const ArticleStock &art1 = a.articles.value("art1");
    EXPECT_TRUE(art1.manu);
    EXPECT_EQ(art1.dispo, 5.0);
    EXPECT_EQ(art1.reserve, 1.5);
    EXPECT_DOUBLE_EQ(art1.poids.toDouble(), 0.333);
    EXPECT_EQ(art1.unite, "KG");
    EXPECT_EQ(art1.allee, "B");
    EXPECT_EQ(art1.poste, "02");
    EXPECT_TRUE(a.articles.contains("art2"));
    EXPECT_EQ(poidsLigne(a.articles, "S", "art1", 2.0), 0.666);
    EXPECT_EQ(poidsLigne(a.articles, "A", "ART1", 2.0), 0.0);
    const ArticlesAffaire vide = articlesAffaire(*base, *base, "C0303", 3);
    EXPECT_TRUE(vide.articles.isEmpty());
    EXPECT_EQ(vide.poidsStocke, 0.0);
}

INSTANTIATE_TEST_SUITE_P(Engines, Regles, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const ::testing::TestParamInfo<db::Engine> &info) {
                             return std::string(info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL");
                         });
