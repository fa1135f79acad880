// Saved queries: the catalogue of named SQL texts of a database, their checks when stored and
// when opened, their columns, and their record sets.
#include "db/savedqueries.h"
#include "dbfixture.h"

using namespace db;

class SavedQueriesTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        makePeople();
        makeOrders();
    }
};

TEST_P(SavedQueriesTest, StoredReadAndReplaced)
{
    EXPECT_EQ(queryNames(*database), QStringList());
    expectDbError(
        ErrItemNotFound, [&] { querySql(*database, "QPARIS"); }, "before any");
    createQuery(*database, "QParis", "SELECT P_Id, P_Name FROM People WHERE P_City = 'Paris' ORDER BY P_Id");
    createQuery(*database, "AUTRE", "SELECT * FROM Orders");
    EXPECT_EQ(queryNames(*database), (QStringList{"AUTRE", "QParis"}));
    // Names compare without regard to case.
    EXPECT_TRUE(querySql(*database, "qparis").startsWith("SELECT P_Id"));
    expectDbError(
        ErrDuplicateKey, [&] { createQuery(*database, "QPARIS", "SELECT 1 AS A"); }, "taken");
    for (const QString &name : {QString(), QString("  "), QString(65, 'Q')})
        expectDbError(
            ErrBadName, [&] { createQuery(*database, name, "SELECT 1 AS A"); }, "bad name");

    auto rs = openQuery(*database, "QPARIS");
    EXPECT_EQ(idsToEnd(*rs, "P_Id"), (QList<int>{1, 4}));
    setQuerySql(*database, "QPARIS", "SELECT P_Id, P_Name FROM People WHERE P_City = 'Lyon' ORDER BY P_Id");
    rs = openQuery(*database, "qparis");
    EXPECT_EQ(idsToEnd(*rs, "P_Id"), (QList<int>{3, 5}));
    expectDbError(
        ErrItemNotFound, [&] { setQuerySql(*database, "NOPE", "SELECT 1 AS A"); }, "unknown");
}

TEST_P(SavedQueriesTest, OnlyOneStatementThatReads)
{
    createQuery(*database, "Q", "SELECT P_Id FROM People");
    const QStringList refused = {
        "SELECT P_Id FROM People; DELETE FROM People",
        "SELECT P_Id FROM People; SELECT 1",
        "UPDATE People SET P_Name = 'x'",
        "DELETE FROM People",
        "INSERT INTO People (P_Id, P_Name) VALUES (9, 'x')",
        "DROP TABLE People",
        "CREATE TABLE T2 (A INTEGER)",
        "WITH d AS (DELETE FROM People RETURNING P_Id) SELECT P_Id FROM d",
        "SELECT P_Id FROM People) q; DELETE FROM People; SELECT * FROM (SELECT 1",
        "SELECT P_Nope FROM People",
        "SELECT P_Id FROM People; -- un commentaire",
        "",
    };
    for (const QString &sql : refused) {
        SCOPED_TRACE(sql.toStdString());
        try {
            setQuerySql(*database, "Q", sql);
            ADD_FAILURE() << "stored";
        } catch (const DbError &e) {
            EXPECT_EQ(e.number(), ErrSql);
            EXPECT_TRUE(e.description().startsWith("Erreur expression SQL: "))
                << e.description().toStdString();
        }
    }
    EXPECT_EQ(querySql(*database, "Q"), "SELECT P_Id FROM People");
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM People").toInt(), 6);
    EXPECT_FALSE(database->tableDefs().exists("T2"));
    // A final ";" is one statement still.
    setQuerySql(*database, "Q", "SELECT P_Id FROM People ORDER BY P_Id ; ;\n");
    EXPECT_EQ(idsToEnd(*openQuery(*database, "Q"), "P_Id"), (QList<int>{1, 2, 3, 4, 5, 6}));

    // A text written into the catalogue by other means is checked when it is opened.
    database->execute("UPDATE VSK_QUERIES SET Query_Sql = 'DELETE FROM People' WHERE Query_Name = 'Q'");
    expectDbError(
        ErrSql, [&] { openQuery(*database, "Q"); }, "planted");
    expectDbError(
        ErrSql, [&] { queryColumns(*database, "Q"); }, "planted");
    EXPECT_EQ(database->scalar("SELECT COUNT(*) FROM People").toInt(), 6);
}

TEST_P(SavedQueriesTest, ColumnsAndRecordSets)
{
    createQuery(*database, "QJOIN",
                "SELECT O.*, P.P_Name FROM Orders O LEFT JOIN People P ON P.P_Id = O.O_Qty ORDER BY O.O_Id");
    createQuery(*database, "QCOUNT", "SELECT P_City, COUNT(*) AS N FROM People GROUP BY P_City");
    createQuery(*database, "QONE", "SELECT P_Id, P_Name, P_Score * 2 AS Double_Score FROM People");

    const QList<QueryColumn> cols = queryColumns(*database, "QONE");
    ASSERT_EQ(cols.size(), 3);
    EXPECT_EQ(cols.at(0).name, "P_Id");
    EXPECT_EQ(cols.at(0).type, FieldType::Long);
    EXPECT_EQ(cols.at(0).sourceTable.toUpper(), "PEOPLE");
    EXPECT_EQ(cols.at(1).name, "P_Name");
    EXPECT_EQ(cols.at(1).type, FieldType::Text);
    EXPECT_EQ(cols.at(1).size, 30);
    EXPECT_EQ(cols.at(2).name.toUpper(), "DOUBLE_SCORE");
    EXPECT_EQ(cols.at(2).sourceTable, "");

    // One table, and its left join, are written through; a grouping is not.
    EXPECT_TRUE(openQuery(*database, "QONE")->updatable());
    EXPECT_FALSE(openQuery(*database, "QONE", OpenMode::ReadOnly)->updatable());
    EXPECT_FALSE(openQuery(*database, "QCOUNT")->updatable());
    auto rs = openQuery(*database, "QJOIN");
    ASSERT_TRUE(rs->updatable());
    rs->addNew();
    rs->setValue("O_Ref", "R-1");
    rs->setValue("O_Qty", 1);
    rs->update();
    EXPECT_EQ(database->scalar("SELECT O_Ref FROM Orders WHERE O_Qty = 1").toString(), "R-1");
}

INSTANTIATE_ENGINES(SavedQueriesTest);
