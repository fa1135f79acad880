// The VAT look-ups of every document line against a raw prepared key look-up on the same
// table: Montant_TVA and Existe_TTVA seek on the run's record set Rs_TTVA. SQLite always;
// PostgreSQL too when VOLSKAR_TEST_PG names a server database. Argument 0 is SQLite, 1
// PostgreSQL.
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "reference/regles.h"
#include "schema/catalogue.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

const QStringList Codes = {"1", "2", "3", "4", "5", "6", "7", "8"};

struct Fixture {
    QTemporaryDir dir;
    QString schema;
    std::unique_ptr<db::Database> database;
    ~Fixture()
    {
        if (database && database->engine() == db::Engine::PostgreSQL)
            database->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
};

std::unique_ptr<Fixture> fixtures[2];

// A program database with the VAT codes; the run's Rs_TTVA is opened on it as at start-up.
db::Database *fixture(benchmark::State &state)
{
    const int engine = int(state.range(0));
    if (!fixtures[engine]) {
        auto f = std::make_unique<Fixture>();
        if (engine == 0) {
            f->database = db::Database::create(f->dir.path() + QLatin1Char('/'), QStringLiteral("bench.db"));
        } else {
            const QString folder = qEnvironmentVariable("VOLSKAR_TEST_PG");
            if (folder.isEmpty())
                return nullptr;
            f->schema = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
            f->database = db::Database::create(folder, f->schema);
        }
        db::Database &d = *f->database;
        schema::createMissingTables(d, schema::Base::Appli);
        for (int i = 0; i < Codes.size(); ++i)
            d.execute(QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES (?, ?)"),
                      {Codes.at(i), 2.5 * i});
        fixtures[engine] = std::move(f);
    }
    db::Database *d = fixtures[engine]->database.get();
    core::ctx().Rs_TTVA = d->openTable(QStringLiteral("TTVA"));
    core::ctx().Rs_TTVA->setIndex(QStringLiteral("PrimaryKey"));
    return d;
}

#define DATABASE_OR_SKIP(state)                                                                              \
    db::Database *database = fixture(state);                                                                 \
    if (!database) {                                                                                         \
        state.SkipWithError("VOLSKAR_TEST_PG not set");                                                      \
        return;                                                                                              \
    }

void rawPreparedLookup(benchmark::State &state)
{
    DATABASE_OR_SKIP(state)
    QSqlQuery q(database->connection());
    const QString table = database->engine() == db::Engine::PostgreSQL
                              ? fixtures[1]->schema + QStringLiteral(".ttva")
                              : QStringLiteral("TTVA");
    if (!q.prepare(QStringLiteral("SELECT TTVA_Taux FROM %1 WHERE TTVA_Code = ?").arg(table))) {
        state.SkipWithError("the raw look-up could not be prepared");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        q.bindValue(0, Codes.at(i++ % Codes.size()));
        q.exec();
        benchmark::DoNotOptimize(q.next() ? q.value(0).toDouble() : 0.0);
    }
}

void montantTVA(benchmark::State &state)
{
    DATABASE_OR_SKIP(state)
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(reference::Montant_TVA(123.45, Codes.at(i++ % Codes.size())));
}

void existeTTVA(benchmark::State &state)
{
    DATABASE_OR_SKIP(state)
    int i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(reference::Existe_TTVA(Codes.at(i++ % Codes.size())));
}

} // namespace

BENCHMARK(rawPreparedLookup)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(montantTVA)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(existeTTVA)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::ctx().Rs_TTVA.reset();
    for (auto &f : fixtures)
        f.reset();
    core::setContext(nullptr);
    return 0;
}
