// Statements with bound values kept by a connection (on PostgreSQL prepared once and run through
// the extended protocol): values as the driver's own statements give them, errors, two
// connections, a table changed under a kept statement, and the rows a table-type write reads back.
#include "dbfixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <limits>

using namespace db;

class KeptStatementTest : public EngineTest
{
};

namespace {

// Expects the same value, of the same type (a double compared bit for bit).
void expectSame(const QVariant &got, const QVariant &want, const char *what)
{
    EXPECT_EQ(got.typeId(), want.typeId()) << what << ": " << got.typeName() << " / " << want.typeName();
    if (want.typeId() == QMetaType::Double && got.typeId() == QMetaType::Double) {
        const double g = got.toDouble(), w = want.toDouble();
        EXPECT_TRUE((std::isnan(g) && std::isnan(w)) || (g == w && std::signbit(g) == std::signbit(w)))
            << what << ": " << g << " / " << w;
    } else {
        EXPECT_EQ(got, want) << what;
    }
}

} // namespace

// A value of each type written with bound values comes back unchanged, and a kept statement reads
// it as the driver's own statement (no value bound) reads it, typed by its column or not.
TEST_P(KeptStatementTest, ValuesRoundTripAsTheDriverReadsThem)
{
    TableDef t;
    t.name = QStringLiteral("Vals");
    t.columns = {{QStringLiteral("V_Id"), FieldType::Long, 0, true, {}},
                 {QStringLiteral("V_Text"), FieldType::Text, 50, false, {}},
                 {QStringLiteral("V_Memo"), FieldType::Memo, 0, false, {}},
                 {QStringLiteral("V_Int"), FieldType::Integer, 0, false, {}},
                 {QStringLiteral("V_Long"), FieldType::Long, 0, false, {}},
                 {QStringLiteral("V_Single"), FieldType::Single, 0, false, {}},
                 {QStringLiteral("V_Double"), FieldType::Double, 0, false, {}},
                 {QStringLiteral("V_Bool"), FieldType::Boolean, 0, false, {}},
                 {QStringLiteral("V_Date"), FieldType::Date, 0, false, {}}};
    t.primaryKey = {QStringLiteral("V_Id")};
    database->tableDefs().createTable(t);
    const QDateTime evening(QDate(2024, 5, 14), QTime(18, 45, 12));
    const struct {
        const char *column;
        QVariant value;
        QVariant expected; // as read back, typed by the column
    } cases[] = {
        {"V_Text", QStringLiteral("l'été \"x\" \\ ; ?"), QStringLiteral("l'été \"x\" \\ ; ?")},
        {"V_Text", QString(), QString(QLatin1String(""))},
        {"V_Memo", QString(300, QChar(0x20AC)), QString(300, QChar(0x20AC))},
        {"V_Int", -32768, qlonglong(-32768)},
        {"V_Long", 2147483647, qlonglong(2147483647)},
        {"V_Long", 41.5, qlonglong(42)}, // a fraction for a whole number is rounded, as before
        {"V_Single", 0.1, double(0.1f)},
        {"V_Double", 1.0 / 3, 1.0 / 3},
        {"V_Double", 1e300, 1e300},
        {"V_Double", 5e-324, 5e-324},
        {"V_Bool", true, true},
        {"V_Bool", false, false},
        {"V_Date", QDate(2024, 2, 29), QVariant(QDateTime(QDate(2024, 2, 29), QTime(0, 0)))},
        {"V_Date", evening, evening},
        {"V_Date", QDateTime(QDate(1, 1, 1), QTime(0, 0)), QDateTime(QDate(1, 1, 1), QTime(0, 0))},
        {"V_Text", QVariant(), QVariant()},
        {"V_Double", QVariant(), QVariant()},
        {"V_Date", QVariant(), QVariant()},
    };
    int id = 0;
    for (const auto &c : cases) {
        ++id;
        const QString col = QLatin1String(c.column);
        database->execute(QStringLiteral("INSERT INTO Vals (V_Id, %1) VALUES (?, ?)").arg(col),
                          {id, c.value});
        const QString read = QStringLiteral("SELECT %1 FROM Vals WHERE V_Id = ").arg(col);
        const QVariant kept = database->scalar(read + QLatin1Char('?'), {id});
        const QVariant own = database->scalar(read + QString::number(id));
        expectSame(kept, c.expected, c.column);
        expectSame(kept, own, c.column);
        // Untyped by a column: the engine's value as the driver gives it.
        const QString untyped = QStringLiteral("SELECT MAX(%1) AS m FROM Vals WHERE V_Id = ").arg(col);
        if (!c.value.isNull() && c.value.typeId() != QMetaType::Bool)
            expectSame(database->scalar(untyped + QLatin1Char('?'), {id}),
                       database->scalar(untyped + QString::number(id)), c.column);
    }
    // Bound values are data, whatever they hold; a byte array goes as bytes and a null one as Null.
    EXPECT_EQ(database
                  ->scalar(QStringLiteral("SELECT COUNT(*) FROM Vals WHERE V_Text = ?"),
                           {QStringLiteral("x' OR '1' = '1")})
                  .toInt(),
              0);
    EXPECT_EQ(database
                  ->scalar(QStringLiteral("SELECT COUNT(*) FROM Vals WHERE CAST(? AS TEXT) IS NULL"),
                           {QByteArray()})
                  .toInt(),
              int(std::size(cases)));
    if (isPg()) {
        const QByteArray bytes("\0\x01\xff\\'x", 6);
        database->execute(
            QStringLiteral("CREATE TABLE Raw (R_Id INTEGER, R_Bytes BYTEA, R_Num NUMERIC, "
                           "R_Big BIGINT, R_Time TIME, R_Stamp TIMESTAMP(3), R_Zone TIMESTAMPTZ)"));
        database->execute(QStringLiteral("INSERT INTO Raw VALUES (1, ?, ?, ?, ?, ?, ?)"),
                          {bytes, 12.25, std::numeric_limits<qint64>::min(), QStringLiteral("08:30:15"),
                           QStringLiteral("2024-05-14 18:45:12.345"),
                           QStringLiteral("2024-05-14 18:45:12+02")});
        for (const char *column : {"R_Bytes", "R_Num", "R_Big", "R_Time", "R_Stamp", "R_Zone"}) {
            const QString read =
                QStringLiteral("SELECT %1 AS x FROM Raw WHERE R_Id = ").arg(QLatin1String(column));
            QSqlQuery own(database->connection());
            ASSERT_TRUE(own.exec(read + QLatin1Char('1')) && own.next()) << column;
            expectSame(database->scalar(read + QLatin1Char('?'), {1}), own.value(0), column);
        }
        // The bytes bound are the bytes stored.
        QSqlQuery stored(database->connection());
        ASSERT_TRUE(stored.exec(QStringLiteral("SELECT R_Bytes FROM Raw")) && stored.next());
        EXPECT_EQ(stored.value(0).toByteArray(), bytes);
    }
}

// A kept statement that fails (refused by a key, or not valid at all) says so as a DbError with the
// engine's text, and the transaction goes on as before: what was written stays, what follows runs.
TEST_P(KeptStatementTest, AFailureInsideATransactionLeavesItUsable)
{
    makePeople();
    Transaction t(*database);
    EXPECT_EQ(database->execute(QStringLiteral("UPDATE People SET P_City = ? WHERE P_Id = ?"), {"Nantes", 1}),
              1);
    expectDbError(
        ErrDuplicateKey,
        [&] {
            database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (?, ?)"), {2, "x"});
        },
        "duplicate");
    try {
        database->scalar(QStringLiteral("SELECT P_Nope FROM People WHERE P_Id = ?"), {1});
        ADD_FAILURE() << "an unknown column ran";
    } catch (const DbError &e) {
        EXPECT_EQ(e.number(), ErrSql);
        EXPECT_TRUE(e.description().contains(QLatin1String("p_nope"), Qt::CaseInsensitive)) << e.what();
    }
    // The same texts once more: the failed one is not kept half-made.
    expectDbError(
        ErrSql, [&] { database->scalar(QStringLiteral("SELECT P_Nope FROM People WHERE P_Id = ?"), {1}); },
        "again");
    EXPECT_EQ(
        database->execute(QStringLiteral("INSERT INTO People (P_Id, P_Name) VALUES (?, ?)"), {7, "Gus"}), 1);
    t.commit();
    auto other = openAgain();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT P_City FROM People WHERE P_Id = ?"), {1}).toString(),
              QStringLiteral("Nantes"));
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT COUNT(*) FROM People")).toInt(), 7);
}

// The same text kept by two connections: each runs its own, interleaved, and sees the other's commits.
TEST_P(KeptStatementTest, TheSameTextOnTwoConnections)
{
    makePeople();
    auto other = openAgain();
    const QString bump = QStringLiteral("UPDATE People SET P_Score = P_Score + ? WHERE P_Id = ?");
    const QString read = QStringLiteral("SELECT P_Score FROM People WHERE P_Id = ?");
    for (int i = 0; i < 3; ++i) {
        database->execute(bump, {1, 1});
        EXPECT_EQ(other->scalar(read, {1}).toDouble(), 13.5 + 2 * i);
        other->execute(bump, {1, 1});
        EXPECT_EQ(database->scalar(read, {1}).toDouble(), 14.5 + 2 * i);
    }
    // One closed, the other's statements go on.
    other.reset();
    EXPECT_EQ(database->scalar(read, {1}).toDouble(), 18.5);
}

// Another connection changes the structure of a table under a kept statement: the statement runs
// again with the table as it is now, columns added, removed or the table made again.
TEST_P(KeptStatementTest, AStatementAfterItsTableChanged)
{
    database->execute(QStringLiteral("CREATE TABLE Shape (S_Id INTEGER PRIMARY KEY, S_Name VARCHAR(20))"));
    database->execute(QStringLiteral("INSERT INTO Shape (S_Id, S_Name) VALUES (1, 'one')"));
    const QString whole = QStringLiteral("SELECT * FROM Shape WHERE S_Id = ?");
    const QString name = QStringLiteral("SELECT S_Name FROM Shape WHERE S_Id = ?");
    EXPECT_EQ(database->scalar(whole, {1}).toInt(), 1);
    EXPECT_EQ(database->scalar(name, {1}).toString(), QStringLiteral("one"));
    auto other = openAgain();
    other->execute(QStringLiteral("ALTER TABLE Shape ADD COLUMN S_Extra INTEGER"));
    EXPECT_EQ(database->scalar(whole, {1}).toInt(), 1);
    EXPECT_EQ(database->scalar(name, {1}).toString(), QStringLiteral("one"));
    other->execute(QStringLiteral("DROP TABLE Shape"));
    other->execute(QStringLiteral("CREATE TABLE Shape (S_Name VARCHAR(20), S_Id INTEGER PRIMARY KEY)"));
    other->execute(QStringLiteral("INSERT INTO Shape (S_Name, S_Id) VALUES ('two', 1)"));
    EXPECT_EQ(database->scalar(whole, {1}).toString(), QStringLiteral("two"));
    EXPECT_EQ(database->scalar(name, {1}).toString(), QStringLiteral("two"));
    other->execute(QStringLiteral("DROP TABLE Shape"));
    expectDbError(
        ErrSql, [&] { database->scalar(name, {1}); }, "table gone");
}

// A table-type record set's writes read back what they need: an added row its key (the rest as
// the engine made it, found again by its bookmark); an update under the row's lock the columns
// it sets, as stored, the rest as read under the lock; an update outside one the whole row, with
// what another connection changed meanwhile.
TEST_P(KeptStatementTest, TableWritesReadBackTheRowAsStored)
{
    makeOrders();
    auto orders = database->openTable(QStringLiteral("Orders"));
    orders->addNew();
    orders->setValue(QStringLiteral("O_Ref"), QStringLiteral("A1"));
    orders->setValue(QStringLiteral("O_When"), QDateTime(QDate(2024, 5, 14), QTime(8, 30, 15, 700)));
    orders->update();
    orders->setBookmark(orders->lastModified());
    const qint64 id = orders->toInt(QStringLiteral("O_Id"));
    EXPECT_GT(id, 0);
    EXPECT_EQ(orders->toInt(QStringLiteral("O_Qty")), 1); // the column's default
    EXPECT_EQ(orders->text(QStringLiteral("O_Ref")), QStringLiteral("A1"));

    {
        Transaction t(*database, Transaction::Mode::Whole);
        ASSERT_TRUE(orders->seek(QStringLiteral("="), {id}));
        orders->edit();
        orders->setValue(QStringLiteral("O_When"), QDateTime(QDate(2024, 6, 1), QTime(9, 0, 5, 900)));
        orders->setValue(QStringLiteral("O_Qty"), 7);
        orders->update();
        t.commit();
    }
    EXPECT_EQ(orders->value(QStringLiteral("O_When")),
              QVariant(QDateTime(QDate(2024, 6, 1), QTime(9, 0, 5))));
    EXPECT_EQ(orders->toInt(QStringLiteral("O_Qty")), 7);
    EXPECT_EQ(orders->text(QStringLiteral("O_Ref")), QStringLiteral("A1"));

    orders->edit();
    openAgain()->execute(QStringLiteral("UPDATE Orders SET O_Note = ? WHERE O_Id = ?"), {"theirs", id});
    orders->setValue(QStringLiteral("O_Qty"), 8);
    orders->update();
    EXPECT_EQ(orders->text(QStringLiteral("O_Note")), QStringLiteral("theirs"));
    EXPECT_EQ(orders->toInt(QStringLiteral("O_Qty")), 8);
}

// A small result read whole gives the values a record set's fields give (types included), finds
// its columns without regard to case under the definition's spelling, refuses a column it lacks
// as a field would, and is read again after the table changed under its kept statement, also
// while a dynaset holds the connection's reading cursor.
TEST_P(KeptStatementTest, ASmallResultReadWholeIsTypedAsARecordSet)
{
    makePeople();
    const QString sql = QStringLiteral("SELECT * FROM People WHERE P_Id <> ? ORDER BY P_Id");
    const ResultRows rows = database->readRows(sql, {3});
    auto rs = database->openRecordset(sql, {3}, OpenMode::ReadOnly);
    ASSERT_EQ(rows.columns().size(), rs->fieldCount());
    int n = 0;
    for (; !rs->eof(); rs->moveNext(), ++n) {
        ASSERT_LT(n, rows.size());
        for (int c = 0; c < rs->fieldCount(); ++c) {
            EXPECT_EQ(rows.columns().at(c), rs->fieldName(c));
            expectSame(rows.value(n, c), rs->value(c), rs->fieldName(c).toUtf8().constData());
        }
    }
    EXPECT_EQ(rows.size(), 5);
    rs.reset();

    EXPECT_EQ(rows.value(1, QStringLiteral("p_name")).toString(), QStringLiteral("bob"));
    EXPECT_TRUE(rows.value(1, QStringLiteral("P_CITY")).isNull());
    expectDbError(
        ErrItemNotFound, [&] { rows.value(0, QStringLiteral("P_Missing")); }, "no such column");
    expectDbError(
        ErrNoCurrentRecord, [&] { rows.value(5, 0); }, "past the last row");

    // An expression's column, untyped; no row at all.
    const ResultRows count = database->readRows(QStringLiteral("SELECT COUNT(*) AS N FROM People"));
    ASSERT_EQ(count.size(), 1);
    EXPECT_EQ(count.value(0, QStringLiteral("n")), QVariant(qlonglong(6)));
    const ResultRows none =
        database->readRows(QStringLiteral("SELECT P_Name FROM People WHERE P_Id > ?"), {9});
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.columns(), QStringList{QStringLiteral("P_Name")});

    // Another connection adds a column: the next read has it. A dynaset's cursor stays usable.
    const QString whole = QStringLiteral("SELECT * FROM People ORDER BY P_Id");
    EXPECT_EQ(database->readRows(whole).columns().size(), 6);
    auto other = openAgain();
    other->execute(QStringLiteral("ALTER TABLE People ADD COLUMN P_Extra INTEGER"));
    other->execute(QStringLiteral("UPDATE People SET P_Extra = P_Id * 10"));
    auto reading = database->openRecordset(whole, {}, OpenMode::ReadOnly);
    const ResultRows wider = database->readRows(whole);
    ASSERT_EQ(wider.columns().size(), 7);
    EXPECT_EQ(wider.value(5, QStringLiteral("P_Extra")).toInt(), 60);
    EXPECT_EQ(idsToEnd(*reading, QStringLiteral("P_Id")), QList<int>({1, 2, 3, 4, 5, 6}));
}

INSTANTIATE_ENGINES(KeptStatementTest);

// A query's record set opened again after others of the same text (whose statements the
// connection keeps once they stop reading) reads with its own values, the table as it is now,
// and the same after the connection was closed and opened again.
TEST_P(KeptStatementTest, AQueryOpenedAgainReadsWithItsOwnValues)
{
    makePeople();
    const QString byCity = QStringLiteral("SELECT P_Id, P_Name FROM People WHERE P_City = ? ORDER BY P_Id");
    const auto ids = [&](const QVariant &city) {
        auto rs = database->openRecordset(byCity, {city}, OpenMode::ReadOnly);
        return idsToEnd(*rs, QStringLiteral("P_Id"));
    };
    {
        // Two open together, read in turns, then closed.
        auto paris = database->openRecordset(byCity, {QStringLiteral("Paris")}, OpenMode::ReadOnly);
        auto lyon = database->openRecordset(byCity, {QStringLiteral("Lyon")}, OpenMode::ReadOnly);
        EXPECT_EQ(paris->toInt(QStringLiteral("P_Id")), 1);
        EXPECT_EQ(lyon->toInt(QStringLiteral("P_Id")), 3);
        paris->moveNext();
        lyon->moveNext();
        EXPECT_EQ(paris->toInt(QStringLiteral("P_Id")), 4);
        EXPECT_EQ(lyon->toInt(QStringLiteral("P_Id")), 5);
    }
    const struct {
        QVariant city;
        QList<int> ids;
    } cases[] = {{QStringLiteral("Lyon"), {3, 5}}, {QStringLiteral("Nowhere"), {}}, {QVariant(), {}},
                 {QStringLiteral("paris"), {1, 4}}, {QStringLiteral(""), {6}}};
    for (int round = 0; round < 2; ++round)
        for (const auto &c : cases)
            EXPECT_EQ(ids(c.city), c.ids) << c.city.toString().toStdString() << " round " << round;

    // The table changed by another connection between two openings.
    database->execute(QStringLiteral("CREATE TABLE Shape (S_Id INTEGER PRIMARY KEY, S_Name VARCHAR(20))"));
    database->execute(QStringLiteral("INSERT INTO Shape (S_Id, S_Name) VALUES (1, 'one')"));
    const QString whole = QStringLiteral("SELECT * FROM Shape ORDER BY S_Id");
    EXPECT_EQ(database->openRecordset(whole, {}, OpenMode::ReadOnly)->fieldCount(), 2);
    auto other = openAgain();
    other->execute(QStringLiteral("ALTER TABLE Shape ADD COLUMN S_Extra INTEGER"));
    other->execute(QStringLiteral("UPDATE Shape SET S_Extra = 7"));
    {
        auto rs = database->openRecordset(whole, {}, OpenMode::ReadOnly);
        ASSERT_EQ(rs->fieldCount(), 3);
        EXPECT_EQ(rs->toInt(QStringLiteral("S_Extra")), 7);
    }
    other->execute(QStringLiteral("DROP TABLE Shape"));
    other.reset();
    expectDbError(
        ErrSql, [&] { database->openRecordset(whole, {}, OpenMode::ReadOnly); }, "table gone");

    database->close();
    database = openAgain();
    EXPECT_EQ(ids(QStringLiteral("Lyon")), (QList<int>{3, 5}));
}
