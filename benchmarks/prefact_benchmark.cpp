// The pre-invoice's line grid: 2,000 rows appended in one batch with their line totals beside the
// same rows appended without totals; a stored pre-invoice of 2,000 lines loaded with the computed
// cells of each line (locks, colours, list price, line total) beside the same load with the row
// fetch switched off. SQLite.
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/lignes.h"
#include "schema/catalogue.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLignes = 2000;

struct Fixture {
    Fixture()
    {
        const QString folder = dir.path() + QLatin1Char('/');
        {
            auto appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
            schema::createMissingTables(*appli, schema::Base::Appli);
            db::Transaction t(*appli);
            appli->execute(
                QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff) VALUES ('PF-B0001', 'B0001')"));
            for (int i = 0; i < kLignes; ++i)
                appli->execute(
                    QStringLiteral(
                        "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                        "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                        "TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, TFAC_DETAIL_CodTVA) "
                        "VALUES ('PF-B0001', ?, ?, ?, 'Ligne', ?, ?, ?, '1')"),
                    {i + 1, i % 10 ? QStringLiteral("F") : QStringLiteral("X"), QStringLiteral("C%1").arg(i),
                     1 + i % 7, 2.347 + i % 13, double(i % 4) * 5});
            t.commit();
        }
        auto c = std::make_unique<core::Context>();
        c->Rep_Appli = folder;
        c->Nom_Appli = QStringLiteral("VOLSKAR.db");
        c->Db_Appli = db::Database::open(folder, c->Nom_Appli);
        c->Profil_Courant = QStringLiteral("*");
        core::setContext(std::move(c));
        band = std::make_unique<core::MENUVSKR>();
    }
    ~Fixture()
    {
        band.reset();
        core::setContext(nullptr);
    }
    std::unique_ptr<preinvoice::FPREFACT> window(bool computed)
    {
        auto w = std::make_unique<preinvoice::FPREFACT>();
        w->Form_Load();
        if (!computed)
            QObject::disconnect(w->DBG_Detail, &forms::BoundGrid::rowLoaded, w.get(), nullptr);
        w->CTX_FAC_NumFact->setText(QStringLiteral("PF-B0001"));
        return w;
    }
    QTemporaryDir dir;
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
    forms::BoundGrid *g = w->DBG_Detail;
    for (auto _ : state) {
        g->setChangeMade(false);
        w->refresh_detail();
        // Every row read, not only the first screen.
        for (int r = 1; r <= g->maxRows(); ++r)
            benchmark::DoNotOptimize(g->cellText(r, preinvoice::COL_TOTVEN));
    }
    if (g->maxRows() != kLignes)
        state.SkipWithError("the grid did not load 2,000 lines");
    if (computed &&
        g->cellValue(2, preinvoice::COL_TOTVEN).toDouble() != preinvoice::Total_Ligne(2, 3.347, 5))
        state.SkipWithError("the line total is wrong");
}

void LoadWithComputedCells(benchmark::State &state)
{
    load(state, true);
}
void LoadWithoutComputedCells(benchmark::State &state)
{
    load(state, false);
}

void append(benchmark::State &state, bool totals)
{
    auto w = fixture()->window(true);
    forms::BoundGrid *g = w->DBG_Detail;
    for (auto _ : state) {
        state.PauseTiming();
        g->setMaxRows(0);
        state.ResumeTiming();
        preinvoice::FPREFACT::LotLignes lot(*w);
        for (int i = 0; i < kLignes; ++i) {
            g->insertNewRow(g->maxRows() + 1);
            const int r = g->maxRows();
            g->setCellText(r, preinvoice::COL_TYPE, QStringLiteral("M"));
            g->setCellText(r, preinvoice::COL_CODE, QStringLiteral("C%1").arg(i));
            g->setCellValue(r, preinvoice::COL_QTE, double(1 + i % 7));
            g->setCellValue(r, preinvoice::COL_PRIXVEN, 2.347 + i % 13);
            g->setCellValue(r, preinvoice::COL_REMISE, double(i % 4) * 5);
            if (totals)
                w->calcul_total_ligne(r);
        }
    }
    if (g->maxRows() != kLignes)
        state.SkipWithError("the grid did not take 2,000 rows");
}

void AppendWithTotals(benchmark::State &state)
{
    append(state, true);
}
void AppendWithoutTotals(benchmark::State &state)
{
    append(state, false);
}

BENCHMARK(AppendWithoutTotals)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(AppendWithTotals)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LoadWithoutComputedCells)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LoadWithComputedCells)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
