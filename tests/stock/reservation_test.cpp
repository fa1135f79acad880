// Reservations: the article's available and reserved quantities, and the per-job rows.
#include "stockfixture.h"

#include "core/context.h"
#include "db/tabledefs.h"
#include "stock/reservation.h"

using core::ctx;

namespace {

class ReservationTest : public StockTest
{
protected:
    struct Ligne {
        QString codart, imp1, imp2;
        double qte;
        QDate date;
    };
    void ligne(const Ligne &l)
    {
        exec("INSERT INTO TMVTS_RESERVE (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_IMP1, "
             "TMVTS_IMP2, "
             "TMVTS_Nature) VALUES (?, 'T', ?, ?, ?, ?, 'R')",
             {l.codart, l.date, l.qte, l.imp1, l.imp2});
    }
    QStringList lignes()
    {
        QStringList rows;
        auto autre = openAgain();
        auto rs = autre->openRecordset("SELECT * FROM TMVTS_RESERVE ORDER BY TMVTS_CODART, TMVTS_IMP1");
        for (; !rs->eof(); rs->moveNext()) {
            EXPECT_EQ(rs->text("TMVTS_CODMVT"), "T");
            EXPECT_EQ(rs->text("TMVTS_Nature"), "R");
            rows.append(QStringList{rs->text("TMVTS_CODART"), rs->text("TMVTS_IMP1"), rs->text("TMVTS_IMP2"),
                                    QString::number(rs->toDouble("TMVTS_QTE")),
                                    rs->toDate("TMVTS_DATE") == QDate::currentDate()
                                        ? QString("today")
                                        : rs->toDate("TMVTS_DATE").toString(Qt::ISODate)}
                            .join(' '));
        }
        return rows;
    }
};

TEST_P(ReservationTest, ReserveAndReleaseCases)
{
    struct Case {
        const char *name;
        double disp, res;
        QString codart;
        double qte;
        qint16 nbrdec;
        bool ok;
        QStringList messages;
        double moved, newDisp, newRes; // the outs (and the row) after the call
    };
    const Case cases[] = {
        {"release more than reserved", 10, 3, "ART", -5, 3, true, {}, -3, 13, 0},
        {"partial release", 10, 5, "ART", -2, 3, true, {}, -2, 12, 3},
        {"reservation beyond the available quantity", 1, 0, "ART", 2, 3, true, {}, 2, -1, 2},
        {"reservation of 0 with nothing reserved", 1, 0, "ART", 0, 3, true, {}, 0, 1, 0},
        {"a reserved quantity below zero is cleared", 4, -1, "ART", 0.5, 3, true, {}, 1, 3, 0},
        {"quantities rounded to the stock decimals", 5, 0.004, "ART", 1.0049, 2, true, {}, 1.0049, 4, 1.01},
        {"unknown article", 10, 3, "NOPE", 1, 3, false, {"Article NOPE inconnu !"}, 1, 77, 88},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        insert({"ART", c.disp, c.res, 10, 0});
        exec("INSERT INTO TPARA (TPARA_NBRDEC) VALUES (?)", {c.nbrdec});
        ouvrir();
        double qte = c.qte, disp = 77, res = 88;
        EXPECT_EQ(stock::ST_res0(*ctx().Rs_TARTI, c.codart, qte, disp, res), c.ok);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_DOUBLE_EQ(qte, c.moved);
        EXPECT_DOUBLE_EQ(disp, c.newDisp);
        EXPECT_DOUBLE_EQ(res, c.newRes);
        auto autre = openAgain();
        auto art = autre->openTable("TARTI");
        ASSERT_TRUE(art->seek("=", {"ART"}));
        EXPECT_DOUBLE_EQ(art->toDouble("TARTI_QTEDISP"), c.ok ? c.newDisp : c.disp);
        EXPECT_DOUBLE_EQ(art->toDouble("TARTI_QTERES"), c.ok ? c.newRes : c.res);
    }
}

TEST_P(ReservationTest, PerJobRowCases)
{
    const QDate old(2024, 1, 18);
    struct Appel {
        QString codart;
        double qte;
        QString imp1;
        std::optional<QString> imp2;
    };
    struct Case {
        const char *name;
        QList<Ligne> before;
        QList<Appel> calls;
        QStringList after;
    };
    const Case cases[] = {
        {"a new row", {}, {{"ART", 3, "A0101", std::nullopt}}, {"ART A0101  3 today"}},
        {"a new row with imputation 2",
         {},
         {{"ART", 3, "A0101", QString("CARRO01")}},
         {"ART A0101 CARRO01 3 today"}},
        {"added to the job's row",
         {{"ART", "A0101", "CARRO01", 3, old}, {"ART", "A0102", "", 1, old}},
         {{"art", 2, "a0101", std::nullopt}},
         {"ART A0101 CARRO01 5 today", "ART A0102  1 2024-01-18"}},
        {"lowered to 0 and removed",
         {{"ART", "A0101", "", 3, old}},
         {{"ART", -4, "A0101", std::nullopt}},
         {}},
        {"lowered on a job without a row", {}, {{"ART", -4, "A0101", std::nullopt}}, {}},
        {"imputation 2 replaces only imputation 2",
         {{"ART", "A0101", "OLD", 3, old}},
         {{"ART", 5, "A0101", QString("NEW")}},
         {"ART A0101 NEW 3 2024-01-18"}},
        {"a null imputation 2 is an empty text",
         {},
         {{"ART", 1, "A0101", QString()}},
         {"ART A0101  1 today"}},
        {"other rows at 0 go too",
         {{"VIS", "A0102", "", 0, old}, {"VIS", "A0103", "", -1, old}},
         {{"ART", 1, "A0101", std::nullopt}},
         {"ART A0101  1 today"}},
        {"small steps back to 0 remove the row",
         {{"ART", "A0101", "", 0.3, old}},
         {{"ART", -0.1, "A0101", std::nullopt},
          {"ART", -0.1, "A0101", std::nullopt},
          {"ART", -0.1, "A0101", std::nullopt}},
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        insert({"ART", 10, 0, 1, 0});
        for (const Ligne &l : c.before)
            ligne(l);
        ouvrir();
        for (const Appel &a : c.calls)
            stock::ST_res_imput(a.codart, a.qte, a.imp1, a.imp2);
        EXPECT_EQ(lignes(), c.after);
        EXPECT_TRUE(messages().isEmpty());
    }
}

TEST_P(ReservationTest, TheReservationTableIsMadeFromTheCatalogue)
{
    base().tableDefs().dropTable("TMVTS_RESERVE");
    ouvrir();
    stock::ST_res_imput("ART", 2, "A0101");
    const db::TableDef def = openAgain()->tableDefs().table("TMVTS_RESERVE");
    EXPECT_EQ(def.primaryKey, QStringList{"TMVTS_NUM"});
    EXPECT_EQ(def.column("TMVTS_NUM")->type, db::FieldType::Counter);
    EXPECT_EQ(def.column("TMVTS_QTE")->type, db::FieldType::Double);
    EXPECT_EQ(def.column("TMVTS_DATE")->type, db::FieldType::Date);
    EXPECT_EQ(def.column("TMVTS_CODART")->size, 30);
    EXPECT_TRUE(def.index("NTX_LOT"));
    EXPECT_EQ(lignes(), QStringList{"ART A0101  2 today"});

    // A table made meanwhile by another workstation is the one used.
    TearDown();
    SetUp();
    base().tableDefs().dropTable("TMVTS_RESERVE");
    ouvrir();
    ASSERT_FALSE(base().tableDefs().exists("TMVTS_RESERVE"));
    {
        auto autre = openAgain();
        db::TableDef t;
        t.name = "TMVTS_RESERVE";
        t.columns = {{"TMVTS_NUM", db::FieldType::Counter, 0, true, {}},
                     {"TMVTS_CODART", db::FieldType::Text, 30, false, {}},
                     {"TMVTS_CODMVT", db::FieldType::Text, 1, false, {}},
                     {"TMVTS_DATE", db::FieldType::Date, 0, false, {}},
                     {"TMVTS_QTE", db::FieldType::Double, 0, false, {}},
                     {"TMVTS_IMP1", db::FieldType::Text, 20, false, {}},
                     {"TMVTS_IMP2", db::FieldType::Text, 20, false, {}},
                     {"TMVTS_Nature", db::FieldType::Text, 5, false, {}}};
        t.primaryKey = {"TMVTS_NUM"};
        autre->tableDefs().createTable(t);
        autre->execute(
            "INSERT INTO TMVTS_RESERVE (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, TMVTS_IMP1, "
            "TMVTS_IMP2, TMVTS_Nature) VALUES ('VIS', 'T', ?, 4, 'A0102', '', 'R')",
            {QDate(2024, 1, 18)});
    }
    stock::ST_res_imput("ART", 2, "A0101");
    EXPECT_EQ(lignes(), QStringList({"ART A0101  2 today", "VIS A0102  4 2024-01-18"}));
}

INSTANTIATE_ENGINES(ReservationTest);

} // namespace
