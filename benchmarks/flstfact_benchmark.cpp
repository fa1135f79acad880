// The global invoice list opens on 50,000 invoices within about twice the time of its list's
// first-screen query (it reads the list as it is scrolled); its count, total still due and late
// part are one aggregate of the engine, against the former walk over the list's record set (one
// seek of the terms per invoice still due) and one pass over it. The outstanding-invoice window opens within
// about twice its own first-screen query, and a payment takes about twice one keyed update of the invoice
// (the row read back under the update's lock).
//
//   flstfact_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/datagrid.h"
#include "forms/recordcontrol.h"
#include "invoicing/reglementfac.h"
#include "receivables/fenccli.h"
#include "receivables/flstfact.h"
#include "receivables/listefactures.h"
#include "reference/regles.h"
#include "schema/catalogue.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kInvoices = 50000;
constexpr int kFirstScreen = 64;

void invoicesDatabase()
{
    static QTemporaryDir dir;
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return;
    const QString folder = dir.path() + QLatin1Char('/');
    c.Db_Appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
    c.Rep_Appli = folder;
    db::Database &d = *c.Db_Appli;
    schema::createMissingTables(d, schema::Base::Appli);
    db::Transaction transaction(d);
    d.execute(QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('1', 20), ('2', 5.5)"));
    d.execute(QStringLiteral(
                  "INSERT INTO TCDP (TCDP_CODE, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES ('30F', 30, ?, 0), "
                  "('45L', 45, ?, 10)"),
              {true, false});
    for (int i = 0; i < 2000; ++i) {
        const QString n = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
        d.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_LibOpe) VALUES (?, ?)"),
                  {QString(QLatin1Char('A') + n), QString(QStringLiteral("Fourgon ") + n)});
        d.execute(QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_LIBOPE) VALUES (?, ?)"),
                  {QString(QLatin1Char('S') + n), QString(QStringLiteral("Remorque ") + n)});
    }
    // Custom and standard jobs, direct sales; a third paid.
    for (int i = 0; i < kInvoices; ++i) {
        const QString job = i % 10 == 0  ? QStringLiteral("*")
                            : i % 3 == 0 ? QStringLiteral("S%1").arg(i % 2000, 4, 10, QLatin1Char('0'))
                                         : QStringLiteral("A%1").arg(i % 2000, 4, 10, QLatin1Char('0'));
        const double ht = 100.0 + i % 900, tva = 20.0 + i % 180;
        d.execute(QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_condpaie, "
                                 "TFAC_MtHT, TFAC_MtTVA, TFAC_FRAISTRANSP, TFAC_CodTVAport, TFAC_FRAISFAC, "
                                 "TFAC_CodTVAFraisFac, TFAC_REGLE, TFAC_NumAff, TFAC_Detail, TFAC_TypAff) "
                                 "VALUES (?, 'GROS', ?, ?, ?, ?, 10, '1', 5, '2', ?, ?, 'Vente', 'SPE')"),
                  {QStringLiteral("F24%1").arg(i, 5, 10, QLatin1Char('0')),
                   QDate(2015, 1, 1).addDays(i % 3650), i % 2 ? QStringLiteral("30F") : QStringLiteral("45L"),
                   ht, tva, i % 3 == 0 ? ht + tva + 15 : 0.0, job});
    }
    transaction.commit();
    c.Rs_TTVA = d.openTable(QStringLiteral("TTVA"));
    c.Profil_Courant = QStringLiteral("*");
}

// The list's query, one screen of rows read.
void FirstScreenQuery(benchmark::State &state)
{
    invoicesDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = database.openRecordset(receivables::requeteListeFactures(), {}, db::OpenMode::ReadOnly);
        for (int i = 0; i < kFirstScreen && !rs->eof(); ++i) {
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
            rs->moveNext();
        }
    }
}
BENCHMARK(FirstScreenQuery)->Unit(benchmark::kMillisecond);

// The window made and loaded: its table record sets and its list's first screen with the
// computed cells of each row.
void WindowOpens(benchmark::State &state)
{
    invoicesDatabase();
    for (auto _ : state) {
        receivables::FLSTFACT window;
        window.Form_Load();
        state.PauseTiming();
        state.counters["rows_read"] = window.DBG_Liste->maxRows();
        state.ResumeTiming();
    }
}
BENCHMARK(WindowOpens)->Unit(benchmark::kMillisecond);

// The window's load alone, its controls made and destroyed outside the time (as the other list
// windows' openings are measured): its table record sets and its list's first screen with the
// computed cells of each row.
void ListOpens(benchmark::State &state)
{
    invoicesDatabase();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<receivables::FLSTFACT>();
        state.ResumeTiming();
        window->Form_Load();
        state.PauseTiming();
        state.counters["rows_read"] = window->DBG_Liste->maxRows();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(ListOpens)->Unit(benchmark::kMillisecond);

// The window made only: its controls, no database read (the part of the opening that does not
// depend on the number of invoices).
void WindowMade(benchmark::State &state)
{
    invoicesDatabase();
    for (auto _ : state) {
        receivables::FLSTFACT window;
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(WindowMade)->Unit(benchmark::kMillisecond);

// The list read again in the loaded window: its first screen with the computed cells of each
// row, against FirstScreenQuery; without the computed cells (argument 1), the share of the list's
// own reading.
void ListRead(benchmark::State &state)
{
    invoicesDatabase();
    receivables::FLSTFACT window;
    window.Form_Load();
    if (state.range(0) == 1) {
        window.DBG_Liste->setRowFill(nullptr);
        window.DBG_Liste->setCellLooks(nullptr);
    }
    for (auto _ : state) {
        window.DBD_FAC->refresh();
        benchmark::DoNotOptimize(window.DBG_Liste->cellText(1, receivables::ColEcheance));
    }
    state.counters["rows_read"] = window.DBG_Liste->maxRows();
}
BENCHMARK(ListRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One pass over the list's record set, reading the fields the totals read.
void OnePass(benchmark::State &state)
{
    invoicesDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    const char *champs[] = {"TFAC_MtHT",       "TFAC_FRAISTRANSP", "TFAC_MtTVA",
                            "TFAC_CodTVAPort", "TFAC_FraisFac",    "TFAC_CodTVAFraisFac",
                            "TFAC_Regle",      "TFAC_DatFact",     "TFAC_CondPaie"};
    for (auto _ : state) {
        auto rs = database.openRecordset(receivables::requeteListeFactures(), {}, db::OpenMode::ReadOnly);
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            for (const char *champ : champs)
                benchmark::DoNotOptimize(rs->value(QLatin1String(champ)));
    }
}
BENCHMARK(OnePass)->Unit(benchmark::kMillisecond);

// The total still due and its late part over the same record set.
void Totals(benchmark::State &state)
{
    invoicesDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    receivables::RecherchesTables recherches(database);
    for (auto _ : state) {
        auto rs = database.openRecordset(receivables::requeteListeFactures(), {}, db::OpenMode::ReadOnly);
        reference::TauxTVA tva;
        const receivables::TotauxRestantDu t =
            receivables::calcul_restant_du(*rs, recherches, tva, QDate::currentDate());
        benchmark::DoNotOptimize(t.du);
        state.PauseTiming();
        state.counters["du"] = t.du;
        state.ResumeTiming();
    }
}
BENCHMARK(Totals)->Unit(benchmark::kMillisecond);

// The count, the total still due and its late part computed by the engine over the list's query
// (one aggregate grouped by date and terms), as the window computes them, against the walk of
// Totals and against FirstScreenQuery.
void EngineTotals(benchmark::State &state)
{
    invoicesDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        const receivables::TotauxListe t = receivables::Totaux_Liste(
            database, receivables::requeteListeFactures(), {}, QDate::currentDate());
        benchmark::DoNotOptimize(t.totaux.du);
        state.PauseTiming();
        state.counters["du"] = t.totaux.du;
        state.counters["invoices"] = t.nombre;
        state.ResumeTiming();
    }
}
BENCHMARK(EngineTotals)->Unit(benchmark::kMillisecond);

// The window's load and its first activation (the count and the totals), its controls made and
// destroyed outside the time, for the list and the outstanding list, against FirstScreenQuery
// and OutstandingFirstScreenQuery.
template <typename Window> void OpensAndActivates(benchmark::State &state)
{
    invoicesDatabase();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<Window>();
        state.ResumeTiming();
        window->Form_Load();
        window->Form_Activate();
        state.PauseTiming();
        state.counters["rows_read"] = window->DBG_Liste->maxRows();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OpensAndActivates<receivables::FLSTFACT>)->Unit(benchmark::kMillisecond);
BENCHMARK(OpensAndActivates<receivables::FENCCLI>)->Unit(benchmark::kMillisecond);

// The outstanding invoices' query, one screen of rows read.
void OutstandingFirstScreenQuery(benchmark::State &state)
{
    invoicesDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = database.openRecordset(receivables::requeteEnCours(), {}, db::OpenMode::ReadOnly);
        for (int i = 0; i < kFirstScreen && !rs->eof(); ++i) {
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
            rs->moveNext();
        }
    }
}
BENCHMARK(OutstandingFirstScreenQuery)->Unit(benchmark::kMillisecond);

// The outstanding-invoice window made and loaded.
void OutstandingWindowOpens(benchmark::State &state)
{
    invoicesDatabase();
    for (auto _ : state) {
        receivables::FENCCLI window;
        window.Form_Load();
        state.PauseTiming();
        state.counters["rows_read"] = window.DBG_Liste->maxRows();
        state.ResumeTiming();
    }
}
BENCHMARK(OutstandingWindowOpens)->Unit(benchmark::kMillisecond);

// The outstanding-invoice window's load alone, its controls made and destroyed outside the time.
void OutstandingListOpens(benchmark::State &state)
{
    invoicesDatabase();
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<receivables::FENCCLI>();
        state.ResumeTiming();
        window->Form_Load();
        state.PauseTiming();
        state.counters["rows_read"] = window->DBG_Liste->maxRows();
        window.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(OutstandingListOpens)->Unit(benchmark::kMillisecond);

// The outstanding-invoice window made only: its controls, no database read.
void OutstandingWindowMade(benchmark::State &state)
{
    invoicesDatabase();
    for (auto _ : state) {
        receivables::FENCCLI window;
        benchmark::DoNotOptimize(&window);
    }
}
BENCHMARK(OutstandingWindowMade)->Unit(benchmark::kMillisecond);

// One keyed update of an invoice's paid amount and date, in its transaction.
void KeyedUpdate(benchmark::State &state)
{
    invoicesDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    double montant = 0;
    for (auto _ : state) {
        montant += 0.01;
        db::Transaction transaction(database);
        database.execute(QStringLiteral("UPDATE TFAC SET TFAC_REGLE = ?, TFAC_DatRegl = ? WHERE TFAC_NumFact = ?"),
                         {montant, QDate(2026, 1, 1), QStringLiteral("F2412345")});
        transaction.commit();
    }
}
BENCHMARK(KeyedUpdate)->Unit(benchmark::kMicrosecond);

// A payment: the amount added by the database, the row read back.
void Payment(benchmark::State &state)
{
    invoicesDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            invoicing::Ajouter_Reglement(database, QStringLiteral("F2412345"), 0.01, QDate(2026, 1, 1)));
}
BENCHMARK(Payment)->Unit(benchmark::kMicrosecond);

} // namespace
