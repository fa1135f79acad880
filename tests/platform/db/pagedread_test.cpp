#include "dbfixture.h"

#include "db/listopen.h"
#include "db/sqlscan_p.h"

#include <QCoreApplication>
#include <algorithm>
#include <vector>

using namespace db;

// Dynasets over many more rows than their first read: the rows the engine has not given yet are
// read as they are needed (on PostgreSQL a page at a time from a cursor of the server), and
// every move, find, bookmark, edit and requery gives what reading them all would give.
class PagedReadTest : public EngineTest
{
protected:
    static constexpr int First = 100;
    static constexpr int Last = 1299;

    void SetUp() override
    {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        makePeople();
        Transaction t(*database);
        for (int id = First; id <= Last; ++id) {
            const QVariant city = id % 3 == 0 ? QVariant() : QVariant(id % 3 == 1 ? "Lyon" : "Paris");
            database->execute(
                QStringLiteral("INSERT INTO People (P_Id, P_Name, P_City, P_Score) "
                               "VALUES (?, ?, ?, ?)"),
                {id, QStringLiteral("n%1").arg(id % 400, 3, 10, QLatin1Char('0')), city, id % 7});
        }
        t.commit();
    }

    // The ids of the generated rows (and of the six first ones) that `keep` takes.
    static std::vector<int> ids(const std::function<bool(int)> &keep)
    {
        std::vector<int> out;
        for (int id = 1; id <= Last; ++id) {
            if ((id <= 6 || id >= First) && keep(id))
                out.push_back(id);
        }
        return out;
    }

    // A query and the ids it gives, in order.
    struct Query {
        const char *what;
        QString sql;
        QVariantList params;
        std::vector<int> expected;
    };

    // PostgreSQL: the cursors this connection holds open.
    int openCursors()
    {
        return database->scalar(QStringLiteral("SELECT COUNT(*) FROM pg_cursors WHERE name LIKE 'vsk_c%'"))
            .toInt();
    }

    // PostgreSQL: what another connection sees this one doing ("idle", "idle in transaction").
    QString stateSeenByOthers()
    {
        const int pid = database->scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
        return openAgain()
            ->scalar(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = ?"), {pid})
            .toString();
    }
};

TEST_P(PagedReadTest, MovesFindsAndBookmarksGiveTheWholeReadsRows)
{
    const std::vector<int> all = ids([](int) { return true; });
    // By name then id: the generated names repeat every 400 ids.
    std::vector<int> lyon = ids([](int id) { return id >= First && id % 3 == 1; });
    std::stable_sort(lyon.begin(), lyon.end(), [](int a, int b) { return a % 400 < b % 400; });
    lyon.insert(lyon.begin(), {3, 5}); // Chloé, Eve: before the generated names
    std::vector<int> fromTop = ids([](int id) { return id >= 50; });
    std::reverse(fromTop.begin(), fromTop.end());
    const Query cases[] = {
        {"every row in key order", QStringLiteral("SELECT * FROM People ORDER BY P_Id"), {}, all},
        {"a parameter, backwards",
         QStringLiteral("SELECT P_Id, P_Name FROM People WHERE P_Id >= ? ORDER BY P_Id DESC"),
         {50},
         fromTop},
        {"a text parameter, ordered by a name",
         QStringLiteral("SELECT * FROM People WHERE P_City = ? ORDER BY P_Name, P_Id"),
         {QStringLiteral("Lyon")},
         lyon},
        {"a question mark in a text is no parameter",
         QStringLiteral("SELECT P_Id FROM People WHERE P_Name <> 'it''s a?' AND P_Id > ? ORDER BY P_Id"),
         {3},
         ids([](int id) { return id > 3; })},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<int> &e = c.expected;
        const int n = int(e.size());
        ASSERT_GT(n, 400);
        auto rs = database->openRecordset(c.sql, c.params);
        if (isPg()) {
            EXPECT_EQ(openCursors(), 1) << "read a page at a time";
        }
        EXPECT_EQ(rs->countRecords(), n);
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), e.front());

        // Far down, back one, on a few, back to a bookmark.
        rs->setAbsolutePosition(n - 40);
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), e.at(size_t(n) - 40));
        const Bookmark mark = rs->bookmark();
        rs->movePrevious();
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), e.at(size_t(n) - 41));
        rs->setAbsolutePosition(300);
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), e.at(300));
        rs->setBookmark(mark);
        EXPECT_EQ(rs->absolutePosition(), n - 40);

        // Find from the middle, both ways, then the ends.
        rs->setAbsolutePosition(n / 2);
        const int target = e.at(size_t(n) / 2 + 100);
        ASSERT_TRUE(rs->findNext(QStringLiteral("P_Id = ?"), {target}));
        EXPECT_EQ(rs->absolutePosition(), n / 2 + 100);
        ASSERT_TRUE(rs->findPrevious(QStringLiteral("P_Id = ?"), {e.at(10)}));
        EXPECT_EQ(rs->absolutePosition(), 10);
        EXPECT_FALSE(rs->findPrevious(QStringLiteral("P_Id = ?"), {target}));
        ASSERT_TRUE(rs->findFirst(QStringLiteral("P_Id = ?"), {target}));
        rs->moveNext();
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), e.at(size_t(n) / 2 + 101));
        rs->moveLast();
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), e.back());
        EXPECT_EQ(rs->recordCount(), n);
        rs->moveFirst();
        EXPECT_EQ(idsToEnd(*rs, QStringLiteral("P_Id")), QList<int>(e.begin(), e.end()));
        if (isPg()) {
            EXPECT_EQ(openCursors(), 0) << "closed once read to the end";
            EXPECT_EQ(stateSeenByOthers(), QStringLiteral("idle"));
        }
        // Let go before its end, it leaves nothing open either.
        auto unread = database->openRecordset(c.sql, c.params);
        unread->moveNext();
        unread.reset();
        if (isPg()) {
            EXPECT_EQ(openCursors(), 0) << "closed when let go";
            EXPECT_EQ(stateSeenByOthers(), QStringLiteral("idle"));
        }
    }
}

// A write on the connection lets nothing hang on the reading: the rows not read yet are read
// first, the write is committed at once (others see it), and the record set goes on as before.
TEST_P(PagedReadTest, WritesWhileRowsAreUnreadAreCommittedAndTheRowsStay)
{
    const std::vector<int> all = ids([](int) { return true; });
    const int n = int(all.size());
    auto rs = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    auto other = database->openRecordset(
        QStringLiteral("SELECT P_Id FROM People WHERE P_Id >= ? ORDER BY P_Id"), {First});
    if (isPg()) {
        EXPECT_EQ(openCursors(), 2);
        EXPECT_EQ(stateSeenByOthers(), QStringLiteral("idle in transaction"));
    }

    // An edit on a later page.
    rs->setAbsolutePosition(900);
    const int edited = all.at(900);
    rs->edit();
    rs->setValue(QStringLiteral("P_Name"), QStringLiteral("edited"));
    rs->update();
    EXPECT_EQ(
        openAgain()->scalar(QStringLiteral("SELECT P_Name FROM People WHERE P_Id = ?"), {edited}).toString(),
        QStringLiteral("edited"));
    if (isPg()) {
        EXPECT_EQ(openCursors(), 0);
        EXPECT_EQ(stateSeenByOthers(), QStringLiteral("idle"));
    }
    EXPECT_EQ(rs->text(QStringLiteral("P_Name")), QStringLiteral("edited"));
    rs->moveNext();
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), all.at(901));
    EXPECT_EQ(other->recordCount(), Last - First + 1);

    // A statement that writes, with a dynaset opened after the edit still unread.
    auto again = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    database->execute(QStringLiteral("UPDATE People SET P_Score = 99 WHERE P_Id = ?"), {Last});
    EXPECT_EQ(
        openAgain()->scalar(QStringLiteral("SELECT P_Score FROM People WHERE P_Id = ?"), {Last}).toDouble(),
        99.0);
    again->moveLast();
    EXPECT_EQ(again->toInt(QStringLiteral("P_Id")), Last);
    EXPECT_EQ(again->recordCount(), n);

    // Refresh: the edit is read back where it stands.
    rs->requery();
    ASSERT_TRUE(rs->findFirst(QStringLiteral("P_Name = 'edited'")));
    EXPECT_EQ(rs->absolutePosition(), 900);
    EXPECT_EQ(rs->countRecords(), n);
}

// A write of the connection while a dynaset's rows are unread does not read them all first: the
// query is let go, and the rows not read yet come afterwards from the table as it then stands, in
// the list's order, each once; the rows read about a found row keep their places.
TEST_P(PagedReadTest, AReadingPausedByAWriteReadsOnFromWhereItStopped)
{
    std::vector<int> expected = ids([](int id) { return id != 500 && id != 501; });
    expected.push_back(2000);
    const auto readAll = [](Recordset &rs) {
        std::vector<int> seen;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            seen.push_back(rs.toInt(QStringLiteral("P_Id")));
        return seen;
    };
    auto rs = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    ASSERT_TRUE(rs->findFirst(QStringLiteral("P_Id = 1000")));
    const Bookmark found = rs->bookmark();
    {
        // Two rows gone and one changed among the places not read, one added after every row.
        Transaction t(*database);
        database->execute(QStringLiteral("DELETE FROM People WHERE P_Id IN (500, 501)"));
        database->execute(QStringLiteral("UPDATE People SET P_Name = 'changed' WHERE P_Id = 600"));
        database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (2000, 'added')"));
        t.commit();
    }
    EXPECT_FALSE(rs->allRead()) << "the write did not read the list to its end";
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), 1000);
    EXPECT_EQ(readAll(*rs), expected);
    EXPECT_EQ(rs->recordCount(), int(expected.size()));
    rs->setBookmark(found);
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), 1000);
    ASSERT_TRUE(rs->findFirst(QStringLiteral("P_Id = 600")));
    EXPECT_EQ(rs->text(QStringLiteral("P_Name")), QStringLiteral("changed"));

    // A write undone: the rows read on are those the rollback left, whatever was read before it.
    auto later = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    {
        Transaction t(*database);
        database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (3000, 'undone')"));
    }
    EXPECT_FALSE(later->allRead());
    EXPECT_EQ(readAll(*later), expected);
    // Read on inside a transaction of its own connection: the rows it wrote come along.
    auto inside = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    {
        Transaction t(*database);
        database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (3001, 'inside')"));
        std::vector<int> withIt = expected;
        withIt.push_back(3001);
        EXPECT_EQ(readAll(*inside), withIt);
    }
    EXPECT_EQ(readAll(*inside).back(), 3001) << "read before the rollback, as it stood then";
}

// A statement that fails while rows are still unread leaves the reading as it was.
TEST_P(PagedReadTest, AFailedStatementLeavesTheRowsReadable)
{
    auto rs = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    auto table = database->openTable(QStringLiteral("People"));
    const struct {
        const char *what;
        std::function<void()> call;
    } failures[] = {
        {"a query the engine refuses",
         [&] { database->scalar(QStringLiteral("SELECT P_Nothing FROM People")); }},
        {"a query with a parameter",
         [&] { database->scalar(QStringLiteral("SELECT P_Id FROM People WHERE P_Nothing = ?"), {1}); }},
        {"a record set on no table",
         [&] { database->openRecordset(QStringLiteral("SELECT * FROM Nowhere")); }},
        {"a table-type seek on a value the key cannot hold",
         [&] { table->seek(QStringLiteral("="), {QStringLiteral("not a number")}); }},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.what);
        try {
            f.call();
        } catch (const DbError &) {
        }
        EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM People")).toInt(), Last - First + 7);
    }
    rs->setAbsolutePosition(700);
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), ids([](int) { return true; }).at(700));
    EXPECT_EQ(rs->recordCount(), Last - First + 7);
    ASSERT_TRUE(table->seek(QStringLiteral("="), {First}));
}

// Kept statements run while a dynaset's cursor holds the connection's reading transaction, and
// those of a caller's transaction: each goes under a savepoint of its own (on PostgreSQL sent
// with it and its release), so a failure between them leaves the rows, the reads after it and
// the transaction's other writes as they were, and nothing stays open once the reading ends.
TEST_P(PagedReadTest, KeptStatementsBetweenFailuresGiveTheirRows)
{
    auto rs = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    auto table = database->openTable(QStringLiteral("People"));
    const auto name = [&](int id) {
        return database->scalar(QStringLiteral("SELECT P_Name FROM People WHERE P_Id = ?"), {id}).toString();
    };
    const struct {
        const char *what;
        std::function<void()> call;
    } failures[] = {
        {"a kept read the engine refuses as it is prepared",
         [&] {
             database->scalar(QStringLiteral("SELECT P_Id FROM People WHERE P_Id = ? AND P_Nothing = 1"),
                              {1});
         }},
        {"a kept read failing as it runs (SQLite gives Null)",
         [&] {
             database->scalar(QStringLiteral("SELECT 1 / (P_Id - ?) FROM People WHERE P_Id = ?"),
                              {First, First});
         }},
        {"a seek on a value the key cannot hold",
         [&] { table->seek(QStringLiteral("="), {QStringLiteral("not a number")}); }},
    };
    // The second round finds the statements kept.
    for (int round = 0; round < 2; ++round) {
        for (const auto &f : failures) {
            SCOPED_TRACE(f.what);
            EXPECT_EQ(name(First), QStringLiteral("n100"));
            ASSERT_TRUE(table->seek(QStringLiteral("="), {First + 1}));
            EXPECT_EQ(table->text(QStringLiteral("P_Name")), QStringLiteral("n101"));
            try {
                f.call();
            } catch (const DbError &) {
            }
            EXPECT_EQ(name(First + 2), QStringLiteral("n102"));
            ASSERT_TRUE(table->seek(QStringLiteral("="), {First + 3}));
            EXPECT_EQ(table->text(QStringLiteral("P_Name")), QStringLiteral("n103"));
        }
    }
    if (isPg()) {
        EXPECT_EQ(openCursors(), 1);
        EXPECT_EQ(stateSeenByOthers(), QStringLiteral("idle in transaction"));
    }
    rs->moveLast();
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), Last);
    EXPECT_EQ(rs->recordCount(), Last - First + 7);

    {
        Transaction t(*database);
        database->execute(QStringLiteral("UPDATE People SET P_Score = ? WHERE P_Id = ?"), {50, First});
        expectDbError(
            ErrDuplicateKey,
            [&] {
                database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (?, ?)"),
                                  {First, "x"});
            },
            "duplicate in the transaction");
        database->execute(QStringLiteral("UPDATE People SET P_Score = ? WHERE P_Id = ?"), {51, First + 1});
        t.commit();
    }
    EXPECT_EQ(openAgain()
                  ->scalar(QStringLiteral("SELECT SUM(P_Score) FROM People WHERE P_Id IN (?, ?)"),
                           {First, First + 1})
                  .toInt(),
              101);
    if (isPg()) {
        EXPECT_EQ(openCursors(), 0);
        EXPECT_EQ(stateSeenByOthers(), QStringLiteral("idle"));
    }
}

// A query the server fails on past its first page: the move says so, the connection goes on.
TEST_P(PagedReadTest, AQueryFailingPastItsFirstPageLeavesTheConnectionUsable)
{
    if (!isPg())
        GTEST_SKIP() << "SQLite divides by zero into Null";
    auto rs = database->openRecordset(
        QStringLiteral("SELECT P_Id, 1 / (P_Id - 700) AS q FROM People ORDER BY P_Id"));
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), 1);
    EXPECT_THROW(rs->moveLast(), DbError);
    EXPECT_EQ(openCursors(), 0);
    EXPECT_EQ(stateSeenByOthers(), QStringLiteral("idle"));
    auto next = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    next->moveLast();
    EXPECT_EQ(next->toInt(QStringLiteral("P_Id")), Last);
}

// Opened inside a transaction, a dynaset keeps its rows whether the transaction is committed or
// rolled back before they are all read.
TEST_P(PagedReadTest, RowsOutliveTheTransactionTheyWereOpenedIn)
{
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback");
        database->beginTrans();
        database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (?, 'inside')"), {5000});
        auto rs = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
        auto named = database->openRecordset(QStringLiteral("SELECT P_Id FROM People ORDER BY P_Name, P_Id"));
        if (commit)
            database->commitTrans();
        else
            database->rollback();
        EXPECT_EQ(database->transactionDepth(), 0);
        rs->moveLast();
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), 5000) << "read as the transaction saw it";
        EXPECT_EQ(rs->recordCount(), int(ids([](int) { return true; }).size()) + 1);
        EXPECT_EQ(named->recordCount(), rs->recordCount());
        if (isPg()) {
            EXPECT_EQ(openCursors(), 0);
        }
        EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM People WHERE P_Id = 5000")).toInt(),
                  commit ? 1 : 0);
        database->execute(QStringLiteral("DELETE FROM People WHERE P_Id = 5000"));
    }
}

// Another workstation's row: the dynaset shows the rows of its query as it ran (the server's
// cursor reads one state of the tables, SQLite's reader is done before the other may write),
// its own connection's other statements see the row at once, and a requery shows it.
TEST_P(PagedReadTest, AnotherConnectionsRowComesWithTheRequery)
{
    const int n = int(ids([](int) { return true; }).size());
    auto rs = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    rs->setAbsolutePosition(200);
    if (!isPg()) {
        // SQLite: the reader holds the file's read lock until the rest is read in the background.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    auto other = openAgain();
    other->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (?, 'theirs')"), {Last + 1});
    EXPECT_EQ(
        database->scalar(QStringLiteral("SELECT COUNT(*) FROM People WHERE P_Id = ?"), {Last + 1}).toInt(),
        1);
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), ids([](int) { return true; }).at(200));
    rs->moveLast();
    EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), Last);
    EXPECT_EQ(rs->recordCount(), n);
    EXPECT_FALSE(rs->findFirst(QStringLiteral("P_Name = 'theirs'")));
    rs->requery();
    EXPECT_EQ(rs->countRecords(), n + 1);
    ASSERT_TRUE(rs->findFirst(QStringLiteral("P_Name = 'theirs'")));
    EXPECT_EQ(rs->absolutePosition(), n);
}

// A list's record set whose first reading takes only the rows its screen needs: the rows after
// them are read on as the record set moves (a page at a time on PostgreSQL), from a key as well,
// and an edit beyond them, a requery and the count give what the usual reading gives.
TEST_P(PagedReadTest, AListsFirstReadingTakesItsScreenAndReadsOnAsUsual)
{
    const std::vector<int> all = ids([](int) { return true; });
    const int n = int(all.size());
    const QString sql = QStringLiteral("SELECT * FROM People ORDER BY P_Id");
    for (const int first : {1, 2, 24, 2000}) {
        SCOPED_TRACE(first);
        auto rs = openList(*database, sql, {}, OpenMode::ReadWrite, first);
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), all.front());
        // Through the end of the first reading, one row at a time, then far beyond it.
        for (int i = 1; i <= 30; ++i) {
            rs->moveNext();
            ASSERT_EQ(rs->toInt(QStringLiteral("P_Id")), all.at(size_t(i)));
        }
        rs->setAbsolutePosition(700);
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), all.at(700));
        rs->edit();
        rs->setValue(QStringLiteral("P_Name"), QStringLiteral("edited"));
        rs->update();
        rs->moveNext();
        EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), all.at(701));
        EXPECT_EQ(rs->countRecords(), n);
        rs->requery();
        EXPECT_EQ(idsToEnd(*rs, QStringLiteral("P_Id")), QList<int>(all.begin(), all.end()));
        ASSERT_TRUE(rs->findFirst(QStringLiteral("P_Name = 'edited'")));
        EXPECT_EQ(rs->absolutePosition(), 700);
        database->execute(QStringLiteral("UPDATE People SET P_Name = 'n' WHERE P_Id = ?"), {all.at(700)});

        // From a key: the screen read from it, the rows before counted later.
        bool started = false;
        auto at =
            openListAt(*database, sql, {}, OpenMode::ReadOnly, QStringLiteral("P_Id"), 700, &started, first);
        ASSERT_TRUE(started);
        EXPECT_EQ(at->toInt(QStringLiteral("P_Id")), 700);
        for (int id = 701; id <= 740; ++id) {
            at->moveNext();
            ASSERT_EQ(at->toInt(QStringLiteral("P_Id")), id);
        }
        EXPECT_EQ(at->countBefore(), 606);
        at->moveFirst();
        EXPECT_EQ(idsToEnd(*at, QStringLiteral("P_Id")), QList<int>(all.begin(), all.end()));
        if (isPg()) {
            rs.reset();
            at.reset();
            EXPECT_EQ(openCursors(), 0);
        }
    }
}

// A list opened outside a transaction: on PostgreSQL the reading transaction, its cursor and the
// first page go to the server together. Whatever the query's text ends with, the rows are those
// of the query; a query failing on its first rows says so and leaves nothing open; a statement no
// cursor takes is read whole as before.
TEST_P(PagedReadTest, AListOpenedOutsideATransactionReadsItsFirstPageWithItsCursor)
{
    const std::vector<int> all = ids([](int) { return true; });
    const std::vector<int> paris = ids([](int id) { return id >= First && id % 3 == 2; });
    const Query cases[] = {
        {"a plain query", QStringLiteral("SELECT * FROM People ORDER BY P_Id"), {}, all},
        {"a semicolon at its end", QStringLiteral("SELECT * FROM People ORDER BY P_Id;"), {}, all},
        {"a comment at its end", QStringLiteral("SELECT * FROM People ORDER BY P_Id -- every one"), {}, all},
        {"a parameter", QStringLiteral("SELECT * FROM People WHERE P_City = ? AND P_Id >= ? ORDER BY P_Id"),
         {QStringLiteral("Paris"), First}, paris},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        for (const int first : {0, 10}) {
            auto rs = openList(*database, c.sql, c.params, OpenMode::ReadOnly, first);
            EXPECT_EQ(rs->toInt(QStringLiteral("P_Id")), c.expected.front());
            if (isPg()) {
                EXPECT_EQ(openCursors(), 1);
                EXPECT_EQ(stateSeenByOthers(), QStringLiteral("idle in transaction"));
            }
            EXPECT_EQ(idsToEnd(*rs, QStringLiteral("P_Id")), QList<int>(c.expected.begin(), c.expected.end()));
        }
    }
    if (!isPg())
        return;
    EXPECT_EQ(openCursors(), 0);
    EXPECT_EQ(stateSeenByOthers(), QStringLiteral("idle"));
    // Failing on its first row: the error, no cursor, no transaction left.
    EXPECT_THROW(openList(*database, QStringLiteral("SELECT P_Id, 1 / (P_Id - 1) AS q FROM People ORDER BY P_Id"), {},
                          OpenMode::ReadOnly, 10),
                 DbError);
    EXPECT_EQ(openCursors(), 0);
    EXPECT_EQ(stateSeenByOthers(), QStringLiteral("idle"));
    // No cursor takes it: read whole.
    auto shown = openList(*database, QStringLiteral("SHOW client_encoding"), {}, OpenMode::ReadOnly, 10);
    EXPECT_EQ(shown->value(0), database->scalar(QStringLiteral("SHOW client_encoding")));
    EXPECT_EQ(openCursors(), 0);
}

INSTANTIATE_ENGINES(PagedReadTest);

TEST(StatementText, ParametersWrittenOutsideTextsOnly)
{
    const struct {
        const char *sql;
        const char *written;
        int count;
    } cases[] = {
        {"SELECT 1", "SELECT 1", 0},
        {"SELECT a FROM t WHERE a = ? AND b > ?", "SELECT a FROM t WHERE a = $0 AND b > $1", 2},
        {"SELECT '?', \"q?\" FROM t WHERE x = ? -- ?\n", "SELECT '?', \"q?\" FROM t WHERE x = $0 -- ?\n", 1},
        {"SELECT 'it''s ?' /* ? */ , ?", "SELECT 'it''s ?' /* ? */ , $0", 1},
    };
    for (const auto &c : cases) {
        int count = -1;
        const QString out = detail::withParamsWritten(
            QString::fromUtf8(c.sql), [](int i) { return QStringLiteral("$%1").arg(i); }, &count);
        EXPECT_EQ(out, QString::fromUtf8(c.written)) << c.sql;
        EXPECT_EQ(count, c.count) << c.sql;
    }
}

TEST(StatementText, WhatOnlyReads)
{
    const struct {
        const char *sql;
        bool reads;
    } cases[] = {
        {"SELECT * FROM t", true},
        {"  select a from t where b = 'FOR UPDATE'", true},
        {"DECLARE vsk_c1 SCROLL CURSOR FOR SELECT * FROM t", true},
        {"FETCH FORWARD 65 FROM vsk_c1", true},
        {"MOVE ABSOLUTE 3 IN vsk_c1", true},
        {"SAVEPOINT vsk_stmt", true},
        {"ROLLBACK TO SAVEPOINT vsk_stmt", true},
        {"SELECT * FROM t WHERE k = 1 FOR UPDATE", false},
        {"SELECT * FROM t FOR SHARE", false},
        {"DECLARE c CURSOR FOR SELECT * FROM t FOR NO KEY UPDATE", false},
        {"SELECT a INTO copy FROM t", false},
        {"UPDATE t SET a = 1", false},
        {"WITH x AS (DELETE FROM t RETURNING *) SELECT * FROM x", false},
        {"ROLLBACK", false},
        {"SET lock_timeout = 200", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detail::onlyReads(QString::fromUtf8(c.sql)), c.reads) << c.sql;
}
