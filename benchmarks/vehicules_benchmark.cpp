// The filing of a 50-unit job's vehicles over a file of 20,000 vehicles and 50,000 jobs stays
// within three times the time of 50 keyed look-ups of those vehicles: each unit is a handful of
// indexed statements, never a scan of the jobs or of the vehicle file. The filing is measured
// inside an open transaction, both re-filing vehicles that already hold the values and writing
// changed ones, and apart as a transaction of its own with its durable commit.
//
//   vehicules_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "db/database.h"
#include "jobs/vehicules.h"
#include "schema/catalogue.h"

#include <QCoreApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kVehicules = 20000;
constexpr int kJobs = 50000;
constexpr int kUnites = 50;

QString immat(int i)
{
    return QStringLiteral("AB-%1-CD").arg(i, 5, 10, QLatin1Char('0'));
}

db::Database &base()
{
    static QTemporaryDir dir;
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return *c.Db_Appli;
    c.Db_Appli = db::Database::create(dir.path() + QLatin1Char('/'), QStringLiteral("VOLSKAR.db"));
    db::Database &d = *c.Db_Appli;
    schema::createMissingTables(d, schema::Base::Appli);
    db::Transaction t(d);
    d.execute(QStringLiteral(
        "INSERT INTO TTYP (TTYP_Code, TTYP_LIBELLE, TTYP_PERIOD) VALUES ('VGP', 'Visite', 12)"));
    for (int i = 0; i < kVehicules; ++i)
        d.execute(
            QStringLiteral("INSERT INTO TVEH (TVEH_IMMAT, TVEH_COMPLIDENT, TVEH_MARQUE, TVEH_CODCLI) VALUES "
                           "(?, ?, 'RENAULT', 'CLI1')"),
            {immat(i), QStringLiteral("VF%1").arg(i)});
    const QDate debut(2020, 1, 1);
    for (int j = 0; j < kJobs; ++j)
        d.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Immatr, TAFF_ComplIdent, TAFF_DatCrea, "
                                 "TAFF_QTE) VALUES (?, ?, ?, ?, 1)"),
                  {QStringLiteral("J%1").arg(j, 6, 10, QLatin1Char('0')), immat(j % kVehicules),
                   QStringLiteral("VF%1").arg(j % kVehicules), debut.addDays(j % 1500)});
    // The job being saved, of 50 units.
    d.execute(
        QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_DatCrea, TAFF_QTE) VALUES ('A0001', ?, 50)"),
        {QDate(2030, 1, 1)});
    for (int u = 1; u <= kUnites; ++u)
        d.execute(QStringLiteral(
                      "INSERT INTO TAFF_DETAIL (TAFF_DETAIL_Numaff, TAFF_DETAIL_NumSeq, TAFF_DETAIL_Ident, "
                      "TAFF_DETAIL_ComplIdent) VALUES ('A0001', ?, ?, ?)"),
                  {u, immat(u * 300), QStringLiteral("VF%1").arg(u * 300)});
    t.commit();
    return d;
}

jobs::DossierVehicules dossier()
{
    jobs::DossierVehicules d{QStringLiteral("VGP"), QStringLiteral("RENAULT"), {}, {}};
    for (int n = 1; n <= 22; ++n)
        d.users << QStringLiteral("U%1").arg(n);
    for (int u = 1; u <= kUnites; ++u)
        d.vehicules.append({immat(u * 300), QStringLiteral("VF%1").arg(u * 300),
                            jobs::cleUniteSansImmat(QStringLiteral("A0001"), u), QDate(2030, 1, 1),
                            QStringLiteral("CLI1"), QStringLiteral("03/06/2024")});
    return d;
}

// The filing's statements: the guard, the vehicle row refreshed, the periodic row, inside a
// transaction left open (its commit is measured apart).
void BM_Filing(benchmark::State &state)
{
    db::Database &d = base();
    const jobs::DossierVehicules v = dossier();
    db::Transaction ouverte(d);
    for (auto _ : state) {
        const jobs::BilanClassement b = jobs::classerVehicules(d, v, true, [] { return true; }, {});
        if (b.actualises + b.crees != kUnites)
            state.SkipWithError("not every unit was filed");
    }
}
BENCHMARK(BM_Filing)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same, each pass with other free-field values, so that every vehicle row is written again
// (the pass above finds the rows already holding the values and leaves them).
void BM_FilingChanged(benchmark::State &state)
{
    db::Database &d = base();
    jobs::DossierVehicules v = dossier();
    jobs::DossierVehicules autre = v;
    for (QString &u : autre.users)
        u += QStringLiteral("B");
    db::Transaction ouverte(d);
    bool bascule = false;
    for (auto _ : state) {
        bascule = !bascule;
        const jobs::BilanClassement b =
            jobs::classerVehicules(d, bascule ? autre : v, true, [] { return true; }, {});
        if (b.actualises + b.crees != kUnites)
            state.SkipWithError("not every unit was filed");
    }
}
BENCHMARK(BM_FilingChanged)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The filing as a transaction of its own, its durable commit included.
void BM_FilingCommitted(benchmark::State &state)
{
    db::Database &d = base();
    const jobs::DossierVehicules v = dossier();
    for (auto _ : state) {
        const jobs::BilanClassement b = jobs::classerVehicules(d, v, true, [] { return true; }, {});
        if (b.actualises + b.crees != kUnites)
            state.SkipWithError("not every unit was filed");
    }
}
BENCHMARK(BM_FilingCommitted)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The peer: the same 50 vehicles looked up by their key, one statement each.
void BM_KeyedLookUps(benchmark::State &state)
{
    db::Database &d = base();
    const jobs::DossierVehicules v = dossier();
    for (auto _ : state) {
        int found = 0;
        for (const jobs::VehiculeAFiler &u : v.vehicules)
            found +=
                d.scalar(QStringLiteral("SELECT COUNT(*) FROM TVEH WHERE TVEH_IMMAT = ?"), {u.immat}).toInt();
        if (found != kUnites)
            state.SkipWithError("a vehicle is missing");
    }
}
BENCHMARK(BM_KeyedLookUps)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The look-up of the job window (by chassis number, then registration), 50 times.
void BM_WindowLookUps(benchmark::State &state)
{
    db::Database &d = base();
    const jobs::DossierVehicules v = dossier();
    for (auto _ : state) {
        int found = 0;
        for (const jobs::VehiculeAFiler &u : v.vehicules)
            found += jobs::chercherVehicule(d, u.immat, u.complIdent) ? 1 : 0;
        if (found != kUnites)
            state.SkipWithError("a vehicle is missing");
    }
}
BENCHMARK(BM_WindowLookUps)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    core::setContext(std::make_unique<core::Context>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::setContext(nullptr);
    return 0;
}
