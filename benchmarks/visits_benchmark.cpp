// The visit window over 20,000 visits of 5,000 customers against the query that feeds the first
// screen of its list.
//
//   visits_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "customers/fvisit.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "schema/catalogue.h"

#include "benchdb.h"

#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCustomers = 5000;
constexpr int kVisits = 20000;
constexpr int kFirstScreen = 40;

void fill(db::Database &d)
{
    schema::createMissingTables(d, schema::Base::Appli);
    db::Transaction transaction(d);
    for (int i = 0; i < kCustomers; ++i)
        d.execute(QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS, TCLI_CodP, TCLI_Categ, TCLI_USER1) "
                                 "VALUES (?, ?, '35000', 'GAR', ?)"),
                  {QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Client %1").arg(i),
                   QStringLiteral("%1 véhicules").arg(i % 40)});
    for (int i = 0; i < kVisits; ++i)
        d.execute(QStringLiteral(
                      "INSERT INTO TVIS (TVIS_CodCli, TVIS_DatePrev, TVIS_Resume, TVIS_DateRea, TVIS_Cal, "
                      "TVIS_Contact) VALUES (?, ?, ?, ?, 'JD', 'M. Martin')"),
                  {QStringLiteral("C%1").arg(i % kCustomers, 5, 10, QLatin1Char('0')),
                   QDate(2020, 1, 1).addDays(i % 1500), QStringLiteral("Visite %1").arg(i),
                   i % 3 ? QVariant(QDate(2020, 1, 2).addDays(i % 1500)) : QVariant()});
    transaction.commit();
}

// The visits open as the run's Db_Appli: argument 0 on SQLite, 1 on PostgreSQL (VOLSKAR_TEST_PG;
// skipped without it).
bool visitsDatabase(benchmark::State &state)
{
    const auto place = benchdb::database(state, QStringLiteral("visits"), fill);
    if (!place)
        return false;
    benchdb::useProgramDatabase(*place);
    return true;
}

// The list's query and one screen of its rows with their customer's columns.
void FirstScreenQuery(benchmark::State &state)
{
    if (!visitsDatabase(state))
        return;
    db::Database &d = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = d.openRecordset(
            QStringLiteral(
                "SELECT TVIS.*, TCLI.* FROM TVIS LEFT JOIN TCLI ON TCLI.TCLI_Code = TVIS.TVIS_CodCli "
                "ORDER BY TVIS_CodCli, TVIS_NumLig"),
            {}, db::OpenMode::ReadOnly);
        for (int i = 0; i < kFirstScreen && !rs->eof(); ++i) {
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
            rs->moveNext();
        }
    }
}
BENCHMARK(FirstScreenQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window's loading: its list open with the customers' columns.
void ListOpens(benchmark::State &state)
{
    if (!visitsDatabase(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<customers::FVISIT>();
        state.ResumeTiming();
        window->Form_Load();
        state.PauseTiming();
        state.counters["rows_shown"] = window->DBG_VISIT->maxRows(); // counts them if not yet
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ListOpens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
