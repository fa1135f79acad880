// What a connection tells of the changes to a record set's table (Recordset::writeStamp and
// writeStampFrom), and whether the record set's query run again gives the rows it holds
// (Recordset::queryGives).
#include "dbfixture.h"

using namespace db;

namespace {

class WriteStampTest : public EngineTest
{
};

// Each change made after a stamp of People's record set, and the writes of People the next
// stamp is proved to differ by (none when no count of its own writes proves it).
TEST_P(WriteStampTest, TellsWhatChangedTheTable)
{
    makePeople();
    makeOrders();
    auto rs = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    if (isPg()) {
        EXPECT_FALSE(rs->writeStamp());
        EXPECT_FALSE(writeStamp(*database));
        return;
    }
    database->execute(QStringLiteral("CREATE TABLE Keyed (K TEXT PRIMARY KEY) WITHOUT ROWID"));
    const struct {
        const char *what;
        std::function<void(Database &)> change;
        std::optional<qint64> writes;
    } cases[] = {
        {"nothing", [](Database &) {}, 0},
        {"a row of another table",
         [](Database &d) { d.execute(QStringLiteral("INSERT INTO Orders (O_Ref) VALUES ('A')")); },
         0},
        {"two rows of the table",
         [](Database &d) {
             d.execute(QStringLiteral("UPDATE People SET P_Score = 1 WHERE P_Id IN (1, 2)"));
         },
         2},
        {"another connection's commit, of another table",
         [this](Database &) {
             auto other = openAgain();
             other->execute(QStringLiteral("INSERT INTO Orders (O_Ref) VALUES ('B')"));
             other->close();
         },
         std::nullopt},
        {"a change rolled back",
         [](Database &d) {
             Transaction t(d);
             d.execute(QStringLiteral("INSERT INTO Orders (O_Ref) VALUES ('C')"));
         },
         std::nullopt},
        {"a row of a table without row ids",
         [](Database &d) { d.execute(QStringLiteral("INSERT INTO Keyed (K) VALUES ('x')")); },
         std::nullopt},
        {"the table emptied at once",
         [](Database &d) { d.execute(QStringLiteral("DELETE FROM People")); }, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<WriteStamp> before = rs->writeStamp();
        ASSERT_TRUE(before);
        c.change(*database);
        const std::optional<WriteStamp> after = rs->writeStamp();
        ASSERT_TRUE(after);
        for (qint64 n = 0; n <= 6; ++n)
            EXPECT_EQ(after->onlyWritesSince(*before, n), c.writes == n) << n;
    }
}

// A stamp of the connection taken before a record set reads, completed afterwards with the
// table's count (Recordset::writeStampFrom): given only when nothing was written on the
// connection in between, and then the stamp the record set would have taken at the start; a
// commit of another connection in between is told by the next stamp.
TEST_P(WriteStampTest, AStampTakenBeforeTheReadIsCompletedWithTheTablesCount)
{
    makePeople();
    makeOrders();
    auto rs = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    if (isPg()) {
        EXPECT_FALSE(rs->writeStampFrom(WriteStamp{}));
        return;
    }
    database->execute(QStringLiteral("CREATE TABLE Keyed (K TEXT PRIMARY KEY) WITHOUT ROWID"));
    // The table's own count is not 0, so that a count left out would show.
    database->execute(QStringLiteral("UPDATE People SET P_Score = 3 WHERE P_Id = 1"));
    const struct {
        const char *what;
        std::function<void(Database &)> between;
        bool given;
        bool nextDiffers;
    } cases[] = {
        {"nothing", [](Database &) {}, true, false},
        {"another connection's commit",
         [this](Database &) {
             auto other = openAgain();
             other->execute(QStringLiteral("INSERT INTO Orders (O_Ref) VALUES ('B')"));
             other->close();
         },
         true, true},
        {"a row of another table",
         [](Database &d) { d.execute(QStringLiteral("INSERT INTO Orders (O_Ref) VALUES ('A')")); }, false,
         false},
        {"a row of the table",
         [](Database &d) { d.execute(QStringLiteral("UPDATE People SET P_Score = 1 WHERE P_Id = 2")); },
         false, false},
        {"a change rolled back",
         [](Database &d) {
             Transaction t(d);
             d.execute(QStringLiteral("INSERT INTO Orders (O_Ref) VALUES ('C')"));
         },
         false, false},
        {"a row of a table without row ids",
         [](Database &d) { d.execute(QStringLiteral("INSERT INTO Keyed (K) VALUES ('x')")); }, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<WriteStamp> start = writeStamp(*database);
        const std::optional<WriteStamp> whole = rs->writeStamp();
        ASSERT_TRUE(start && whole);
        c.between(*database);
        const std::optional<WriteStamp> from = rs->writeStampFrom(*start);
        ASSERT_EQ(bool(from), c.given);
        if (!from)
            continue;
        EXPECT_EQ(from->others, whole->others);
        EXPECT_EQ(from->table, whole->table);
        EXPECT_EQ(from->seen, whole->seen);
        EXPECT_EQ(from->counted, whole->counted);
        EXPECT_EQ(from->era, whole->era);
        EXPECT_EQ(rs->writeStamp()->onlyWritesSince(*from, 0), !c.nextDiffers);
    }
}

TEST_P(WriteStampTest, TheQueryGivesTheRowsInTheirOrder)
{
    makePeople();
    auto rs = database->openRecordset(QStringLiteral("SELECT * FROM People WHERE P_Id <= 5 ORDER BY P_Id"));
    QList<Bookmark> rows;
    for (; !rs->eof(); rs->moveNext())
        rows.append(rs->bookmark());
    ASSERT_EQ(rows.size(), 5);
    if (isPg()) {
        EXPECT_FALSE(rs->queryGives(rows)); // cannot tell
        return;
    }
    EXPECT_TRUE(rs->queryGives(rows));
    QList<Bookmark> swapped = rows;
    swapped.swapItemsAt(1, 2);
    EXPECT_FALSE(rs->queryGives(swapped));
    EXPECT_FALSE(rs->queryGives(rows.mid(0, 4)));
    // A row the query now gives besides them, then one it no longer gives.
    database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (0, 'Zoé')"));
    EXPECT_FALSE(rs->queryGives(rows));
    database->execute(QStringLiteral("UPDATE People SET P_Id = 9 WHERE P_Id = 0"));
    EXPECT_TRUE(rs->queryGives(rows));
    database->execute(QStringLiteral("UPDATE People SET P_Id = 7 WHERE P_Id = 5"));
    EXPECT_FALSE(rs->queryGives(rows));
    // A row added through the record set is known by its bookmark, in the query's order.
    rs->addNew();
    rs->setValue(QStringLiteral("P_Id"), 0);
    rs->setValue(QStringLiteral("P_Name"), QStringLiteral("Hugo"));
    rs->update();
    QList<Bookmark> withAdded{rs->lastModified()};
    withAdded.append(rows.mid(0, 4));
    EXPECT_TRUE(rs->queryGives(withAdded));
    withAdded.move(0, 4);
    EXPECT_FALSE(rs->queryGives(withAdded));
}

INSTANTIATE_ENGINES(WriteStampTest);

} // namespace
