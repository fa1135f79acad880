// The customer window over 50,000 customers opens within about twice the time of the query that
// feeds its list's first screen: it reads the list as it is scrolled, never the whole table.
//
//   customers_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "core/menuvskr.h"
#include "customers/fclivsk.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/datagrid.h"
#include "reference/codetables.h"
#include "schema/catalogue.h"

#include "benchdb.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCustomers = 50000;
constexpr int kFirstScreen = 40;
const char *const kQuery = "select * from TCLI order by TCLI_Code;";

// The code lists and the band as the start-up leaves them: the window's load fills its combos
// from the one and lights its button on the other.
void startupState()
{
    if (core::ctx().Tab_TCAT_Libelle.isEmpty())
        reference::init_tables();
    static const core::MENUVSKR *const band = new core::MENUVSKR;
    benchmark::DoNotOptimize(band);
}

// A program database with the customers, open as the run's Db_Appli with Rs_TCLI as the start-up
// opens it: argument 0 on SQLite, 1 on PostgreSQL (VOLSKAR_TEST_PG; skipped without it). The
// context is made again when the engine changes.
bool customersDatabase(benchmark::State &state)
{
    const auto place = benchdb::database(state, QStringLiteral("customers"), [](db::Database &d) {
        schema::createMissingTables(d, schema::Base::Appli);
        db::Transaction transaction(d);
        for (int i = 0; i < kCustomers; ++i)
            d.execute(
                QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_Ville, TCLI_CodP, TCLI_Valide, "
                               "TCLI_PCRemise) VALUES (?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("C%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("Client %1").arg(i),
                 QStringLiteral("Rennes"), QStringLiteral("35000"), i % 3 != 0, double(i % 10)});
        transaction.commit();
    });
    if (!place)
        return false;
    benchdb::useProgramDatabase(*place, [](core::Context &c) {
        c.Rs_TCLI = c.Db_Appli->openTable(QStringLiteral("TCLI"), db::OpenMode::ReadOnly);
        c.Rs_TCLI->setIndex(QStringLiteral("PrimaryKey"));
    });
    startupState();
    return true;
}

// The query that feeds the first screen: run it and read one screen of rows.
void FirstScreenQuery(benchmark::State &state)
{
    if (!customersDatabase(state))
        return;
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = database.openRecordset(QString::fromLatin1(kQuery), {}, db::OpenMode::ReadWrite);
        for (int i = 0; i < kFirstScreen && !rs->eof(); ++i) {
            benchmark::DoNotOptimize(rs->value(0));
            rs->moveNext();
        }
    }
}
BENCHMARK(FirstScreenQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window's loading: its list open on the first customers, the first one shown with its
// contacts. Making the controls (which touches no database) is left out; WindowMade gives it.
void ListOpens(benchmark::State &state)
{
    if (!customersDatabase(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<customers::FCLIVSK>();
        state.ResumeTiming();
        window->Form_Load();
        state.counters["rows_read"] = window->DBG_Liste->maxRows();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ListOpens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// For comparison: making the window's controls, whatever the number of customers.
void WindowMade(benchmark::State &state)
{
    if (!customersDatabase(state))
        return;
    for (auto _ : state) {
        customers::FCLIVSK window;
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(WindowMade)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
