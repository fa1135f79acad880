// A record set over a left join writes its first table; the joined table's columns are shown
// and never written.
#include "dbfixture.h"

using namespace db;

class LeftJoinTest : public EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        makePeople();
        TableDef t;
        t.name = QStringLiteral("Visits");
        t.columns = {{QStringLiteral("V_Id"), FieldType::Counter, 0, false, {}},
                     {QStringLiteral("V_Person"), FieldType::Long, 0, false, {}},
                     {QStringLiteral("V_Note"), FieldType::Text, 40, false, {}}};
        t.primaryKey = {QStringLiteral("V_Id")};
        database->tableDefs().createTable(t);
        for (const QVariantList &v :
             {QVariantList{1, "premier"}, QVariantList{3, "second"}, QVariantList{99, "orphan"}})
            database->execute(QStringLiteral("INSERT INTO Visits (V_Person, V_Note) VALUES (?, ?)"), v);
    }
    QVariant scalar(const QString &sql) { return database->scalar(sql); }
};

TEST_P(LeftJoinTest, WritesTheFirstTableOnly)
{
    auto rs = database->openRecordset(
        QStringLiteral(
            "SELECT V.*, P.P_Name, P.P_City FROM Visits V LEFT JOIN People P ON P.P_Id = V.V_Person "
            "ORDER BY V.V_Id"),
        {}, OpenMode::ReadWrite);
    ASSERT_TRUE(rs->updatable());
    EXPECT_EQ(rs->fieldCount(), 5);
    EXPECT_TRUE(rs->fieldUpdatable(rs->fieldIndex("V_Note")));
    EXPECT_FALSE(rs->fieldUpdatable(rs->fieldIndex("P_Name")));
    EXPECT_EQ(rs->text("P_Name"), "Alice");

    // A change of the first table's row keeps the joined values shown.
    rs->edit();
    rs->setValue("V_Note", "changé");
    expectDbError(
        ErrReadOnly, [&] { rs->setValue("P_Name", "Zoé"); }, "joined column");
    rs->update();
    EXPECT_EQ(rs->text("V_Note"), "changé");
    EXPECT_EQ(rs->text("P_Name"), "Alice");
    EXPECT_EQ(scalar("SELECT V_Note FROM Visits WHERE V_Person = 1").toString(), "changé");
    EXPECT_EQ(scalar("SELECT P_Name FROM People WHERE P_Id = 1").toString(), "Alice");

    // A new row goes to the first table; a deletion removes the visit, never the person.
    rs->addNew();
    rs->setValue("V_Person", 2);
    rs->setValue("V_Note", "nouveau");
    rs->update();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Visits").toInt(), 4);
    rs->moveFirst();
    rs->moveNext();
    EXPECT_EQ(rs->text("P_Name"), QStringLiteral("Chloé"));
    rs->remove();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Visits WHERE V_Person = 3").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM People").toInt(), 6);
    // The row without a match reads Null for the joined columns.
    rs->moveFirst();
    ASSERT_TRUE(rs->findFirst("V_Person = 99"));
    EXPECT_TRUE(rs->isNull("P_Name"));
}

TEST_P(LeftJoinTest, TablesNamedInFullAndQueriesThatStayReadOnly)
{
    auto named = database->openRecordset(
        QStringLiteral("SELECT Visits.*, People.* FROM Visits LEFT OUTER JOIN People ON People.P_Id = "
                       "Visits.V_Person WHERE V_Note <> 'x' ORDER BY V_Id"),
        {}, OpenMode::ReadWrite);
    EXPECT_TRUE(named->updatable());
    EXPECT_EQ(named->fieldCount(), 9);
    EXPECT_FALSE(named->fieldUpdatable(named->fieldIndex("P_City")));

    const char *readOnly[] = {
        // Columns not named by their table: which table they come from is not known.
        "SELECT * FROM Visits V LEFT JOIN People P ON P.P_Id = V.V_Person",
        "SELECT V.*, P_Name FROM Visits V LEFT JOIN People P ON P.P_Id = V.V_Person",
        // Other joins, a second join, grouping.
        "SELECT V.*, P.* FROM Visits V INNER JOIN People P ON P.P_Id = V.V_Person",
        "SELECT V.*, P.*, Q.* FROM Visits V LEFT JOIN People P ON P.P_Id = V.V_Person LEFT JOIN People Q ON "
        "Q.P_Id = V.V_Person",
        "SELECT V.V_Person, COUNT(*) AS N FROM Visits V LEFT JOIN People P ON P.P_Id = V.V_Person GROUP BY "
        "V.V_Person",
    };
    for (const char *sql : readOnly) {
        auto rs = database->openRecordset(QString::fromLatin1(sql), {}, OpenMode::ReadWrite);
        EXPECT_FALSE(rs->updatable()) << sql;
    }
    // Read-only asked: read-only given.
    auto ro = database->openRecordset(
        QStringLiteral("SELECT V.*, P.* FROM Visits V LEFT JOIN People P ON P.P_Id = V.V_Person"), {},
        OpenMode::ReadOnly);
    EXPECT_FALSE(ro->updatable());
}

INSTANTIATE_ENGINES(LeftJoinTest);

// The count of a query not read to its end, by the engine, matches its rows: a join on the
// other table's key counts the first table, one on another column counts the joined rows.
TEST_P(LeftJoinTest, CountsTheRowsWithoutReadingThem)
{
    for (int i = 0; i < 100; ++i)
        database->execute(QStringLiteral("INSERT INTO Visits (V_Person, V_Note) VALUES (?, ?)"),
                          {i % 7, i % 2 ? QStringLiteral("Lyon") : QStringLiteral("x")});
    const QString base = QStringLiteral("SELECT V.*, P.P_Name FROM Visits V LEFT JOIN People P ON ");
    for (const QString &sql :
         QStringList{base + QStringLiteral("P.P_Id = V.V_Person ORDER BY V.V_Id"),
                     base + QStringLiteral("V.V_Person = P.P_Id WHERE V.V_Note = 'x' ORDER BY V.V_Id"),
                     base + QStringLiteral("P.P_City = V.V_Note ORDER BY V.V_Id"),
                     base + QStringLiteral("P.P_Id = V.V_Person AND P.P_City = 'Lyon' ORDER BY V.V_Id")}) {
        auto counted = database->openRecordset(sql, {}, OpenMode::ReadOnly);
        const int count = counted->countRecords();
        auto read = database->openRecordset(sql, {}, OpenMode::ReadOnly);
        EXPECT_EQ(count, read->recordCount()) << sql.toStdString();
        EXPECT_EQ(counted->recordCount(), count) << sql.toStdString();
    }
}

// A find over a left join: on the other table's key the engine finds the row without the rows
// before it being read; a join that may repeat a row is searched row by row. Either way the
// row found and its neighbours are those of the list's order.
TEST_P(LeftJoinTest, FindsARowFarDownTheJoinedList)
{
    {
        Transaction t(*database);
        for (int i = 0; i < 1000; ++i)
            database->execute(QStringLiteral("INSERT INTO Visits (V_Person, V_Note) VALUES (?, ?)"),
                              {i % 7, i % 2 ? QStringLiteral("Lyon") : QStringLiteral("Paris")});
        t.commit();
    }
    const int last = scalar("SELECT MAX(V_Id) FROM Visits").toInt();
    // The last row of a descending list: a search row by row reads every row to reach it.
    const int target = scalar("SELECT MIN(V_Id) FROM Visits").toInt();
    const struct {
        const char *sql;
        bool byTheEngine;
    } cases[] = {
        {"SELECT V.*, P.P_Name FROM Visits V LEFT JOIN People P ON P.P_Id = V.V_Person "
         "WHERE V.V_Note <> 'x' ORDER BY V.V_Id DESC",
         true},
        {"SELECT Visits.*, People.P_Name FROM Visits LEFT JOIN People ON Visits.V_Person = People.P_Id "
         "ORDER BY Visits.V_Id DESC",
         true},
        // A condition on the joined table, its column unqualified: the rows before are counted
        // with the join.
        {"SELECT V.*, P.P_Name FROM Visits V LEFT JOIN People P ON P.P_Id = V.V_Person "
         "WHERE P_Name IS NOT NULL ORDER BY V.V_Id DESC",
         true},
        // The join's column is no key of People: a visit may come twice, the rows are searched.
        {"SELECT V.*, P.P_Name FROM Visits V LEFT JOIN People P ON P.P_City = V.V_Note ORDER BY V.V_Id DESC",
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        auto rs = database->openRecordset(QString::fromLatin1(c.sql));
        auto all = database->openRecordset(QString::fromLatin1(c.sql), {}, OpenMode::ReadOnly);
        int expected = -1;
        QString name;
        for (int i = 0; !all->eof() && expected < 0; all->moveNext(), ++i) {
            if (all->toInt("V_Id") == target) {
                expected = i;
                name = all->text("P_Name");
            }
        }
        ASSERT_GE(expected, 0);
        ASSERT_TRUE(rs->findFirst(QStringLiteral("V_Id = ?"), {target}));
        EXPECT_EQ(rs->toInt("V_Id"), target);
        EXPECT_EQ(rs->text("P_Name"), name);
        EXPECT_EQ(rs->absolutePosition(), expected);
        if (c.byTheEngine) {
            EXPECT_FALSE(rs->allRead()) << "found without reading every row";
        }
        rs->moveNext();
        EXPECT_TRUE(rs->eof());
        rs->movePrevious();
        rs->movePrevious();
        EXPECT_GT(rs->toInt("V_Id"), target);
        EXPECT_FALSE(rs->findFirst(QStringLiteral("V_Id = ?"), {last + 1}));
        EXPECT_EQ(rs->countRecords(), all->recordCount());
    }
}
