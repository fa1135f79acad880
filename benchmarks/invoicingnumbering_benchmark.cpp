// Eight processes saving new invoices at once, each invoice taking its yearly number in the
// transaction that writes its row (Enregistrer_Numero_Facture: the lock of the number space,
// the series' highest key, the row), four in sequence 1 and four in sequence 2, beside eight
// processes taking a bare locked increment of the same lock row and writing one row per number.
// SQLite always; PostgreSQL too when VOLSKAR_TEST_PG names a server database. Argument 0 is
// SQLite, 1 PostgreSQL. The time runs from the moment every process is connected and ready.
// Every iteration checks that the rows written are as many distinct numbers as were saved.
#include "db/database.h"
#include "postes.h"
#include "schema/catalogue.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int ParProcessus = 50;
// VOLSKAR_BENCH_POSTES sets the number of processes (default 8).
const int Processus = qEnvironmentVariableIntValue("VOLSKAR_BENCH_POSTES") > 0
                          ? qEnvironmentVariableIntValue("VOLSKAR_BENCH_POSTES")
                          : 8;

struct Fixture {
    QTemporaryDir dir;
    QString folder, file;
    bool pg = false;
    std::unique_ptr<db::Database> base;
    ~Fixture()
    {
        if (pg)
            db::Database::open(folder, file)->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(file));
    }
};
std::unique_ptr<Fixture> fixtures[2];

Fixture *fixture(int engine)
{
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
            f->file = QStringLiteral("bench_fac_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        }
        {
            auto d = db::Database::create(f->folder, f->file);
            schema::createMissingTables(*d, schema::Base::Appli);
            d->execute(QStringLiteral(
                "INSERT INTO TVERROU_FAC (TVERROU_FAC_Cle, TVERROU_FAC_Compteur) VALUES (1, 0)"));
        }
        fixtures[engine] = std::move(f);
    }
    return fixtures[engine].get();
}

void huitPostes(benchmark::State &state, bool brut)
{
    Fixture *f = fixture(int(state.range(0)));
    if (!f) {
        state.SkipWithError("VOLSKAR_TEST_PG not set");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto d = db::Database::open(f->folder, f->file);
            d->execute(QStringLiteral("DELETE FROM TFAC"));
            d->execute(QStringLiteral("UPDATE TVERROU_FAC SET TVERROU_FAC_Compteur = 0"));
        }
        QList<QStringList> arguments;
        for (int i = 0; i < Processus; ++i) {
            arguments.append({f->folder, f->file, QString::number(ParProcessus), QString::number(1 + i % 2),
                              QStringLiteral("2026-06-15")});
            if (brut)
                arguments.last().append(QStringLiteral("brut"));
        }
        postes::Postes postes =
            postes::demarrer(QStringLiteral(INVOICING_WORKER), arguments, QStringLiteral("INVOICING_WORKER_SIGNAL"));
        state.ResumeTiming();
        const QByteArray echec = postes::lancer(postes);
        if (!echec.isEmpty()) {
            state.SkipWithError(echec.constData());
            return;
        }
        state.PauseTiming();
        auto d = db::Database::open(f->folder, f->file);
        if (d->scalar(QStringLiteral("SELECT COUNT(DISTINCT TFAC_NumFact) FROM TFAC")).toInt() !=
            Processus * ParProcessus)
            state.SkipWithError("numbers lost or given twice");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Processus * ParProcessus);
}

void EightProcessesSaveNewInvoices(benchmark::State &state)
{
    huitPostes(state, false);
}
void EightProcessesBareIncrementAndInsert(benchmark::State &state)
{
    huitPostes(state, true);
}

BENCHMARK(EightProcessesSaveNewInvoices)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(EightProcessesBareIncrementAndInsert)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtures[0].reset();
    fixtures[1].reset();
    return 0;
}
