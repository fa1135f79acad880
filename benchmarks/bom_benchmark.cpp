// The window's opening over a job of 20,000 lines beside the first screen of its list's query;
// loading a bill of materials of 2,000 lines into FAFFNOM's grid: with the computed cells of
// each line (the article's stock data, weight, place, and the quantity already issued to the job
// summed over the stock movements) beside the same load with the row fetch switched off. The
// stock file holds 500 articles and 40,000 movements of other jobs besides the job's 3,000.
// Argument 0 runs on SQLite, 1 on PostgreSQL (VOLSKAR_TEST_PG; skipped without it).
#include "bom/faffnom.h"
#include "bom/nomenclature.h"
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "schema/catalogue.h"

#include "benchdb.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLargeJob = 20000;

// The server's statistics of the tables filled, as its autovacuum has them soon after such a fill.
void analyze(db::Database &d, const QStringList &tables)
{
    if (d.engine() == db::Engine::PostgreSQL)
        for (const QString &table : tables)
            d.execute(QStringLiteral("ANALYZE ") + table);
}

void fillStock(db::Database &stock)
{
    schema::createMissingTables(stock, schema::Base::Stock);
    db::Transaction t(stock);
    stock.execute(QStringLiteral("INSERT INTO TPARA (TPARA_NBRDEC) VALUES (3)"));
    for (int i = 0; i < 500; ++i)
        stock.execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_QTEDISP, "
                                     "TARTI_POIDS, TARTI_UNST_LIB, TARTI_Allee, TARTI_Poste) VALUES "
                                     "(?, ?, 100, 0.5, 'U', 'A', '01')"),
                      {QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Article")});
    for (int i = 0; i < 40000; ++i)
        stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, "
                                     "TMVTS_IMP1) VALUES (?, 'S', 1, ?)"),
                      {QStringLiteral("ART%1").arg(i % 500, 4, 10, QLatin1Char('0')),
                       QStringLiteral("B%1").arg(i % 900, 4, 10, QLatin1Char('0'))});
    for (int i = 0; i < 3000; ++i)
        stock.execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, "
                                     "TMVTS_IMP1) VALUES (?, 'S', 1, 'A0101')"),
                      {QStringLiteral("ART%1").arg(i % 500, 4, 10, QLatin1Char('0'))});
    t.commit();
    analyze(stock, {QStringLiteral("TARTI"), QStringLiteral("TMVTS")});
}

void fillAppli(db::Database &appli)
{
    schema::createMissingTables(appli, schema::Base::Appli);
    db::Transaction t(appli);
    for (int i = 0; i < 2000; ++i)
        appli.execute(QStringLiteral("INSERT INTO TNOM (TNOM_NumAff, TNOM_NUMORD, TNOM_NumTab, TNOM_TypArt, "
                                     "TNOM_CodArt, TNOM_LibArt, TNOM_Qte, TNOM_TauxTVA) VALUES "
                                     "('A0101', ?, ?, 'S', ?, 'Article', 4, 20)"),
                      {i + 1, i / 100, QStringLiteral("ART%1").arg(i % 500, 4, 10, QLatin1Char('0'))});
    // A job of 20,000 lines for the window's opening.
    for (int i = 0; i < kLargeJob; ++i)
        appli.execute(QStringLiteral("INSERT INTO TNOM (TNOM_NumAff, TNOM_NUMORD, TNOM_NumTab, TNOM_TypArt, "
                                     "TNOM_CodArt, TNOM_LibArt, TNOM_Qte, TNOM_TauxTVA) VALUES "
                                     "('B0202', ?, ?, ?, ?, 'Article', ?, 20)"),
                      {i + 1, i / 100, i % 5 ? QStringLiteral("S") : QStringLiteral("A"),
                       QStringLiteral("ART%1").arg(i % 500, 4, 10, QLatin1Char('0')), 1 + i % 7});
    t.commit();
    analyze(appli, {QStringLiteral("TNOM")});
}

// The custom-job window's fields the bill of materials reads, and the band it lights.
struct Job {
    Job()
    {
        window.setObjectName(QStringLiteral("FAFF"));
        for (const char *name : {"CTX_AFF_Numaff", "CTX_TAFF_QTE", "CTX_TAFF_CodCli", "CTX_Aff_DatDepot"}) {
            auto *e = new QLineEdit(&window);
            e->setObjectName(QString::fromLatin1(name));
        }
        window.findChild<QLineEdit *>(QStringLiteral("CTX_TAFF_QTE"))->setText(QStringLiteral("1"));
    }
    QWidget window;
    core::MENUVSKR band;
};

// The two databases on the benchmark's engine as the run's program and stock databases (the
// context made again when the engine changes); nullptr when the engine is not there.
Job *bomDatabases(benchmark::State &state)
{
    if (!benchdb::useProgramAndStockDatabases(state, QStringLiteral("bomappli"), fillAppli,
                                              QStringLiteral("bomstock"), fillStock))
        return nullptr;
    static Job *job = new Job;
    return job;
}

// The window made for the job `numAff` and loaded; its row fetch switched off unless `computed`.
std::unique_ptr<bom::FAFFNOM> window(Job &job, bool computed, const QString &numAff)
{
    job.window.findChild<QLineEdit *>(QStringLiteral("CTX_AFF_Numaff"))->setText(numAff);
    auto w = std::make_unique<bom::FAFFNOM>();
    w->Form_Load(&job.window);
    if (!computed)
        QObject::disconnect(w->DBG_NOM, &forms::BoundGrid::rowLoaded, w.get(), nullptr);
    return w;
}

void load(benchmark::State &state, bool computed)
{
    Job *job = bomDatabases(state);
    if (!job)
        return;
    auto w = window(*job, computed, QStringLiteral("A0101"));
    for (auto _ : state) {
        w->DBG_NOM->reload();
        benchmark::DoNotOptimize(w->DBG_NOM->maxRows());
    }
    if (w->DBG_NOM->maxRows() != 2000)
        state.SkipWithError("the grid did not load 2,000 lines");
    if (computed && w->DBG_NOM->cellValue(1, bom::COL_DESTOCKE).toDouble() != 6.0)
        state.SkipWithError("the issued quantity is wrong");
}

void LoadWithComputedCells(benchmark::State &state)
{
    load(state, true);
}
void LoadWithoutComputedCells(benchmark::State &state)
{
    load(state, false);
}

// The window over a job of 20,000 lines (or over a job without lines: the window's own cost),
// loaded and activated: its first screen shown, grid and locks; with `poidsMontre`, until its
// total weight, read from the event loop, is shown too. Making its controls, which reads nothing,
// is left out.
void opens(benchmark::State &state, const QString &numAff, bool poidsMontre)
{
    Job *job = bomDatabases(state);
    if (!job)
        return;
    job->window.findChild<QLineEdit *>(QStringLiteral("CTX_AFF_Numaff"))->setText(numAff);
    QString poids;
    for (auto _ : state) {
        state.PauseTiming();
        auto w = std::make_unique<bom::FAFFNOM>();
        state.ResumeTiming();
        w->Form_Load(&job->window);
        w->Form_Activate();
        if (!poidsMontre)
            state.PauseTiming();
        while (w->poidsEnAttente())
            QCoreApplication::processEvents();
        if (poidsMontre)
            state.PauseTiming();
        poids = w->CTX_TOTPOIDS->text();
        state.counters["rows"] = w->DBG_NOM->maxRows();
        w.reset();
        state.ResumeTiming();
    }
    // The stock lines of the large job (one in five is bought) weigh 0.5 a unit.
    double attendu = 0;
    if (numAff == u"B0202")
        for (int i = 0; i < kLargeJob; ++i)
            attendu += i % 5 ? 0.5 * (1 + i % 7) : 0;
    if (poids != bom::textePoids(attendu))
        state.SkipWithError(("wrong total weight " + poids.toStdString()).c_str());
}

void WindowOpens(benchmark::State &state)
{
    opens(state, QStringLiteral("B0202"), false);
}
BENCHMARK(WindowOpens)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void WindowShowsWeight(benchmark::State &state)
{
    opens(state, QStringLiteral("B0202"), true);
}
BENCHMARK(WindowShowsWeight)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void WindowOpensEmptyJob(benchmark::State &state)
{
    opens(state, QStringLiteral("C0303"), false);
}
BENCHMARK(WindowOpensEmptyJob)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ... beside its list's query read for one screen, every column.
void FirstScreenQuery(benchmark::State &state)
{
    if (!bomDatabases(state))
        return;
    db::Database &d = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = d.openRecordset(QStringLiteral("SELECT * FROM TNOM WHERE TNOM_NumAff = ? ORDER BY TNOM_NumTab, "
                                                 "TNOM_NUMORD, TNOM_CodFourn, TNOM_CodArt"),
                                  {QStringLiteral("B0202")}, db::OpenMode::ReadWrite);
        for (int i = 0; i < 64 && !rs->eof(); ++i) {
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
            rs->moveNext();
        }
    }
}
BENCHMARK(FirstScreenQuery)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK(LoadWithoutComputedCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LoadWithComputedCells)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
