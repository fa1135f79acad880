// The product-invoice window opens on 50,000 invoices in a time that does not follow the table:
// its list reads one screen of rows, as its first-screen query does, and the rest of the load is
// its record controls, combos and grids (some milliseconds on a desk where the query takes less
// than one).
// An invoice of 300 lines is shown (its lines read, locked by their type, and the totals under
// the grid) within a few times the time of reading its rows: they are read once, and the locks
// and the totals walk the grid once each.
//
//   productinvoices_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/recordcontrol.h"
#include "product_invoices/ffacprod.h"
#include "product_invoices/reglesfacprod.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kInvoices = 50000;
constexpr int kFirstScreen = 64;
constexpr int kLines = 300;
// The highest number: the list's first row.
const QString kBigInvoice = QStringLiteral("209900001");

void invoicesDatabase()
{
    static QTemporaryDir dir;
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return;
    const QString folder = dir.path() + QLatin1Char('/');
    c.Db_Appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
    c.Db_Stock = db::Database::create(folder, QStringLiteral("LURIMBAS.db"));
    schema::createMissingTables(*c.Db_Appli, schema::Base::Appli);
    schema::createMissingTables(*c.Db_Stock, schema::Base::Stock);
    c.Rep_Appli = c.Rep_Stock = folder;
    c.Nom_Appli = QStringLiteral("VOLSKAR.db");
    c.Nom_Stock = QStringLiteral("LURIMBAS.db");
    c.Profil_Courant = QStringLiteral("*");
    db::Database &d = *c.Db_Appli;
    db::Transaction transaction(d);
    d.execute(QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('1', 20)"));
    // Direct sales and standard-job invoices, a fifth of them custom-job invoices the list leaves out.
    for (int i = 0; i < kInvoices; ++i)
        d.execute(QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_DatFact, TFAC_NumAff, TFAC_TypAff, "
                                 "TFAC_CodCli, TFAC_MtHT, TFAC_MtTVA) VALUES (?, ?, ?, ?, ?, 100, 20)"),
                  {QStringLiteral("20%1").arg(i, 7, 10, QLatin1Char('0')),
                   QDate(2020, 1, 1).addDays(i % 2000),
                   i % 3 ? QStringLiteral("*") : QStringLiteral("S%1").arg(i % 900),
                   i % 5 == 0 ? QStringLiteral("SPE")
                   : i % 3    ? QStringLiteral("***")
                              : QStringLiteral("STD"),
                   QStringLiteral("CLI%1").arg(i % 300)});
    d.execute(
        QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_TypAff, TFAC_CodCli, TFAC_MtHT) "
                       "VALUES (?, '*', '***', 'CLI1', 0)"),
        {kBigInvoice});
    for (int i = 1; i <= kLines; ++i)
        d.execute(
            QStringLiteral("INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                           "TFAC_DETAIL_TypLig, TFAC_DETAIL_CodArt, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                           "TFAC_DETAIL_PrixRevUnitHT, TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, "
                           "TFAC_DETAIL_CodTVA) VALUES (?, ?, ?, ?, 'Article', 3, 1.5, 2.5, 5, '1')"),
            {kBigInvoice, i,
             i % 10 == 0 ? QStringLiteral("X")
             : i % 2     ? QStringLiteral("M")
                         : QStringLiteral("F"),
             QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0'))});
    transaction.commit();
    c.Rs_TTVA = d.openTable(QStringLiteral("TTVA"), db::OpenMode::ReadOnly);
    c.Rs_TTVA->setIndex(QStringLiteral("PrimaryKey"));
}

// The list's query, one screen of rows read.
void FirstScreenQuery(benchmark::State &state)
{
    invoicesDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    const QString sql = product_invoices::requeteFacturesProduits();
    for (auto _ : state) {
        auto rs = database.openRecordset(sql, {}, db::OpenMode::ReadOnly);
        for (int i = 0; i < kFirstScreen && !rs->eof(); ++i) {
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
            rs->moveNext();
        }
    }
}
BENCHMARK(FirstScreenQuery)->Unit(benchmark::kMillisecond);

// The window made and loaded: its record controls, its table record sets and its list's first screen.
void WindowOpens(benchmark::State &state)
{
    invoicesDatabase();
    for (auto _ : state) {
        product_invoices::FFACPROD window;
        window.Form_Load();
        benchmark::DoNotOptimize(window.DBG_Liste->cellText(1, 1));
    }
}
BENCHMARK(WindowOpens)->Unit(benchmark::kMillisecond);

// The invoice's rows read, every field.
void InvoiceRowsRead(benchmark::State &state)
{
    invoicesDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs =
            database.openRecordset(product_invoices::requeteLignes(), {kBigInvoice}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
    }
}
BENCHMARK(InvoiceRowsRead)->Unit(benchmark::kMillisecond);

// The invoice shown in the loaded window: its lines, their locks and the totals.
void InvoiceShown(benchmark::State &state)
{
    invoicesDatabase();
    product_invoices::FFACPROD window;
    window.Form_Load();
    window.DBD_FAC->moveFirst();
    for (auto _ : state) {
        window.DBG_Detail->setChangeMade(false);
        window.init_detail_fiche();
        benchmark::DoNotOptimize(window.CTX_MtTTC);
    }
    state.counters["lines"] = window.DBG_Detail->maxRows();
}
BENCHMARK(InvoiceShown)->Unit(benchmark::kMillisecond);

} // namespace
