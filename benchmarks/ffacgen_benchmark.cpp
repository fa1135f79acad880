// The custom-job invoice window opens on 50,000 invoices within about twice the time of its
// list's first-screen query (it reads the list as it is scrolled), and shows a 300-line invoice
// within about twice the time of reading those lines.
//
//   ffacgen_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/datagrid.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "invoicing/ffacgen.h"
#include "schema/catalogue.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 50000;
constexpr int kLines = 300;
constexpr int kFirstScreen = 64;
const QString kLong = QStringLiteral("F2400000"); // the invoice of 300 lines

void invoicesDatabase()
{
    static QTemporaryDir dir;
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return;
    const QString folder = dir.path() + QLatin1Char('/');
    c.Db_Stock = db::Database::create(folder, QStringLiteral("LURIMBAS.db"));
    schema::createMissingTables(*c.Db_Stock, schema::Base::Stock);
    c.Rep_Stock = folder;
    c.Nom_Stock = QStringLiteral("LURIMBAS.db");
    c.Db_Appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
    c.Rep_Appli = folder;
    db::Database &d = *c.Db_Appli;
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
    c.Rs_TCLI = d.openTable(QStringLiteral("TCLI"), db::OpenMode::ReadOnly);
    c.Rs_TCLI->setIndex(QStringLiteral("PrimaryKey"));
    c.Rs_TTVA = d.openTable(QStringLiteral("TTVA"));
    c.Rs_TTVA->setIndex(QStringLiteral("PrimaryKey"));
    c.Profil_Courant = QStringLiteral("*");
}

// The list's query, one screen of rows read.
void FirstScreenQuery(benchmark::State &state)
{
    invoicesDatabase();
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
BENCHMARK(FirstScreenQuery)->Unit(benchmark::kMillisecond);

// The window made and loaded: its record sources, combos and list.
void WindowOpens(benchmark::State &state)
{
    invoicesDatabase();
    for (auto _ : state) {
        invoicing::FFACGEN window;
        window.Form_Load();
        state.PauseTiming();
        state.counters["rows_read"] = window.DBG_Liste->maxRows();
        state.ResumeTiming();
    }
}
BENCHMARK(WindowOpens)->Unit(benchmark::kMillisecond);

// The window made only: its controls, no database read (the part of the opening that does not
// depend on the number of invoices).
void WindowMade(benchmark::State &state)
{
    invoicesDatabase();
    for (auto _ : state) {
        invoicing::FFACGEN window;
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(WindowMade)->Unit(benchmark::kMillisecond);

// The list read again in the loaded window: its first screen with the computed cells of each row
// (totals, what remains due or settled, the job's fields), against FirstScreenQuery; with
// "En-cours" ticked (argument 1) the settled rows are hidden as they are read; without the
// computed cells (argument 2), the share of the list's own reading.
void ListRead(benchmark::State &state)
{
    invoicesDatabase();
    invoicing::FFACGEN window;
    window.Form_Load();
    window.CHK_EnCours->setChecked(state.range(0) == 1);
    if (state.range(0) == 2) {
        window.DBG_Liste->setRowFill(nullptr);
        window.DBG_Liste->setRowForeColor(nullptr);
    }
    for (auto _ : state) {
        window.DBD_FAC->refresh();
        benchmark::DoNotOptimize(window.DBG_Liste->cellText(1, 14));
    }
    state.counters["rows_read"] = window.DBG_Liste->maxRows();
}
BENCHMARK(ListRead)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The 300 lines read.
void LinesRead(benchmark::State &state)
{
    invoicesDatabase();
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
BENCHMARK(LinesRead)->Unit(benchmark::kMillisecond);

// The invoice shown: its job, totals, lines and subtotals.
void InvoiceShown(benchmark::State &state)
{
    invoicesDatabase();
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
BENCHMARK(InvoiceShown)->Unit(benchmark::kMillisecond);

// The same for an invoice without lines: what the display costs beside its lines.
void InvoiceWithoutLinesShown(benchmark::State &state)
{
    invoicesDatabase();
    invoicing::FFACGEN window;
    window.Form_Load();
    auto rs = core::ctx().Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TFAC WHERE TFAC_NumFact = ?"),
                                                  {QStringLiteral("F2400001")}, db::OpenMode::ReadOnly);
    for (auto _ : state)
        benchmark::DoNotOptimize(window.affiche_fact(*rs));
}
BENCHMARK(InvoiceWithoutLinesShown)->Unit(benchmark::kMillisecond);

} // namespace
