// The band and discount look-ups against what they cost at least: Prix_Tranche and Control_Remise
// per call beside one raw prepared statement reading the same key (the band of a quantity, the
// rates of a pair). 200 articles of three bands and 200 rate rows. SQLite always; PostgreSQL too
// when VOLSKAR_TEST_PG names a server database. Argument 0 is SQLite, 1 PostgreSQL.
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "reference/prix.h"
#include "schema/catalogue.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

struct Fixture {
    QTemporaryDir dir;
    QString folder, file;
    bool pg = false;
    ~Fixture()
    {
        core::setContext(nullptr);
        if (pg)
            db::Database::open(folder, file)->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(file));
    }
};

std::unique_ptr<Fixture> fixtures[2];

Fixture *fixture(benchmark::State &state)
{
    const int engine = int(state.range(0));
    if (!fixtures[engine]) {
        auto f = std::make_unique<Fixture>();
        if (engine == 0) {
            f->folder = f->dir.path() + QLatin1Char('/');
            f->file = QStringLiteral("VOLSKAR.db");
        } else {
            f->folder = qEnvironmentVariable("VOLSKAR_TEST_PG");
            if (f->folder.isEmpty())
                return nullptr;
            f->pg = true;
            f->file = QStringLiteral("bench_prix_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        }
        {
            auto d = db::Database::create(f->folder, f->file);
            for (const char *t : {"TPRIX", "TREMI"})
                d->tableDefs().createTable(*schema::find(schema::Base::Appli, QString::fromLatin1(t)));
            db::Transaction t(*d);
            for (int i = 0; i < 200; ++i) {
                const QString code = QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0'));
                for (double max : {10.0, 50.0, 100.0})
                    d->execute(
                        QStringLiteral("INSERT INTO TPRIX (TPRIX_CODART, TPRIX_MAXTRANCHE, TPRIX_PUV1, "
                                       "TPRIX_PUV2) VALUES (?, ?, ?, ?)"),
                        {code, max, 200 - max, 190 - max});
                d->execute(
                    QStringLiteral("INSERT INTO TREMI (TREMI_CATEG, TREMI_CLREM, TREMI_PC1, TREMI_PC2) "
                                   "VALUES (?, ?, ?, ?)"),
                    {QStringLiteral("C%1").arg(i % 10), QStringLiteral("K%1").arg(i), 5.0, 8.0});
            }
            t.commit();
        }
        auto c = std::make_unique<core::Context>();
        c->Db_Appli = db::Database::open(f->folder, f->file);
        c->Rs_TPRIX = c->Db_Appli->openTable(QStringLiteral("TPRIX"), db::OpenMode::ReadOnly);
        core::setContext(std::move(c));
        fixtures[engine] = std::move(f);
    }
    return fixtures[engine].get();
}

#define FIXTURE_OR_SKIP()                                                                                    \
    Fixture *f = fixture(state);                                                                             \
    if (!f) {                                                                                                \
        state.SkipWithError("VOLSKAR_TEST_PG not set");                                                      \
        return;                                                                                              \
    }                                                                                                        \
    (void)f

// A line's quantity moves within the second band of an article: the band and its previous ceiling.
void prixTranche(benchmark::State &state)
{
    FIXTURE_OR_SKIP();
    int i = 0;
    for (auto _ : state) {
        double p1 = 0, p2 = 0, max = 0;
        const QString code = QStringLiteral("ART%1").arg(i++ % 200, 4, 10, QLatin1Char('0'));
        benchmark::DoNotOptimize(reference::Prix_Tranche(code, 30, p1, p2, 0, max));
    }
}

void prixTrancheRaw(benchmark::State &state)
{
    FIXTURE_OR_SKIP();
    QSqlQuery q(core::ctx().Db_Appli->connection());
    q.prepare(
        QStringLiteral("SELECT TPRIX_MAXTRANCHE, TPRIX_PUV1, TPRIX_PUV2 FROM TPRIX WHERE TPRIX_CODART = ? "
                       "AND TPRIX_MAXTRANCHE >= ? ORDER BY TPRIX_MAXTRANCHE LIMIT 1"));
    int i = 0;
    for (auto _ : state) {
        q.bindValue(0, QStringLiteral("ART%1").arg(i++ % 200, 4, 10, QLatin1Char('0')));
        q.bindValue(1, 30.0);
        q.exec();
        benchmark::DoNotOptimize(q.next() && q.value(1).toDouble() > 0);
    }
}

void controlRemise(benchmark::State &state)
{
    FIXTURE_OR_SKIP();
    int i = 0;
    for (auto _ : state) {
        double t1 = 0, t2 = 0;
        const int n = i++ % 200;
        benchmark::DoNotOptimize(reference::Control_Remise(QStringLiteral("C%1").arg(n % 10),
                                                           QStringLiteral("K%1").arg(n), t1, t2, 1));
    }
}

void controlRemiseRaw(benchmark::State &state)
{
    FIXTURE_OR_SKIP();
    QSqlQuery q(core::ctx().Db_Appli->connection());
    q.prepare(
        QStringLiteral("SELECT TREMI_PC1, TREMI_PC2 FROM TREMI WHERE TREMI_CATEG = ? AND TREMI_CLREM = ?"));
    int i = 0;
    for (auto _ : state) {
        const int n = i++ % 200;
        q.bindValue(0, QStringLiteral("C%1").arg(n % 10));
        q.bindValue(1, QStringLiteral("K%1").arg(n));
        q.exec();
        benchmark::DoNotOptimize(q.next() && q.value(0).toDouble() > 0);
    }
}

} // namespace

BENCHMARK(prixTranche)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(prixTrancheRaw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(controlRemise)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(controlRemiseRaw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    qputenv("VOLSKAR_HEADLESS", "1");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    fixtures[0].reset();
    fixtures[1].reset();
    benchmark::Shutdown();
    return 0;
}
