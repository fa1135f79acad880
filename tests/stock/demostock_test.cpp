// The demo family's stock: batches and places that add up to each article's stock, and exits
// and returns that keep them so.
#include "familyfixture.h"
#include "stockfixture.h"

#include "core/context.h"
#include "forms/messages.h"
#include "stock/mvtlots.h"
#include "stock/ouvrestock.h"
#include "stock/sortie.h"

using core::ctx;

namespace {

class DemoStock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The demo family made once for the program, copied afresh for each case.
        root = sharedDemoFamily("fam");
        ASSERT_FALSE(root.isEmpty());
        forms::testing::reset();
        auto c = std::make_unique<core::Context>();
        c->Rep_Stock = root + "data/";
        c->Nom_Stock = "LURIMBAS.db";
        core::setContext(std::move(c));
        ASSERT_TRUE(stock::ouvre_stock());
    }
    void TearDown() override
    {
        core::setContext(nullptr);
        if (!root.isEmpty())
            releaseDemoFamily("fam");
    }

    double scalar(const QString &sql, const QVariantList &params = {})
    {
        return ctx().Db_Stock->scalar(sql, params).toDouble();
    }
    // The article's location rows against its stock.
    void placesAddUp(const QString &codart)
    {
        EXPECT_DOUBLE_EQ(
            scalar("SELECT SUM(TARTI_LOC_QTE) FROM TARTI_LOC WHERE TARTI_LOC_CODART = ?", {codart}),
            scalar("SELECT TARTI_QTEDISP + TARTI_QTERES FROM TARTI WHERE TARTI_CODART = ?", {codart}))
            << codart.toStdString();
    }
    void request(const QString &codart, double qte, const QString &site)
    {
        core::Context &c = ctx();
        c.Sortie_Rs_TARTI = c.Rs_TARTI.get();
        c.Sortie_Rs_TMVTS = c.Rs_TMVTS.get();
        c.Sortie_Rs_TARTIS = c.Rs_TARTIS.get();
        c.Sortie_CodArt = codart;
        c.Sortie_Qte = qte;
        c.Sortie_Date = QDate(2024, 5, 14);
        c.Sortie_Imp1 = "A0101";
        c.Sortie_Imp2 = "CARRO01";
        c.Sortie_Site = site;
    }

    QString root;
};

TEST_F(DemoStock, BatchesAndPlacesFollowTheExitsAndReturns)
{
    const core::Context &c = ctx();
    EXPECT_TRUE(c.Stock_GestLots);
    EXPECT_TRUE(c.Stock_MultiEmpl);
    EXPECT_TRUE(c.MultiSites);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TSITE"), 2);
    // The delivery note of two lifts emptied batch 2, whose row the cleanup removed; its place
    // stays at 0.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TARTIS WHERE TARTIS_CODART = 'HAYON-1500'"), 2);
    EXPECT_EQ(scalar("SELECT TARTI_LOC_QTE FROM TARTI_LOC WHERE TARTI_LOC_CODART = 'HAYON-1500' AND "
                     "TARTI_LOC_lot = 2"),
              0);
    EXPECT_EQ(
        scalar("SELECT COUNT(DISTINCT TARTI_LOC_Site) FROM TARTI_LOC WHERE TARTI_LOC_CODART = 'HAYON-1500'"),
        2);
    EXPECT_EQ(scalar("SELECT COUNT(DISTINCT TMVTS_LOT) FROM TMVTS WHERE TMVTS_CODART = 'HAYON-1500' AND "
                     "TMVTS_CODMVT = 'S' AND TMVTS_IMP1 = 'A0101'"),
              2);
    // The rivets have no place row yet; the screws have theirs since the delivery notes' exits.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TARTI_LOC WHERE TARTI_LOC_CODART = 'RIVET-ALU'"), 0);
    placesAddUp("HAYON-1500");
    placesAddUp("TOLE-ALU2");
    placesAddUp("VIS-M8");

    // The job gives both lifts back: each to the batch and place it came from (a delivery note
    // took one more lift from each since: 1 and 0 left).
    request("HAYON-1500", -2, "ATL");
    ASSERT_TRUE(stock::ST_OUTO());
    EXPECT_EQ(scalar("SELECT TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = 'HAYON-1500' AND TARTIS_LOT = 1"),
              2);
    EXPECT_EQ(scalar("SELECT TARTIS_QTE FROM TARTIS WHERE TARTIS_CODART = 'HAYON-1500' AND TARTIS_LOT = 2"),
              1);
    placesAddUp("HAYON-1500");

    // Rivets taken at the depot, where they have no place yet: the whole stock (400 less the 220
    // the delivery notes took) goes to their own place at the workshop first.
    request("RIVET-ALU", 4, "DEP");
    ASSERT_TRUE(stock::ST_OUTO());
    EXPECT_EQ(scalar("SELECT TARTI_LOC_QTE FROM TARTI_LOC WHERE TARTI_LOC_CODART = 'RIVET-ALU' AND "
                     "TARTI_LOC_Site = 'ATL'"),
              180);
    placesAddUp("RIVET-ALU");

    // Sheet taken at the workshop from its one place there.
    request("TOLE-ALU2", 5, "ATL");
    ASSERT_TRUE(stock::ST_OUTO());
    placesAddUp("TOLE-ALU2");
}

} // namespace
