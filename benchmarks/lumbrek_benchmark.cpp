// The template lister's listing of a folder of 5,000 templates under each module, beside its
// peer, the folder listing alone: the listing is to stay within 1.5 times the peer.
//
//   lumbrek_benchmark [--benchmark_filter=...]
#include "tools/template_lister/modeles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTemplates = 5000;

const QString &folder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        const char *prefixes[] = {"FACGEN",  "AVOIR", "CMDFOU", "RELVEH",
                                  "FACPROF", "ABC",   "DEVIS",  "BLIVRAIS"};
        const char *extensions[] = {".dotx", ".dot", ".dotm", ".docx"};
        for (int i = 0; i < kTemplates; ++i) {
            QFile f(dir.filePath(QStringLiteral("%1%2%3")
                                     .arg(QLatin1String(prefixes[i % 8]))
                                     .arg(i)
                                     .arg(QLatin1String(extensions[i % 4]))));
            f.open(QIODevice::WriteOnly);
        }
        made = true;
    }
    static const QString path = dir.path() + QLatin1Char('/');
    return path;
}

// The peer: the folder read as the lister reads it.
void FolderListing(benchmark::State &state)
{
    for (auto _ : state) {
        QStringList files;
        lumbrek::fichiersDuDossier(folder(), &files);
        benchmark::DoNotOptimize(files);
    }
}
BENCHMARK(FolderListing)->Unit(benchmark::kMillisecond);

// The folder read and its templates listed under one module choice.
void ListedUnderModule(benchmark::State &state)
{
    const lumbrek::TabPrefixes prefixes = lumbrek::Init_Prefixes();
    const int index = int(state.range(0));
    for (auto _ : state) {
        QStringList files;
        lumbrek::fichiersDuDossier(folder(), &files);
        benchmark::DoNotOptimize(lumbrek::Lister_Modeles(files, index, prefixes));
    }
}
BENCHMARK(ListedUnderModule)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    folder(); // made before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
