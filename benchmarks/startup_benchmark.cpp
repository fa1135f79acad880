// The headless start-up of the menu band on the demo family (routing, opening, structure check,
// login as the demo's administrator, parameters, global record sets, home window), beside its
// floor: the password check alone plus a bare window shown, both in the same process. The
// closing of the band, and of the bare window, is left out of both.
//
//   startup_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "core/menuvskr.h"
#include "core/password.h"
#include "core/reglages.h"
#include "demo/demo.h"
#include "desktop/runlog.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>
#include <benchmark/benchmark.h>

namespace {

void BM_StartupHeadless(benchmark::State &state)
{
    QTemporaryDir dir;
    QString error;
    if (!demo::creerFamilleDemo(dir.path() + QStringLiteral("/fam"), &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    desktop::RunLog::setFolder(dir.path());
    qputenv("VOLSKAR_PROFIL", "ADMIN");
    qputenv("VOLSKAR_MDP", "DEMO");
    for (auto _ : state) {
        auto c = std::make_unique<core::Context>();
        c->Rep_Courant = dir.path() + QStringLiteral("/fam/VOLSKAR/");
        core::setContext(std::move(c));
        core::resetReglages();
        {
            core::MENUVSKR band;
            if (!band.load()) {
                state.SkipWithError("the start-up did not end with the band");
                break;
            }
            band.show();
            QApplication::processEvents();
            // Closing the program is not its start-up.
            state.PauseTiming();
            band.quit();
        }
        QApplication::processEvents();
        core::setContext(nullptr);
        state.ResumeTiming();
    }
    core::setContext(nullptr);
    core::resetReglages();
    desktop::RunLog::setFolder(QString());
}
BENCHMARK(BM_StartupHeadless)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: the demo administrator's password checked, then a bare window shown.
void BM_PeerPasswordCheckAndBareWindow(benchmark::State &state)
{
    const QString stored = *core::Code_Mdp(QStringLiteral("DEMO"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(core::Verifie_Mdp(QStringLiteral("DEMO"), stored));
        auto window = std::make_unique<QWidget>();
        window->resize(800, 60);
        window->show();
        QApplication::processEvents();
        state.PauseTiming();
        window.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PeerPasswordCheckAndBareWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_PeerPasswordCheckAlone(benchmark::State &state)
{
    const QString stored = *core::Code_Mdp(QStringLiteral("DEMO"));
    for (auto _ : state)
        benchmark::DoNotOptimize(core::Verifie_Mdp(QStringLiteral("DEMO"), stored));
}
BENCHMARK(BM_PeerPasswordCheckAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime"); // as the program does
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VOLSKAR_HEADLESS", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
