#include "dbfixture.h"

#include "db/sqlquote.h"

#include <QProcess>
#include <algorithm>

using namespace db;

class DatabaseTest : public EngineTest
{
};

TEST_P(DatabaseTest, CreateOpenExists)
{
    const QString name =
        isPg() ? testsupport::uniqueSchemaName(QStringLiteral("fresh")) : QStringLiteral("fresh.db");
    if (isPg())
        schemas.append(name);
    EXPECT_FALSE(Database::exists(folder, name));
    expectDbError(
        ErrFileNotFound, [&] { Database::open(folder, name); }, "open missing");
    {
        auto created = Database::create(folder, name);
        EXPECT_EQ(created->engine(), GetParam());
        EXPECT_TRUE(created->isOpen());
        EXPECT_FALSE(created->version().isEmpty());
        EXPECT_TRUE(created->tableDefs().tables().isEmpty());
    }
    EXPECT_TRUE(Database::exists(folder, name));
    expectDbError(
        ErrDatabaseExists, [&] { Database::create(folder, name); }, "create twice");
    auto reopened = Database::open(folder, name, OpenMode::ReadOnly);
    EXPECT_EQ(reopened->engine(), GetParam());
    expectDbError(
        ErrReadOnly, [&] { reopened->execute(QStringLiteral("CREATE TABLE X (A INTEGER)")); }, "read-only");
    reopened->close();
    EXPECT_FALSE(reopened->isOpen());

    if (isPg()) {
        EXPECT_TRUE(Database::isServerFolder(folder));
        EXPECT_EQ(database->path(), file.toLower());
        expectDbError(
            ErrBadName, [&] { Database::open(folder, QStringLiteral("no such;schema")); }, "bad schema");
    } else {
        EXPECT_FALSE(Database::isServerFolder(folder));
        // Backslashes in a routed folder count as separators; folder + file are joined as given.
        QString windowsStyle = folder;
        windowsStyle.replace(QLatin1Char('/'), QLatin1Char('\\'));
        EXPECT_TRUE(Database::exists(windowsStyle, name));
        EXPECT_NO_THROW(Database::open(windowsStyle, name));
        EXPECT_FALSE(Database::exists(folder.chopped(1), name));
        QFile junk(tmp.file(QStringLiteral("junk.db")));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
        junk.close();
        expectDbError(
            ErrCannotOpen, [&] { Database::open(folder, QStringLiteral("junk.db")); }, "not a database");
    }
}

TEST_P(DatabaseTest, ExecuteBindsValuesAsData)
{
    makePeople();
    const QStringList hostile = {QStringLiteral("x'); DROP TABLE People; --"),
                                 QStringLiteral("what? 'quoted' \"too\""), QStringLiteral("back\\slash ? ?")};
    int id = 10;
    for (const QString &text : hostile) {
        EXPECT_EQ(
            database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (?, ?)"), {id, text}),
            1);
        EXPECT_EQ(
            database->scalar(QStringLiteral("SELECT P_Name FROM People WHERE P_Id = ?"), {id}).toString(),
            text);
        ++id;
    }
    EXPECT_TRUE(database->tableDefs().exists(QStringLiteral("People")));

    // Typed parameters meet the stored values of their column on either engine.
    struct Case {
        const char *where;
        QVariant param;
        int count;
    } cases[] = {
        {"P_Active = ?", true, 4},
        {"P_Active = ?", false, 2},
        {"P_Born = ?", QDate(1980, 1, 2), 1},
        {"P_Born = ?", QDateTime(QDate(1990, 12, 31), QTime(10, 30)), 1},
        {"P_Born < ?", QDate(1985, 1, 1), 2},
        {"P_City = ?", QStringLiteral("PARIS"), 2},
        {"P_City = ?", QString(QLatin1String("")), 1},
        {"P_Score > ?", 5, 2},
        {"P_Name LIKE ?", QStringLiteral("%E"), 2},
    };
    for (const Case &c : cases) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM People WHERE ") + QLatin1String(c.where);
        EXPECT_EQ(database->scalar(sql, {c.param}).toInt(), c.count)
            << c.where << " " << c.param.toString().toStdString();
    }
    EXPECT_EQ(
        database->execute(QStringLiteral("UPDATE People SET P_Score = ? WHERE P_City = ?"), {1.5, "lyon"}),
        2);

    // Scalars come back typed by their column; no row is Null.
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT P_Born FROM People WHERE P_Id = 1")),
              QVariant(QDateTime(QDate(1980, 1, 2), QTime(0, 0))));
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT P_Active FROM People WHERE P_Id = 2")),
              QVariant(false));
    EXPECT_FALSE(database->scalar(QStringLiteral("SELECT P_Id FROM People WHERE P_Id = 99")).isValid());
    // The same with parameters; a null byte array binds Null.
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT P_Born FROM People WHERE P_Id = ?"), {1}),
              QVariant(QDateTime(QDate(1980, 1, 2), QTime(0, 0))));
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT P_Active FROM People WHERE P_Id = ?"), {2}),
              QVariant(false));
    EXPECT_FALSE(database->scalar(QStringLiteral("SELECT P_Id FROM People WHERE P_Id = ?"), {99}).isValid());
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM People WHERE CAST(? AS TEXT) IS NULL"),
                               {QByteArray()})
                  .toInt(),
              database->scalar(QStringLiteral("SELECT COUNT(*) FROM People")).toInt());
}

// Bound dates and times are written as the stored text "yyyy-MM-dd HH:mm:ss", whatever their
// year's digits, and read back as they were.
TEST_P(DatabaseTest, BoundDatesKeepTheirDigits)
{
    makePeople();
    const struct {
        QVariant param;
        QDateTime back;
        const char *text;
    } cases[] = {
        {QDate(2024, 2, 29), QDateTime(QDate(2024, 2, 29), QTime(0, 0)), "2024-02-29 00:00:00"},
        {QDateTime(QDate(2027, 1, 5), QTime(23, 59, 58, 999)),
         QDateTime(QDate(2027, 1, 5), QTime(23, 59, 58)), "2027-01-05 23:59:58"},
        {QDate(999, 12, 31), QDateTime(QDate(999, 12, 31), QTime(0, 0)), "0999-12-31 00:00:00"},
        {QDateTime(QDate(9999, 12, 31), QTime(7, 8, 9)), QDateTime(QDate(9999, 12, 31), QTime(7, 8, 9)),
         "9999-12-31 07:08:09"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        database->execute(QStringLiteral("UPDATE People SET P_Born = ? WHERE P_Id = 1"), {c.param});
        EXPECT_EQ(database->scalar(QStringLiteral("SELECT P_Born FROM People WHERE P_Id = 1")),
                  QVariant(c.back));
        if (!isPg()) {
            EXPECT_EQ(
                database->scalar(QStringLiteral("SELECT CAST(P_Born AS TEXT) FROM People WHERE P_Id = 1"))
                    .toString(),
                QString::fromLatin1(c.text));
        }
    }
}

TEST_P(DatabaseTest, TransactionsNestAndRollBack)
{
    makePeople();
    auto count = [&] { return database->scalar(QStringLiteral("SELECT COUNT(*) FROM People")).toInt(); };
    auto insert = [&](int id) {
        database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (?, 'T')"), {id});
    };

    database->beginTrans();
    insert(20);
    EXPECT_EQ(count(), 7);
    database->rollback();
    EXPECT_EQ(count(), 6);

    database->beginTrans();
    insert(21);
    database->beginTrans();
    EXPECT_EQ(database->transactionDepth(), 2);
    insert(22);
    database->rollback(); // the savepoint only
    EXPECT_EQ(database->transactionDepth(), 1);
    database->beginTrans();
    insert(23);
    database->commitTrans();
    database->commitTrans();
    EXPECT_EQ(database->transactionDepth(), 0);
    auto other = openAgain();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM People WHERE P_Id IN (21, 22, 23)")).toInt(),
              2);
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM People WHERE P_Id = 22")).toInt(), 0);

    {
        Transaction t(*database);
        insert(24);
    }
    EXPECT_EQ(database->transactionDepth(), 0);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM People WHERE P_Id = 24")).toInt(), 0);
    {
        Transaction outer(*database);
        insert(25);
        {
            Transaction inner(*database);
            insert(26);
        }
        outer.commit();
    }
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM People WHERE P_Id IN (25, 26)")).toInt(), 1);

    // A statement that fails inside a transaction leaves it usable, on both engines.
    {
        Transaction t(*database);
        insert(27);
        expectDbError(
            ErrDuplicateKey, [&] { insert(1); }, "duplicate in transaction");
        insert(28);
        t.commit();
    }
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM People WHERE P_Id IN (27, 28)")).toInt(), 2);

    expectDbError(
        ErrTransaction, [&] { database->commitTrans(); }, "commit without transaction");
    expectDbError(
        ErrTransaction, [&] { database->rollback(); }, "rollback without transaction");
}

// A work file that need not outlive a system crash: its commits stop waiting for the disk, its
// transactions still land or are undone as a whole, and it can be made durable again.
TEST_P(DatabaseTest, ADatabaseThatNeedNotBeDurableKeepsItsTransactions)
{
    makePeople();
    const bool sqlite = GetParam() == Engine::SQLite;
    const auto synchronous = [&] { return database->scalar(QStringLiteral("PRAGMA synchronous")).toInt(); };
    database->setDurable(false);
    if (sqlite) {
        EXPECT_EQ(synchronous(), 0);
    }
    database->beginTrans();
    database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (30, 'T')"));
    database->rollback();
    {
        Transaction t(*database);
        database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (31, 'T')"));
        database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (32, 'T')"));
        t.commit();
    }
    auto other = openAgain();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM People WHERE P_Id >= 30")).toInt(), 2);
    database->setDurable(true);
    if (sqlite) {
        EXPECT_EQ(synchronous(), 2);
    }
}

TEST_P(DatabaseTest, ErrorsCarryTheirNumbers)
{
    makePeople();
    auto rs = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    const struct {
        int number;
        const char *what;
        std::function<void()> call;
    } cases[] = {
        {ErrDuplicateKey, "duplicate key",
         [&] { database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (1, 'x')")); }},
        {ErrRequired, "required by the engine",
         [&] { database->execute(QStringLiteral("INSERT INTO People (P_Id) VALUES (40)")); }},
        {ErrSql, "syntax", [&] { database->execute(QStringLiteral("SELEC 1")); }},
        {ErrSql, "unknown column in SQL",
         [&] { database->openRecordset(QStringLiteral("SELECT Nope FROM People")); }},
        {ErrItemNotFound, "unknown field", [&] { rs->value(QStringLiteral("Nope")); }},
        {ErrItemNotFound, "unknown table", [&] { database->openTable(QStringLiteral("Nope")); }},
        {ErrItemNotFound, "unknown index",
         [&] { database->openTable(QStringLiteral("People"))->setIndex(QStringLiteral("Nope")); }},
        {ErrBadName, "bad table name",
         [&] { database->openTable(QStringLiteral("People; DROP TABLE People")); }},
        {ErrBadCriterion, "bad criterion", [&] { rs->findFirst(QStringLiteral("P_Id =")); }},
        {ErrNotTableType, "seek on a dynaset", [&] { rs->seek(QStringLiteral("="), {1}); }},
        {ErrNotEditing, "update without edit", [&] { rs->update(); }},
        {ErrNotEditing, "setValue without edit", [&] { rs->setValue(QStringLiteral("P_Name"), "x"); }},
        {ErrTypeMismatch, "not a number",
         [&] {
             rs->edit();
             rs->setValue(QStringLiteral("P_Score"), "abc");
         }},
        {ErrNoCurrentRecord, "past the end",
         [&] {
             rs->moveLast();
             rs->moveNext();
             rs->moveNext();
         }},
        {ErrNoCurrentRecord, "no row to number",
         [&] {
             database->incrementCounter(QStringLiteral("People"), QStringLiteral("P_Score"),
                                        QStringLiteral("P_Id = ?"), {99});
         }},
    };
    for (const auto &c : cases)
        expectDbError(c.number, c.call, c.what);
    try {
        database->execute(QStringLiteral("SELEC 1"));
    } catch (const DbError &e) {
        EXPECT_TRUE(e.description().contains(QLatin1String("SELEC"))) << e.what();
    }
}

TEST_P(DatabaseTest, IncrementCounterFollowsTheTransaction)
{
    TableDef t;
    t.name = QStringLiteral("TSEQ");
    t.columns = {{QStringLiteral("SEQ_Name"), FieldType::Text, 20, true, {}},
                 {QStringLiteral("SEQ_Value"), FieldType::Long, 0, false, {}}};
    t.primaryKey = {QStringLiteral("SEQ_Name")};
    database->tableDefs().createTable(t);
    database->execute(
        QStringLiteral("INSERT INTO TSEQ (SEQ_Name, SEQ_Value) VALUES ('FAC', NULL), ('AV', 10)"));
    auto next = [&](const char *name, qint64 step = 1) {
        return database->incrementCounter(QStringLiteral("TSEQ"), QStringLiteral("SEQ_Value"),
                                          QStringLiteral("SEQ_Name = ?"), {QString::fromLatin1(name)}, step);
    };
    EXPECT_EQ(next("fac"), 1); // Null counts as 0; the key ignores case
    EXPECT_EQ(next("FAC"), 2);
    EXPECT_EQ(next("AV", 5), 15);
    {
        Transaction tr(*database);
        EXPECT_EQ(next("FAC"), 3);
    }
    EXPECT_EQ(next("FAC"), 3);
    EXPECT_EQ(database->transactionDepth(), 0);
}

// Several processes take numbers from one counter row at once, each in its own transaction.
TEST_P(DatabaseTest, CounterIsExactAcrossProcesses)
{
    TableDef t;
    t.name = QStringLiteral("TSEQ");
    t.columns = {{QStringLiteral("SEQ_Name"), FieldType::Text, 20, true, {}},
                 {QStringLiteral("SEQ_Value"), FieldType::Long, 0, false, 0}};
    t.primaryKey = {QStringLiteral("SEQ_Name")};
    database->tableDefs().createTable(t);
    database->execute(QStringLiteral("INSERT INTO TSEQ (SEQ_Name) VALUES ('FAC')"));

    constexpr int Workers = 6, Each = 50;
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int i = 0; i < Workers; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProgram(QStringLiteral(DB_COUNTER_WORKER));
        p->setArguments({folder, file, QString::number(Each)});
        p->start();
        workers.push_back(std::move(p));
    }
    QList<qint64> numbers;
    for (auto &p : workers) {
        ASSERT_TRUE(p->waitForFinished(120000)) << "worker did not finish";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        const QStringList lines =
            QString::fromLatin1(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(lines.size(), Each);
        for (const QString &line : lines)
            numbers.append(line.toLongLong());
    }
    std::sort(numbers.begin(), numbers.end());
    QList<qint64> expected;
    for (int i = 1; i <= Workers * Each; ++i)
        expected.append(i);
    EXPECT_EQ(numbers, expected);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT SEQ_Value FROM TSEQ")).toLongLong(), Workers * Each);
}

TEST_P(DatabaseTest, AttachedDatabaseSharesTheTransaction)
{
    makePeople();
    auto other = createOther(QStringLiteral("other"));
    TableDef t;
    t.name = QStringLiteral("Towns");
    t.columns = {{QStringLiteral("T_City"), FieldType::Text, 30, true, {}},
                 {QStringLiteral("T_Zip"), FieldType::Text, 5, false, {}}};
    t.primaryKey = {QStringLiteral("T_City")};
    other->tableDefs().createTable(t);
    other->execute(
        QStringLiteral("INSERT INTO Towns (T_City, T_Zip) VALUES ('LYON', '69000'), ('Paris', '75000')"));
    other->close();
    other =
        isPg() ? Database::open(folder, schemas.last()) : Database::open(folder, QStringLiteral("other.db"));

    const QString prefix = database->attach(*other, QStringLiteral("oth"));
    auto rs = database->openRecordset(
        QStringLiteral("SELECT P_Id, T_Zip FROM People JOIN %1Towns ON T_City = P_City "
                       "ORDER BY P_Id")
            .arg(prefix));
    EXPECT_EQ(idsToEnd(*rs, QStringLiteral("P_Id")), (QList<int>{1, 3, 4, 5}));
    EXPECT_FALSE(rs->updatable());
    rs.reset();

    {
        Transaction tr(*database);
        database->execute(QStringLiteral("DELETE FROM People WHERE P_City = 'Lyon'"));
        database->execute(QStringLiteral("DELETE FROM %1Towns WHERE T_City = 'Lyon'").arg(prefix));
    }
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM %1Towns").arg(prefix)).toInt(), 2);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM People")).toInt(), 6);
    {
        Transaction tr(*database);
        database->execute(
            QStringLiteral("UPDATE %1Towns SET T_Zip = '69001' WHERE T_City = 'lyon'").arg(prefix));
        tr.commit();
    }
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT T_Zip FROM Towns WHERE T_City = 'LYON'")).toString(),
              QStringLiteral("69001"));
    database->detach(QStringLiteral("oth"));
}

// A level of whole statements is undone as one; a guarded level inside it keeps its guard.
TEST_P(DatabaseTest, AWholeTransactionIsUndoneAsOne)
{
    makePeople();
    auto score = [&] {
        return database->scalar(QStringLiteral("SELECT P_Score FROM People WHERE P_Id = 1")).toDouble();
    };
    const QString duplicate = QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (2, 'x')");
    {
        Transaction whole(*database, Transaction::Mode::Whole);
        database->execute(QStringLiteral("UPDATE People SET P_Score = 100 WHERE P_Id = 1"));
        expectDbError(
            ErrDuplicateKey, [&] { database->execute(duplicate); }, "duplicate in a whole level");
    }
    EXPECT_EQ(database->transactionDepth(), 0);
    EXPECT_EQ(score(), 12.5);

    {
        Transaction whole(*database, Transaction::Mode::Whole);
        {
            Transaction inner(*database);
            expectDbError(
                ErrDuplicateKey, [&] { database->execute(duplicate); }, "duplicate in a guarded level");
            database->execute(QStringLiteral("UPDATE People SET P_Score = 50 WHERE P_Id = 1"));
            inner.commit();
        }
        database->execute(QStringLiteral("UPDATE People SET P_Score = P_Score + 1 WHERE P_Id = 1"));
        whole.commit();
    }
    EXPECT_EQ(score(), 51);

    // Statements after a whole level are guarded again.
    {
        Transaction guarded(*database);
        expectDbError(
            ErrDuplicateKey, [&] { database->execute(duplicate); }, "duplicate after a whole level");
        database->execute(QStringLiteral("UPDATE People SET P_Score = 7 WHERE P_Id = 1"));
        guarded.commit();
    }
    EXPECT_EQ(score(), 7);
}

INSTANTIATE_ENGINES(DatabaseTest);

TEST(SqlQuote, QuotesAndChecksNames)
{
    const struct {
        const char *text;
        const char *quoted;
    } quotes[] = {{"", "''"}, {"abc", "'abc'"}, {"O'Neil", "'O''Neil'"}, {"''", "''''''"}, {"a?b", "'a?b'"}};
    for (const auto &q : quotes)
        EXPECT_EQ(sqlQuote(QString::fromUtf8(q.text)), QString::fromUtf8(q.quoted)) << q.text;

    for (const char *good : {"TSEQ", "AFF_Numaff", "_x1", "a"}) {
        EXPECT_TRUE(isPlainName(QString::fromLatin1(good))) << good;
        EXPECT_EQ(checkedName(QString::fromLatin1(good)), QString::fromLatin1(good));
    }
    for (const char *bad : {"", "1abc", "a b", "a;b", "a.b", "a-b", "\"a\"", "é", "a\n"}) {
        EXPECT_FALSE(isPlainName(QString::fromUtf8(bad))) << bad;
        expectDbError(
            ErrBadName, [&] { checkedName(QString::fromUtf8(bad)); }, bad);
    }
}
