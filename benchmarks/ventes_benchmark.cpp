// The four-year extension of the working calendar beside a raw batched insert of the same rows,
// and a customer's outstanding over 10,000 invoices beside one raw query reading them. SQLite
// always; PostgreSQL too when VOLSKAR_TEST_PG names a server database. Argument 0 is SQLite,
// 1 PostgreSQL.
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "reference/acomptes.h"
#include "reference/calendrier.h"
#include "schema/catalogue.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {

constexpr int Factures = 10000;
const QDate Aujourdhui(2024, 3, 15);

struct Fixture {
    QTemporaryDir dir;
    QStringList schemas;
    std::unique_ptr<db::Database> appli, planning;
    ~Fixture()
    {
        for (int i = 0; i < schemas.size(); ++i)
            (i == 0 ? appli : planning)->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(schemas.at(i)));
    }
};

std::unique_ptr<Fixture> fixtures[2];

std::unique_ptr<db::Database> creer(Fixture &f, int engine, const QString &nom)
{
    if (engine == 0)
        return db::Database::create(f.dir.path() + QLatin1Char('/'), nom + QStringLiteral(".db"));
    const QString schema = QStringLiteral("bench_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    f.schemas.append(schema);
    return db::Database::create(qEnvironmentVariable("VOLSKAR_TEST_PG"), schema);
}

// A program database with 10,000 invoices of one customer (a quarter by bill of exchange, every
// one with carriage and fee) and a planning database with its weekday rates; the run's Rs_TTVA
// is opened on the first as at start-up.
Fixture *fixture(benchmark::State &state)
{
    const int engine = int(state.range(0));
    if (engine == 1 && qEnvironmentVariable("VOLSKAR_TEST_PG").isEmpty())
        return nullptr;
    if (!fixtures[engine]) {
        auto f = std::make_unique<Fixture>();
        f->appli = creer(*f, engine, QStringLiteral("appli"));
        f->planning = creer(*f, engine, QStringLiteral("planning"));
        db::Database &a = *f->appli;
        schema::createMissingTables(a, schema::Base::Appli);
        a.execute(QStringLiteral("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('1', 20), ('2', 5.5)"));
        a.execute(QStringLiteral("INSERT INTO TCDP (TCDP_CODE, TCDP_Jours, TCDP_FDM, TCDP_le) VALUES "
                                 "('30F', 30, ?, 10), ('45N', 45, ?, 0)"),
                  {true, false});
        {
            db::Transaction t(a);
            for (int i = 0; i < Factures; ++i)
                a.execute(
                    QStringLiteral("INSERT INTO TFAC (TFAC_NumFact, TFAC_CodCli, TFAC_DATFACT, TFAC_ModRegl, "
                                   "TFAC_condpaie, TFAC_MtHT, TFAC_FRAISTRANSP, TFAC_FRAISFAC, TFAC_MtTVA, "
                                   "TFAC_CodTVAport, TFAC_CodTVAFraisFac, TFAC_REGLE) "
                                   "VALUES (?, 'C1', ?, ?, ?, ?, ?, 10, ?, '1', '2', ?)"),
                    {QStringLiteral("F%1").arg(i, 6, 10, QLatin1Char('0')), Aujourdhui.addDays(-(i % 400)),
                     i % 4 == 0 ? QStringLiteral("TRT") : QStringLiteral("CHQ"),
                     i % 2 == 0 ? QStringLiteral("30F") : QStringLiteral("45N"), 100.0 + i, 5.0 + i % 7,
                     20.0 + i / 5.0, i % 3 == 0 ? 50.0 : 0.0});
            t.commit();
        }
        db::Database &p = *f->planning;
        schema::createMissingTables(p, schema::Base::Planning);
        p.execute(QStringLiteral("INSERT INTO TPAR (TPAR_TxActiv_DIM, TPAR_TxActiv_LUN, TPAR_TxActiv_MAR, "
                                 "TPAR_TxActiv_MER, TPAR_TxActiv_JEU, TPAR_TxActiv_VEN, TPAR_TxActiv_SAM) "
                                 "VALUES (0, 1, 1, 1, 1, 0.5, 0)"));
        fixtures[engine] = std::move(f);
    }
    Fixture *f = fixtures[engine].get();
    core::ctx().Rs_TTVA = f->appli->openTable(QStringLiteral("TTVA"));
    core::ctx().Rs_TTVA->setIndex(QStringLiteral("PrimaryKey"));
    return f;
}

#define FIXTURE_OR_SKIP(state)                                                                               \
    Fixture *f = fixture(state);                                                                             \
    if (!f) {                                                                                                \
        state.SkipWithError("VOLSKAR_TEST_PG not set");                                                      \
        return;                                                                                              \
    }

// The calendar as it stands before each extension: its last day is yesterday.
void calendrierJusquaHier(db::Database &p)
{
    p.execute(QStringLiteral("DELETE FROM TCAL"));
    p.execute(QStringLiteral("INSERT INTO TCAL (TCAL_DATE, TCAL_LIB, TCAL_TxACTIV) VALUES (?, 'Jeu', 1)"),
              {Aujourdhui.addDays(-1)});
}

void extensionCalendrier(benchmark::State &state)
{
    FIXTURE_OR_SKIP(state)
    for (auto _ : state) {
        state.PauseTiming();
        calendrierJusquaHier(*f->planning);
        state.ResumeTiming();
        benchmark::DoNotOptimize(reference::prolongerCalendrier(*f->planning, std::nullopt, Aujourdhui));
    }
}

// The same working days written by one prepared multi-row insert per 200 rows in one transaction.
void insertionBruteCalendrier(benchmark::State &state)
{
    FIXTURE_OR_SKIP(state)
    db::Database &p = *f->planning;
    const bool pg = p.engine() == db::Engine::PostgreSQL;
    const QString table = pg ? f->schemas.at(1) + QStringLiteral(".tcal") : QStringLiteral("TCAL");
    QList<QDate> jours;
    for (QDate d = Aujourdhui; d <= Aujourdhui.addYears(4); d = d.addDays(1))
        if (d.dayOfWeek() <= 5)
            jours.append(d);
    for (auto _ : state) {
        state.PauseTiming();
        calendrierJusquaHier(p);
        state.ResumeTiming();
        QSqlQuery q(p.connection());
        q.exec(QStringLiteral("BEGIN"));
        for (qsizetype debut = 0; debut < jours.size(); debut += 200) {
            const qsizetype n = std::min<qsizetype>(200, jours.size() - debut);
            QString sql =
                QStringLiteral("INSERT INTO %1 (TCAL_DATE, TCAL_LIB, TCAL_TxACTIV) VALUES ").arg(table);
            for (qsizetype i = 0; i < n; ++i)
                sql += i == 0 ? QStringLiteral("(?, ?, ?)") : QStringLiteral(", (?, ?, ?)");
            q.prepare(sql);
            for (qsizetype i = 0; i < n; ++i) {
                const QDate d = jours.at(debut + i);
                q.addBindValue(pg ? QVariant(d) : QVariant(d.toString(Qt::ISODate)));
                q.addBindValue(QStringLiteral("Lun"));
                q.addBindValue(1.0);
            }
            if (!q.exec()) {
                state.SkipWithError(q.lastError().text().toUtf8().constData());
                return;
            }
        }
        q.exec(QStringLiteral("COMMIT"));
    }
}

void encoursClient(benchmark::State &state)
{
    FIXTURE_OR_SKIP(state)
    core::ctx().Db_Appli.reset(f->appli.release());
    for (auto _ : state) {
        double encours = 0, echu = 0;
        benchmark::DoNotOptimize(reference::Calcul_Encours_Cli(QStringLiteral("C1"), encours, echu));
        benchmark::DoNotOptimize(encours + echu);
    }
    f->appli.reset(core::ctx().Db_Appli.release());
}

// The customer's invoices read by one raw query, every column used.
void lectureBruteFactures(benchmark::State &state)
{
    FIXTURE_OR_SKIP(state)
    const QString table = f->appli->engine() == db::Engine::PostgreSQL
                              ? f->schemas.at(0) + QStringLiteral(".tfac")
                              : QStringLiteral("TFAC");
    QSqlQuery q(f->appli->connection());
    q.setForwardOnly(true);
    for (auto _ : state) {
        q.prepare(QStringLiteral(
                      "SELECT TFAC_DATFACT, TFAC_ModRegl, TFAC_condpaie, TFAC_MtHT, TFAC_FRAISTRANSP, "
                      "TFAC_FRAISFAC, TFAC_MtTVA, TFAC_CodTVAport, TFAC_CodTVAFraisFac, TFAC_REGLE FROM %1 "
                      "WHERE TFAC_CodCli = ? AND TFAC_NumFact NOT LIKE 'PF-%' AND TFAC_MtHT > 0 "
                      "ORDER BY TFAC_NumFact")
                      .arg(table));
        q.addBindValue(QStringLiteral("C1"));
        q.exec();
        double somme = 0;
        while (q.next()) {
            somme += q.value(3).toDouble() + q.value(4).toDouble() + q.value(5).toDouble() +
                     q.value(6).toDouble() - q.value(9).toDouble();
            benchmark::DoNotOptimize(q.value(0).toDate());
            benchmark::DoNotOptimize(q.value(1).toString().size() + q.value(2).toString().size() +
                                     q.value(7).toString().size() + q.value(8).toString().size());
        }
        benchmark::DoNotOptimize(somme);
    }
}

} // namespace

BENCHMARK(insertionBruteCalendrier)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(extensionCalendrier)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(lectureBruteFactures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(encoursClient)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    // As the program does: the zone file named once, not looked up at each date read.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::ctx().Rs_TTVA.reset();
    for (auto &f : fixtures)
        f.reset();
    core::setContext(nullptr);
    return 0;
}
