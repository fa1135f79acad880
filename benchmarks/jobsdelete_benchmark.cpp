// The checks a job's deletion makes (its invoices, recorded hours, the stock totals of its
// imputations and of its units', its supplier orders) over 1,000,000 stock movements, beside
// the one aggregate query on the movements they need, read through the index on imputation 1.
// SQLite always; PostgreSQL too when VOLSKAR_TEST_PG names a server database. Argument 0 is
// SQLite, 1 PostgreSQL.
#include "core/context.h"
#include "db/database.h"
#include "desktop/runlog.h"
#include "jobs/faffsuppr.h"
#include "schema/catalogue.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

constexpr int Mouvements = 1000000;
constexpr int Imputations = 10000;
// The job checked: every exit of its own and of its unit's imputation was returned, so that
// every check runs and passes.
const QString Affaire = QStringLiteral("A15000");

struct Base {
    QString file;
    schema::Base base;
};

struct Fixture {
    QTemporaryDir dir;
    QString folder;
    bool pg = false;
    QList<Base> bases;
    ~Fixture()
    {
        core::setContext(nullptr);
        if (pg)
            for (const Base &b : std::as_const(bases))
                db::Database::open(folder, b.file)
                    ->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(b.file));
    }
};

std::unique_ptr<Fixture> fixtures[2];

Fixture *fixture(benchmark::State &state)
{
    const int engine = int(state.range(0));
    if (!fixtures[engine]) {
        auto f = std::make_unique<Fixture>();
        QString suffixe;
        if (engine == 0) {
            f->folder = f->dir.path() + QLatin1Char('/');
            suffixe = QStringLiteral(".db");
        } else {
            f->folder = qEnvironmentVariable("VOLSKAR_TEST_PG");
            if (f->folder.isEmpty())
                return nullptr;
            f->pg = true;
            suffixe = QStringLiteral("_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        }
        const QString prefixe = engine == 0 ? QString() : QStringLiteral("bench_del_");
        f->bases = {{prefixe + QStringLiteral("appli") + suffixe, schema::Base::Appli},
                    {prefixe + QStringLiteral("stock") + suffixe, schema::Base::Stock},
                    {prefixe + QStringLiteral("plan") + suffixe, schema::Base::Planning},
                    {prefixe + QStringLiteral("achats") + suffixe, schema::Base::Achats}};
        for (const Base &b : std::as_const(f->bases)) {
            auto d = db::Database::create(f->folder, b.file);
            schema::createMissingTables(*d, b.base);
            if (b.base != schema::Base::Stock)
                continue;
            // 100 movements per imputation, half of them exits and half returns.
            d->execute(
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_IMP1) "
                               "SELECT 'ART', 'S', CASE WHEN (i / %2) % 2 = 0 THEN 1 ELSE -1 END, "
                               "'A' || CAST(10000 + i % %2 AS TEXT) FROM n")
                    .arg(Mouvements - 1)
                    .arg(Imputations));
            d->execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, TMVTS_IMP1) "
                                      "VALUES ('ART', 'S', 2, ?), ('ART', 'S', -2, ?)"),
                       {QString(Affaire + QStringLiteral("-01")), QString(Affaire + QStringLiteral("-01"))});
            if (engine == 1)
                d->execute(QStringLiteral("ANALYZE TMVTS"));
        }
        fixtures[engine] = std::move(f);
    }
    Fixture *f = fixtures[engine].get();
    core::Context &c = core::ctx();
    if (c.Rep_Stock != f->folder || c.Nom_Stock != f->bases.at(1).file) {
        auto fresh = std::make_unique<core::Context>();
        fresh->Rep_Appli = fresh->Rep_Stock = fresh->Rep_Planning = fresh->Rep_Achats = f->folder;
        fresh->Nom_Appli = f->bases.at(0).file;
        fresh->Nom_Stock = f->bases.at(1).file;
        fresh->Nom_Planning = f->bases.at(2).file;
        fresh->Nom_Achats = f->bases.at(3).file;
        fresh->Db_Appli = db::Database::open(f->folder, fresh->Nom_Appli);
        fresh->Db_Stock = db::Database::open(f->folder, fresh->Nom_Stock);
        fresh->Db_Planning = db::Database::open(f->folder, fresh->Nom_Planning);
        fresh->Db_Achats = db::Database::open(f->folder, fresh->Nom_Achats);
        core::setContext(std::move(fresh));
    }
    return f;
}

#define FIXTURE_OR_SKIP(state)                                                                               \
    if (!fixture(state)) {                                                                                   \
        state.SkipWithError("VOLSKAR_TEST_PG not set");                                                      \
        return;                                                                                              \
    }

// The deletion's checks of a job that passes them all.
void deletionChecks(benchmark::State &state)
{
    FIXTURE_OR_SKIP(state);
    for (auto _ : state) {
        const jobs::RefusSuppression refus = jobs::controleSuppression(Affaire, QString());
        if (refus != jobs::RefusSuppression::Aucun) {
            state.SkipWithError("the job was refused");
            return;
        }
    }
}

// The one aggregate query on the movements: the totals of the job's imputations, read from the
// index on imputation 1 over the range of the numbers that begin with the job's.
void aggregateQuery(benchmark::State &state)
{
    FIXTURE_OR_SKIP(state);
    db::Database &stock = *core::ctx().Db_Stock;
    const QString fin = Affaire.left(Affaire.size() - 1) + QChar(Affaire.back().unicode() + 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            stock.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT TMVTS_IMP1 FROM TMVTS WHERE TMVTS_IMP1 "
                                        ">= ? AND TMVTS_IMP1 < ? GROUP BY TMVTS_IMP1 HAVING "
                                        "ABS(SUM(TMVTS_QTE)) > 0.0000001) t"),
                         {Affaire, fin}));
}

} // namespace

BENCHMARK(deletionChecks)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(aggregateQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir logs;
    desktop::RunLog::setFolder(logs.path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtures[0].reset();
    fixtures[1].reset();
    return 0;
}
