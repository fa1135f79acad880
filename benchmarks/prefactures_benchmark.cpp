// The pre-invoice window over 20,000 pre-invoices (and as many invoices), each row looking its
// job up, opens within about twice the time of the query that feeds its list's first screen:
// ListOpens (the window's load and first activation, the list with its total; making the
// controls left out) against FirstScreenQuery (the list's query, one screen of rows read); the
// list's total (ListTotal) against the same sum testing every number (ListTotalEveryNumberTested).
//
//   prefactures_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/datagrid.h"
#include "forms/boundwidgets.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/prefactures.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kPrefactures = 20000;
constexpr int kFirstScreen = 40;

// The program's database with the jobs, their pre-invoices and invoices (one job in fifty gone),
// open as the run's Db_Appli.
void famille()
{
    static QTemporaryDir dir;
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return;
    const QString folder = dir.path() + QLatin1Char('/');
    c.Db_Appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
    schema::createMissingTables(*c.Db_Appli, schema::Base::Appli);
    c.Db_Stock = db::Database::create(folder, QStringLiteral("LURIMBAS.db"));
    schema::createMissingTables(*c.Db_Stock, schema::Base::Stock);
    c.Rep_Stock = folder;
    c.Nom_Stock = QStringLiteral("LURIMBAS.db");
    c.Profil_Courant = QStringLiteral("*");
    db::Transaction t(*c.Db_Appli);
    c.Db_Appli->execute(QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('1', 20), ('2', 5.5)"));
    const QString etats[] = {QStringLiteral("P"), QStringLiteral("V"), QStringLiteral("F"), QStringLiteral(" ")};
    const QDate debut(2020, 1, 1);
    for (int i = 0; i < kPrefactures; ++i) {
        const QString num = QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0'));
        if (i % 50 != 0)
            c.Db_Appli->execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_QTE, TAFF_CodCli, "
                                               "TAFF_DatCrea) VALUES (?, ?, 1, ?, ?)"),
                                {num, etats[i % 4], QStringLiteral("C%1").arg(i % 300), debut.addDays(i / 10)});
        for (const QString &numFact : {QString(preinvoice::prefixePrefacture() + num), QStringLiteral("F%1").arg(num)})
            c.Db_Appli->execute(
                QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff, TFAC_CodCli, TFAC_DATFACT, TFAC_MtHT, "
                               "TFAC_FRAISTRANSP, TFAC_MtTVA, TFAC_CodTVAport, TFAC_REGLE) VALUES (?, ?, ?, ?, ?, ?, ?, "
                               "?, 0)"),
                {numFact, num, QStringLiteral("C%1").arg(i % 300), debut.addDays(i / 10 + 20), 1000.0 + i % 700,
                 i % 3 == 0 ? 50.0 : 0.0, 200.0 + i % 140, i % 5 == 0 ? QStringLiteral("2") : QStringLiteral("1")});
    }
    t.commit();
    // The VAT rates, open as the start-up leaves them.
    c.Rs_TTVA = c.Db_Appli->openTable(QStringLiteral("TTVA"));
    c.Rs_TTVA->setIndex(QStringLiteral("PrimaryKey"));
}

// The list's query: run it and read one screen of rows, every column.
void FirstScreenQuery(benchmark::State &state)
{
    famille();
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
BENCHMARK(FirstScreenQuery)->Unit(benchmark::kMillisecond);

// The list's total as the window takes it: the pre-invoices read by the range of their numbers.
void ListTotal(benchmark::State &state)
{
    famille();
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state)
        benchmark::DoNotOptimize(preinvoice::totalListe(database,
                                                        preinvoice::requetePrefactures(database.engine()),
                                                        preinvoice::parametresPrefixe(database.engine())));
}
BENCHMARK(ListTotal)->Unit(benchmark::kMillisecond);

// The same sum with the prefix tested on every number's first three characters, as the total
// was taken before: every document read.
void ListTotalEveryNumberTested(benchmark::State &state)
{
    famille();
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
BENCHMARK(ListTotalEveryNumberTested)->Unit(benchmark::kMillisecond);

// The window's load and first activation: the list read, its computed cells and its total.
void ListOpens(benchmark::State &state)
{
    famille();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<preinvoice::FPREFACT>();
        state.ResumeTiming();
        window->Form_Load();
        window->Form_Activate();
        state.counters["rows"] = window->DBG_Liste->maxRows();
        state.counters["total"] = window->ZCTX_TotalPrefact->text().toDouble();
        state.PauseTiming();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ListOpens)->Unit(benchmark::kMillisecond);

} // namespace
