// The explosion of a package article of 500 components into the pre-invoice's line grid (the
// component rows with their totals, the labour and rounding rows, the separator) beside the
// reading alone of its links and of each component by key, the floor it cannot go below. SQLite.
#include "core/context.h"
#include "core/menuvskr.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "preinvoice/fprefact.h"
#include "preinvoice/lignes.h"
#include "schema/catalogue.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kComposants = 500;
const QString kForfait = QStringLiteral("FOR-500");

struct Fixture {
    Fixture()
    {
        const QString folder = dir.path() + QLatin1Char('/');
        {
            auto appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
            schema::createMissingTables(*appli, schema::Base::Appli);
        }
        {
            auto stock = db::Database::create(folder, QStringLiteral("LURIMBAS.db"));
            schema::createMissingTables(*stock, schema::Base::Stock);
            db::Transaction t(*stock);
            const QString article = QStringLiteral(
                "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_SOUS_TYPE, TARTI_PVU1, TARTI_PMP, "
                "TARTI_COEFFRG, TARTI_UNST_LIB, TARTI_Desactive) VALUES (?, ?, ?, ?, ?, 10, 'U', ?)");
            stock->execute(article,
                           {kForfait, QStringLiteral("Forfait"), QStringLiteral("FOR"), 9000.0, 0.0, false});
            for (int i = 0; i < kComposants; ++i) {
                const QString code = QStringLiteral("C%1").arg(i, 4, 10, QLatin1Char('0'));
                stock->execute(article, {code, QString(QStringLiteral("Composant ") + code), QString(),
                                         1.0 + i % 9, 0.5 + i % 5, false});
                stock->execute(
                    QStringLiteral(
                        "INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_NUMORD, "
                        "TLIEN_FILS, TLIEN_VARFILS, TLIEN_QTEUNI) VALUES (?, '00', ?, ?, '00', 2)"),
                    {kForfait, i + 1, code});
            }
            t.commit();
        }
        {
            auto planning = db::Database::create(folder, QStringLiteral("OSKEVARD.db"));
            schema::createMissingTables(*planning, schema::Base::Planning);
            planning->execute(QStringLiteral("INSERT INTO TSEC (TSEC_CodSec, TSEC_LIBSEC, TSEC_CoutHRevient, "
                                             "TSEC_CoutHVente) VALUES ('MON', 'Montage', 40, 55)"));
            planning->execute(
                QStringLiteral("INSERT INTO TGAM (TGAM_Codart, TGAM_Ordre, TGAM_CodSec, TGAM_Libope) "
                               "VALUES (?, 1, 'MON', 'Montage')"),
                {kForfait});
        }
        auto c = std::make_unique<core::Context>();
        c->Rep_Appli = folder;
        c->Nom_Appli = QStringLiteral("VOLSKAR.db");
        c->Db_Appli = db::Database::open(folder, c->Nom_Appli);
        c->Db_Stock = db::Database::open(folder, QStringLiteral("LURIMBAS.db"));
        c->Db_Planning = db::Database::open(folder, QStringLiteral("OSKEVARD.db"));
        c->Rep_Planning = folder;
        c->Rs_TARTI = c->Db_Stock->openTable(QStringLiteral("TARTI"), db::OpenMode::ReadOnly);
        c->Profil_Courant = QStringLiteral("*");
        core::setContext(std::move(c));
        band = std::make_unique<core::MENUVSKR>();
    }
    ~Fixture()
    {
        band.reset();
        core::setContext(nullptr);
    }
    QTemporaryDir dir;
    std::unique_ptr<core::MENUVSKR> band;
};

Fixture *fixture()
{
    static Fixture *f = new Fixture;
    return f;
}

void Explosion(benchmark::State &state)
{
    fixture();
    core::Context &c = core::ctx();
    preinvoice::FPREFACT w;
    w.Form_Load();
    forms::BoundGrid *g = w.DBG_Detail;
    for (auto _ : state) {
        state.PauseTiming();
        g->setMaxRows(0);
        state.ResumeTiming();
        c.Rs_TARTI->seek(QStringLiteral("="), {kForfait});
        w.eclater_article(0, 2);
    }
    if (g->maxRows() != kComposants + 3)
        state.SkipWithError("the block does not hold its 500 components");
    double total = 0;
    for (int r = 1; r <= g->maxRows(); ++r)
        total += g->cellValue(r, preinvoice::COL_TOTVEN).toDouble();
    if (std::abs(total - 18000.0) > 1e-6)
        state.SkipWithError("the block does not sell at the package's price");
}

// The same links and components read by key, every field the rows take.
void LecturesSeules(benchmark::State &state)
{
    fixture();
    core::Context &c = core::ctx();
    auto liens = c.Db_Stock->openTable(QStringLiteral("TLIEN"), db::OpenMode::ReadOnly);
    liens->setIndex(QStringLiteral("NTX_PERE"));
    db::Recordset &arti = *c.Rs_TARTI;
    for (auto _ : state) {
        double s = 0;
        for (bool lu = liens->seek(QStringLiteral(">="), {kForfait});
             lu && !liens->eof() && liens->text(QStringLiteral("TLIEN_PERE")) == kForfait;
             liens->moveNext()) {
            if (!arti.seek(QStringLiteral("="), {liens->value(QStringLiteral("TLIEN_FILS"))}))
                continue;
            benchmark::DoNotOptimize(arti.text(QStringLiteral("TARTI_LIBART")));
            benchmark::DoNotOptimize(arti.text(QStringLiteral("TARTI_LIBART2")));
            benchmark::DoNotOptimize(arti.text(QStringLiteral("TARTI_UNST_LIB")));
            benchmark::DoNotOptimize(arti.text(QStringLiteral("TARTI_CLREM")));
            s += liens->toDouble(QStringLiteral("TLIEN_QTEUNI")) *
                     arti.toDouble(QStringLiteral("TARTI_PVU1")) +
                 arti.toDouble(QStringLiteral("TARTI_PMP")) + arti.toDouble(QStringLiteral("TARTI_COEFFRG"));
        }
        benchmark::DoNotOptimize(s);
    }
}

BENCHMARK(LecturesSeules)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Explosion)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace
