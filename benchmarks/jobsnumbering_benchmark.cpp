// Eight processes saving new custom jobs at once, each job taking its yearly number in the
// transaction that writes its row (Enregistrer_Nouvelle_Affaire), beside eight processes taking
// a bare locked increment of the same counter row and writing one row per number. SQLite always;
// PostgreSQL too when VOLSKAR_TEST_PG names a server database. Argument 0 is SQLite, 1
// PostgreSQL. The time runs from the moment every process is connected and ready (a
// workstation's connection lives for the whole run). Every iteration checks that the rows written are exactly
// the numbers handed out.
//
// Job numbers alone (a transaction taking one number, nothing written): eight processes through
// Prendre_Numero_Affaire beside, on PostgreSQL, pgbench sending the same locked UPDATE ...
// RETURNING (BEGIN, the statement, COMMIT; its own time without the connections), and on SQLite
// eight processes of a raw loop on the C API (BEGIN IMMEDIATE, the statement, COMMIT). The
// benchmark starts itself as that loop: jobsnumbering_benchmark --raw FILE N.
#include "db/database.h"
#include "postes.h"
#include "schema/catalogue.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <QSet>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int ParProcessus = 25;
// Job numbers taken by each process in the numbering-only cases.
constexpr int NumerosParProcessus = 200;

// The locked statement a job number takes, as the numbering sends it.
QString instructionNumero(bool pg)
{
    const QString numero = pg ? QStringLiteral("CAST(TRIM(TSEQ.TSEQ_LettreAnnee) || RIGHT('0000' || "
                                               "(TSEQ.TSEQ_NumCourAffFAB - 1), 4) AS citext)")
                              : QStringLiteral("TRIM(TSEQ.TSEQ_LettreAnnee) || SUBSTR('0000' || "
                                               "(TSEQ.TSEQ_NumCourAffFAB - 1), -4)");
    return QStringLiteral("UPDATE TSEQ SET TSEQ_NumCourAffFAB = COALESCE(TSEQ_NumCourAffFAB, 0) + 1 WHERE "
                          "TSEQ_Annee = '2026' AND TRIM(COALESCE(TSEQ_LettreAnnee, '')) <> '' AND "
                          "COALESCE(TSEQ_NumCourAffFAB, 0) >= 0 AND COALESCE(TSEQ_NumCourAffFAB, 0) < 10000 "
                          "RETURNING TSEQ_NumCourAffFAB, TRIM(TSEQ_LettreAnnee), (SELECT COUNT(*) FROM TAFF "
                          "WHERE TAFF_Numaff = ") +
           numero + QStringLiteral(")");
}

// The raw loop: N numbers, each in a transaction of its own, on the C API.
int boucleBrute(const char *file, int count)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open(file, &db) != SQLITE_OK)
        return 1;
    sqlite3_busy_timeout(db, 10000);
    const QByteArray sql = instructionNumero(false).toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
        return 1;
    }
    std::printf("pret\n");
    std::fflush(stdout);
    char ligne[16];
    if (!std::fgets(ligne, sizeof ligne, stdin))
        return 1;
    for (int i = 0; i < count; ++i) {
        if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_step(st) != SQLITE_ROW) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            return 1;
        }
        const long long n = sqlite3_column_int64(st, 0);
        const std::string lettre(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        const bool pris = sqlite3_column_int64(st, 2) != 0;
        sqlite3_reset(st);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s\n", sqlite3_errmsg(db));
            return 1;
        }
        std::printf("%s%04lld%s\n", lettre.c_str(), n - 1, pris ? "*" : "");
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return 0;
}
// VOLSKAR_BENCH_POSTES sets the number of processes (default 8).
const int Processus = qEnvironmentVariableIntValue("VOLSKAR_BENCH_POSTES") > 0
                          ? qEnvironmentVariableIntValue("VOLSKAR_BENCH_POSTES")
                          : 8;

struct Fixture {
    QTemporaryDir dir;
    QString folder, file;
    bool pg = false;
    std::unique_ptr<db::Database> base;
    ~Fixture()
    {
        if (pg && base)
            base->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(file));
    }
};
std::unique_ptr<Fixture> fixtures[2];

Fixture *fixture(int engine)
{
    if (!fixtures[engine]) {
        auto f = std::make_unique<Fixture>();
        if (engine == 0) {
            f->folder = f->dir.path() + QLatin1Char('/');
            f->file = QStringLiteral("VOLSKAR.db");
        } else {
            f->folder = qEnvironmentVariable("VOLSKAR_TEST_PG");
            if (f->folder.isEmpty())
                return nullptr;
            f->pg = true;
            f->file = QStringLiteral("bench_aff_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        }
        {
            auto d = db::Database::create(f->folder, f->file);
            schema::createMissingTables(*d, schema::Base::Appli);
            d->execute(QStringLiteral("INSERT INTO TSEQ (TSEQ_Annee, TSEQ_LettreAnnee, TSEQ_NumCourAffFAB, "
                                      "TSEQ_NumCourAffSTD) VALUES ('2026', 'B', 0, 5000)"));
        }
        fixtures[engine] = std::move(f);
    }
    return fixtures[engine].get();
}

void huitPostes(benchmark::State &state, bool brut)
{
    Fixture *f = fixture(int(state.range(0)));
    if (!f) {
        state.SkipWithError("VOLSKAR_TEST_PG not set");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto d = db::Database::open(f->folder, f->file);
            d->execute(QStringLiteral("DELETE FROM TAFF"));
            d->execute(QStringLiteral("UPDATE TSEQ SET TSEQ_NumCourAffFAB = 0"));
        }
        QList<QStringList> arguments;
        for (int i = 0; i < Processus; ++i) {
            arguments.append({f->folder, f->file, QString::number(ParProcessus), QStringLiteral("2026")});
            if (brut)
                arguments.last().append(QStringLiteral("brut"));
        }
        // Every workstation connected and ready, then all start at once.
        postes::Postes postes =
            postes::demarrer(QStringLiteral(JOBS_SAVE_WORKER), arguments, QStringLiteral("JOBS_WORKER_SIGNAL"));
        state.ResumeTiming();
        const QByteArray echec = postes::lancer(postes);
        if (!echec.isEmpty()) {
            state.SkipWithError(echec.constData());
            return;
        }
        state.PauseTiming();
        auto d = db::Database::open(f->folder, f->file);
        if (d->scalar(QStringLiteral("SELECT COUNT(DISTINCT TAFF_Numaff) FROM TAFF")).toInt() !=
            Processus * ParProcessus)
            state.SkipWithError("numbers lost or given twice");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Processus * ParProcessus);
}

void EightProcessesSaveNewJobs(benchmark::State &state)
{
    huitPostes(state, false);
}
void EightProcessesBareIncrementAndInsert(benchmark::State &state)
{
    huitPostes(state, true);
}

// Eight processes taking NumerosParProcessus job numbers each (the layer's, or the raw loop on
// SQLite), timed from the moment all are ready; false when a number is lost or given twice.
void numerosSeuls(benchmark::State &state, bool brut)
{
    Fixture *f = fixture(int(state.range(0)));
    if (!f) {
        state.SkipWithError("VOLSKAR_TEST_PG not set");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto d = db::Database::open(f->folder, f->file);
            d->execute(QStringLiteral("UPDATE TSEQ SET TSEQ_NumCourAffFAB = 0"));
        }
        const QStringList args =
            brut ? QStringList{QStringLiteral("--raw"), f->folder + f->file, QString::number(NumerosParProcessus)}
                 : QStringList{f->folder, f->file, QString::number(NumerosParProcessus), QStringLiteral("2026"),
                               QStringLiteral("numero")};
        postes::Postes postes =
            postes::demarrer(brut ? QCoreApplication::applicationFilePath() : QStringLiteral(JOBS_SAVE_WORKER),
                             QList<QStringList>(Processus, args), QStringLiteral("JOBS_WORKER_SIGNAL"));
        state.ResumeTiming();
        QSet<QByteArray> numeros;
        const QByteArray echec = postes::lancer(postes);
        if (!echec.isEmpty()) {
            state.SkipWithError(echec.constData());
            return;
        }
        state.PauseTiming();
        for (auto &p : postes)
            for (const QByteArray &l : p->readAllStandardOutput().split('\n'))
                if (!l.trimmed().isEmpty())
                    numeros.insert(l.trimmed());
        if (numeros.size() != Processus * NumerosParProcessus)
            state.SkipWithError("numbers lost or given twice");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Processus * NumerosParProcessus);
}

void EightProcessesTakeJobNumbers(benchmark::State &state)
{
    numerosSeuls(state, false);
}
void EightProcessesRawSqliteLoop(benchmark::State &state)
{
    numerosSeuls(state, true);
}

// pgbench, eight clients sending the numbering's statement in transactions of their own; the
// time is its own, without the connections.
void EightClientsPgbench(benchmark::State &state)
{
    Fixture *f = fixture(1);
    if (!f) {
        state.SkipWithError("VOLSKAR_TEST_PG not set");
        return;
    }
    QTemporaryDir dir;
    QFile script(dir.path() + QStringLiteral("/numero.sql"));
    if (!script.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no script");
        return;
    }
    script.write("BEGIN;\n" + instructionNumero(true).toUtf8() + ";\nCOMMIT;\n");
    script.close();
    const QUrl url(f->folder);
    for (auto _ : state) {
        {
            auto d = db::Database::open(f->folder, f->file);
            d->execute(QStringLiteral("UPDATE TSEQ SET TSEQ_NumCourAffFAB = 0"));
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PGOPTIONS"), QStringLiteral("-c search_path=%1,public").arg(f->file));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("pgbench"),
                {QStringLiteral("-n"), QStringLiteral("-M"), QStringLiteral("prepared"), QStringLiteral("-c"),
                 QString::number(Processus), QStringLiteral("-j"), QString::number(Processus), QStringLiteral("-t"),
                 QString::number(NumerosParProcessus), QStringLiteral("-f"), script.fileName(), QStringLiteral("-h"),
                 url.host(), QStringLiteral("-p"), QString::number(url.port()),
                 url.path().section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty)});
        if (!p.waitForFinished(600000) || p.exitCode() != 0) {
            state.SkipWithError(p.readAllStandardError().constData());
            return;
        }
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("tps = ([0-9.]+)")).match(out);
        if (!m.hasMatch()) {
            state.SkipWithError("no tps in pgbench's output");
            return;
        }
        state.SetIterationTime(double(Processus * NumerosParProcessus) / m.captured(1).toDouble());
    }
    state.SetItemsProcessed(state.iterations() * Processus * NumerosParProcessus);
}

BENCHMARK(EightProcessesTakeJobNumbers)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(EightProcessesRawSqliteLoop)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(EightClientsPgbench)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

BENCHMARK(EightProcessesSaveNewJobs)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);
BENCHMARK(EightProcessesBareIncrementAndInsert)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--raw") == 0)
        return boucleBrute(argv[2], std::atoi(argv[3]));
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fixtures[0].reset();
    fixtures[1].reset();
    return 0;
}
