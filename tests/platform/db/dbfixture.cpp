#include "dbfixture.h"

using namespace db;

void EngineTest::SetUp()
{
    if (isPg()) {
        REQUIRE_PG();
        folder = testsupport::pgFolder();
        file = testsupport::uniqueSchemaName(QStringLiteral("db"));
        schemas.append(file);
    } else {
        folder = tmp.path();
        file = QStringLiteral("test.db");
    }
    database = Database::create(folder, file);
}

void EngineTest::TearDown()
{
    database.reset();
    for (const QString &s : schemas)
        testsupport::dropSchema(s);
}

std::unique_ptr<Database> EngineTest::createOther(const QString &stem)
{
    if (isPg()) {
        const QString schema = testsupport::uniqueSchemaName(stem);
        schemas.append(schema);
        return Database::create(folder, schema);
    }
    return Database::create(folder, stem + QStringLiteral(".db"));
}

void EngineTest::makePeople()
{
    TableDef t;
    t.name = QStringLiteral("People");
    t.columns = {
        {QStringLiteral("P_Id"), FieldType::Long, 0, true, {}},
        {QStringLiteral("P_Name"), FieldType::Text, 30, true, {}},
        {QStringLiteral("P_City"), FieldType::Text, 30, false, {}},
        {QStringLiteral("P_Born"), FieldType::Date, 0, false, {}},
        {QStringLiteral("P_Active"), FieldType::Boolean, 0, false, {}},
        {QStringLiteral("P_Score"), FieldType::Double, 0, false, {}},
    };
    t.primaryKey = {QStringLiteral("P_Id")};
    t.indexes = {{QStringLiteral("IdxCity"), {QStringLiteral("P_City")}, false}};
    database->tableDefs().createTable(t);
    const QVariant null;
    const QList<QVariantList> rows = {
        {1, "Alice", "Paris", QDate(1980, 1, 2), true, 12.5},
        {2, "bob", null, QDateTime(QDate(1975, 6, 30), QTime(0, 0)), false, 7},
        {3, QStringLiteral("Chloé"), "Lyon", QDateTime(QDate(1990, 12, 31), QTime(10, 30)), true, null},
        {4, "david", "paris", null, true, 3.25},
        {5, "Eve", "Lyon", QDate(2001, 2, 3), false, 0},
        {6, "O'Neil", "", QDate(1999, 9, 9), true, -1},
    };
    Transaction t2(*database);
    for (const QVariantList &r : rows)
        database->execute(
            QStringLiteral("INSERT INTO People (P_Id, P_Name, P_City, P_Born, P_Active, P_Score) "
                           "VALUES (?, ?, ?, ?, ?, ?)"),
            r);
    t2.commit();
}

void EngineTest::makeOrders()
{
    TableDef t;
    t.name = QStringLiteral("Orders");
    t.columns = {
        {QStringLiteral("O_Id"), FieldType::Counter, 0, false, {}},
        {QStringLiteral("O_Ref"), FieldType::Text, 20, true, {}},
        {QStringLiteral("O_Qty"), FieldType::Long, 0, false, 1},
        {QStringLiteral("O_Note"), FieldType::Memo, 0, false, {}},
        {QStringLiteral("O_When"), FieldType::Date, 0, false, {}},
    };
    t.primaryKey = {QStringLiteral("O_Id")};
    database->tableDefs().createTable(t);
}

QList<int> idsToEnd(Recordset &rs, const QString &field)
{
    QList<int> ids;
    while (!rs.eof()) {
        ids.append(int(rs.toInt(field)));
        rs.moveNext();
    }
    return ids;
}

void expectDbError(int number, const std::function<void()> &call, const char *what)
{
    try {
        call();
        ADD_FAILURE() << what << ": no DbError, expected " << number;
    } catch (const DbError &e) {
        EXPECT_EQ(e.number(), number) << what << ": " << e.what();
    }
}

std::string engineName(const ::testing::TestParamInfo<Engine> &info)
{
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}
