// The credit-note window opens on 20,000 credit notes within about twice the time of its list's
// first-screen query (it reads the list as it is scrolled, its customers whole).
//
//   favoir_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/datagrid.h"
#include "invoicing/favoir.h"
#include "schema/catalogue.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCreditNotes = 20000;
constexpr int kFirstScreen = 64;

void creditNotesDatabase()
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
    c.Rs_TCLI = d.openTable(QStringLiteral("TCLI"), db::OpenMode::ReadOnly);
    c.Rs_TCLI->setIndex(QStringLiteral("PrimaryKey"));
    c.Rs_TTVA = d.openTable(QStringLiteral("TTVA"));
    c.Rs_TTVA->setIndex(QStringLiteral("PrimaryKey"));
    c.Profil_Courant = QStringLiteral("*");
}

// The list's query, one screen of rows read.
void FirstScreenQuery(benchmark::State &state)
{
    creditNotesDatabase();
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
BENCHMARK(FirstScreenQuery)->Unit(benchmark::kMillisecond);

// The window made and loaded: its record sources, combos and list.
void WindowOpens(benchmark::State &state)
{
    creditNotesDatabase();
    for (auto _ : state) {
        invoicing::FAVOIR window;
        window.Form_Load();
        state.PauseTiming();
        state.counters["rows_read"] = window.DBG_Liste->maxRows();
        state.ResumeTiming();
    }
}
BENCHMARK(WindowOpens)->Unit(benchmark::kMillisecond);

// The window made only: its controls, no database read.
void WindowMade(benchmark::State &state)
{
    creditNotesDatabase();
    for (auto _ : state) {
        invoicing::FAVOIR window;
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(WindowMade)->Unit(benchmark::kMillisecond);

} // namespace
