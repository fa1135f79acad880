// Lists and indexes agree on where nulls go, on both engines, and the first screen of each list
// window is read through an index in its order.
#include "db/recordset_p.h"
#include "db/sqlscan_p.h"
#include "dbfixture.h"
#include "schema/catalogue.h"

#include <QSqlQuery>

using namespace db;

class ListOrderTest : public EngineTest
{
};

// Nulls first in an ascending order and last in a descending one, as SQLite has them.
TEST_P(ListOrderTest, NullsComeWhereSqlitePutsThem)
{
    makePeople();
    const auto ids = [&](const QString &sql) {
        auto rs = database->openRecordset(sql, {}, OpenMode::ReadOnly);
        return idsToEnd(*rs, QStringLiteral("P_Id"));
    };
    EXPECT_EQ(ids("SELECT * FROM People ORDER BY P_City, P_Id"), (QList<int>{2, 6, 3, 5, 1, 4}));
    EXPECT_EQ(ids("SELECT * FROM People ORDER BY P_City DESC, P_Id DESC"), (QList<int>{4, 1, 5, 3, 6, 2}));
    EXPECT_EQ(ids("SELECT * FROM People ORDER BY P_Score ASC, P_Id LIMIT 2"), (QList<int>{3, 6}));
    // An order that says where its nulls go keeps it.
    if (isPg()) {
        EXPECT_EQ(ids("SELECT * FROM People ORDER BY P_City NULLS LAST, P_Id"), (QList<int>{6, 3, 5, 1, 4, 2}));
    }
}

TEST(ListOrder, NullOrderGivenToEachTermThatHasNone)
{
    const struct {
        const char *sql, *expected;
    } cases[] = {
        {"SELECT * FROM T ORDER BY A", "SELECT * FROM T ORDER BY A NULLS FIRST"},
        {"select * from TAFF order by TAFF_DatCrea DESC,TAFF_NumAff DESC;",
         "select * from TAFF order by TAFF_DatCrea DESC NULLS LAST,TAFF_NumAff DESC NULLS LAST;"},
        {"SELECT * FROM T ORDER BY T.\"A b\" ASC, lower(B) LIMIT 3",
         "SELECT * FROM T ORDER BY T.\"A b\" ASC NULLS FIRST, lower(B) NULLS FIRST LIMIT 3"},
        {"SELECT * FROM T ORDER BY A NULLS LAST, B", "SELECT * FROM T ORDER BY A NULLS LAST, B NULLS FIRST"},
        // Inner orders are left alone; no outer order, nothing changes.
        {"SELECT *, ROW_NUMBER() OVER (ORDER BY A) FROM (SELECT * FROM T ORDER BY B) x",
         "SELECT *, ROW_NUMBER() OVER (ORDER BY A) FROM (SELECT * FROM T ORDER BY B) x"},
        {"SELECT 'ORDER BY A' FROM T -- ORDER BY B", "SELECT 'ORDER BY A' FROM T -- ORDER BY B"},
        {"UPDATE T SET A = 1", "UPDATE T SET A = 1"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detail::withNullsAsSqlite(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
}

// The first-screen statement of each list window (customers, custom jobs, visits, a job's bill
// of materials, an article's prices) is answered by an index in its order: no sort of the table.
TEST_P(ListOrderTest, EachListsFirstScreenReadsAnIndexInItsOrder)
{
    schema::createMissingTables(*database, schema::Base::Appli);
    schema::createMissingTables(*database, schema::Base::Stock);
    const QStringList lists = {
        "select * from TCLI order by TCLI_Code;",
        "select * from TAFF order by TAFF_DatCrea DESC,TAFF_NumAff DESC;",
        "select * from TAFS order by TAFS_DatCrea DESC, TAFS_Numaff DESC;",
        "SELECT TVIS.*, TCLI.TCLI_RS FROM TVIS LEFT JOIN TCLI ON TCLI.TCLI_Code = TVIS.TVIS_CodCli ORDER BY "
        "TVIS.TVIS_CodCli, TVIS.TVIS_NumLig",
        "SELECT * FROM TNOM WHERE TNOM_NumAff = 'A0101' ORDER BY TNOM_NumTab, TNOM_NUMORD, TNOM_CodFourn, "
        "TNOM_CodArt",
        "SELECT * FROM TPRIX WHERE TPRIX_CODART = 'X' ORDER BY TPRIX_CODART, TPRIX_MAXTRANCHE",
    };
    if (isPg()) {
        // An empty table is read quicker than any index: only an order no index gives is sorted.
        database->execute(QStringLiteral("SET enable_seqscan = off"));
        database->execute(QStringLiteral("SET enable_sort = off"));
    }
    for (QString sql : lists) {
        sql.remove(QLatin1Char(';'));
        QString plan;
        if (isPg()) {
            auto rs = database->openRecordset(QStringLiteral("EXPLAIN ") + detail::listSql(*database, sql) +
                                                  QStringLiteral(" LIMIT 65"),
                                              {}, OpenMode::ReadOnly);
            for (; !rs->eof(); rs->moveNext())
                plan += rs->value(0).toString() + QLatin1Char('\n');
            EXPECT_FALSE(plan.contains(QLatin1String("Sort"))) << sql.toStdString() << "\n" << plan.toStdString();
            EXPECT_TRUE(plan.contains(QLatin1String("Index"))) << sql.toStdString() << "\n" << plan.toStdString();
        } else {
            auto rs = database->openRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {}, OpenMode::ReadOnly);
            for (; !rs->eof(); rs->moveNext())
                plan += rs->value(rs->fieldCount() - 1).toString() + QLatin1Char('\n');
            EXPECT_FALSE(plan.contains(QLatin1String("TEMP B-TREE"))) << sql.toStdString() << "\n"
                                                                      << plan.toStdString();
            EXPECT_TRUE(plan.contains(QLatin1String("INDEX")) || plan.contains(QLatin1String("PRIMARY KEY")))
                << sql.toStdString() << "\n"
                << plan.toStdString();
        }
    }
}

INSTANTIATE_ENGINES(ListOrderTest);

// The stock exits of a month, as the compared expenses read them, are a range of the index of
// the movements by kind and date: the movements of other months are not read.
TEST_P(ListOrderTest, TheExitsOfAMonthAreARangeOfAnIndex)
{
    schema::createMissingTables(*database, schema::Base::Stock);
    const QString sql = QStringLiteral(
        "SELECT SUBSTR(TMVTS_IMP1, 1, 5) AS numaff, SUM(COALESCE(TMVTS_QTE, 0) * COALESCE(TMVTS_PU, 0)) AS "
        "total "
        "FROM TMVTS WHERE TMVTS_CODMVT = 'S' AND TMVTS_DATE >= '2030-03-01' AND TMVTS_DATE < '2030-04-01' "
        "GROUP BY SUBSTR(TMVTS_IMP1, 1, 5)");
    QString plan;
    if (isPg()) {
        database->execute(QStringLiteral("SET enable_seqscan = off"));
        auto rs = database->openRecordset(QStringLiteral("EXPLAIN ") + sql, {}, OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            plan += rs->value(0).toString() + QLatin1Char('\n');
    } else {
        auto rs =
            database->openRecordset(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {}, OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            plan += rs->value(rs->fieldCount() - 1).toString() + QLatin1Char('\n');
    }
    EXPECT_TRUE(plan.contains(QLatin1String("ntx_mvtdate"), Qt::CaseInsensitive)) << plan.toStdString();
    EXPECT_TRUE(plan.contains(QLatin1String("TMVTS_DATE"), Qt::CaseInsensitive)) << plan.toStdString();
}
