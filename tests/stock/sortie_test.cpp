// The stock exit on real stock databases: the checks, the price, the negative-stock rule, the
// rounding of quantities, the movement row, and that it lands whole or not at all.
#include "stockfixture.h"

#include "core/context.h"
#include "stock/ouvrestock.h"
#include "stock/reservation.h"
#include "stock/sortie.h"

#include <QSqlError>
#include <QSqlQuery>

using core::ctx;

namespace {

const QString Insuffisant = "Quantité insuffisante pour l'article ART";
const QString Negatif = "Stock physique negatif non autorisé pour l'article ART";

class SortieTest : public StockTest
{
protected:
    // Earlier movements of ART: two exits to the job A0101 of CARRO01, an exit to another job,
    // a return and an entry, all newer than those two exits.
    void mouvementsAnterieurs()
    {
        const QVariantList rows[] = {
            {"S", QDate(2024, 1, 10), 2.0, 9.0, "A0101", "CARRO01"},
            {"S", QDate(2024, 2, 1), 1.0, 9.5, "A0101", "CARRO01"},
            {"S", QDate(2024, 3, 1), 1.0, 20.0, "A0102", "CARRO01"},
            {"S", QDate(2024, 3, 5), -1.0, 30.0, "A0101", "CARRO01"},
            {"E", QDate(2024, 3, 6), 5.0, 40.0, "A0101", "CARRO01"},
        };
        for (const QVariantList &r : rows)
            exec(
                "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_PU, TMVTS_IMP1, "
                "TMVTS_IMP2) VALUES ('ART', ?, ?, ?, ?, ?, ?)",
                r);
    }
    // Makes the update of an article fail, as a fault between the movement and the article would.
    void pannerArticle()
    {
        QSqlQuery q(base().connection());
        if (isPg()) {
            ASSERT_TRUE(q.exec("CREATE FUNCTION " + file +
                               ".panne() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                               "'panne provoquee'; END $$ LANGUAGE plpgsql"))
                << q.lastError().text().toStdString();
            ASSERT_TRUE(q.exec("CREATE TRIGGER panne BEFORE UPDATE ON " + file +
                               ".tarti FOR EACH ROW EXECUTE "
                               "FUNCTION " +
                               file + ".panne()"))
                << q.lastError().text().toStdString();
        } else {
            ASSERT_TRUE(q.exec("CREATE TRIGGER panne BEFORE UPDATE ON TARTI BEGIN SELECT RAISE(ABORT, 'panne "
                               "provoquee'); END"))
                << q.lastError().text().toStdString();
        }
    }
    int mouvements() { return scalar("SELECT COUNT(*) FROM TMVTS").toInt(); }
};

TEST_P(SortieTest, ExitCases)
{
    struct Case {
        const char *name;
        Article art;
        QString codart;
        double qte;
        QString imp1 = "A0101";
        qint16 nbrdec = 3;
        bool lots = false, emplacements = false, sites = false;
        QString site = {};
        bool tartis = false; // ART has a batch row
        bool sansRsLots = false;
        bool majInv = false;
        // The batch step writes the movement row: its batch, and empty second place.
        std::optional<int> lot = std::nullopt;
        bool ok = true;
        QStringList messages = {};
        double disp = 0, tampon = 0, pu = 0;
    };
    const Article base{"ART", 6, 2, 10, 15};
    auto avec = [&](std::function<void(Article &)> f) {
        Article a = base;
        f(a);
        return a;
    };
    const Case cases[] = {
        {.name = "unknown article", .art = base, .codart = "NOPE", .qte = 1, .ok = false, .disp = 6},
        {.name = "physical stock would fall below zero",
         .art = base,
         .codart = "ART",
         .qte = 10,
         .ok = false,
         .messages = {Insuffisant, Negatif},
         .disp = 6},
        {.name = "negative stock allowed",
         .art = avec([](Article &a) { a.stkneg = true; }),
         .codart = "ART",
         .qte = 10,
         .disp = -4,
         .pu = 11.5},
        {.name = "shortfall within half the last decimal",
         .art = base,
         .codart = "ART",
         .qte = 8.0004,
         .messages = {Insuffisant},
         .disp = -2,
         .pu = 11.5},
        // Half the last decimal short rounds away from zero, as half over does: a shortfall.
        {.name = "shortfall of half the last decimal",
         .art = base,
         .codart = "ART",
         .qte = 8.5,
         .nbrdec = 0,
         .ok = false,
         .messages = {Insuffisant, Negatif},
         .disp = 6},
        {.name = "return that leaves the stock below zero",
         .art = avec([](Article &a) {
             a.disp = -5;
             a.res = 0;
         }),
         .codart = "ART",
         .qte = -2,
         .ok = false,
         .messages = {Insuffisant, Negatif},
         .disp = -5},
        {.name = "return without an earlier exit",
         .art = base,
         .codart = "ART",
         .qte = -2,
         .imp1 = "A0999",
         .disp = 8,
         .pu = 11.5},
        {.name = "return priced at the latest earlier exit",
         .art = avec([](Article &a) { a.tampon = 1; }),
         .codart = "ART",
         .qte = -1,
         .disp = 7,
         .tampon = 1,
         .pu = 9.5},
        {.name = "quantity 0",
         .art = avec([](Article &a) { a.tampon = 4; }),
         .codart = "ART",
         .qte = 0,
         .disp = 6,
         .tampon = 4,
         .pu = 11.5},
        {.name = "buffer quantity never below 0",
         .art = avec([](Article &a) {
             a.disp = 10;
             a.tampon = 3;
         }),
         .codart = "ART",
         .qte = 5,
         .disp = 5,
         .tampon = 0,
         .pu = 11.5},
        {.name = "buffer quantity lowered",
         .art = avec([](Article &a) {
             a.disp = 10;
             a.tampon = 10;
         }),
         .codart = "ART",
         .qte = 2.5,
         .disp = 7.5,
         .tampon = 7.5,
         .pu = 11.5},
        {.name = "whole quantities",
         .art = avec([](Article &a) { a.disp = 10; }),
         .codart = "ART",
         .qte = 2.5,
         .nbrdec = 0,
         .disp = 8,
         .pu = 11.5},
        {.name = "price kept to 4 decimals",
         .art = avec([](Article &a) {
             a.pmp = 12.34567;
             a.coef = 10;
         }),
         .codart = "ART",
         .qte = 1,
         .disp = 5,
         .pu = 13.5802},
        {.name = "sites without an exit site",
         .art = base,
         .codart = "ART",
         .qte = 1,
         .sites = true,
         .ok = false,
         .messages = {"En multiSites, le site de sortie est obligatoire"},
         .disp = 6},
        {.name = "sites go through the location step",
         .art = base,
         .codart = "ART",
         .qte = 1,
         .sites = true,
         .site = "ATL",
         .lot = 0,
         .disp = 5,
         .pu = 11.5},
        {.name = "locations go through the location step",
         .art = base,
         .codart = "ART",
         .qte = 1,
         .emplacements = true,
         .lot = 0,
         .disp = 5,
         .pu = 11.5},
        {.name = "batches without their record set",
         .art = base,
         .codart = "ART",
         .qte = 1,
         .lots = true,
         .sansRsLots = true,
         .ok = false,
         .messages = {"La gestion par lots doit être initialisée !"},
         .disp = 6},
        {.name = "batch article without a batch",
         .art = avec([](Article &a) { a.lots = true; }),
         .codart = "ART",
         .qte = 1,
         .lots = true,
         .ok = false,
         .messages = {"Aucun lot trouvé pour l'article ART !, déstockage impossible"},
         .disp = 6},
        {.name = "batch article goes through the batch step",
         .art = avec([](Article &a) { a.lots = true; }),
         .codart = "ART",
         .qte = 1,
         .lots = true,
         .tartis = true,
         .lot = 1,
         .disp = 5,
         .pu = 11.5},
        {.name = "article without batches under batch management",
         .art = base,
         .codart = "ART",
         .qte = 1,
         .lots = true,
         .tartis = true,
         .disp = 5,
         .pu = 11.5},
        {.name = "last-inventory date",
         .art = base,
         .codart = "ART",
         .qte = 1,
         .majInv = true,
         .disp = 5,
         .pu = 11.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        insert(c.art);
        insert({"ARU", 50, 0, 1, 0});
        exec("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES ('ARU', 1, 50)");
        if (c.tartis)
            exec("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES ('ART', 1, 8)");
        exec("INSERT INTO TPARA (TPARA_NBRDEC, TPARA_GestLots, TPARA_MultiEmpl) VALUES (?, ?, ?)",
             {c.nbrdec, c.lots, c.emplacements});
        if (c.sites)
            exec("INSERT INTO TSITE (TSITE_CODE, TSITE_Libelle) VALUES ('ATL', 'Atelier')");
        mouvementsAnterieurs();
        ouvrir();
        demande(c.codart, c.qte, c.imp1, "CARRO01", c.site);
        if (c.sansRsLots)
            ctx().Sortie_Rs_TARTIS = nullptr;
        ctx().Sortie_MajInv = c.majInv;
        const QStringList avant = etat();

        EXPECT_EQ(stock::ST_OUTO(), c.ok);
        EXPECT_EQ(messages(), c.messages);
        auto autre = openAgain();
        auto art = autre->openTable("TARTI");
        ASSERT_TRUE(art->seek("=", {"ART"}));
        EXPECT_DOUBLE_EQ(art->toDouble("TARTI_QTEDISP"), c.disp);
        EXPECT_DOUBLE_EQ(art->toDouble("TARTI_QTERES"), c.art.res) << "the reserved quantity is not touched";
        if (!c.ok) {
            EXPECT_EQ(etat(), avant) << "nothing is written";
            continue;
        }
        EXPECT_DOUBLE_EQ(art->toDouble("TARTI_STKTAMP"), c.tampon);
        EXPECT_EQ(art->toDate("TARTI_DatDernInv"), c.majInv ? QDate(2024, 5, 14) : QDate());
        EXPECT_DOUBLE_EQ(ctx().Sortie_PU, c.pu);
        EXPECT_DOUBLE_EQ(ctx().Sortie_QteDisp, c.disp);
        auto mvt = autre->openRecordset("SELECT * FROM TMVTS WHERE TMVTS_DATE = ?", {QDate(2024, 5, 14)});
        ASSERT_FALSE(mvt->eof());
        EXPECT_EQ(mvt->recordCount(), 1);
        EXPECT_EQ(mvt->text("TMVTS_CODART"), "ART");
        EXPECT_EQ(mvt->text("TMVTS_CODMVT"), "S");
        EXPECT_DOUBLE_EQ(mvt->toDouble("TMVTS_QTE"), c.qte);
        EXPECT_DOUBLE_EQ(mvt->toDouble("TMVTS_PU"), c.pu);
        EXPECT_EQ(mvt->text("TMVTS_IMP1"), c.imp1);
        EXPECT_EQ(mvt->text("TMVTS_IMP2"), "CARRO01");
        EXPECT_EQ(mvt->value("TMVTS_Nature"), QVariant(QString("")));
        EXPECT_EQ(mvt->text("TMVTS_MAG1"), "      ");
        EXPECT_EQ(mvt->text("TMVTS_site1"), c.site);
        if (c.lot) {
            EXPECT_EQ(mvt->value("TMVTS_LOT"), QVariant(qlonglong(*c.lot)));
            EXPECT_EQ(mvt->value("TMVTS_Site2"), QVariant(QString("")));
        } else {
            EXPECT_TRUE(mvt->isNull("TMVTS_LOT"));
            EXPECT_TRUE(mvt->isNull("TMVTS_Site2"));
        }
    }
}

TEST_P(SortieTest, AFaultBetweenTheMovementAndTheArticleLeavesNothing)
{
    insert({"ART", 6, 2, 10, 15});
    ouvrir();
    pannerArticle();
    const QStringList avant = etat();

    demande("ART", 1);
    EXPECT_FALSE(stock::ST_OUTO());
    const QStringList shown = messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().startsWith("ST_OUTO, Err. 3000 ")) << shown.front().toStdString();
    EXPECT_TRUE(shown.front().contains("panne provoquee"));
    EXPECT_EQ(etat(), avant);

    double qte = 1, disp = 0, res = 0;
    EXPECT_FALSE(stock::ST_res0(*ctx().Rs_TARTI, "ART", qte, disp, res));
    const QStringList res0 = messages();
    ASSERT_EQ(res0.size(), 1);
    EXPECT_TRUE(res0.front().startsWith("ST_res0, Err. n° 3000 lors de la mise à jour de l'article | "))
        << res0.front().toStdString();
    EXPECT_EQ(etat(), avant);
    EXPECT_EQ(ctx().Rs_TARTI->editMode(), db::EditMode::None);
}

TEST_P(SortieTest, TheCallersTransactionCoversExitsAndReservations)
{
    insert({"ART", 6, 2, 10, 15});
    ouvrir();
    const QStringList avant = etat();

    base().beginTrans();
    demande("ART", 2);
    EXPECT_TRUE(stock::ST_OUTO());
    double qte = 1, disp = 0, res = 0;
    EXPECT_TRUE(stock::ST_res0(*ctx().Rs_TARTI, "ART", qte, disp, res));
    stock::ST_res_imput("ART", 1, "A0101");
    base().rollback();
    EXPECT_EQ(etat(), avant);

    // A refusal inside the caller's transaction undoes only its own part.
    base().beginTrans();
    exec("INSERT INTO TSITE (TSITE_CODE, TSITE_Libelle) VALUES ('X', 'Mien')");
    demande("ART", 2);
    EXPECT_TRUE(stock::ST_OUTO());
    demande("ART", 100);
    EXPECT_FALSE(stock::ST_OUTO());
    base().commitTrans();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSITE").toInt(), 1);
    EXPECT_EQ(mouvements(), 1);
    EXPECT_DOUBLE_EQ(scalar("SELECT TARTI_QTEDISP FROM TARTI").toDouble(), 4);
    EXPECT_EQ(messages(), QStringList({Insuffisant, Negatif}));
}

INSTANTIATE_ENGINES(SortieTest);

} // namespace
