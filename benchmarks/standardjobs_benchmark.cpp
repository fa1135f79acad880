// The reservations of a standard job's save against what they cost at least: 300 lines on
// distinct articles in one unit of work, half of them short (their request created, then deleted
// by the release of the next round), beside 300 bare stock reservations (ST_res0) with one keyed
// read of the job's request each, in one transaction with the purchasing database attached.
// Rounds alternate a reservation of 1 and its release, so that each round starts where the last
// but one did. Argument 0 is SQLite, 1 PostgreSQL (when VOLSKAR_TEST_PG names a server database).
#include "benchdb.h"

#include "core/context.h"
#include "db/attachments.h"
#include "db/database.h"
#include "db/recordset.h"
#include "schema/catalogue.h"
#include "standard_jobs/reservation.h"
#include "stock/ouvrestock.h"
#include "stock/reservation.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int Lignes = 300;
const QString Job = QStringLiteral("S2601");

QString code(int i)
{
    return QStringLiteral("RSV%1").arg(i, 4, 10, QLatin1Char('0'));
}

void fillStock(db::Database &stock)
{
    schema::createMissingTables(stock, schema::Base::Stock);
    db::Transaction t(stock);
    // Even articles have nothing available: their line makes a request.
    for (int i = 0; i < Lignes; ++i)
        stock.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, "
                           "TARTI_QTERES, TARTI_UNST_LIB, TARTI_stkneg) VALUES (?, 'Article', 'A', ?, "
                           "0, 'U', ?)"),
            {code(i), i % 2 ? 1000000.0 : 0.0, true});
    t.commit();
}

void fillAchats(db::Database &achats)
{
    schema::createMissingTables(achats, schema::Base::Achats);
    db::Transaction t(achats);
    // Other articles' requests, so that the table is not empty.
    for (int i = 0; i < 3000; ++i)
        achats.execute(
            QStringLiteral("INSERT INTO TDEM (TDEM_Codart, TDEM_Qte, TDEM_ORI, TDEM_Emploi) VALUES "
                           "(?, 1, 'C', ?)"),
            {QStringLiteral("AUT%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("S2500")});
    t.commit();
}

// The run's context on the benchmark's engine: program, stock and purchasing databases.
bool databases(benchmark::State &state)
{
    const auto stock = benchdb::database(state, QStringLiteral("stdstock"), fillStock);
    const auto achats =
        stock ? benchdb::database(state, QStringLiteral("stdachats"), fillAchats) : std::nullopt;
    const auto appli =
        achats
            ? benchdb::database(state, QStringLiteral("stdappli"),
                                [](db::Database &d) { schema::createMissingTables(d, schema::Base::Appli); })
            : std::nullopt;
    if (!appli)
        return false;
    benchdb::useProgramDatabase(*appli, [&](core::Context &c) {
        c.Rep_Appli = appli->folder;
        c.Nom_Appli = appli->file;
        c.Rep_Stock = stock->folder;
        c.Nom_Stock = stock->file;
        c.Db_Stock = db::Database::open(stock->folder, stock->file);
        c.Rep_Achats = achats->folder;
        c.Nom_Achats = achats->file;
        c.Db_Achats = db::Database::open(achats->folder, achats->file);
    });
    if (!stock::ouvre_stock()) {
        state.SkipWithError("the stock engine did not open");
        return false;
    }
    return true;
}

void Reservations(benchmark::State &state)
{
    if (!databases(state))
        return;
    core::Context &c = core::ctx();
    standard_jobs::EtatReservation etat;
    // The databases outlive a run of the benchmark: the next run goes on from the last round.
    static double sensDe[2] = {1, 1};
    double &sens = sensDe[state.range(0)];
    for (auto _ : state) {
        standard_jobs::TravailReservations travail(etat);
        db::Transaction t(*c.Db_Stock, db::Transaction::Mode::Whole);
        for (int i = 0; i < Lignes; ++i) {
            double change = sens;
            benchmark::DoNotOptimize(standard_jobs::reservation(etat, code(i), change, Job,
                                                                QDate(2026, 6, 15), QStringLiteral("ATL")));
        }
        t.commit();
        travail.valider();
        sens = -sens;
    }
    const int demandes =
        c.Db_Achats->scalar(QStringLiteral("SELECT COUNT(*) FROM TDEM WHERE TDEM_Emploi = ?"), {Job}).toInt();
    if (demandes != (sens < 0 ? Lignes / 2 : 0))
        state.SkipWithError(qPrintable(QStringLiteral("%1 requests after the round").arg(demandes)));
    state.SetLabel(benchdb::engineName(state));
}

void BareReservationsAndRequestRead(benchmark::State &state)
{
    if (!databases(state))
        return;
    core::Context &c = core::ctx();
    static double sensDe[2] = {1, 1};
    double &sens = sensDe[state.range(0)];
    for (auto _ : state) {
        db::Attachments attaches(*c.Db_Stock);
        const QString achats = attaches.attach(*c.Db_Achats, QStringLiteral("stdach"));
        db::Transaction t(*c.Db_Stock, db::Transaction::Mode::Whole);
        for (int i = 0; i < Lignes; ++i) {
            double change = sens, disp = 0, res = 0;
            stock::ST_res0(*c.Rs_TARTI, code(i), change, disp, res);
            benchmark::DoNotOptimize(c.Db_Stock->scalar(
                QStringLiteral("SELECT TDEM_Qte FROM %1TDEM WHERE TDEM_Codart = ? AND TDEM_ORI = "
                               "'C' AND TDEM_Emploi = ?")
                    .arg(achats),
                {code(i), Job}));
        }
        t.commit();
        sens = -sens;
    }
    state.SetLabel(benchdb::engineName(state));
}

} // namespace

BENCHMARK(Reservations)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareReservationsAndRequestRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
