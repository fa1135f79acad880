// The window's opening over a job of 20,000 lines beside the first screen of its list's query;
// loading a bill of materials of 2,000 lines into FAFFNOM's grid: with the computed cells of
// each line (the article's stock data, weight, place, and the quantity already issued to the job
// summed over the stock movements) beside the same load with the row fetch switched off. The
// stock file holds 500 articles and 40,000 movements of other jobs besides the job's 3,000;
// SQLite.
#include "bom/faffnom.h"
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "schema/catalogue.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLargeJob = 20000;

struct Fixture {
    Fixture()
    {
        const QString folder = dir.path() + QLatin1Char('/');
        {
            auto stock = db::Database::create(folder, QStringLiteral("STOCK.db"));
            schema::createMissingTables(*stock, schema::Base::Stock);
            db::Transaction t(*stock);
            stock->execute(QStringLiteral("INSERT INTO TPARA (TPARA_NBRDEC) VALUES (3)"));
            for (int i = 0; i < 500; ++i)
                stock->execute(
                    QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_QTEDISP, "
                                   "TARTI_POIDS, TARTI_UNST_LIB, TARTI_Allee, TARTI_Poste) VALUES "
                                   "(?, ?, 100, 0.5, 'U', 'A', '01')"),
                    {QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("Article")});
            for (int i = 0; i < 40000; ++i)
                stock->execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, "
                                              "TMVTS_IMP1) VALUES (?, 'S', 1, ?)"),
                               {QStringLiteral("ART%1").arg(i % 500, 4, 10, QLatin1Char('0')),
                                QStringLiteral("B%1").arg(i % 900, 4, 10, QLatin1Char('0'))});
            for (int i = 0; i < 3000; ++i)
                stock->execute(QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_QTE, "
                                              "TMVTS_IMP1) VALUES (?, 'S', 1, 'A0101')"),
                               {QStringLiteral("ART%1").arg(i % 500, 4, 10, QLatin1Char('0'))});
            t.commit();
        }
        {
            auto appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
            schema::createMissingTables(*appli, schema::Base::Appli);
            db::Transaction t(*appli);
            for (int i = 0; i < 2000; ++i)
                appli->execute(
                    QStringLiteral("INSERT INTO TNOM (TNOM_NumAff, TNOM_NUMORD, TNOM_NumTab, TNOM_TypArt, "
                                   "TNOM_CodArt, TNOM_LibArt, TNOM_Qte, TNOM_TauxTVA) VALUES "
                                   "('A0101', ?, ?, 'S', ?, 'Article', 4, 20)"),
                    {i + 1, i / 100, QStringLiteral("ART%1").arg(i % 500, 4, 10, QLatin1Char('0'))});
            // A job of 20,000 lines for the window's opening.
            for (int i = 0; i < kLargeJob; ++i)
                appli->execute(
                    QStringLiteral("INSERT INTO TNOM (TNOM_NumAff, TNOM_NUMORD, TNOM_NumTab, TNOM_TypArt, "
                                   "TNOM_CodArt, TNOM_LibArt, TNOM_Qte, TNOM_TauxTVA) VALUES "
                                   "('B0202', ?, ?, ?, ?, 'Article', ?, 20)"),
                    {i + 1, i / 100, i % 5 ? QStringLiteral("S") : QStringLiteral("A"),
                     QStringLiteral("ART%1").arg(i % 500, 4, 10, QLatin1Char('0')), 1 + i % 7});
            t.commit();
        }
        auto c = std::make_unique<core::Context>();
        c->Rep_Appli = c->Rep_Stock = folder;
        c->Nom_Appli = QStringLiteral("VOLSKAR.db");
        c->Nom_Stock = QStringLiteral("STOCK.db");
        c->Db_Appli = db::Database::open(folder, c->Nom_Appli);
        c->Db_Stock = db::Database::open(folder, c->Nom_Stock);
        c->Profil_Courant = QStringLiteral("*");
        core::setContext(std::move(c));
        band = std::make_unique<core::MENUVSKR>();
        job.setObjectName(QStringLiteral("FAFF"));
        for (const char *name : {"CTX_AFF_Numaff", "CTX_TAFF_QTE", "CTX_TAFF_CodCli", "CTX_Aff_DatDepot"}) {
            auto *e = new QLineEdit(&job);
            e->setObjectName(QString::fromLatin1(name));
        }
        job.findChild<QLineEdit *>(QStringLiteral("CTX_AFF_Numaff"))->setText(QStringLiteral("A0101"));
        job.findChild<QLineEdit *>(QStringLiteral("CTX_TAFF_QTE"))->setText(QStringLiteral("1"));
    }
    ~Fixture()
    {
        band.reset();
        core::setContext(nullptr);
    }
    std::unique_ptr<bom::FAFFNOM> window(bool computed, const QString &numAff = QStringLiteral("A0101"))
    {
        job.findChild<QLineEdit *>(QStringLiteral("CTX_AFF_Numaff"))->setText(numAff);
        auto w = std::make_unique<bom::FAFFNOM>();
        w->Form_Load(&job);
        if (!computed)
            QObject::disconnect(w->DBG_NOM, &forms::BoundGrid::rowLoaded, w.get(), nullptr);
        return w;
    }
    QTemporaryDir dir;
    QWidget job;
    std::unique_ptr<core::MENUVSKR> band;
};

Fixture *fixture()
{
    static Fixture *f = new Fixture;
    return f;
}

void load(benchmark::State &state, bool computed)
{
    auto w = fixture()->window(computed);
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

// The window over a job of 20,000 lines: loaded and activated (grid, locks, total weight)...
void WindowOpens(benchmark::State &state)
{
    fixture();
    for (auto _ : state) {
        auto w = fixture()->window(true, state.range(0) ? QStringLiteral("B0202") : QStringLiteral("C0303"));
        w->Form_Activate();
        benchmark::DoNotOptimize(w->CTX_TOTPOIDS->text());
        state.counters["rows"] = w->DBG_NOM->maxRows();
        state.PauseTiming();
        w.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(WindowOpens)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ... beside its list's query read for one screen, every column.
void FirstScreenQuery(benchmark::State &state)
{
    fixture();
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
BENCHMARK(FirstScreenQuery)->Unit(benchmark::kMillisecond)->MinTime(2.0);

BENCHMARK(LoadWithoutComputedCells)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LoadWithComputedCells)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VOLSKAR_HEADLESS", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
