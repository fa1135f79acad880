// The record-set layer on a table of 50,000 rows: opening a dynaset and moving through it,
// seeks on a table-type record set. SQLite always; PostgreSQL too when VOLSKAR_TEST_PG names
// a server database ("postgresql://host:port/db/"). Argument 0 is SQLite, 1 PostgreSQL.
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

using namespace db;

namespace {

constexpr int Rows = 50000;
const QStringList Cities = {"Lyon", "Paris", "Nantes", "Lille", "Rennes", "Brest", "Nice", "Metz"};

struct Fixture {
    QTemporaryDir dir;
    QString schema;
    std::unique_ptr<Database> database;
    ~Fixture()
    {
        if (database && database->engine() == Engine::PostgreSQL) {
            database->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
        }
    }
};

void fill(Database &database)
{
    TableDef t;
    t.name = QStringLiteral("Big");
    t.columns = {{QStringLiteral("B_Id"), FieldType::Long, 0, true, {}},
                 {QStringLiteral("B_Name"), FieldType::Text, 40, true, {}},
                 {QStringLiteral("B_City"), FieldType::Text, 30, false, {}},
                 {QStringLiteral("B_When"), FieldType::Date, 0, false, {}},
                 {QStringLiteral("B_Amount"), FieldType::Currency, 0, false, {}},
                 {QStringLiteral("B_Flag"), FieldType::Boolean, 0, false, {}}};
    t.primaryKey = {QStringLiteral("B_Id")};
    t.indexes = {{QStringLiteral("IdxCity"), {QStringLiteral("B_City")}, false}};
    database.tableDefs().createTable(t);
    Transaction tr(database);
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
    for (int i = 1; i <= Rows; ++i)
        database.execute(QStringLiteral("INSERT INTO Big VALUES (?, ?, ?, ?, ?, ?)"),
                         {i, QStringLiteral("Name %1").arg(i), Cities.at(i % Cities.size()),
                          start.addSecs(i * 600), i * 1.25, i % 3 == 0});
    tr.commit();
}

// Made on first use, dropped before the application object goes.
std::unique_ptr<Fixture> fixtures[2];

Database *fixture(benchmark::State &state)
{
    const int engine = int(state.range(0));
    if (!fixtures[engine]) {
        auto f = std::make_unique<Fixture>();
        if (engine == 0) {
            f->database = Database::create(f->dir.path() + QLatin1Char('/'), QStringLiteral("bench.db"));
        } else {
            const QString folder = qEnvironmentVariable("VOLSKAR_TEST_PG");
            if (folder.isEmpty())
                return nullptr;
            f->schema = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
            f->database = Database::create(folder, f->schema);
        }
        fill(*f->database);
        fixtures[engine] = std::move(f);
    }
    return fixtures[engine]->database.get();
}

#define DATABASE_OR_SKIP(state)                                                                              \
    Database *database = fixture(state);                                                                     \
    if (!database) {                                                                                         \
        state.SkipWithError("VOLSKAR_TEST_PG not set");                                                      \
        return;                                                                                              \
    }

void openDynaset(benchmark::State &state)
{
    DATABASE_OR_SKIP(state)
    for (auto _ : state) {
        auto rs = database->openRecordset(QStringLiteral("SELECT * FROM Big ORDER BY B_Id"));
        benchmark::DoNotOptimize(rs->value(1));
    }
}

// A list's first screen: the dynaset opened, its count and 64 rows of every column read.
void firstScreen(benchmark::State &state)
{
    DATABASE_OR_SKIP(state)
    for (auto _ : state) {
        auto rs = database->openRecordset(QStringLiteral("SELECT * FROM Big ORDER BY B_Id"));
        benchmark::DoNotOptimize(rs->countRecords());
        for (int n = 0; n < 64 && !rs->eof(); ++n, rs->moveNext()) {
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
        }
    }
}

// Its peer: the same query limited to the screen and the row after, and its count, through the
// Qt driver, every value read.
void firstScreenPeerLimit(benchmark::State &state)
{
    DATABASE_OR_SKIP(state)
    for (auto _ : state) {
        QSqlQuery count(database->connection());
        count.exec(QStringLiteral("SELECT COUNT(*) FROM Big"));
        count.next();
        benchmark::DoNotOptimize(count.value(0));
        QSqlQuery q(database->connection());
        q.setForwardOnly(true);
        q.exec(QStringLiteral("SELECT * FROM Big ORDER BY B_Id LIMIT 65"));
        for (int n = 0; n < 64 && q.next(); ++n) {
            for (int f = 0; f < 6; ++f)
                benchmark::DoNotOptimize(q.value(f));
        }
    }
}

// What a PostgreSQL dynaset did before it read by pages: the whole result through the driver.
void firstScreenPeerWholeResult(benchmark::State &state)
{
    DATABASE_OR_SKIP(state)
    for (auto _ : state) {
        QSqlQuery q(database->connection());
        q.exec(QStringLiteral("SELECT * FROM Big ORDER BY B_Id"));
        for (int n = 0; n < 64 && q.next(); ++n) {
            for (int f = 0; f < 6; ++f)
                benchmark::DoNotOptimize(q.value(f));
        }
    }
}

void moveThroughDynaset(benchmark::State &state)
{
    DATABASE_OR_SKIP(state)
    for (auto _ : state) {
        auto rs = database->openRecordset(QStringLiteral("SELECT * FROM Big ORDER BY B_Id"));
        double sum = 0;
        for (; !rs->eof(); rs->moveNext())
            sum += rs->toDouble(QStringLiteral("B_Amount"));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

void findInDynaset(benchmark::State &state)
{
    DATABASE_OR_SKIP(state)
    auto rs = database->openRecordset(QStringLiteral("SELECT * FROM Big ORDER BY B_Id"));
    rs->moveLast();
    for (auto _ : state)
        benchmark::DoNotOptimize(rs->findFirst(QStringLiteral("B_Name = ?"), {QStringLiteral("name 49999")}));
}

void seekPrimaryKey(benchmark::State &state)
{
    DATABASE_OR_SKIP(state)
    auto rs = database->openTable(QStringLiteral("Big"));
    int key = 1;
    for (auto _ : state) {
        key = (key * 7919) % Rows + 1;
        benchmark::DoNotOptimize(rs->seek(QStringLiteral("="), {key}));
    }
}

void seekIndexAndMove(benchmark::State &state)
{
    DATABASE_OR_SKIP(state)
    auto rs = database->openTable(QStringLiteral("Big"));
    rs->setIndex(QStringLiteral("IdxCity"));
    int i = 0;
    for (auto _ : state) {
        rs->seek(QStringLiteral(">="), {Cities.at(i++ % Cities.size())});
        for (int n = 0; n < 10 && !rs->eof(); ++n)
            rs->moveNext();
    }
}

} // namespace

BENCHMARK(openDynaset)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(firstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(firstScreenPeerLimit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(firstScreenPeerWholeResult)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(moveThroughDynaset)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(findInDynaset)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(seekPrimaryKey)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(seekIndexAndMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto &f : fixtures)
        f.reset();
    return 0;
}
