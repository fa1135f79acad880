// The price-band editor over 100,000 price rows: opened and an article of 20,000 bands confirmed
// (its bands shown), beside the first screen of the bands' own query, and beside that query with
// the article's row read first, the latter also right after a window is made as the window's
// reads are. The stock file holds 1,000 finished articles. Argument 0 runs on SQLite, 1 on
// PostgreSQL (VOLSKAR_TEST_PG; skipped without it).
//
//   fprixwindow_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "reference/fprix.h"
#include "schema/catalogue.h"
#include "stock/ouvrestock.h"

#include "benchdb.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kArticles = 1000;
constexpr int kPrices = 100000;
constexpr int kBandsOfOne = 20000; // the article shown; the others share the rest

QString article(int i)
{
    return QStringLiteral("F%1").arg(i, 5, 10, QLatin1Char('0'));
}

void fillStock(db::Database &stock)
{
    schema::createMissingTables(stock, schema::Base::Stock);
    db::Transaction t(stock);
    stock.execute(QStringLiteral("INSERT INTO TPARA (TPARA_NBRDEC) VALUES (3)"));
    for (int i = 0; i < kArticles; ++i)
        stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, "
                                     "TARTI_UNST_LIB) VALUES (?, ?, 'F', 'U')"),
                      {article(i), QStringLiteral("Caisse %1").arg(i)});
    t.commit();
}

void fillAppli(db::Database &appli)
{
    schema::createMissingTables(appli, schema::Base::Appli);
    db::Transaction t(appli);
    for (int i = 0; i < kBandsOfOne; ++i)
        appli.execute(
            QStringLiteral("INSERT INTO TPRIX (TPRIX_CODART, TPRIX_MAXTRANCHE, TPRIX_PUV1, TPRIX_PUV2) "
                           "VALUES (?, ?, ?, ?)"),
            {article(0), 10.0 * (i + 1), 1000.0 - i * 0.01, 990.0 - i * 0.01});
    for (int i = 0; i < kPrices - kBandsOfOne; ++i)
        appli.execute(
            QStringLiteral("INSERT INTO TPRIX (TPRIX_CODART, TPRIX_MAXTRANCHE, TPRIX_PUV1, TPRIX_PUV2) "
                           "VALUES (?, ?, ?, ?)"),
            {article(1 + i % (kArticles - 1)), 5.0 * (1 + i / (kArticles - 1)), 500.0, 490.0});
    t.commit();
    // The server's statistics, as its autovacuum has them soon after such a fill.
    if (appli.engine() == db::Engine::PostgreSQL)
        appli.execute(QStringLiteral("ANALYZE TPRIX"));
}

// The rows of the window's first screen: those its band grid reads first (what it shows at once
// and a few more).
int firstScreen()
{
    static const int rows = reference::FPRIX().DBG_PRIX->firstBlock();
    return rows;
}

// The program and stock databases on the benchmark's engine as the run's context, the stock
// module open; false when the engine is not there.
bool priceDatabases(benchmark::State &state)
{
    if (!benchdb::useProgramAndStockDatabases(state, QStringLiteral("prixappli"), fillAppli,
                                              QStringLiteral("prixstock"), fillStock))
        return false;
    static const bool installed = (stock::installStockServices(), true);
    (void)installed;
    if (!stock::ouvre_stock()) {
        state.SkipWithError("the stock module did not open");
        return false;
    }
    return true;
}

// The window loaded, the article typed and confirmed, its first screen of bands read into the
// grid (the last row of that screen is read). Making the controls, which reads nothing, is left
// out.
void WindowOpens(benchmark::State &state)
{
    if (!priceDatabases(state))
        return;
    const int shown = firstScreen();
    int rows = 0;
    double ceiling = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<reference::FPRIX>();
        state.ResumeTiming();
        w->Form_Load();
        w->CTX_Codart->setText(article(0));
        w->CTX_Codart_KeyPress_Enter();
        w->CTX_Codart_LostFocus();
        ceiling = w->DBG_PRIX->cellValue(shown, 1).toDouble();
        state.PauseTiming();
        if (rows == 0)
            rows = w->DBG_PRIX->maxRows(); // counts the bands (once: it is as long each time)
        w->Form_Unload();
        w.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["shown"] = shown;
    if (rows < kBandsOfOne || ceiling != 10.0 * shown)
        state.SkipWithError("the article's bands are not shown");
}
BENCHMARK(WindowOpens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The bands' query of the article, the window's first screen of rows, every column.
void FirstScreenQuery(benchmark::State &state)
{
    if (!priceDatabases(state))
        return;
    db::Database &d = *core::ctx().Db_Appli;
    const int shown = firstScreen();
    for (auto _ : state) {
        auto rs = d.openRecordset(reference::sourceTranches(), {article(0)}, db::OpenMode::ReadWrite);
        for (int i = 0; i < shown && !rs->eof(); ++i) {
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
            rs->moveNext();
        }
    }
}
BENCHMARK(FirstScreenQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The article's row of the stock file (its label and unit), then the bands' first screen, every
// column.
void readFirstScreen(db::Database &stock, db::Database &d, int shown)
{
    const db::ResultRows article0 = stock.readRows(
        QStringLiteral("SELECT TARTI_CODART, TARTI_LIBART, TARTI_UNST_LIB FROM TARTI "
                       "WHERE TARTI_TYPE = 'F' AND TARTI_CODART = ?"),
        {article(0)});
    for (int f = 0; f < 3; ++f)
        benchmark::DoNotOptimize(article0.value(0, f));
    auto rs = d.openRecordset(reference::sourceTranches(), {article(0)}, db::OpenMode::ReadWrite);
    for (int i = 0; i < shown && !rs->eof(); ++i) {
        for (int f = 0; f < rs->fieldCount(); ++f)
            benchmark::DoNotOptimize(rs->value(f));
        rs->moveNext();
    }
}

// What the first screen shows in all: the article's row of the stock file (its label and unit),
// then the bands' first screen as above.
void FirstScreenWithArticle(benchmark::State &state)
{
    if (!priceDatabases(state))
        return;
    db::Database &stock = *core::ctx().Db_Stock;
    db::Database &d = *core::ctx().Db_Appli;
    const int shown = firstScreen();
    for (auto _ : state)
        readFirstScreen(stock, d, shown);
}
BENCHMARK(FirstScreenWithArticle)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The same reads in the conditions of WindowOpens's timed part: the last window closed and a new
// one made just before, untimed. Right after a window is made the same statements run slower
// (the processor's caches hold what the making touched), which the window's own reads pay too.
void FirstScreenAfterAWindowIsMade(benchmark::State &state)
{
    if (!priceDatabases(state))
        return;
    db::Database &stock = *core::ctx().Db_Stock;
    db::Database &d = *core::ctx().Db_Appli;
    const int shown = firstScreen();
    std::unique_ptr<reference::FPRIX> w;
    for (auto _ : state) {
        state.PauseTiming();
        w.reset();
        w = std::make_unique<reference::FPRIX>();
        state.ResumeTiming();
        readFirstScreen(stock, d, shown);
    }
}
BENCHMARK(FirstScreenAfterAWindowIsMade)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace
