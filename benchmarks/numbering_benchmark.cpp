// Numbers taken from one PostgreSQL counter row by several processes at once, each number in a
// transaction of its own: through the layer's locked increment, and, as its peer, the same
// statements sent by psql (BEGIN, UPDATE ... RETURNING, COMMIT). Argument: the number of
// processes; VOLSKAR_BENCH_TAKES sets the numbers each takes (default 500). Every run checks
// that the numbers handed out are exactly 1..processes x takes. Needs VOLSKAR_TEST_PG
// ("postgresql://host:port/db/") and psql.
//
// The benchmark starts itself as the worker: numbering_benchmark --worker FOLDER SCHEMA N.
#include "db/database.h"
#include "db/tabledefs.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

using namespace db;

namespace {

int worker(const QString &folder, const QString &schema, int count)
{
    try {
        auto database = Database::open(folder, schema);
        for (int i = 0; i < count; ++i) {
            Transaction t(*database);
            const qint64 n =
                database->incrementCounter(QStringLiteral("TSEQ"), QStringLiteral("SEQ_Value"),
                                           QStringLiteral("SEQ_Name = ?"), {QStringLiteral("FAC")});
            t.commit();
            std::printf("%lld\n", static_cast<long long>(n));
        }
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

int takesPerProcess()
{
    const int n = qEnvironmentVariableIntValue("VOLSKAR_BENCH_TAKES");
    return n > 0 ? n : 500;
}

// The counter's schema, made once, dropped at the end.
struct Fixture {
    QString folder;
    QString schema;
    std::unique_ptr<Database> database;
    ~Fixture()
    {
        if (database)
            database->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schema));
    }
};
std::unique_ptr<Fixture> fixture;

Fixture *counter()
{
    if (fixture)
        return fixture.get();
    const QString folder = qEnvironmentVariable("VOLSKAR_TEST_PG");
    if (folder.isEmpty())
        return nullptr;
    auto f = std::make_unique<Fixture>();
    f->folder = folder;
    f->schema = QStringLiteral("num_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    f->database = Database::create(folder, f->schema);
    TableDef seq;
    seq.name = QStringLiteral("TSEQ");
    seq.columns = {{QStringLiteral("SEQ_Name"), FieldType::Text, 10, true, {}},
                   {QStringLiteral("SEQ_Value"), FieldType::Long, 0, false, {}}};
    seq.primaryKey = {QStringLiteral("SEQ_Name")};
    f->database->tableDefs().createTable(seq);
    f->database->execute(QStringLiteral("INSERT INTO TSEQ (SEQ_Name, SEQ_Value) VALUES ('FAC', 0)"));
    fixture = std::move(f);
    return fixture.get();
}

// Runs the processes to their end; false (with the reason) when one failed or the numbers are
// not exactly 1..total.
bool runAll(std::vector<std::unique_ptr<QProcess>> &processes, int total, QString *why)
{
    for (auto &p : processes)
        p->start();
    std::vector<qint64> numbers;
    numbers.reserve(size_t(total));
    for (auto &p : processes) {
        if (!p->waitForFinished(-1) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0) {
            *why = QStringLiteral("a process failed: ") + QString::fromUtf8(p->readAllStandardError());
            return false;
        }
        const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
        for (const QByteArray &line : lines) {
            if (!line.trimmed().isEmpty())
                numbers.push_back(line.trimmed().toLongLong());
        }
    }
    std::sort(numbers.begin(), numbers.end());
    bool exact = int(numbers.size()) == total;
    for (size_t i = 0; exact && i < numbers.size(); ++i)
        exact = numbers[i] == qint64(i) + 1;
    if (!exact)
        *why = QStringLiteral("the numbers handed out are not 1..%1").arg(total);
    return exact;
}

void BM_NumbersThroughTheLayer(benchmark::State &state)
{
    Fixture *f = counter();
    if (!f) {
        state.SkipWithError("VOLSKAR_TEST_PG not set");
        return;
    }
    const int processes = int(state.range(0));
    const int takes = takesPerProcess();
    for (auto _ : state) {
        state.PauseTiming();
        f->database->execute(QStringLiteral("UPDATE TSEQ SET SEQ_Value = 0"));
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int i = 0; i < processes; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProgram(QCoreApplication::applicationFilePath());
            p->setArguments({QStringLiteral("--worker"), f->folder, f->schema, QString::number(takes)});
            workers.push_back(std::move(p));
        }
        state.ResumeTiming();
        QString why;
        if (!runAll(workers, processes * takes, &why)) {
            state.SkipWithError(why.toStdString().c_str());
            return;
        }
    }
    state.counters["numbers_per_s"] =
        benchmark::Counter(double(processes * takes), benchmark::Counter::kIsIterationInvariantRate);
}

// The peer: psql sends each process's transactions from a script, one number each.
void BM_NumbersThroughPsql(benchmark::State &state)
{
    Fixture *f = counter();
    if (!f) {
        state.SkipWithError("VOLSKAR_TEST_PG not set");
        return;
    }
    const int processes = int(state.range(0));
    const int takes = takesPerProcess();
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("numbers.sql"));
    {
        QFile out(script);
        if (!out.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the psql script");
            return;
        }
        out.write(QStringLiteral("SET search_path TO %1, public;\n").arg(f->schema).toUtf8());
        const QByteArray one = "BEGIN;\nUPDATE \"tseq\" SET \"seq_value\" = COALESCE(\"seq_value\", 0) + 1 "
                               "WHERE SEQ_Name = 'FAC' RETURNING \"seq_value\";\nCOMMIT;\n";
        for (int i = 0; i < takes; ++i)
            out.write(one);
    }
    const QUrl url(f->folder);
    const QString database = url.path().section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
    for (auto _ : state) {
        state.PauseTiming();
        f->database->execute(QStringLiteral("UPDATE TSEQ SET SEQ_Value = 0"));
        std::vector<std::unique_ptr<QProcess>> clients;
        for (int i = 0; i < processes; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProgram(QStringLiteral("psql"));
            p->setArguments({QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                             QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                             QStringLiteral("-h"), url.host(), QStringLiteral("-p"),
                             QString::number(url.port(5432)), QStringLiteral("-d"), database,
                             QStringLiteral("-f"), script});
            clients.push_back(std::move(p));
        }
        state.ResumeTiming();
        QString why;
        if (!runAll(clients, processes * takes, &why)) {
            state.SkipWithError(why.toStdString().c_str());
            return;
        }
    }
    state.counters["numbers_per_s"] =
        benchmark::Counter(double(processes * takes), benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

BENCHMARK(BM_NumbersThroughTheLayer)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_NumbersThroughPsql)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    if (argc == 5 && std::strcmp(argv[1], "--worker") == 0) {
        QCoreApplication app(argc, argv);
        return worker(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), std::atoi(argv[4]));
    }
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixture.reset();
    return 0;
}
