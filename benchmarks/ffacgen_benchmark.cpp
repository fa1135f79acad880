// The custom-job invoice window opens on 50,000 invoices within about twice the time of its
// list's first-screen query (it reads the list as it is scrolled), and shows a 300-line invoice
// within about twice the time of reading those lines. Argument 0 runs on SQLite, 1 on PostgreSQL
// (VOLSKAR_TEST_PG; skipped without it).
//
//   ffacgen_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/datagrid.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "invoicing/ffacgen.h"
#include "reference/codetables.h"
#include "schema/catalogue.h"
#include "stock/ouvrestock.h"

#include "benchdb.h"

#include <QApplication>
#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 50000;
constexpr int kLines = 300;
constexpr int kFirstScreen = 64;
const QString kLong = QStringLiteral("F2400000"); // the invoice of 300 lines

void fillAppli(db::Database &d)
{
    schema::createMissingTables(d, schema::Base::Appli);
    db::Transaction transaction(d);
    d.execute(QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('1', 20), ('2', 5.5)"));
    d.execute(QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('GROS', 'GROS')"));
    for (int i = 0; i < 2000; ++i)
        d.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_Etat, TAFF_Qte, TAFF_DatCrea) "
                                 "VALUES (?, 'GROS', 'F', 1, ?)"),
                  {QStringLiteral("A%1").arg(i, 4, 10, QLatin1Char('0')), QDate(2020, 1, 1).addDays(i)});
    for (int i = 0; i < kInvoices; ++i)
        d.execute(QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_ModRegl, "
                                 "TFAC_condpaie, TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_CodTVAport, "
                                 "TFAC_FRAISFAC, TFAC_CodTVAFraisFac, TFAC_REGLE, TFAC_NumAff, TFAC_TypAff) "
                                 "VALUES (?, 'GROS', ?, 'CHQ', '30F', ?, ?, 10, '1', 5, '1', 0, ?, 'SPE')"),
                  {QStringLiteral("F24%1").arg(i, 5, 10, QLatin1Char('0')), QDate(2015, 1, 1).addDays(i % 3650),
                   100.0 + i % 900, 20.0 + i % 180, QStringLiteral("A%1").arg(i % 2000, 4, 10, QLatin1Char('0'))});
    for (int i = 1; i <= kLines; ++i)
        d.execute(QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                                 "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                                 "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA) "
                                 "VALUES (?, ?, ?, ?, 'Ligne', ?, ?, 5, '1')"),
                  {kLong, i, i % 10 == 0 ? QStringLiteral("X") : QStringLiteral("M"),
                   i % 10 == 0 ? QStringLiteral("=") : QStringLiteral("ART%1").arg(i), 1.0 + i % 7, 10.0 + i});
    transaction.commit();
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

// The program database with the invoices and an empty stock file, open as the start-up leaves
// them (the customers and VAT rates, the stock module); false without the engine.
bool invoicesDatabase(benchmark::State &state)
{
    if (!benchdb::useProgramAndStockDatabases(
            state, QStringLiteral("facturesappli"), fillAppli, QStringLiteral("facturesstock"),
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
    if (!invoicesDatabase(state))
        return;
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = database.openRecordset(invoicing::requeteFactures(), {}, db::OpenMode::ReadOnly);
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
    if (!invoicesDatabase(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<invoicing::FFACGEN>();
        state.ResumeTiming();
        window->Form_Load();
        state.PauseTiming();
        state.counters["rows_read"] = window->DBG_Liste->maxRows();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(WindowOpens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window made only: its controls, no database read (the part of the opening that does not
// depend on the number of invoices).
void WindowMade(benchmark::State &state)
{
    if (!invoicesDatabase(state))
        return;
    for (auto _ : state) {
        invoicing::FFACGEN window;
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(WindowMade)->Arg(0)->Unit(benchmark::kMillisecond);

// The list read again in the loaded window: its first screen with the computed cells of each row
// (totals, what remains due or settled, the job's fields), against FirstScreenQuery; with
// "En-cours" ticked (second argument 1) the settled rows are hidden as they are read; without
// the computed cells (second argument 2), the share of the list's own reading.
void ListRead(benchmark::State &state)
{
    if (!invoicesDatabase(state))
        return;
    invoicing::FFACGEN window;
    window.Form_Load();
    window.CHK_EnCours->setChecked(state.range(1) == 1);
    if (state.range(1) == 2) {
        window.DBG_Liste->setRowFill(nullptr);
        window.DBG_Liste->setRowForeColor(nullptr);
    }
    for (auto _ : state) {
        window.DBD_FAC->refresh();
        benchmark::DoNotOptimize(window.DBG_Liste->cellText(1, 14));
    }
    state.counters["rows_read"] = window.DBG_Liste->maxRows();
}
BENCHMARK(ListRead)->Args({0, 0})->Args({0, 1})->Args({0, 2})->Args({1, 0})->Unit(benchmark::kMillisecond);

// The 300 lines read.
void LinesRead(benchmark::State &state)
{
    if (!invoicesDatabase(state))
        return;
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = database.openRecordset(
            QStringLiteral("SELECT * FROM TFAC_DETAIL WHERE TFAC_DETAIL_NumFact = ? ORDER BY TFAC_DETAIL_NumLig"),
            {kLong}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
    }
}
BENCHMARK(LinesRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The invoice shown: its job, totals, lines and subtotals.
void InvoiceShown(benchmark::State &state)
{
    if (!invoicesDatabase(state))
        return;
    invoicing::FFACGEN window;
    window.Form_Load();
    auto rs = core::ctx().Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TFAC WHERE TFAC_NumFact = ?"),
                                                  {kLong}, db::OpenMode::ReadOnly);
    for (auto _ : state) {
        benchmark::DoNotOptimize(window.affiche_fact(*rs));
        state.PauseTiming();
        state.counters["lines"] = window.DBG_Detail->maxRows();
        state.ResumeTiming();
    }
}
BENCHMARK(InvoiceShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same for an invoice without lines: what the display costs beside its lines.
void InvoiceWithoutLinesShown(benchmark::State &state)
{
    if (!invoicesDatabase(state))
        return;
    invoicing::FFACGEN window;
    window.Form_Load();
    auto rs = core::ctx().Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TFAC WHERE TFAC_NumFact = ?"),
                                                  {QStringLiteral("F2400001")}, db::OpenMode::ReadOnly);
    for (auto _ : state)
        benchmark::DoNotOptimize(window.affiche_fact(*rs));
}
BENCHMARK(InvoiceWithoutLinesShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
