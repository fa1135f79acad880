// The compaction of a 200 MB base (checked, backed up, compacted in place and checked again)
// beside its peer, a bare VACUUM INTO of the base followed by its integrity check: the run is to
// stay within 3 times the peer, doing a check, a copy, a compaction and a check where the peer
// does one copy and one check.
//
//   vascolin_benchmark [--benchmark_filter=...]
#include "db/database.h"
#include "tools/db_compactor/compactage.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr qint64 kBytes = 200LL * 1024 * 1024;

// A module database of about 200 MB, a fifth of its rows deleted; made once and copied afresh
// before each run, so that every run compacts the same file.
const QString &pristine()
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("pristine.db"));
    if (!QFileInfo::exists(path)) {
        auto d = db::Database::create(dir.path() + QLatin1Char('/'), QStringLiteral("pristine.db"));
        d->execute(QStringLiteral("CREATE TABLE T (T_Id INTEGER PRIMARY KEY, T_Texte TEXT, T_Montant REAL)"));
        d->execute(QStringLiteral("CREATE INDEX IdxMontant ON T (T_Montant)"));
        const QString text(900, QLatin1Char('x'));
        const int rows = int(kBytes / 1000);
        db::Transaction t(*d);
        for (int i = 0; i < rows; ++i)
            d->execute(QStringLiteral("INSERT INTO T (T_Id, T_Texte, T_Montant) VALUES (?, ?, ?)"),
                       {i, text, i * 1.5});
        t.commit();
        d->execute(QStringLiteral("DELETE FROM T WHERE T_Id % 5 = 0"));
    }
    return path;
}

struct Folder {
    QTemporaryDir dir;
    QString path() const { return dir.path() + QLatin1Char('/'); }
    Folder() { QFile::copy(pristine(), path() + QStringLiteral("VOLSKAR.db")); }
};

void CompactionRun(benchmark::State &state)
{
    pristine();
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        state.ResumeTiming();
        vascolin::Appels calls;
        calls.confirmer = [](const QString &) { return true; };
        const vascolin::Bilan b = vascolin::Executer(folder.path(), false, calls);
        if (b.fin != vascolin::Bilan::Terminee)
            state.SkipWithError("the run failed");
    }
}
BENCHMARK(CompactionRun)->Unit(benchmark::kMillisecond)->UseRealTime();

// The peer: VACUUM INTO a new file, then the check of the base.
void VacuumIntoAndCheck(benchmark::State &state)
{
    pristine();
    for (auto _ : state) {
        state.PauseTiming();
        Folder folder;
        auto d = db::Database::open(folder.path(), QStringLiteral("VOLSKAR.db"));
        state.ResumeTiming();
        d->execute(QStringLiteral("VACUUM INTO ?"), {QString(folder.path() + QStringLiteral("copie.db"))});
        benchmark::DoNotOptimize(d->scalar(QStringLiteral("PRAGMA integrity_check")));
    }
}
BENCHMARK(VacuumIntoAndCheck)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
