// The credit-note window opens on 20,000 credit notes within about twice the time of its list's
// first-screen query (it reads the list as it is scrolled, its customers whole). Argument 0 runs
// on SQLite, 1 on PostgreSQL (VOLSKAR_TEST_PG; skipped without it).
//
//   favoir_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/datagrid.h"
#include "invoicing/favoir.h"
#include "reference/codetables.h"
#include "schema/catalogue.h"
#include "stock/ouvrestock.h"

#include "benchdb.h"

#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCreditNotes = 20000;
constexpr int kFirstScreen = 64;

void fillAppli(db::Database &d)
{
    schema::createMissingTables(d, schema::Base::Appli);
    db::Transaction transaction(d);
    d.execute(QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('1', 20), ('2', 5.5)"));
    for (int i = 0; i < 200; ++i)
        d.execute(QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES (?, ?)"),
                  {QStringLiteral("CLI%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Client %1").arg(i)});
    for (int i = 0; i < kCreditNotes; ++i)
        d.execute(QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, TFAC_MtTVA, "
                                 "TFAC_CodTVA, TFAC_NumAff, TFAC_TypAff, TFAC_NumFactRef) "
                                 "VALUES (?, ?, ?, ?, ?, '1', ?, 'SPE', ?)"),
                  {QStringLiteral("A24%1").arg(i, 5, 10, QLatin1Char('0')),
                   QStringLiteral("CLI%1").arg(i % 200, 3, 10, QLatin1Char('0')), QDate(2015, 1, 1).addDays(i % 3650),
                   -(100.0 + i % 900), -(20.0 + i % 180), QStringLiteral("A%1").arg(i % 2000, 4, 10, QLatin1Char('0')),
                   QStringLiteral("F24%1").arg(i, 5, 10, QLatin1Char('0'))});
    transaction.commit();
    if (d.engine() == db::Engine::PostgreSQL)
        d.execute(QStringLiteral("ANALYZE TFAC"));
}

// The code lists and the band as the start-up leaves them: the window's load fills its combos
// from the one and lights its menu entry on the other.
void startupState()
{
    if (core::ctx().Tab_TTVA_Code.isEmpty())
        reference::init_tables();
    static const core::MENUVSKR *const band = new core::MENUVSKR;
    benchmark::DoNotOptimize(band);
}

// The program database with the credit notes and an empty stock file, open as the start-up
// leaves them (the customers and VAT rates, the stock module); false without the engine.
bool creditNotesDatabase(benchmark::State &state)
{
    if (!benchdb::useProgramAndStockDatabases(
            state, QStringLiteral("avoirsappli"), fillAppli, QStringLiteral("avoirsstock"),
            [](db::Database &d) { schema::createMissingTables(d, schema::Base::Stock); }))
        return false;
    core::Context &c = core::ctx();
    if (!c.Rs_TCLI) {
        c.Rs_TCLI = c.Db_Appli->openTable(QStringLiteral("TCLI"), db::OpenMode::ReadOnly);
        c.Rs_TCLI->setIndex(QStringLiteral("PrimaryKey"));
        c.Rs_TTVA = c.Db_Appli->openTable(QStringLiteral("TTVA"));
        c.Rs_TTVA->setIndex(QStringLiteral("PrimaryKey"));
    }
    static const bool installed = (stock::installStockServices(), true);
    (void)installed;
    if (!stock::ouvre_stock()) {
        state.SkipWithError("the stock module did not open");
        return false;
    }
    startupState();
    return true;
}

// The list's query, one screen of rows read.
void FirstScreenQuery(benchmark::State &state)
{
    if (!creditNotesDatabase(state))
        return;
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = database.openRecordset(invoicing::requeteAvoirs(), {}, db::OpenMode::ReadOnly);
        for (int i = 0; i < kFirstScreen && !rs->eof(); ++i) {
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
            rs->moveNext();
        }
    }
}
BENCHMARK(FirstScreenQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window loaded: its record sources, combos and list. Making the controls, which reads
// nothing, is left out (WindowMade gives it).
void WindowOpens(benchmark::State &state)
{
    if (!creditNotesDatabase(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<invoicing::FAVOIR>();
        state.ResumeTiming();
        window->Form_Load();
        state.PauseTiming();
        state.counters["rows_read"] = window->DBG_Liste->maxRows();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(WindowOpens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window made only: its controls, no database read.
void WindowMade(benchmark::State &state)
{
    if (!creditNotesDatabase(state))
        return;
    for (auto _ : state) {
        invoicing::FAVOIR window;
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(WindowMade)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
