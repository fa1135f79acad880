// SQLite files shared by several connections: a lock that cannot be had within the lock
// timeout is ErrLocked with the layer's French text and leaves nothing written; one that is
// released while a connection waits is had, and what waited runs once.
#include "dbfixture.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <future>
#include <sqlite3.h>
#include <thread>

using namespace db;

namespace {

const QString kLocked = QStringLiteral(
    "La base de données est verrouillée par un autre poste. Réessayez dans quelques instants.");

class LockTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = tmp.path();
        auto made = Database::create(folder, file);
        TableDef seq;
        seq.name = QStringLiteral("TSEQ");
        seq.columns = {{QStringLiteral("SEQ_Name"), FieldType::Text, 10, true, {}},
                       {QStringLiteral("SEQ_Value"), FieldType::Long, 0, false, {}}};
        seq.primaryKey = {QStringLiteral("SEQ_Name")};
        made->tableDefs().createTable(seq);
        TableDef rows;
        rows.name = QStringLiteral("Rows");
        rows.columns = {{QStringLiteral("R_Id"), FieldType::Long, 0, true, {}}};
        rows.primaryKey = {QStringLiteral("R_Id")};
        made->tableDefs().createTable(rows);
        made->execute(QStringLiteral("INSERT INTO TSEQ (SEQ_Name, SEQ_Value) VALUES ('FAC', 0)"));
        Transaction t(*made);
        for (int i = 1; i <= 200; ++i)
            made->execute(QStringLiteral("INSERT INTO Rows (R_Id) VALUES (?)"), {i});
        t.commit();
        holder = Database::open(folder, file);
        waiter = Database::open(folder, file);
        waiter->setLockTimeout(300);
    }

    qint64 next()
    {
        return waiter->incrementCounter(QStringLiteral("TSEQ"), QStringLiteral("SEQ_Value"),
                                        QStringLiteral("SEQ_Name = ?"), {QStringLiteral("FAC")});
    }
    qint64 counter() { return holder->scalar(QStringLiteral("SELECT SEQ_Value FROM TSEQ")).toLongLong(); }
    qint64 rowCount() { return holder->scalar(QStringLiteral("SELECT count(*) FROM Rows")).toLongLong(); }

    testsupport::TempDir tmp;
    QString folder;
    const QString file = QStringLiteral("locks.db");
    std::unique_ptr<Database> holder;
    std::unique_ptr<Database> waiter;
};

void expectLocked(const std::function<void()> &call, const char *what)
{
    try {
        call();
        ADD_FAILURE() << what << ": no error";
    } catch (const DbError &e) {
        EXPECT_EQ(e.number(), ErrLocked) << what << ": " << e.what();
        EXPECT_EQ(e.description(), kLocked) << what;
    }
}

} // namespace

// Another connection holds the write lock for longer than the lock timeout: every way of
// writing fails with the lock error, the waiting connection is left outside any transaction,
// and nothing of it lands; once the lock goes the same calls succeed.
TEST_F(LockTest, WriteLockHeldThroughoutGivesTheLockError)
{
    holder->beginTrans();
    const struct {
        const char *what;
        std::function<void()> call;
    } writes[] = {
        {"begin", [&] { waiter->beginTrans(); }},
        {"statement", [&] { waiter->execute(QStringLiteral("INSERT INTO Rows (R_Id) VALUES (900)")); }},
        {"counter", [&] { next(); }},
        {"record set",
         [&] {
             auto rs = waiter->openTable(QStringLiteral("Rows"));
             rs->addNew();
             rs->setValue(QStringLiteral("R_Id"), 901);
             rs->update();
         }},
    };
    for (const auto &w : writes) {
        expectLocked(w.call, w.what);
        EXPECT_EQ(waiter->transactionDepth(), 0) << w.what;
    }
    holder->rollback();
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(rowCount(), 200);

    for (const auto &w : writes) {
        EXPECT_NO_THROW(w.call()) << w.what;
        if (waiter->transactionDepth() > 0)
            waiter->commitTrans();
    }
    EXPECT_EQ(counter(), 1);
    EXPECT_EQ(rowCount(), 202);
}

// A reader inside a read transaction keeps the commit from writing the file: the commit fails
// with the lock error and the whole transaction is undone, the number included.
TEST_F(LockTest, CommitKeptOutByAReaderIsUndone)
{
    QSqlQuery reading(holder->connection());
    ASSERT_TRUE(reading.exec(QStringLiteral("BEGIN")));
    ASSERT_TRUE(reading.exec(QStringLiteral("SELECT count(*) FROM Rows")) && reading.next());
    {
        Transaction t(*waiter);
        EXPECT_EQ(next(), 1);
        waiter->execute(QStringLiteral("INSERT INTO Rows (R_Id) VALUES (900)"));
        expectLocked([&] { t.commit(); }, "commit");
    }
    EXPECT_EQ(waiter->transactionDepth(), 0);
    ASSERT_TRUE(reading.exec(QStringLiteral("COMMIT")));
    EXPECT_EQ(counter(), 0);
    EXPECT_EQ(rowCount(), 200);
    // The reader gone, the same save lands.
    Transaction t(*waiter);
    EXPECT_EQ(next(), 1);
    t.commit();
    EXPECT_EQ(counter(), 1);
}

// Another workstation holds the write lock for a moment: a connection that meets it waits and
// then runs each call once (a statement tried again after a busy file is not applied twice).
TEST_F(LockTest, LockReleasedWhileWaitingIsHad)
{
    waiter->setLockTimeout(60000);
    std::promise<void> held;
    std::thread other([&] {
        auto database = Database::open(folder, file);
        database->beginTrans();
        database->execute(QStringLiteral("INSERT INTO Rows (R_Id) VALUES (500)"));
        held.set_value();
        QThread::msleep(400);
        database->commitTrans();
    });
    held.get_future().wait();
    EXPECT_NO_THROW(waiter->execute(QStringLiteral("INSERT INTO Rows (R_Id) VALUES (501)")));
    EXPECT_EQ(next(), 1);
    other.join();
    EXPECT_EQ(rowCount(), 202);
    EXPECT_EQ(counter(), 1);
}

// Another workstation holds the file exclusively (as while it commits): a record set opened
// meanwhile gives the lock error when the lock outlasts the timeout, and waits for it and then
// reads every row when it goes sooner.
TEST_F(LockTest, ReadersWaitForAnExclusiveLock)
{
    const QString sql = QStringLiteral("SELECT R_Id FROM Rows ORDER BY R_Id");
    EXPECT_EQ(waiter->openRecordset(sql)->recordCount(), 200); // the structure is known from here on
    QSqlQuery exclusive(holder->connection());
    ASSERT_TRUE(exclusive.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    expectLocked([&] { waiter->openRecordset(sql); }, "record set");
    ASSERT_TRUE(exclusive.exec(QStringLiteral("COMMIT")));

    waiter->setLockTimeout(60000);
    std::promise<void> held;
    std::thread other([&] {
        auto database = Database::open(folder, file);
        QSqlQuery(database->connection()).exec(QStringLiteral("BEGIN EXCLUSIVE"));
        held.set_value();
        QThread::msleep(300);
        QSqlQuery(database->connection()).exec(QStringLiteral("COMMIT"));
    });
    held.get_future().wait();
    std::unique_ptr<Recordset> rs;
    EXPECT_NO_THROW(rs = waiter->openRecordset(sql));
    other.join();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->recordCount(), 200);
    rs->moveLast();
    EXPECT_EQ(rs->toInt(QStringLiteral("R_Id")), 200);
}

// A number taken in its own transaction sends the engine its three statements and nothing else:
// the wait for another connection's lock is set once for the connection, not per transaction.
// The lock is still waited for as long as the lock timeout says (the cases above).
TEST_F(LockTest, ATransactionSendsItsStatementsOnly)
{
    QStringList sent;
    sqlite3 *handle = *static_cast<sqlite3 *const *>(waiter->connection().driver()->handle().data());
    ASSERT_NE(handle, nullptr);
    next(); // the statement prepared and kept
    sqlite3_trace_v2(
        handle, SQLITE_TRACE_STMT,
        [](unsigned, void *list, void *stmt, void *) {
            char *text = sqlite3_expanded_sql(static_cast<sqlite3_stmt *>(stmt));
            static_cast<QStringList *>(list)->append(QString::fromUtf8(text).simplified());
            sqlite3_free(text);
            return 0;
        },
        &sent);
    EXPECT_EQ(next(), 2);
    {
        Transaction t(*waiter);
        waiter->execute(QStringLiteral("INSERT INTO Rows (R_Id) VALUES (?)"), {1000});
        t.commit();
    }
    sqlite3_trace_v2(handle, 0, nullptr, nullptr);
    ASSERT_EQ(sent.size(), 6) << sent.join(" | ").toStdString();
    for (int i : {0, 3})
        EXPECT_TRUE(sent.at(i).startsWith("BEGIN", Qt::CaseInsensitive)) << sent.at(i).toStdString();
    for (int i : {2, 5})
        EXPECT_TRUE(sent.at(i).startsWith("COMMIT", Qt::CaseInsensitive)) << sent.at(i).toStdString();
    EXPECT_TRUE(sent.at(1).contains("TSEQ")) << sent.at(1).toStdString();
    EXPECT_TRUE(sent.at(4).startsWith("INSERT INTO Rows")) << sent.at(4).toStdString();
    EXPECT_EQ(rowCount(), 201);
}
