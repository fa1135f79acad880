// The custom-job window over 50,000 jobs opens within about twice the time of the query that
// feeds its list's first screen: the list is read as it is scrolled, and the rows take their
// state's colour from a map read once, not from a look-up per cell. The query is also run right
// after a window is made, as the window's own reads are.
//
//   jobs_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/datagrid.h"
#include "jobs/faff.h"
#include "reference/codetables.h"
#include "schema/catalogue.h"

#include "benchdb.h"

#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kJobs = 50000;
constexpr int kFirstScreen = 40;
const char *const kQuery = "select * from TAFF order by TAFF_DatCrea DESC,TAFF_NumAff DESC;";

void fill(db::Database &d)
{
    schema::createMissingTables(d, schema::Base::Appli);
    db::Transaction transaction(d);
    const QStringList etats = {QStringLiteral(" "), QStringLiteral("P"), QStringLiteral("V"),
                               QStringLiteral("F"), QStringLiteral("S"), QStringLiteral("ATT"),
                               QStringLiteral("N")};
    const QStringList couleurs = {QString(),
                                  QStringLiteral("255"),
                                  QStringLiteral("16711680"),
                                  QStringLiteral("32768"),
                                  QString(),
                                  QStringLiteral("33023"),
                                  QString()};
    for (int i = 0; i < etats.size(); ++i)
        d.execute(
            QStringLiteral("INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Ordre, TETAT_Couleur) "
                           "VALUES (?, ?, ?, ?)"),
            {etats.at(i), QStringLiteral("Etat %1").arg(i), i,
             couleurs.at(i).isEmpty() ? QVariant() : QVariant(couleurs.at(i))});
    const QDate debut(2015, 1, 1);
    for (int i = 0; i < kJobs; ++i)
        d.execute(
            QStringLiteral(
                "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_NomClient, TAFF_DatCrea, "
                "TAFF_LibOpe, TAFF_QTE, TAFF_TypFact) VALUES (?, ?, ?, ?, ?, ?, 1, 'N')"),
            {QStringLiteral("A%1").arg(i, 6, 10, QLatin1Char('0')), etats.at(i % etats.size()),
             QStringLiteral("C%1").arg(i % 500, 4, 10, QLatin1Char('0')),
             QStringLiteral("Client %1").arg(i % 500), debut.addDays(i / 20),
             QStringLiteral("Caisse frigorifique %1").arg(i)});
    transaction.commit();
}

// The code lists and the band as the start-up leaves them: the window's load fills its combos
// from the one and lights its button on the other.
void startupState()
{
    if (core::ctx().Tab_TCAT_Libelle.isEmpty())
        reference::init_tables();
    static const core::MENUVSKR *const band = new core::MENUVSKR;
    benchmark::DoNotOptimize(band);
}

// A program database with the jobs in seven states, four of them coloured, open as the run's
// Db_Appli: argument 0 on SQLite, 1 on PostgreSQL (VOLSKAR_TEST_PG; skipped without it).
bool jobsDatabase(benchmark::State &state)
{
    const auto place = benchdb::database(state, QStringLiteral("jobs"), fill);
    if (!place)
        return false;
    benchdb::useProgramDatabase(*place);
    startupState();
    return true;
}

// The query that feeds the first screen: run it and read one screen of rows.
void readFirstScreen(db::Database &database)
{
    auto rs = database.openRecordset(QString::fromLatin1(kQuery), {}, db::OpenMode::ReadWrite);
    for (int i = 0; i < kFirstScreen && !rs->eof(); ++i) {
        benchmark::DoNotOptimize(rs->value(0));
        rs->moveNext();
    }
}

void FirstScreenQuery(benchmark::State &state)
{
    if (!jobsDatabase(state))
        return;
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state)
        readFirstScreen(database);
}
BENCHMARK(FirstScreenQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same query in the conditions of ListOpens's timed part: the last window closed and a new
// one made just before, untimed. Right after a window is made the same statement runs slower
// (the processor's caches hold what the making touched), which the window's own reads pay too.
void FirstScreenAfterAWindowIsMade(benchmark::State &state)
{
    if (!jobsDatabase(state))
        return;
    db::Database &database = *core::ctx().Db_Appli;
    std::unique_ptr<jobs::FAFF> window;
    for (auto _ : state) {
        state.PauseTiming();
        window.reset();
        window = std::make_unique<jobs::FAFF>();
        state.ResumeTiming();
        readFirstScreen(database);
    }
}
BENCHMARK(FirstScreenAfterAWindowIsMade)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window's loading: its list open on the newest jobs, coloured by state. Making the controls
// (which touches no database) is left out; WindowMade gives it.
void ListOpens(benchmark::State &state)
{
    if (!jobsDatabase(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<jobs::FAFF>();
        state.ResumeTiming();
        window->Form_Load();
        state.counters["rows_read"] = window->DBG_Liste->maxRows();
        int coloured = 0;
        for (int row = 1; row <= window->DBG_Liste->maxRows(); ++row)
            coloured += window->DBG_Liste->rowForeColor(row).isValid() ? 1 : 0;
        state.counters["coloured"] = coloured;
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ListOpens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// For comparison: making the window's controls, whatever the number of jobs.
void WindowMade(benchmark::State &state)
{
    if (!jobsDatabase(state))
        return;
    for (auto _ : state) {
        jobs::FAFF window;
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(WindowMade)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
