// The stock exit against what it costs at least: one exit (ST_OUTO) beside its raw statements
// in one transaction (the locked read of the article, the movement row, the article's update);
// eight processes issuing the same article at once beside eight processes taking a bare locked
// increment of one counter row; an exit spread over 10 batches and places beside its raw
// statements (the candidate rows read, then in one transaction the locked article, per batch
// its movement row, batch and place, and the article's update). On PostgreSQL the exit is also
// set beside the same round trips sent through libpq on a connection of its own: each statement
// prepared once, then run with its values bound as text. SQLite always; PostgreSQL too when
// VOLSKAR_TEST_PG names a server database. Argument 0 is SQLite, 1 PostgreSQL.
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "desktop/runlog.h"
#include "schema/catalogue.h"
#include "stock/mvtlots.h"
#include "stock/ouvrestock.h"
#include "stock/sortie.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>

namespace {

constexpr int ParProcessus = 50;

struct Fixture {
    QTemporaryDir dir;
    QString folder, file;
    bool pg = false;
    ~Fixture()
    {
        core::setContext(nullptr);
        if (pg)
            db::Database::open(folder, file)->execute(QStringLiteral("DROP SCHEMA %1 CASCADE").arg(file));
    }
};

std::unique_ptr<Fixture> fixtures[2], fixturesLots[2];

// A stock database with the article ART (negative stock allowed, so that no exit is refused)
// and the counter row of the comparison; the run's context is routed to it and opened.
Fixture *fixture(benchmark::State &state)
{
    const int engine = int(state.range(0));
    if (!fixtures[engine]) {
        auto f = std::make_unique<Fixture>();
        if (engine == 0) {
            f->folder = f->dir.path() + QLatin1Char('/');
            f->file = QStringLiteral("LURIMBAS.db");
        } else {
            f->folder = qEnvironmentVariable("VOLSKAR_TEST_PG");
            if (f->folder.isEmpty())
                return nullptr;
            f->pg = true;
            f->file = QStringLiteral("bench_stk_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        }
        auto d = db::Database::create(f->folder, f->file);
        schema::createMissingTables(*d, schema::Base::Stock);
        d->execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_PMP, TARTI_COEFFRG, "
                                  "TARTI_stkneg) VALUES ('ART', 1000000, 10, 15, ?)"),
                   {true});
        db::TableDef compteur;
        compteur.name = QStringLiteral("TCOMPTEUR");
        compteur.columns = {{QStringLiteral("C_NOM"), db::FieldType::Text, 30, true, {}},
                            {QStringLiteral("C_VALEUR"), db::FieldType::Long, 0, false, {}}};
        compteur.primaryKey = {QStringLiteral("C_NOM")};
        d->tableDefs().createTable(compteur);
        d->execute(QStringLiteral("INSERT INTO TCOMPTEUR (C_NOM, C_VALEUR) VALUES ('ART', 0)"));
        fixtures[engine] = std::move(f);
    }
    Fixture *f = fixtures[engine].get();
    core::Context &c = core::ctx();
    if (c.Rep_Stock != f->folder || c.Nom_Stock != f->file) {
        auto fresh = std::make_unique<core::Context>();
        fresh->Rep_Stock = f->folder;
        fresh->Nom_Stock = f->file;
        fresh->Db_Stock = db::Database::open(f->folder, f->file);
        core::setContext(std::move(fresh));
        stock::ouvre_stock();
    }
    return f;
}

#define FIXTURE_OR_SKIP(state)                                                                               \
    Fixture *f = fixture(state);                                                                             \
    if (!f) {                                                                                                \
        state.SkipWithError("VOLSKAR_TEST_PG not set");                                                      \
        return;                                                                                              \
    }

constexpr int NbLots = 10;

// A stock database with batches and locations managed and the article LOTS: 10 batches, each
// at a place of its own with its entry movement; the run's context is routed to it and opened,
// and the split takes 0.001 from each batch.
Fixture *fixtureLots(benchmark::State &state)
{
    const int engine = int(state.range(0));
    if (!fixturesLots[engine]) {
        auto f = std::make_unique<Fixture>();
        if (engine == 0) {
            f->folder = f->dir.path() + QLatin1Char('/');
            f->file = QStringLiteral("LURIMBAS.db");
        } else {
            f->folder = qEnvironmentVariable("VOLSKAR_TEST_PG");
            if (f->folder.isEmpty())
                return nullptr;
            f->pg = true;
            f->file = QStringLiteral("bench_lot_") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        }
        auto d = db::Database::create(f->folder, f->file);
        schema::createMissingTables(*d, schema::Base::Stock);
        d->execute(QStringLiteral(
                       "INSERT INTO TPARA (TPARA_NBRDEC, TPARA_GestLots, TPARA_MultiEmpl) VALUES (3, ?, ?)"),
                   {true, true});
        d->execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_QTEDISP, TARTI_PMP, TARTI_COEFFRG, "
                                  "TARTI_stkneg, TARTI_GESTLOTS) VALUES ('LOTS', 1000000, 10, 15, ?, ?)"),
                   {true, true});
        for (int lot = 1; lot <= NbLots; ++lot) {
            d->execute(QStringLiteral("INSERT INTO TARTIS (TARTIS_CODART, TARTIS_LOT, TARTIS_QTE) VALUES "
                                      "('LOTS', ?, 100000)"),
                       {lot});
            d->execute(QStringLiteral(
                           "INSERT INTO TARTI_LOC (TARTI_LOC_CODART, TARTI_LOC_Site, TARTI_LOC_Allee, "
                           "TARTI_LOC_Poste, TARTI_LOC_lot, TARTI_LOC_QTE) VALUES ('LOTS', '', 'A', ?, ?, "
                           "100000)"),
                       {QString::number(lot), lot});
            d->execute(
                QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, "
                               "TMVTS_IMP1, TMVTS_IMP2, TMVTS_LOT) VALUES ('LOTS', 'E', ?, 100000, 'CF1', "
                               "'FOURN', ?)"),
                {QDate(2024, 1, 2), lot});
        }
        fixturesLots[engine] = std::move(f);
    }
    Fixture *f = fixturesLots[engine].get();
    core::Context &c = core::ctx();
    if (c.Rep_Stock != f->folder || c.Nom_Stock != f->file) {
        auto fresh = std::make_unique<core::Context>();
        fresh->Rep_Stock = f->folder;
        fresh->Nom_Stock = f->file;
        fresh->Db_Stock = db::Database::open(f->folder, f->file);
        core::setContext(std::move(fresh));
        stock::ouvre_stock();
        stock::etatLots().choixLots = [] {
            core::Context &c = core::ctx();
            for (int i = 1; i <= NbLots; ++i)
                c.Lots_Qte[i] = 0.001;
        };
    }
    return f;
}

void exitOverBatches(benchmark::State &state)
{
    Fixture *f = fixtureLots(state);
    if (!f) {
        state.SkipWithError("VOLSKAR_TEST_PG not set");
        return;
    }
    core::Context &c = core::ctx();
    c.Sortie_Rs_TARTI = c.Rs_TARTI.get();
    c.Sortie_Rs_TMVTS = c.Rs_TMVTS.get();
    c.Sortie_Rs_TARTIS = c.Rs_TARTIS.get();
    c.Sortie_CodArt = QStringLiteral("LOTS");
    c.Sortie_Qte = 0.01;
    c.Sortie_Date = QDate(2024, 5, 14);
    c.Sortie_Imp1 = QStringLiteral("A0101");
    c.Sortie_Imp2 = QStringLiteral("CARRO01");
    for (auto _ : state)
        if (!stock::ST_OUTO())
            state.SkipWithError("ST_OUTO refused the exit");
}

void exitOverBatchesRawStatements(benchmark::State &state)
{
    Fixture *f = fixtureLots(state);
    if (!f) {
        state.SkipWithError("VOLSKAR_TEST_PG not set");
        return;
    }
    db::Database &d = *core::ctx().Db_Stock;
    const QString verrou = f->pg ? QStringLiteral(" FOR UPDATE") : QString();
    const QString art = QStringLiteral("LOTS");
    for (auto _ : state) {
        auto candidats =
            d.openRecordset(QStringLiteral("SELECT TARTI_LOC_NUM, TARTI_LOC_lot, TARTI_LOC_QTE FROM "
                                           "TARTI_LOC WHERE TARTI_LOC_CODART = ?"),
                            {art}, db::OpenMode::ReadOnly);
        QList<std::pair<qint64, qint64>> lignes;
        for (; !candidats->eof(); candidats->moveNext())
            lignes.append({candidats->toInt(QStringLiteral("TARTI_LOC_NUM")),
                           candidats->toInt(QStringLiteral("TARTI_LOC_lot"))});
        candidats->close();
        db::Transaction t(d, db::Transaction::Mode::Whole);
        const double disp =
            d.scalar(QStringLiteral("SELECT TARTI_QTEDISP FROM TARTI WHERE TARTI_CODART = ?") + verrou, {art})
                .toDouble();
        for (const auto &[num, lot] : lignes) {
            d.execute(QStringLiteral(
                          "INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_PU, TMVTS_DATE, TMVTS_QTE, "
                          "TMVTS_IMP1, TMVTS_IMP2, TMVTS_Nature, TMVTS_MAG1, TMVTS_site1, TMVTS_LOT) "
                          "VALUES (?, 'S', 11.5, ?, 0.001, 'A0101', 'CARRO01', '', 'A  1  ', '', ?)"),
                      {art, QDate(2024, 5, 14), lot});
            d.execute(QStringLiteral(
                          "UPDATE TARTIS SET TARTIS_QTE = TARTIS_QTE - 0.001 WHERE TARTIS_CODART = ? AND "
                          "TARTIS_LOT = ?"),
                      {art, lot});
            d.execute(QStringLiteral("UPDATE TARTI_LOC SET TARTI_LOC_QTE = TARTI_LOC_QTE - 0.001 WHERE "
                                     "TARTI_LOC_NUM = ?"),
                      {num});
        }
        d.execute(QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = ? WHERE TARTI_CODART = ?"),
                  {disp - 0.01, art});
        t.commit();
    }
}

void exitOne(benchmark::State &state)
{
    FIXTURE_OR_SKIP(state)
    core::Context &c = core::ctx();
    c.Sortie_Rs_TARTI = c.Rs_TARTI.get();
    c.Sortie_Rs_TMVTS = c.Rs_TMVTS.get();
    c.Sortie_CodArt = QStringLiteral("ART");
    c.Sortie_Qte = 0.001;
    c.Sortie_Date = QDate(2024, 5, 14);
    c.Sortie_Imp1 = QStringLiteral("A0101");
    c.Sortie_Imp2 = QStringLiteral("CARRO01");
    for (auto _ : state)
        if (!stock::ST_OUTO())
            state.SkipWithError("ST_OUTO refused the exit");
}

void exitRawStatements(benchmark::State &state)
{
    FIXTURE_OR_SKIP(state)
    db::Database &d = *core::ctx().Db_Stock;
    const QString lecture = QStringLiteral("SELECT TARTI_QTEDISP, TARTI_QTERES, TARTI_PMP, TARTI_COEFFRG, "
                                           "TARTI_STKTAMP FROM TARTI WHERE TARTI_CODART = ?") +
                            (f->pg ? QStringLiteral(" FOR UPDATE") : QString());
    for (auto _ : state) {
        db::Transaction t(d, db::Transaction::Mode::Whole);
        const double disp = d.scalar(lecture, {QStringLiteral("ART")}).toDouble();
        d.execute(
            QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_PU, TMVTS_DATE, TMVTS_QTE, "
                           "TMVTS_IMP1, TMVTS_IMP2, TMVTS_Nature, TMVTS_MAG1, TMVTS_site1) "
                           "VALUES (?, 'S', ?, ?, ?, ?, ?, '', '      ', '')"),
            {QStringLiteral("ART"), 11.5, QDate(2024, 5, 14), 0.001, QStringLiteral("A0101"),
             QStringLiteral("CARRO01")});
        d.execute(
            QStringLiteral("UPDATE TARTI SET TARTI_QTEDISP = ?, TARTI_STKTAMP = 0 WHERE TARTI_CODART = ?"),
            {disp - 0.001, QStringLiteral("ART")});
        t.commit();
    }
}

// The exit's round trips through libpq: the article read (the checks before the lock), then in
// one transaction its locked read, the movement row and the article's update, each statement
// prepared once on the connection and run with text values. `asTheExit`: the very statements the
// exit sends (the article's whole row read twice, the writes reading back the movement's key and
// the columns set); otherwise the seven columns the exit reads and no read-back.
void exitLibpq(benchmark::State &state, bool asTheExit)
{
    FIXTURE_OR_SKIP(state)
    if (!f->pg) {
        state.SkipWithError("PostgreSQL only");
        return;
    }
    QString uri = f->folder;
    while (uri.endsWith(QLatin1Char('/')))
        uri.chop(1);
    PGconn *conn = PQconnectdb(uri.toUtf8().constData());
    const auto cleanup = qScopeGuard([conn] { PQfinish(conn); });
    const auto ok = [&](PGresult *r) {
        const ExecStatusType s = PQresultStatus(r);
        const bool good = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
        if (!good)
            state.SkipWithError(PQresultErrorMessage(r));
        return good;
    };
    if (PQstatus(conn) != CONNECTION_OK) {
        state.SkipWithError(PQerrorMessage(conn));
        return;
    }
    const QByteArray path = "SET search_path TO " + f->file.toLower().toUtf8() + ", public";
    QByteArray columns =
        "tarti_qtedisp, tarti_qteres, tarti_pmp, tarti_coeffrg, tarti_stkneg, tarti_stktamp, "
        "tarti_gestlots";
    QByteArray seek = " WHERE tarti_codart = $1", insertBack, updateBack;
    if (asTheExit) {
        QStringList all;
        for (const db::ColumnDef &c :
             core::ctx().Db_Stock->tableDefs().table(QStringLiteral("TARTI")).columns)
            all.append(QLatin1Char('"') + c.name.toLower() + QLatin1Char('"'));
        columns = all.join(QStringLiteral(", ")).toUtf8();
        seek += " ORDER BY tarti_codart LIMIT 1";
        insertBack = " RETURNING tmvts_num";
        updateBack = " RETURNING tarti_qtedisp, tarti_stktamp, tarti_codart";
    }
    const QByteArray lecture = "SELECT " + columns + " FROM tarti WHERE tarti_codart = $1";
    const std::pair<const char *, QByteArray> statements[] = {
        {"lire", "SELECT " + columns + " FROM tarti" + seek},
        {"verrouiller", lecture + " FOR UPDATE"},
        {"mouvement",
         "INSERT INTO tmvts (tmvts_codart, tmvts_codmvt, tmvts_pu, tmvts_date, tmvts_qte, "
         "tmvts_imp1, tmvts_imp2, tmvts_nature, tmvts_mag1, tmvts_site1) VALUES ($1, 'S', $2, $3, "
         "$4, $5, $6, '', '      ', '')" +
             insertBack},
        {"article",
         "UPDATE tarti SET tarti_qtedisp = $1, tarti_stktamp = $2 WHERE tarti_codart = $3" + updateBack}};
    const auto once = [&](PGresult *r) {
        const bool good = ok(r);
        PQclear(r);
        return good;
    };
    bool prepared = once(PQexec(conn, path.constData()));
    for (const auto &[name, sql] : statements)
        prepared = prepared && once(PQprepare(conn, name, sql.constData(), 0, nullptr));
    if (!prepared)
        return;
    const auto run = [&](const char *name, std::initializer_list<const char *> values) {
        return PQexecPrepared(conn, name, int(values.size()), std::data(values), nullptr, nullptr, 0);
    };
    const auto number = [](PGresult *r, const char *column) {
        return std::strtod(PQgetvalue(r, 0, PQfnumber(r, column)), nullptr);
    };
    for (auto _ : state) {
        PGresult *r = run("lire", {"ART"});
        bool good = ok(r) && PQntuples(r) == 1;
        PQclear(r);
        good = good && once(PQexec(conn, "BEGIN"));
        r = run("verrouiller", {"ART"});
        good = good && ok(r) && PQntuples(r) == 1;
        const double disp = good ? number(r, "tarti_qtedisp") : 0;
        const double prix = good ? number(r, "tarti_pmp") * (1 + number(r, "tarti_coeffrg") / 100) : 0;
        PQclear(r);
        const QByteArray pu = QByteArray::number(prix, 'g', 17);
        good = good && once(run("mouvement",
                                {"ART", pu.constData(), "2024-05-14 00:00:00", "0.001", "A0101", "CARRO01"}));
        const QByteArray nouvelle = QByteArray::number(disp - 0.001, 'g', 17);
        good = good && once(run("article", {nouvelle.constData(), "0", "ART"}));
        once(PQexec(conn, good ? "COMMIT" : "ROLLBACK"));
        if (!good)
            break;
    }
}

void exitLibpqAsTheExit(benchmark::State &state)
{
    exitLibpq(state, true);
}

void exitLibpqSevenColumns(benchmark::State &state)
{
    exitLibpq(state, false);
}

// Eight processes, each doing ParProcessus operations of `mode`, started together.
void eightProcesses(benchmark::State &state, const QString &mode)
{
    FIXTURE_OR_SKIP(state)
    core::ctx().Db_Stock.reset(); // no connection of ours in the way
    core::ctx().Rs_TARTI.reset();
    for (auto _ : state) {
        std::vector<std::unique_ptr<QProcess>> workers;
        for (int i = 0; i < 8; ++i) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(STOCK_WORKER), {mode, f->folder, f->file, QString::number(ParProcessus)});
            workers.push_back(std::move(p));
        }
        for (auto &p : workers)
            if (!p->waitForFinished(300000) || p->exitCode() != 0)
                state.SkipWithError(p->readAllStandardError().constData());
    }
    state.SetItemsProcessed(state.iterations() * 8 * ParProcessus);
    core::setContext(nullptr);
}

void eightProcessesExit(benchmark::State &state)
{
    eightProcesses(state, QStringLiteral("sortie"));
}

void eightProcessesLockedIncrement(benchmark::State &state)
{
    eightProcesses(state, QStringLiteral("compteur"));
}

} // namespace

BENCHMARK(exitOne)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(exitRawStatements)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(exitLibpqAsTheExit)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(exitLibpqSevenColumns)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(exitOverBatches)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(exitOverBatchesRawStatements)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(eightProcessesExit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(eightProcessesLockedIncrement)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir logs;
    desktop::RunLog::setFolder(logs.path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto &f : fixtures)
        f.reset();
    for (auto &f : fixturesLots)
        f.reset();
    return 0;
}
