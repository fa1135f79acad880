// The pre-invoice window over 50,000 pre-invoices (and as many invoices), each row looking its
// job up, opens within about twice the time of the query that feeds its list's first screen:
// ListOpens (the window's load and first activation, the list with its total; making the
// controls left out) against FirstScreenQuery (the list's query, one screen of rows read); the
// list's total (ListTotal) against the same sum testing every number (ListTotalEveryNumberTested);
// the stock module's opening at the first load (StockOpens).
// Argument 0 runs on SQLite, 1 on PostgreSQL (VOLSKAR_TEST_PG; skipped without it).
//
//   prefactures_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/datagrid.h"
#include "forms/boundwidgets.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/prefactures.h"
#include "reference/codetables.h"
#include "schema/catalogue.h"
#include "stock/ouvrestock.h"

#include "benchdb.h"

#include <QCoreApplication>
#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPrefactures = 50000;
constexpr int kFirstScreen = 40;

// The program's database with the jobs, their pre-invoices and invoices (one job in fifty gone).
void fill(db::Database &d)
{
    schema::createMissingTables(d, schema::Base::Appli);
    db::Transaction t(d);
    d.execute(QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('1', 20), ('2', 5.5)"));
    const QString etats[] = {QStringLiteral("P"), QStringLiteral("V"), QStringLiteral("F"), QStringLiteral(" ")};
    const QDate debut(2020, 1, 1);
    for (int i = 0; i < kPrefactures; ++i) {
        const QString num = QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
        if (i % 50 != 0)
            d.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_QTE, TAFF_CodCli, "
                                     "TAFF_DatCrea) VALUES (?, ?, 1, ?, ?)"),
                      {num, etats[i % 4], QStringLiteral("C%1").arg(i % 300), debut.addDays(i / 10)});
        for (const QString &numFact : {QString(preinvoice::prefixePrefacture() + num), QStringLiteral("F%1").arg(num)})
            d.execute(
                QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, "
                               "TFAC_FRAISTRANSP, TFAC_MtTVA, TFAC_CodTVAport, TFAC_REGLE) VALUES (?, ?, ?, ?, ?, ?, ?, "
                               "?, 0)"),
                {numFact, num, QStringLiteral("C%1").arg(i % 300), debut.addDays(i / 10 + 20), 1000.0 + i % 700,
                 i % 3 == 0 ? 50.0 : 0.0, 200.0 + i % 140, i % 5 == 0 ? QStringLiteral("2") : QStringLiteral("1")});
    }
    t.commit();
    if (d.engine() == db::Engine::PostgreSQL)
        d.execute(QStringLiteral("ANALYZE"));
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

// That database and an empty stock file open as the run's context, the VAT rates as the start-up
// leaves them; false without the engine.
bool famille(benchmark::State &state)
{
    if (!benchdb::useProgramAndStockDatabases(
            state, QStringLiteral("prefacturesappli"), fill, QStringLiteral("prefacturesstock"),
            [](db::Database &d) { schema::createMissingTables(d, schema::Base::Stock); }))
        return false;
    core::Context &c = core::ctx();
    if (!c.Rs_TTVA) {
        c.Rs_TTVA = c.Db_Appli->openTable(QStringLiteral("TTVA"));
        c.Rs_TTVA->setIndex(QStringLiteral("PrimaryKey"));
    }
    startupState();
    return true;
}

// The list's query: run it and read one screen of rows, every column.
void FirstScreenQuery(benchmark::State &state)
{
    if (!famille(state))
        return;
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs =
            database.openRecordset(preinvoice::requetePrefactures(database.engine()),
                                   preinvoice::parametresPrefixe(database.engine()), db::OpenMode::ReadWrite);
        for (int i = 0; i < kFirstScreen && !rs->eof(); ++i) {
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
            rs->moveNext();
        }
    }
}
BENCHMARK(FirstScreenQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The list's total as the window takes it: the pre-invoices read by the range of their numbers.
void ListTotal(benchmark::State &state)
{
    if (!famille(state))
        return;
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state)
        benchmark::DoNotOptimize(preinvoice::totalListe(database,
                                                        preinvoice::requetePrefactures(database.engine()),
                                                        preinvoice::parametresPrefixe(database.engine())));
}
BENCHMARK(ListTotal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same sum with the prefix tested on every number's first three characters, as the total
// was taken before: every document read.
void ListTotalEveryNumberTested(benchmark::State &state)
{
    if (!famille(state))
        return;
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            database
                .scalar(QStringLiteral(
                            "SELECT SUM(COALESCE(TFAC_MtHT, 0) + COALESCE(TFAC_FRAISTRANSP, 0)) FROM TFAC "
                            "WHERE substr(TFAC_NumFact, 1, 3) = ?"),
                        {preinvoice::prefixePrefacture()})
                .toDouble());
}
BENCHMARK(ListTotalEveryNumberTested)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window's load and first activation: the list read with its computed cells. The list's
// total, read from the event loop once the first screen is shown, is left out (ListOpensWithTotal
// gives both).
void ListOpens(benchmark::State &state)
{
    if (!famille(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<preinvoice::FPREFACT>();
        state.ResumeTiming();
        window->Form_Load();
        window->Form_Activate();
        state.PauseTiming();
        state.counters["rows"] = window->DBG_Liste->maxRows();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ListOpens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same until the list's total is shown.
void ListOpensWithTotal(benchmark::State &state)
{
    if (!famille(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<preinvoice::FPREFACT>();
        state.ResumeTiming();
        window->Form_Load();
        window->Form_Activate();
        QCoreApplication::processEvents();
        state.PauseTiming();
        state.counters["rows"] = window->DBG_Liste->maxRows();
        state.counters["total"] = window->ZCTX_TotalPrefact->text().toDouble();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ListOpensWithTotal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The stock module's opening as the window's first load in a run does it (the stock file open, its
// parameters read): its article, family and movement tables and its sites. The later loads find
// it open.
void StockOpens(benchmark::State &state)
{
    if (!famille(state))
        return;
    core::Context &c = core::ctx();
    stock::init_param_stock();
    for (auto _ : state) {
        state.PauseTiming();
        for (auto *rs : {&c.Rs_TARTIS, &c.Rs_TMVTS, &c.Rs_TFAM_DETAIL, &c.Rs_TFAM, &c.Rs_TARTI})
            rs->reset();
        state.ResumeTiming();
        benchmark::DoNotOptimize(stock::ouvre_stock());
    }
}
BENCHMARK(StockOpens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
