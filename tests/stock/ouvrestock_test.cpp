// Opening the stock engine, its parameters and the location key, on real stock databases.
#include "stockfixture.h"

#include "core/context.h"
#include "db/tabledefs.h"
#include "schema/catalogue.h"
#include "stock/ouvrestock.h"
#include "stock/quantites.h"

#include <functional>

using core::ctx;

namespace {

class OuvreStockTest : public StockTest
{
public:
    void parametres(const QVariant &nbrdec, bool lots, bool emplacements)
    {
        exec("DELETE FROM TPARA");
        exec("INSERT INTO TPARA (TPARA_NBRDEC, TPARA_GestLots, TPARA_MultiEmpl) VALUES (?, ?, ?)",
             {nbrdec, lots, emplacements});
    }
    void supprimer(const QString &table) { base().tableDefs().dropTable(table); }
    int traps(const QStringList &shown) { return int(shown.filter("   err.: ").size()); }
};

TEST_P(OuvreStockTest, OpeningCases)
{
    using Prepare = std::function<void(OuvreStockTest &)>;
    struct Case {
        const char *name;
        Prepare prepare;
        bool ok;
        int traps;
        QString message; // the last message shown, empty for none
        qint16 nbrdec;
        bool lots, emplacements, sites;
    };
    const QString familles = "L'ouverture du fichier des familles d'articles n'a pu se faire normalement";
    const Case cases[] = {
        {"no stock module",
         [](OuvreStockTest &) {
             ctx().Db_Stock.reset();
             ctx().Rep_Stock.clear();
         },
         false, 0, "Cette fonction ne peut pas fonctionner sans LURIMBAS", 3, false, false, false},
        {"TPARA empty, no site", [](OuvreStockTest &) {}, true, 0, {}, 3, false, false, false},
        {"parameters read",
         [](OuvreStockTest &t) { t.parametres(2, true, true); },
         true,
         0,
         {},
         2,
         true,
         true,
         false},
        {"Null decimals keep 3",
         [](OuvreStockTest &t) { t.parametres(QVariant(), false, true); },
         true,
         0,
         {},
         3,
         false,
         true,
         false},
        {"no decimals at all",
         [](OuvreStockTest &t) { t.parametres(0, false, false); },
         true,
         0,
         {},
         0,
         false,
         false,
         false},
        {"inactive sites only",
         [](OuvreStockTest &t) {
             t.exec("INSERT INTO TSITE (TSITE_CODE, TSITE_Libelle, TSITE_Inactif) VALUES ('S1', 'Ancien', ?)",
                    {true});
         },
         true,
         0,
         {},
         3,
         false,
         false,
         true},
        {"batches without TARTIS",
         [](OuvreStockTest &t) {
             t.parametres(3, true, false);
             t.supprimer("TARTIS");
         },
         false, 1, "La gestion du stock par lots est demandée, | mais la table des lots est inaccessible !",
         3, true, false, false},
        {"no TARTI", [](OuvreStockTest &t) { t.supprimer("TARTI"); }, false, 1,
         "L'ouverture du fichier ARTICLES n'a pu se faire normalement", 3, false, false, false},
        {"no TFAM_DETAIL", [](OuvreStockTest &t) { t.supprimer("TFAM_DETAIL"); }, false, 1, familles, 3,
         false, false, false},
        {"no TMVTS", [](OuvreStockTest &t) { t.supprimer("TMVTS"); }, false, 1,
         "L'ouverture du fichier des mouvements de stock n'a pu se faire normalement", 3, false, false,
         false},
        {"no TPARA", [](OuvreStockTest &t) { t.supprimer("TPARA"); }, false, 1, {}, 3, false, false, false},
        {"no TSITE", [](OuvreStockTest &t) { t.supprimer("TSITE"); }, false, 1, {}, 3, false, false, false},
        {"database not opened at start-up",
         [](OuvreStockTest &) { ctx().Db_Stock.reset(); },
         true,
         0,
         {},
         3,
         false,
         false,
         false},
        {"database missing",
         [](OuvreStockTest &) {
             ctx().Db_Stock.reset();
             ctx().Nom_Stock = ctx().Nom_Stock + "_absent";
         },
         false, 1, "L'ouverture de la base LURIMBAS n'a pu se faire normalement", 3, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.prepare(*this);
        const db::Database *avant = ctx().Db_Stock.get();
        EXPECT_EQ(stock::ouvre_stock(), c.ok);
        const QStringList shown = messages();
        EXPECT_EQ(traps(shown), c.traps) << shown.join(" / ").toStdString();
        EXPECT_EQ(shown.isEmpty()                   ? QString()
                  : shown.last().contains("err.: ") ? QString()
                                                    : shown.last(),
                  c.message);
        core::Context &x = ctx();
        EXPECT_EQ(x.Stock_NBRDEC, c.nbrdec);
        EXPECT_EQ(x.Stock_GestLots, c.lots);
        EXPECT_EQ(x.Stock_MultiEmpl, c.emplacements);
        EXPECT_EQ(x.MultiSites, c.sites);
        EXPECT_FALSE(x.Stock_ParamLus);
        // Open means every record set; a failure leaves none behind.
        for (const auto *rs : {&x.Rs_TARTI, &x.Rs_TFAM, &x.Rs_TFAM_DETAIL, &x.Rs_TMVTS})
            EXPECT_EQ(bool(*rs), c.ok);
        EXPECT_EQ(bool(x.Rs_TARTIS), c.ok && c.lots);
        if (avant) {
            EXPECT_EQ(x.Db_Stock.get(), avant) << "the start-up's database is the one used";
        } else {
            EXPECT_EQ(bool(x.Db_Stock), c.ok) << "a database opened here is closed again on failure";
        }
    }
}

TEST_P(OuvreStockTest, SecondCallOpensNothingAndAFailureIsRetried)
{
    supprimer("TFAM");
    EXPECT_FALSE(stock::ouvre_stock());
    EXPECT_FALSE(ctx().Rs_TARTI);
    messages();

    base().tableDefs().createTable(*schema::find(schema::Base::Stock, "TFAM"));
    parametres(2, false, false);
    ouvrir();
    EXPECT_EQ(ctx().Stock_NBRDEC, 2);
    const db::Recordset *articles = ctx().Rs_TARTI.get();

    parametres(5, true, true);
    EXPECT_TRUE(stock::ouvre_stock());
    EXPECT_EQ(ctx().Rs_TARTI.get(), articles);
    EXPECT_EQ(ctx().Stock_NBRDEC, 2);
    EXPECT_FALSE(ctx().Stock_GestLots);
    EXPECT_TRUE(messages().isEmpty());
}

TEST_P(OuvreStockTest, ParametersAreReadOncePerRun)
{
    // init_param_stock first: ouvre_stock does not read them again.
    parametres(2, false, false);
    stock::init_param_stock();
    EXPECT_TRUE(ctx().Stock_ParamLus);
    parametres(4, true, false);
    exec("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES ('A', 1, 1)");
    ouvrir();
    EXPECT_EQ(ctx().Stock_NBRDEC, 2);
    EXPECT_FALSE(ctx().Rs_TARTIS);

    // ouvre_stock first: init_param_stock reads them once more, then never again.
    TearDown();
    SetUp();
    parametres(2, false, false);
    ouvrir();
    parametres(4, false, true);
    stock::init_param_stock();
    EXPECT_EQ(ctx().Stock_NBRDEC, 4);
    EXPECT_TRUE(ctx().Stock_MultiEmpl);
    parametres(5, false, false);
    stock::init_param_stock();
    EXPECT_EQ(ctx().Stock_NBRDEC, 4);
}

TEST_P(OuvreStockTest, ParametersWithoutTheStartUpsDatabaseOrWithoutAModule)
{
    parametres(1, true, false);
    ctx().Db_Stock.reset();
    stock::init_param_stock();
    EXPECT_EQ(ctx().Stock_NBRDEC, 1);
    EXPECT_TRUE(ctx().Stock_GestLots);
    EXPECT_FALSE(ctx().Db_Stock) << "its own handle is let go";

    TearDown();
    SetUp();
    ctx().Rep_Stock.clear();
    ctx().Stock_NBRDEC = 6;
    stock::init_param_stock();
    EXPECT_EQ(ctx().Stock_NBRDEC, 3);
    EXPECT_TRUE(ctx().Stock_ParamLus);
}

INSTANTIATE_ENGINES(OuvreStockTest);

TEST(StockLocationKey, BuildsAndReadsTheSixCharacterKey)
{
    struct Case {
        QString a, b, key, first, second;
    };
    const Case cases[] = {
        {"", "", "      ", "", ""},
        {"AB", "C", "AB C  ", "AB", "C"},
        {"ALLEE", "POSTE9", "ALLPOS", "ALL", "POS"},
        {" A", "B ", " A B  ", "A", "B"},
        {"123", "456", "123456", "123", "456"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_EQ(stock::code_emplacement(c.a, c.b), c.key);
        QString first = "x", second = "y";
        stock::decode_emplacement(c.key, first, second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

TEST(StockQuantities, MaskRoundingGoesHalfAwayFromZero)
{
    struct Case {
        double x;
        qint16 n;
        double expected;
    };
    const Case cases[] = {
        {2.0005, 3, 2.001},
        {-2.0005, 3, -2.001},
        {-2.5, 0, -3},
        {2.5, 0, 3},
        {7.5, 0, 8},
        {1.23449, 3, 1.234},
        {0.0004, 3, 0},
        {-0.0004, 3, 0},
        {0.0006, 3, 0.001},
        {6 - 8.0005, 3, -2.001},
        {123456.7895, 3, 123456.79},
        {0.1 + 0.2, 3, 0.3},
        {1e-20, 3, 0},
        {99.9995, 3, 100},
        {12.345678, 6, 12.345678},
        {0, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " to " << c.n);
        EXPECT_DOUBLE_EQ(stock::arrondiMasque(c.x, c.n), c.expected);
    }
    EXPECT_EQ(stock::arrondiMonetaire(13.58023737), 13.5802);
    EXPECT_EQ(stock::arrondiMonetaire(-1.23456), -1.2346);
}

} // namespace
