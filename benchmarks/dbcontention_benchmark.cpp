// Several processes taking numbers from one SQLite counter row at once, each number in its own
// transaction with the row that uses it, through the layer's locked increment. Argument: the
// number of processes. Reported per run: the transactions tried, those that failed (and of
// them, how many did not reach the caller as a lock error, or showed the engine's own text),
// the failure rate in percent, and the numbers counted but not stored (must be 0).
// VOLSKAR_BENCH_TAKES sets the numbers each process takes (default 200).
//
// The benchmark starts itself as the worker: dbcontention_benchmark --worker FOLDER FILE N ID.
#include "db/database.h"
#include "db/dberror.h"
#include "db/tabledefs.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace db;

namespace {

// Prints "ok" or "fail NUMBER DESCRIPTION" per transaction.
int worker(const QString &folder, const QString &file, int count, int id)
{
    std::unique_ptr<Database> database;
    try {
        database = Database::open(folder, file);
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (int i = 0; i < count; ++i) {
        try {
            Transaction t(*database);
            const qint64 n =
                database->incrementCounter(QStringLiteral("TSEQ"), QStringLiteral("SEQ_Value"),
                                           QStringLiteral("SEQ_Name = ?"), {QStringLiteral("FAC")});
            database->execute(QStringLiteral("INSERT INTO Numbers (N_Value, N_Worker) VALUES (?, ?)"),
                              {n, id});
            t.commit();
            std::printf("ok\n");
        } catch (const DbError &e) {
            std::printf("fail %d %s\n", e.number(), e.description().simplified().toUtf8().constData());
        }
        std::fflush(stdout);
    }
    return 0;
}

int takesPerProcess()
{
    const int n = qEnvironmentVariableIntValue("VOLSKAR_BENCH_TAKES");
    return n > 0 ? n : 200;
}

void makeDatabase(const QString &folder, const QString &file)
{
    auto database = Database::create(folder, file);
    TableDef seq;
    seq.name = QStringLiteral("TSEQ");
    seq.columns = {{QStringLiteral("SEQ_Name"), FieldType::Text, 10, true, {}},
                   {QStringLiteral("SEQ_Value"), FieldType::Long, 0, false, {}}};
    seq.primaryKey = {QStringLiteral("SEQ_Name")};
    database->tableDefs().createTable(seq);
    TableDef numbers;
    numbers.name = QStringLiteral("Numbers");
    numbers.columns = {{QStringLiteral("N_Value"), FieldType::Long, 0, true, {}},
                       {QStringLiteral("N_Worker"), FieldType::Long, 0, true, {}}};
    numbers.primaryKey = {QStringLiteral("N_Value")};
    database->tableDefs().createTable(numbers);
    database->execute(QStringLiteral("INSERT INTO TSEQ (SEQ_Name, SEQ_Value) VALUES ('FAC', 0)"));
}

void BM_CounterContention(benchmark::State &state)
{
    const int processes = int(state.range(0));
    const int takes = takesPerProcess();
    double attempts = 0, failed = 0, notLockError = 0, rawText = 0, skipped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString folder = dir.path() + QLatin1Char('/');
        const QString file = QStringLiteral("CONTENTION.db");
        makeDatabase(folder, file);
        std::vector<std::unique_ptr<QProcess>> workers;
        state.ResumeTiming();
        for (int i = 0; i < processes; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProgram(QCoreApplication::applicationFilePath());
            p->setArguments(
                {QStringLiteral("--worker"), folder, file, QString::number(takes), QString::number(i)});
            p->start();
            workers.push_back(std::move(p));
        }
        for (auto &p : workers) {
            if (!p->waitForFinished(-1) || p->exitCode() != 0) {
                state.SkipWithError(("worker failed: " + p->readAllStandardError().toStdString()).c_str());
                return;
            }
            const QStringList lines =
                QString::fromUtf8(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            for (const QString &line : lines) {
                ++attempts;
                if (line == QLatin1String("ok"))
                    continue;
                ++failed;
                if (!line.startsWith(QStringLiteral("fail %1 ").arg(ErrLocked)))
                    ++notLockError;
                if (line.contains(QLatin1String("database is locked"), Qt::CaseInsensitive))
                    ++rawText;
            }
        }
        state.PauseTiming();
        auto database = Database::open(folder, file);
        const qint64 rows = database->scalar(QStringLiteral("SELECT count(*) FROM Numbers")).toLongLong();
        const qint64 last = database->scalar(QStringLiteral("SELECT SEQ_Value FROM TSEQ")).toLongLong();
        // The primary key refuses a number given twice (a failure that is no lock error); a
        // number counted but not stored is a gap.
        skipped += double(last - rows);
        database.reset();
        state.ResumeTiming();
    }
    state.counters["processes"] = processes;
    state.counters["transactions"] = attempts;
    state.counters["failed"] = failed;
    state.counters["failed_pct"] = attempts > 0 ? 100.0 * failed / attempts : 0;
    state.counters["not_lock_error"] = notLockError;
    state.counters["engine_text"] = rawText;
    state.counters["gaps"] = skipped;
}

} // namespace

BENCHMARK(BM_CounterContention)
    ->Arg(4)
    ->Arg(8)
    ->Arg(16)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    if (argc == 6 && std::strcmp(argv[1], "--worker") == 0) {
        QCoreApplication app(argc, argv);
        return worker(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]),
                      std::atoi(argv[5]));
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
