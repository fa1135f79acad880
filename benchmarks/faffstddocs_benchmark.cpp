// The documents list of a standard job, in a folder of 20,000 files of which a dozen are the
// job's, is made within about twice the time of the folder's own listing: the folder is read
// once, whatever the number of files, and only the job's names reach the panel's list.
//
//   faffstddocs_benchmark [--benchmark_filter=...]
#include "forms/spreadgrid.h"
#include "office/documentsaffaire.h"
#include "ui/gridrows.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kFiles = 20000;
const QString kJob = QStringLiteral("S2401");

// The folder: documents of 2,000 jobs, ten of them for the job listed (some ".docx"), templates
// and other files of the program.
QString folder()
{
    static QTemporaryDir dir;
    static bool made = false;
    const QString path = dir.path() + QLatin1Char('/');
    if (made)
        return path;
    made = true;
    const auto touch = [&](const QString &name) {
        QFile f(path + name);
        f.open(QIODevice::WriteOnly);
    };
    for (int i = 0; i < kFiles - 20; ++i)
        touch(QStringLiteral("S%1_Document %2.Doc").arg(i % 2000 + 3000, 4, 10, QLatin1Char('0')).arg(i));
    for (int i = 0; i < 10; ++i)
        touch(kJob + QStringLiteral("_Document %1.%2")
                         .arg(i)
                         .arg(i % 3 ? QStringLiteral("Doc") : QStringLiteral("doc")));
    for (int i = 0; i < 10; ++i)
        touch(QStringLiteral("AFFMOD_Modele %1.dotx").arg(i));
    return path;
}

// The folder's own listing, in name order, as the file rules read it.
void FolderListing(benchmark::State &state)
{
    const QString path = folder();
    for (auto _ : state)
        benchmark::DoNotOptimize(QDir(path).entryList(QDir::Files, QDir::Name));
}
BENCHMARK(FolderListing)->Unit(benchmark::kMillisecond);

// The press of "&Docu" without the window: the job's names read from the folder and written
// into the panel's list.
void JobDocumentsListed(benchmark::State &state)
{
    const QString path = folder();
    forms::SpreadGrid grid;
    grid.setMaxCols(1);
    for (auto _ : state) {
        const QStringList names = office::Liste_Documents_Affaire(path, kJob, false);
        ui::Remplir_Liste_Noms(&grid, names);
        if (names.size() != 10)
            state.SkipWithError("the job's ten documents were not listed");
    }
}
BENCHMARK(JobDocumentsListed)->Unit(benchmark::kMillisecond);

} // namespace
