#include "db/sqlscan_p.h"
#include "dbfixture.h"

using namespace db;

class TableDefsTest : public EngineTest
{
};

namespace {

TableDef allTypes()
{
    TableDef t;
    t.name = QStringLiteral("AllTypes");
    t.columns = {
        {QStringLiteral("AT_Id"), FieldType::Counter, 0, true, {}},
        {QStringLiteral("AT_Text"), FieldType::Text, 40, true, QStringLiteral("abc")},
        {QStringLiteral("AT_Plain"), FieldType::Text, 10, false, {}},
        {QStringLiteral("AT_Memo"), FieldType::Memo, 0, false, QStringLiteral("long 'quoted' text")},
        {QStringLiteral("AT_Byte"), FieldType::Byte, 0, false, qlonglong(7)},
        {QStringLiteral("AT_Int"), FieldType::Integer, 0, true, qlonglong(-3)},
        {QStringLiteral("AT_Long"), FieldType::Long, 0, false, qlonglong(100000)},
        {QStringLiteral("AT_Single"), FieldType::Single, 0, false, 1.5},
        {QStringLiteral("AT_Double"), FieldType::Double, 0, false, 2.25},
        {QStringLiteral("AT_Money"), FieldType::Currency, 0, false, 19.99},
        {QStringLiteral("AT_Flag"), FieldType::Boolean, 0, true, true},
        {QStringLiteral("AT_When"), FieldType::Date, 0, false, QDateTime(QDate(2024, 1, 31), QTime(8, 30))},
    };
    t.primaryKey = {QStringLiteral("AT_Id")};
    t.indexes = {{QStringLiteral("IdxPair"), {QStringLiteral("AT_Int"), QStringLiteral("AT_Long")}, false},
                 {QStringLiteral("IdxText"), {QStringLiteral("AT_Text")}, true}};
    return t;
}

TableDef pairs()
{
    TableDef t;
    t.name = QStringLiteral("Pairs");
    t.columns = {{QStringLiteral("PA_A"), FieldType::Text, 10, true, {}},
                 {QStringLiteral("PA_B"), FieldType::Text, 10, true, {}},
                 {QStringLiteral("PA_V"), FieldType::Long, 0, false, {}}};
    t.primaryKey = {QStringLiteral("PA_A"), QStringLiteral("PA_B")};
    return t;
}

void expectSameTable(const TableDef &actual, const TableDef &expected)
{
    EXPECT_EQ(actual.name, expected.name);
    ASSERT_EQ(actual.columns.size(), expected.columns.size()) << expected.name.toStdString();
    for (int i = 0; i < expected.columns.size(); ++i) {
        const ColumnDef &a = actual.columns.at(i), &e = expected.columns.at(i);
        const std::string n = e.name.toStdString();
        EXPECT_EQ(a.name, e.name);
        EXPECT_EQ(fieldTypeName(a.type), fieldTypeName(e.type)) << n;
        EXPECT_EQ(a.size, e.size) << n;
        EXPECT_EQ(a.required, e.required) << n;
        EXPECT_EQ(a.defaultValue, e.defaultValue) << n << ": " << a.defaultValue.toString().toStdString();
        EXPECT_EQ(a.defaultValue.typeId(), e.defaultValue.typeId()) << n;
    }
    EXPECT_EQ(actual.primaryKey, expected.primaryKey);
    ASSERT_EQ(actual.indexes.size(), expected.indexes.size());
    for (int i = 0; i < expected.indexes.size(); ++i) {
        EXPECT_EQ(actual.indexes.at(i).name, expected.indexes.at(i).name);
        EXPECT_EQ(actual.indexes.at(i).columns, expected.indexes.at(i).columns);
        EXPECT_EQ(actual.indexes.at(i).unique, expected.indexes.at(i).unique);
    }
}

} // namespace

TEST_P(TableDefsTest, DefinitionsRoundTrip)
{
    TableDefs &defs = database->tableDefs();
    TableDef lower = pairs();
    lower.name = QStringLiteral("bLower");
    for (const TableDef &t : {allTypes(), pairs(), lower})
        defs.createTable(t);

    EXPECT_EQ(defs.tables(), (QStringList{"AllTypes", "bLower", "Pairs"}));
    EXPECT_TRUE(defs.exists(QStringLiteral("alltypes")));
    EXPECT_TRUE(defs.hasColumn(QStringLiteral("ALLTYPES"), QStringLiteral("at_memo")));
    EXPECT_FALSE(defs.hasColumn(QStringLiteral("AllTypes"), QStringLiteral("AT_Nope")));
    expectSameTable(defs.table(QStringLiteral("alltypes")), allTypes());
    expectSameTable(defs.table(QStringLiteral("Pairs")), pairs());

    // Read back by another connection, nothing cached.
    auto other = openAgain();
    expectSameTable(other->tableDefs().table(QStringLiteral("AllTypes")), allTypes());

    defs.addColumn(QStringLiteral("Pairs"),
                   {QStringLiteral("PA_Note"), FieldType::Text, 25, false, QStringLiteral("-")});
    defs.createIndex(QStringLiteral("Pairs"),
                     {QStringLiteral("IdxV"), {QStringLiteral("PA_V"), QStringLiteral("PA_Note")}, false});
    TableDef grown = pairs();
    grown.columns.append({QStringLiteral("PA_Note"), FieldType::Text, 25, false, QStringLiteral("-")});
    grown.indexes.append(
        {QStringLiteral("IdxV"), {QStringLiteral("PA_V"), QStringLiteral("PA_Note")}, false});
    expectSameTable(defs.table(QStringLiteral("Pairs")), grown);
    // Index names are per table: the same name on another table is another index.
    defs.createIndex(QStringLiteral("bLower"), {QStringLiteral("IdxV"), {QStringLiteral("PA_V")}, false});

    // A change made by another connection is seen after refresh.
    EXPECT_TRUE(defs.exists(QStringLiteral("bLower")));
    other->tableDefs().dropTable(QStringLiteral("blower"));
    EXPECT_TRUE(defs.exists(QStringLiteral("bLower")));
    defs.refresh();
    EXPECT_FALSE(defs.exists(QStringLiteral("bLower")));
    expectDbError(
        ErrItemNotFound, [&] { defs.table(QStringLiteral("bLower")); }, "dropped table");

    // Defaults fill what an insert leaves out.
    database->execute(QStringLiteral("INSERT INTO AllTypes (AT_Plain) VALUES ('x')"));
    auto rs = database->openTable(QStringLiteral("AllTypes"));
    EXPECT_EQ(rs->value(QStringLiteral("AT_Text")), QVariant(QStringLiteral("abc")));
    EXPECT_EQ(rs->value(QStringLiteral("AT_Flag")), QVariant(true));
    EXPECT_EQ(rs->value(QStringLiteral("AT_When")), QVariant(QDateTime(QDate(2024, 1, 31), QTime(8, 30))));
    EXPECT_EQ(rs->value(QStringLiteral("AT_Id")), QVariant(qlonglong(1)));

    const struct {
        const char *what;
        TableDef def;
    } refused[] = {
        {"counter outside the key",
         [] {
             TableDef t = pairs();
             t.name = QStringLiteral("X1");
             t.columns.append({QStringLiteral("C"), FieldType::Counter, 0, false, {}});
             return t;
         }()},
        {"bad column name",
         [] {
             TableDef t = pairs();
             t.name = QStringLiteral("X2");
             t.columns[2].name = QStringLiteral("a b");
             return t;
         }()},
        {"primary key index",
         [] {
             TableDef t = pairs();
             t.name = QStringLiteral("X3");
             t.indexes = {{QStringLiteral("PrimaryKey"), {QStringLiteral("PA_V")}, true}};
             return t;
         }()},
    };
    for (const auto &r : refused) {
        EXPECT_THROW(defs.createTable(r.def), DbError) << r.what;
        EXPECT_FALSE(defs.exists(r.def.name)) << r.what;
    }
}

TEST_P(TableDefsTest, ValuesComeBackTypedByColumn)
{
    database->tableDefs().createTable(allTypes());
    const QDateTime when(QDate(2023, 12, 24), QTime(18, 5, 9));
    const struct {
        const char *field;
        QVariant given;
        QVariant read;
    } cases[] = {
        {"AT_Text", QStringLiteral("Hello, Wörld"), QStringLiteral("Hello, Wörld")},
        {"AT_Plain", 42, QStringLiteral("42")},
        {"AT_Memo", QString(5000, QLatin1Char('m')), QString(5000, QLatin1Char('m'))},
        {"AT_Byte", 255, qlonglong(255)},
        {"AT_Int", QStringLiteral("-32768"), qlonglong(-32768)},
        {"AT_Long", 2147483647, qlonglong(2147483647)},
        {"AT_Single", 0.1, double(0.1f)},
        {"AT_Double", 1e-300, 1e-300},
        {"AT_Money", QStringLiteral("1234,56"), 1234.56},
        {"AT_Flag", false, false},
        {"AT_When", when, when},
    };
    auto rs = database->openTable(QStringLiteral("AllTypes"));
    rs->addNew();
    for (const auto &c : cases)
        rs->setValue(QString::fromLatin1(c.field), c.given);
    rs->update();
    rs->setBookmark(rs->lastModified());
    auto dyn = database->openRecordset(QStringLiteral("SELECT * FROM AllTypes"));
    for (const auto &c : cases) {
        const QString f = QString::fromLatin1(c.field);
        for (const QVariant &v : {rs->value(f), dyn->value(f),
                                  database->scalar(QStringLiteral("SELECT %1 FROM AllTypes").arg(f))}) {
            EXPECT_EQ(v, c.read) << c.field;
            EXPECT_EQ(v.typeId(), c.read.typeId()) << c.field;
        }
    }
    EXPECT_EQ(rs->toDate(QStringLiteral("AT_When")), when.date());
    EXPECT_EQ(rs->text(QStringLiteral("AT_When")), QStringLiteral("2023-12-24 18:05:09"));
    EXPECT_EQ(rs->toInt(QStringLiteral("AT_Byte")), 255);
    EXPECT_FALSE(rs->toBool(QStringLiteral("AT_Flag")));

    rs->edit();
    const struct {
        const char *field;
        QVariant value;
    } outOfRange[] = {{"AT_Byte", 256},
                      {"AT_Byte", -1},
                      {"AT_Int", 40000},
                      {"AT_Long", 3000000000LL},
                      {"AT_When", QStringLiteral("31/12/2020")},
                      {"AT_Flag", QStringLiteral("maybe")}};
    for (const auto &c : outOfRange)
        expectDbError(
            ErrTypeMismatch, [&] { rs->setValue(QString::fromLatin1(c.field), c.value); }, c.field);
    rs->cancelUpdate();
}

TEST_P(TableDefsTest, TextKeysIgnoreCase)
{
    database->tableDefs().createTable(pairs());
    database->tableDefs().addColumn(QStringLiteral("Pairs"),
                                    {QStringLiteral("PA_Code"), FieldType::Text, 10, false, {}});
    database->tableDefs().createIndex(QStringLiteral("Pairs"),
                                      {QStringLiteral("IdxCode"), {QStringLiteral("PA_Code")}, true});
    database->execute(
        QStringLiteral("INSERT INTO Pairs (PA_A, PA_B, PA_V, PA_Code) VALUES ('ABC', 'Def', 1, 'ABC')"));

    auto rs = database->openTable(QStringLiteral("Pairs"));
    EXPECT_TRUE(rs->seek(QStringLiteral("="), {QStringLiteral("abc"), QStringLiteral("DEF")}));
    EXPECT_EQ(rs->text(QStringLiteral("PA_A")), QStringLiteral("ABC"));
    rs->setIndex(QStringLiteral("IdxCode"));
    EXPECT_TRUE(rs->seek(QStringLiteral("="), {QStringLiteral("abc")}));
    expectDbError(
        ErrDuplicateKey,
        [&] {
            database->execute(
                QStringLiteral("INSERT INTO Pairs (PA_A, PA_B, PA_V) VALUES ('abc', 'def', 2)"));
        },
        "primary key in another case");
    expectDbError(
        ErrDuplicateKey,
        [&] {
            rs->addNew();
            rs->setValue(QStringLiteral("PA_A"), QStringLiteral("x"));
            rs->setValue(QStringLiteral("PA_B"), QStringLiteral("y"));
            rs->setValue(QStringLiteral("PA_Code"), QStringLiteral("abc"));
            rs->update();
        },
        "unique index in another case");
    rs->cancelUpdate();
    // Several Nulls do not collide in a unique index, on either engine.
    database->execute(QStringLiteral("INSERT INTO Pairs (PA_A, PA_B) VALUES ('n', '1'), ('n', '2')"));
    EXPECT_EQ(
        database->scalar(QStringLiteral("SELECT PA_V FROM Pairs WHERE PA_A = 'aBc' AND PA_B LIKE 'd%'")),
        QVariant(qlonglong(1)));
    EXPECT_EQ(
        database->scalar(QStringLiteral("SELECT COUNT(*) FROM Pairs WHERE PA_A IN ('abc', 'N')")).toInt(), 3);
    EXPECT_EQ(
        database->scalar(QStringLiteral("SELECT MIN(PA_Code) FROM Pairs WHERE PA_Code > 'AB'")).toString(),
        QStringLiteral("ABC"));
}

TEST_P(TableDefsTest, NullIsNotTheEmptyText)
{
    database->tableDefs().createTable(pairs());
    database->tableDefs().addColumn(QStringLiteral("Pairs"),
                                    {QStringLiteral("PA_Note"), FieldType::Memo, 0, false, {}});
    database->execute(QStringLiteral("INSERT INTO Pairs (PA_A, PA_B, PA_Note) VALUES (?, ?, ?), (?, ?, ?)"),
                      {"n", "1", QVariant(), "e", "2", QString(QLatin1String(""))});
    auto rs = database->openTable(QStringLiteral("Pairs"));
    auto dyn = database->openRecordset(QStringLiteral("SELECT PA_A, PA_Note FROM Pairs ORDER BY PA_A"));
    // "e" (empty) before "n" (Null) in both.
    for (Recordset *r : {rs.get(), dyn.get()}) {
        EXPECT_EQ(r->text(QStringLiteral("PA_A")), QStringLiteral("e"));
        EXPECT_FALSE(r->isNull(QStringLiteral("PA_Note")));
        EXPECT_EQ(r->value(QStringLiteral("PA_Note")), QVariant(QString(QLatin1String(""))));
        r->moveNext();
        EXPECT_TRUE(r->isNull(QStringLiteral("PA_Note")));
        EXPECT_FALSE(r->value(QStringLiteral("PA_Note")).isValid());
        EXPECT_EQ(r->text(QStringLiteral("PA_Note")), QString());
    }
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM Pairs WHERE PA_Note IS NULL")).toInt(),
              1);
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT COUNT(*) FROM Pairs WHERE PA_Note = ''")).toInt(), 1);

    // Written through a record set, the two stay apart too.
    rs->moveFirst();
    rs->edit();
    rs->setValue(QStringLiteral("PA_Note"), QVariant());
    rs->update();
    rs->moveNext();
    rs->edit();
    rs->setValue(QStringLiteral("PA_Note"), QString());
    rs->update();
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT PA_A FROM Pairs WHERE PA_Note IS NULL")).toString(),
              QStringLiteral("e"));
    EXPECT_EQ(database->scalar(QStringLiteral("SELECT PA_A FROM Pairs WHERE PA_Note = ''")).toString(),
              QStringLiteral("n"));
}

// Copies into an SQLite file: from SQLite, or from a PostgreSQL schema (the export use).
TEST_P(TableDefsTest, CopyTableIntoSqlite)
{
    makePeople();
    database->tableDefs().createTable(allTypes());
    database->execute(QStringLiteral("INSERT INTO AllTypes (AT_Plain, AT_Memo) VALUES ('p', NULL)"));
    testsupport::TempDir dir;
    auto target = Database::create(dir.path(), QStringLiteral("copy.db"));
    copyTable(*database, QStringLiteral("People"), *target);
    copyTable(*database, QStringLiteral("AllTypes"), *target, QStringLiteral("AllCopy"));

    const TableDef copied = target->tableDefs().table(QStringLiteral("People"));
    EXPECT_TRUE(copied.primaryKey.isEmpty());
    EXPECT_TRUE(copied.indexes.isEmpty());
    EXPECT_EQ(copied.columns.size(), 6);
    EXPECT_EQ(target->tableDefs().table(QStringLiteral("AllCopy")).column(QStringLiteral("AT_Id"))->type,
              FieldType::Long);

    auto from = database->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    auto to = target->openRecordset(QStringLiteral("SELECT * FROM People ORDER BY P_Id"));
    EXPECT_EQ(to->recordCount(), 6);
    for (; !from->eof(); from->moveNext(), to->moveNext()) {
        for (int i = 0; i < from->fieldCount(); ++i) {
            EXPECT_EQ(to->value(i), from->value(i)) << from->fieldName(i).toStdString();
            EXPECT_EQ(to->value(i).typeId(), from->value(i).typeId()) << from->fieldName(i).toStdString();
        }
    }
    auto all = target->openRecordset(QStringLiteral("SELECT * FROM AllCopy"));
    EXPECT_EQ(all->value(QStringLiteral("AT_Id")), QVariant(qlonglong(1)));
    EXPECT_TRUE(all->isNull(QStringLiteral("AT_Memo")));
    EXPECT_EQ(all->value(QStringLiteral("AT_Money")), QVariant(19.99));
    expectDbError(
        ErrSql, [&] { copyTable(*database, QStringLiteral("People"), *target); }, "target exists");
}

// A rollback forgets what was read of the structure only when the level it undoes changed the
// structure: one that only read keeps it (seen by a table another connection made since staying
// unseen until refresh), one that made or changed a table leaves nothing of it behind.
TEST_P(TableDefsTest, RollbackForgetsOnlyTheStructureItChanged)
{
    makePeople();
    TableDefs &defs = database->tableDefs();
    ASSERT_TRUE(defs.exists(QStringLiteral("People")));
    const auto peopleColumns = [&] { return defs.table(QStringLiteral("People")).columns.size(); };
    ASSERT_EQ(peopleColumns(), 6);
    auto other = openAgain();
    other->execute(QStringLiteral("CREATE TABLE PeerMade (PM_Id INTEGER PRIMARY KEY)"));

    // Only reads and row writes: the structure read before stands.
    database->beginTrans();
    EXPECT_EQ(database->readRows(QStringLiteral("SELECT P_Name FROM People")).size(), 6);
    database->execute(QStringLiteral("UPDATE People SET P_Score = 1 WHERE P_Id = ?"), {1});
    database->rollback();
    EXPECT_FALSE(defs.exists(QStringLiteral("PeerMade")));
    defs.refresh();
    EXPECT_TRUE(defs.exists(QStringLiteral("PeerMade")));

    // Each way of changing the structure in the level, the change read back inside it.
    const std::vector<std::pair<const char *, std::function<void()>>> changes = {
        {"createTable",
         [&] {
             TableDef t;
             t.name = QStringLiteral("Undone");
             t.columns = {{QStringLiteral("U_Id"), FieldType::Long, 0, true, {}}};
             t.primaryKey = {QStringLiteral("U_Id")};
             defs.createTable(t);
         }},
        {"execute CREATE", [&] { database->execute(QStringLiteral("CREATE TABLE Undone (U_Id INTEGER)")); }},
        {"addColumn",
         [&] {
             defs.addColumn(QStringLiteral("People"),
                            {QStringLiteral("P_Extra"), FieldType::Long, 0, false, {}});
         }},
    };
    for (const auto &[what, change] : changes) {
        for (const bool nested : {false, true}) {
            SCOPED_TRACE(std::string(what) + (nested ? " (nested)" : ""));
            database->beginTrans();
            if (nested)
                database->beginTrans();
            change();
            EXPECT_TRUE(defs.exists(QStringLiteral("Undone")) || peopleColumns() == 7);
            if (nested) {
                database->commitTrans(); // the inner level's change is the outer one's
                // A level that only read, rolled back, leaves the change seen.
                database->beginTrans();
                database->readRows(QStringLiteral("SELECT P_Id FROM People"));
                database->rollback();
                EXPECT_TRUE(defs.exists(QStringLiteral("Undone")) || peopleColumns() == 7);
            }
            database->rollback();
            EXPECT_FALSE(defs.exists(QStringLiteral("Undone")));
            EXPECT_EQ(peopleColumns(), 6);
            EXPECT_EQ(database->transactionDepth(), 0);
        }
    }
}

TEST(StructureStatements, ToldByTheirFirstWord)
{
    const struct {
        const char *sql;
        bool changes;
    } cases[] = {
        {"SELECT * FROM t", false},
        {"  select a from t where b = 1", false},
        {"INSERT INTO t (a) SELECT a FROM u", false},
        {"update t set a = 1", false},
        {"DELETE FROM t", false},
        {"WITH x AS (SELECT 1) SELECT * FROM x", false},
        {"SAVEPOINT vsk_stmt", false},
        {"ROLLBACK TO SAVEPOINT vsk_stmt", false},
        {"PRAGMA table_info(t)", false},
        {"SELECT a INTO copy FROM t", true},
        {"SELECT PointOrigine, INTOx FROM t", false},
        {"select a\ninto copy from t", true},
        {"CREATE TABLE t (a INTEGER)", true},
        {"create index i on t (a)", true},
        {"ALTER TABLE t ADD COLUMN b TEXT", true},
        {"DROP TABLE t", true},
        {"COMMENT ON TABLE t IS 'T'", true},
        {"(SELECT 1)", true},
        {"", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(detail::mayChangeStructure(QString::fromUtf8(c.sql)), c.changes) << c.sql;
}

INSTANTIATE_ENGINES(TableDefsTest);
