// The progress report over 5,000 jobs on SQLite: the copy of the job list into TMP_LSTAFF
// (Remplissage), the three look-ups of every job with the writes of their results
// (Recherches), the look-ups alone (RecherchesSeules), and the layout ImpAffAv laid out in
// pages from the completed rows (Pages). The look-ups per job are meant to stay within three
// times the copy's cost per job: compare the time par_affaire of the runs.
//
// Each job has, in turn, no invoice, one or two; four hour rows of its own and one of a unit;
// two supplier orders, the second open for every other job.
#include "core/context.h"
#include "db/database.h"
#include "jobs/avancement.h"
#include "report/report.h"
#include "schema/catalogue.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int Affaires = 5000;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<db::Database> appli, planning, achats, local;

    Fixture()
    {
        const QString folder = dir.path() + QLatin1Char('/');
        appli = db::Database::create(folder, QStringLiteral("appli.db"));
        planning = db::Database::create(folder, QStringLiteral("planning.db"));
        achats = db::Database::create(folder, QStringLiteral("achats.db"));
        local = db::Database::create(folder, QStringLiteral("BDLOC.db"));
        schema::createMissingTables(*appli, schema::Base::Appli);
        schema::createMissingTables(*planning, schema::Base::Planning);
        schema::createMissingTables(*achats, schema::Base::Achats);
        schema::createMissingTables(*local, schema::Base::Loc);
        local->setDurable(false);
        db::Transaction ta(*appli);
        db::Transaction tp(*planning);
        db::Transaction tc(*achats);
        for (int i = 0; i < Affaires; ++i) {
            const QString num = QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'));
            const QDate jour = QDate(2024, 1, 1).addDays(i % 300);
            appli->execute(
                QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_TypFact, TAFF_CodCli, "
                               "TAFF_NomClient, TAFF_LibOpe, TAFF_DatCrea, TAFF_DatLivrPrev, "
                               "TAFF_TmpsPrev) VALUES (?, ?, ?, 'C1', 'Client un', ?, ?, ?, 12)"),
                {num, i % 7 == 0 ? QStringLiteral("F") : QStringLiteral("E"),
                 i % 14 == 0 ? QStringLiteral("G") : QStringLiteral("N"), QStringLiteral("Plateau %1").arg(i),
                 jour, jour.addDays(30)});
            for (int f = 0; f < i % 3; ++f)
                appli->execute(
                    QStringLiteral(
                        "INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_NumAff) VALUES (?, ?, ?)"),
                    {QStringLiteral("F%1-%2").arg(num).arg(f), jour.addDays(40 + f), num});
            for (int h = 0; h < 4; ++h)
                planning->execute(
                    QStringLiteral("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, "
                                   "THEU_CODSEC, THEU_NbrHPlan, THEU_NbrHRea) VALUES (?, 'OP', ?, "
                                   "'AT1', 7, ?)"),
                    {jour.addDays(h), num, h % 2 == 0 ? 6.5 : 0.0});
            planning->execute(
                QStringLiteral("INSERT INTO THEU (THEU_DATE, THEU_CODOPE, THEU_NumAff, THEU_CODSEC, "
                               "THEU_NbrHPlan, THEU_NbrHRea) VALUES (?, 'OP', ?, 'AT1', 0, 3)"),
                {jour, QString(num + QStringLiteral("-01"))});
            for (int c = 0; c < 2; ++c)
                achats->execute(
                    QStringLiteral(
                        "INSERT INTO TCMD (TCMD_NumCmde, TCMD_NumAff, TCMD_SOLDE) VALUES (?, ?, ?)"),
                    {QStringLiteral("%1-%2").arg(num).arg(c), num, c == 0 || i % 2 == 0});
        }
        tc.commit();
        tp.commit();
        ta.commit();
    }

    int remplir()
    {
        return jobs::Remplir_TMP_LSTAFF(
            *appli, *local,
            {QStringLiteral("select * from TAFF order by TAFF_DatCrea DESC,TAFF_NumAff DESC;"), {}},
            QStringLiteral("S1"));
    }
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void Remplissage(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.remplir());
    state.counters["par_affaire"] = benchmark::Counter(
        double(Affaires), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Recherches(benchmark::State &state)
{
    Fixture &f = fixture();
    f.remplir();
    for (auto _ : state) {
        jobs::RecherchesAvancement r(*f.appli, f.planning.get(), f.achats.get());
        benchmark::DoNotOptimize(jobs::Completer_TMP_LSTAFF(*f.local, r, false));
    }
    state.counters["par_affaire"] = benchmark::Counter(
        double(Affaires), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void RecherchesSeules(benchmark::State &state)
{
    Fixture &f = fixture();
    QStringList numeros;
    for (int i = 0; i < Affaires; ++i)
        numeros << QStringLiteral("A%1").arg(i, 5, 10, QLatin1Char('0'));
    for (auto _ : state) {
        jobs::RecherchesAvancement r(*f.appli, f.planning.get(), f.achats.get());
        const QHash<QString, jobs::SuiviAffaire> suivis = r.lire(numeros);
        if (suivis.size() != Affaires) {
            state.SkipWithError("a job is missing from the look-ups");
            break;
        }
        benchmark::DoNotOptimize(suivis);
    }
    state.counters["par_affaire"] = benchmark::Counter(
        double(Affaires), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Pages(benchmark::State &state)
{
    Fixture &f = fixture();
    f.remplir();
    {
        jobs::RecherchesAvancement r(*f.appli, f.planning.get(), f.achats.get());
        jobs::Completer_TMP_LSTAFF(*f.local, r, false);
    }
    for (auto _ : state) {
        report::Report rpt = report::Report::load(
            report::layoutPath(QStringLiteral(VOLSKAR_REPORTS_DIR), QStringLiteral("ImpAffAv")));
        rpt.setLocation(QStringLiteral("local"), *f.local);
        rpt.setLocation(QStringLiteral("appli"), *f.appli);
        if (rpt.rowCount() != Affaires) {
            state.SkipWithError("the report does not hold every job");
            break;
        }
        benchmark::DoNotOptimize(rpt.pageCount());
    }
}

BENCHMARK(Remplissage)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Recherches)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RecherchesSeules)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Pages)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    core::setContext(std::make_unique<core::Context>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::setContext(nullptr);
    return 0;
}
