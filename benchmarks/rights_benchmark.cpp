// A password's stored form and its check cost what the slow hash is tuned to (a fraction of a
// second, paid once per login); applying the field rights to a form of a few hundred controls
// stays far below what a user notices when the form opens.
//
//   rights_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "core/password.h"
#include "core/rights.h"
#include "db/database.h"
#include "forms/boundwidgets.h"
#include "forms/widgets.h"
#include "schema/catalogue.h"

#include <QApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kControls = 300;
constexpr int kRights = 60;

void BM_Code_Mdp(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(core::Code_Mdp(QStringLiteral("ABCD")));
}
BENCHMARK(BM_Code_Mdp)->Unit(benchmark::kMillisecond);

void BM_Verifie_Mdp(benchmark::State &state)
{
    const QString stored = *core::Code_Mdp(QStringLiteral("ABCD"));
    for (auto _ : state)
        benchmark::DoNotOptimize(core::Verifie_Mdp(QStringLiteral("ABCD"), stored));
}
BENCHMARK(BM_Verifie_Mdp)->Unit(benchmark::kMillisecond);

void BM_Appliquer_Droits(benchmark::State &state)
{
    QTemporaryDir dir;
    core::ctx().Db_Appli = db::Database::create(dir.path() + QLatin1Char('/'), QStringLiteral("VOLSKAR.db"));
    db::Database &d = *core::ctx().Db_Appli;
    schema::createMissingTables(d, schema::Base::Appli);
    core::ctx().Profil_Courant = QStringLiteral("ADMIN");
    for (int i = 0; i < kRights; ++i)
        d.execute(QStringLiteral(
                      "INSERT INTO TZCH (TZCH_PROFIL, TZCH_FRMNOM, TZCH_CHPNOM, TZCH_CHPTAG, TZCH_ACCES) "
                      "VALUES ('ADMIN', 'FBIG', ?, ?, ?)"),
                  {QStringLiteral("CTX_%1").arg(i * 5), QStringLiteral("Champ %1").arg(i * 5), i % 2});
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<QWidget>();
        form->setObjectName(QStringLiteral("FBIG"));
        for (int i = 0; i < kControls; ++i) {
            auto *label = new QLabel(QStringLiteral("Champ %1").arg(i), form.get());
            label->setObjectName(QStringLiteral("LBL_%1").arg(i));
            auto *box = new forms::TextBox(form.get());
            box->setObjectName(QStringLiteral("CTX_%1").arg(i));
            forms::setTag(box, QStringLiteral("Champ %1").arg(i));
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(core::Appliquer_Droits(&d, form.get(), QString()));
    }
    core::ctx().Db_Appli.reset();
}
BENCHMARK(BM_Appliquer_Droits)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
