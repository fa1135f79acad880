// The standard-job window opens on 50,000 jobs within about twice the time of its list's
// first-screen query (it reads the list as it is scrolled), and shows a 500-line job within about
// twice the time of reading those lines. The opening is timed whole (the window made, loaded and
// closed) and its load alone.
//
//   faffstd_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/datagrid.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "reference/codetables.h"
#include "schema/catalogue.h"
#include "standard_jobs/faffstd.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kJobs = 50000;
constexpr int kLines = 500;
constexpr int kFirstScreen = 64;
const QString kLong = QStringLiteral("L9999"); // the job of 500 lines, the newest
const QString kListe = QStringLiteral("select * from TAFS order by TAFS_DatCrea DESC, TAFS_Numaff DESC;");
const QString kLignes = QStringLiteral("SELECT * FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ? ORDER BY "
                                       "TAFS_DETAIL_NUMAFF, TAFS_DETAIL_NUMLIG, TAFS_DETAIL_CODART");

void jobsDatabase()
{
    static QTemporaryDir dir;
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return;
    const QString folder = dir.path() + QLatin1Char('/');
    c.Db_Appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
    c.Rep_Appli = folder;
    c.Nom_Appli = QStringLiteral("VOLSKAR.db");
    db::Database &d = *c.Db_Appli;
    schema::createMissingTables(d, schema::Base::Appli);
    db::Transaction transaction(d);
    d.execute(QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('GROS', 'GROS')"));
    for (int i = 0; i < kJobs; ++i)
        d.execute(QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_NomClient, TAFS_LIBOPE, "
                                 "TAFS_NumCmde, TAFS_DatCrea, TAFS_DatLivrSouh) VALUES (?, 'GROS', 'GROS', "
                                 "'Commande de série', ?, ?, ?)"),
                  {QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("C%1").arg(i),
                   QDate(2000, 1, 1).addDays(i % 9000), QDate(2000, 2, 1).addDays(i % 9000)});
    d.execute(QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_LIBOPE, TAFS_DatCrea) VALUES "
                             "(?, 'GROS', 'La longue', ?)"),
              {kLong, QDate(2030, 1, 1)});
    for (int i = 0; i < kLines; ++i)
        d.execute(QStringLiteral(
                      "INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, "
                      "TAFS_DETAIL_LibArt, TAFS_DETAIL_QTE, TAFS_DETAIL_QTERES, TAFS_DETAIL_PUNIT, "
                      "TAFS_DETAIL_PCREMISE, TAFS_DETAIL_DATLIVR) VALUES (?, ?, 'Article', ?, 1, ?, 5, ?)"),
                  {kLong, QStringLiteral("ART%1").arg(i), 1.0 + i % 7, 10.0 + i, QDate(2030, 2, 1)});
    // Other jobs' lines, so that the job's are found among many.
    for (int i = 0; i < 20000; ++i)
        d.execute(QStringLiteral("INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, "
                                 "TAFS_DETAIL_QTE) VALUES (?, 'AUTRE', 1)"),
                  {QStringLiteral("K%1").arg(i, 5, 10, QLatin1Char('0'))});
    transaction.commit();
    c.Rs_TCLI = d.openTable(QStringLiteral("TCLI"), db::OpenMode::ReadOnly);
    c.Rs_TCLI->setIndex(QStringLiteral("PrimaryKey"));
    c.Profil_Courant = QStringLiteral("*");
    // The code lists and the band as the start-up leaves them: the load fills its combos from the
    // one and lights its button on the other.
    reference::init_tables();
    static const core::MENUVSKR *const band = new core::MENUVSKR;
    benchmark::DoNotOptimize(band);
}

// The list's query, one screen of rows read.
void FirstScreenQuery(benchmark::State &state)
{
    jobsDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = database.openRecordset(kListe, {}, db::OpenMode::ReadOnly);
        for (int i = 0; i < kFirstScreen && !rs->eof(); ++i) {
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
            rs->moveNext();
        }
    }
}
BENCHMARK(FirstScreenQuery)->Unit(benchmark::kMillisecond);

// The window made and loaded: its record sources, combos and list.
void WindowOpens(benchmark::State &state)
{
    jobsDatabase();
    for (auto _ : state) {
        standard_jobs::FAFFSTD window;
        window.Form_Load();
        state.PauseTiming();
        state.counters["rows_read"] = window.DBG_Liste->maxRows();
        state.ResumeTiming();
    }
}
BENCHMARK(WindowOpens)->Unit(benchmark::kMillisecond);

// The load alone of a window already made (its making and its closing left out of the timing):
// what the opening does beyond building the window's widgets.
void WindowLoaded(benchmark::State &state)
{
    jobsDatabase();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<standard_jobs::FAFFSTD>();
        state.ResumeTiming();
        window->Form_Load();
        state.PauseTiming();
        state.counters["rows_read"] = window->DBG_Liste->maxRows();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(WindowLoaded)->Unit(benchmark::kMillisecond);

// The 500 lines read.
void LinesRead(benchmark::State &state)
{
    jobsDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = database.openRecordset(kLignes, {kLong}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
    }
}
BENCHMARK(LinesRead)->Unit(benchmark::kMillisecond);

// The job shown with its lines in the loaded window: the grid filled and the total computed.
void LinesShown(benchmark::State &state)
{
    jobsDatabase();
    standard_jobs::FAFFSTD window;
    window.Form_Load();
    window.DBD_AFS->moveFirst();
    for (auto _ : state) {
        window.refresh_detail();
        benchmark::DoNotOptimize(window.DBG_DetailAff->maxRows());
    }
    state.counters["lines"] = window.DBG_DetailAff->maxRows();
}
BENCHMARK(LinesShown)->Unit(benchmark::kMillisecond);

} // namespace
