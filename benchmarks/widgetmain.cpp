// The main of the benchmarks that make windows: offscreen and headless unless told otherwise,
// the run's context let go before the application ends.
#include "core/context.h"

#include <QApplication>
#include <benchmark/benchmark.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("VOLSKAR_HEADLESS"))
        qputenv("VOLSKAR_HEADLESS", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::setContext(nullptr);
    return 0;
}
