// The pre-invoice's totals over 2,000 lines of every kind (stock, supplies, labour, texts and
// subtotals, three VAT codes, a discount) beside one plain pass over the grid summing the same
// cells. SQLite.
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "db/recordset.h"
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
            const std::pair<const char *, double> taux[] = {{"1", 20}, {"2", 5.5}, {"3", 10}};
            for (const auto &[code, t] : taux)
                appli->execute(QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES (?, ?)"),
                               {QString::fromLatin1(code), t});
            appli->execute(
                QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_NumAff) VALUES ('PF-B0001', 'B0001')"));
            const char *const types[] = {"M", "F", "T", "M", "F", "T", "M", "F", "X", "X"};
            for (int i = 0; i < kLignes; ++i) {
                const QString type = QString::fromLatin1(types[i % 10]);
                appli->execute(
                    QStringLiteral(
                        "INSERT INTO TFAC_DETAIL (TFAC_DETAIL_NumFact, TFAC_DETAIL_NumLig, "
                        "TFAC_DETAIL_TypLig, TFAC_DETAIL_Codart, TFAC_DETAIL_LibArt, TFAC_DETAIL_Qte, "
                        "TFAC_DETAIL_PrixRevUnitHT, TFAC_DETAIL_PrixVenUnitHT, TFAC_DETAIL_PCRemise, "
                        "TFAC_DETAIL_CodTVA) VALUES ('PF-B0001', ?, ?, ?, 'Ligne', ?, ?, ?, ?, ?)"),
                    {i + 1, type, i % 10 == 9 ? QStringLiteral("=") : QStringLiteral("C%1").arg(i), 1 + i % 7,
                     1.5 + i % 11, 2.347 + i % 13, double(i % 4) * 5, QString::number(1 + i % 3)});
            }
            t.commit();
        }
        auto c = std::make_unique<core::Context>();
        c->Rep_Appli = folder;
        c->Nom_Appli = QStringLiteral("VOLSKAR.db");
        c->Db_Appli = db::Database::open(folder, c->Nom_Appli);
        c->Profil_Courant = QStringLiteral("*");
        c->Tab_TTVA_Code = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QString()};
        c->Rs_TTVA = c->Db_Appli->openTable(QStringLiteral("TTVA"));
        core::setContext(std::move(c));
        band = std::make_unique<core::MENUVSKR>();
        w = std::make_unique<preinvoice::FPREFACT>();
        w->Form_Load();
        w->CTX_FAC_NumFact->setText(QStringLiteral("PF-B0001"));
        w->CTX_FAC_TxESC->setText(QStringLiteral("2"));
        w->refresh_detail();
        // Every row read once, as a shown pre-invoice has them.
        for (int r = 1; r <= w->DBG_Detail->maxRows(); ++r)
            benchmark::DoNotOptimize(w->DBG_Detail->cellText(r, preinvoice::COL_TYPE));
    }
    ~Fixture()
    {
        w.reset();
        band.reset();
        core::setContext(nullptr);
    }
    QTemporaryDir dir;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<preinvoice::FPREFACT> w;
};

Fixture *fixture()
{
    static Fixture *f = new Fixture;
    return f;
}

// The same cells read and summed in one pass, nothing written.
void PlainPassOverTheCells(benchmark::State &state)
{
    forms::BoundGrid *g = fixture()->w->DBG_Detail;
    using namespace preinvoice;
    for (auto _ : state) {
        double cout = 0, vente = 0;
        int sousTotaux = 0;
        for (int r = 1; r <= g->maxRows(); ++r) {
            const QString type = g->cellText(r, COL_TYPE);
            if (type.isEmpty() || g->rowHidden(r) || g->rowRemoved(r))
                continue;
            if (type == u"X") {
                sousTotaux += g->cellText(r, COL_CODE) == u"=";
                continue;
            }
            cout += g->cellValue(r, COL_QTE).toDouble() * g->cellValue(r, COL_PRIXREV).toDouble();
            vente += g->cellValue(r, COL_TOTVEN).toDouble();
            benchmark::DoNotOptimize(g->cellText(r, COL_TVA));
        }
        benchmark::DoNotOptimize(cout);
        benchmark::DoNotOptimize(vente);
        benchmark::DoNotOptimize(sousTotaux);
    }
    if (g->maxRows() != kLignes)
        state.SkipWithError("the grid did not load 2,000 lines");
}

void CalculTotaux(benchmark::State &state)
{
    preinvoice::FPREFACT *w = fixture()->w.get();
    for (auto _ : state)
        w->calcul_totaux();
    if (w->CTX_TotVen->text().isEmpty() || w->CTX_MTTVACalcul->text() == u"0")
        state.SkipWithError("no totals");
}

BENCHMARK(PlainPassOverTheCells)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(CalculTotaux)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
