// Eight processes saving new standard jobs at once (25 each, one line reserved per job), each job
// taking its yearly number in the transaction of its save, beside eight processes taking a bare
// locked increment of the same counter and writing one row per number, both on the stock
// connection with the program's database attached. The time runs from the moment every process
// is connected and ready. Every iteration checks that the jobs written are exactly the numbers
// handed out. Argument 0 is SQLite, 1 PostgreSQL (when VOLSKAR_TEST_PG names a server database).
#include "benchdb.h"
#include "postes.h"

#include "db/database.h"
#include "schema/catalogue.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int Processus = 8, ParProcessus = 25;

void fillStock(db::Database &stock)
{
    schema::createMissingTables(stock, schema::Base::Stock);
    stock.execute(
        QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, "
                       "TARTI_QTERES, TARTI_UNST_LIB, TARTI_stkneg) VALUES ('RSV-A', 'Article', 'M', "
                       "1000000000, 0, 'U', ?)"),
        {true});
}

void fillAppli(db::Database &appli)
{
    schema::createMissingTables(appli, schema::Base::Appli);
    appli.execute(QStringLiteral("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourAffFAB, "
                                 "TSEQ_NumCourAffSTD) VALUES ('2026', 'K', 0, 0)"));
}

void huitPostes(benchmark::State &state, bool brut)
{
    const auto stock = benchdb::database(state, QStringLiteral("numstock"), fillStock);
    const auto appli = stock ? benchdb::database(state, QStringLiteral("numappli"), fillAppli) : std::nullopt;
    if (!appli)
        return;
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto d = db::Database::open(appli->folder, appli->file);
            d->execute(QStringLiteral("DELETE FROM TAFS_DETAIL"));
            d->execute(QStringLiteral("DELETE FROM TAFS"));
            d->execute(QStringLiteral("UPDATE TSEQ SET TSEQ_NumCourAffSTD = 0"));
        }
        QList<QStringList> arguments;
        for (int i = 0; i < Processus; ++i) {
            arguments.append({stock->folder, stock->file, QString(), QString(), appli->folder, appli->file,
                              QString::number(ParProcessus)});
            if (brut)
                arguments.last().append(QStringLiteral("brut"));
        }
        postes::Postes postes = postes::demarrer(QStringLiteral(FAFFSTDENREG_WORKER), arguments,
                                                 QStringLiteral("FAFFSTDENREG_WORKER_SIGNAL"));
        state.ResumeTiming();
        const QByteArray echec = postes::lancer(postes);
        if (!echec.isEmpty()) {
            state.SkipWithError(echec.constData());
            return;
        }
        state.PauseTiming();
        auto d = db::Database::open(appli->folder, appli->file);
        if (d->scalar(QStringLiteral("SELECT COUNT(DISTINCT TAFS_NUMAFF) FROM TAFS")).toInt() !=
                Processus * ParProcessus ||
            d->scalar(QStringLiteral("SELECT TSEQ_NumCourAffSTD FROM TSEQ")).toInt() !=
                Processus * ParProcessus)
            state.SkipWithError("numbers lost or given twice");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Processus * ParProcessus);
    state.SetLabel(benchdb::engineName(state));
}

void EightProcessesSaveNewStandardJobs(benchmark::State &state)
{
    huitPostes(state, false);
}
void EightProcessesBareIncrementAndInsert(benchmark::State &state)
{
    huitPostes(state, true);
}

} // namespace

BENCHMARK(EightProcessesSaveNewStandardJobs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(EightProcessesBareIncrementAndInsert)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
