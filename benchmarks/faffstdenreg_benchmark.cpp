// The save of a 200-line standard job against what it costs at least: the job's header and its
// 200 rows written and 200 bare stock reservations (ST_res0), in one transaction on the stock
// connection with the program's database attached. Rounds alternate each line's quantity between
// 1 and 0, so that every round reserves or releases one unit per line. Argument 0 is SQLite, 1
// PostgreSQL (when VOLSKAR_TEST_PG names a server database).
#include "benchdb.h"

#include "core/context.h"
#include "db/attachments.h"
#include "db/database.h"
#include "db/recordset.h"
#include "schema/catalogue.h"
#include "standard_jobs/faffstdenreg.h"
#include "standard_jobs/reservation.h"
#include "stock/ouvrestock.h"
#include "stock/reservation.h"

#include <QDate>
#include <benchmark/benchmark.h>

namespace {

constexpr int Lignes = 200;
const QString Job = QStringLiteral("S2601");

QString code(int i)
{
    return QStringLiteral("ENR%1").arg(i, 4, 10, QLatin1Char('0'));
}

void fillStock(db::Database &stock)
{
    schema::createMissingTables(stock, schema::Base::Stock);
    db::Transaction t(stock);
    for (int i = 0; i < Lignes; ++i)
        stock.execute(
            QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, "
                           "TARTI_QTERES, TARTI_UNST_LIB, TARTI_stkneg) VALUES (?, 'Article', 'M', "
                           "1000000, 0, 'U', ?)"),
            {code(i), true});
    t.commit();
}

void fillAppli(db::Database &appli)
{
    schema::createMissingTables(appli, schema::Base::Appli);
    db::Transaction t(appli);
    appli.execute(QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_LibOpe, TAFS_DatLivrSouh) "
                                 "VALUES (?, 'CARRO01', 'Banc', ?)"),
                  {Job, QDate(2026, 6, 15)});
    for (int i = 0; i < Lignes; ++i)
        appli.execute(QStringLiteral("INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, "
                                     "TAFS_DETAIL_QTE, TAFS_DETAIL_QTERES) VALUES (?, ?, 0, 0)"),
                      {Job, code(i)});
    t.commit();
}

bool databases(benchmark::State &state)
{
    const auto stock = benchdb::database(state, QStringLiteral("enrstock"), fillStock);
    const auto appli = stock ? benchdb::database(state, QStringLiteral("enrappli"), fillAppli) : std::nullopt;
    if (!appli)
        return false;
    benchdb::useProgramDatabase(*appli, [&](core::Context &c) {
        c.Rep_Appli = appli->folder;
        c.Nom_Appli = appli->file;
        c.Rep_Stock = stock->folder;
        c.Nom_Stock = stock->file;
        c.Db_Stock = db::Database::open(stock->folder, stock->file);
        c.Rep_Achats.clear();
    });
    if (!stock::ouvre_stock()) {
        state.SkipWithError("the stock engine did not open");
        return false;
    }
    return true;
}

// The job's lines as stored, each quantity set to `qte`.
QList<standard_jobs::LigneStandard> lignes(double qte)
{
    QList<standard_jobs::LigneStandard> out;
    auto rs = core::ctx().Db_Appli->openRecordset(
        QStringLiteral("SELECT * FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ? ORDER BY TAFS_DETAIL_NUMLIG"),
        {Job}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext()) {
        standard_jobs::LigneStandard l;
        for (int i = 0; i < rs->fieldCount(); ++i)
            l.champs.insert(rs->fieldName(i), rs->value(i));
        l.champs.insert(QStringLiteral("TAFS_DETAIL_QTE"), qte);
        out.append(l);
    }
    return out;
}

void SaveOf200Lines(benchmark::State &state)
{
    if (!databases(state))
        return;
    standard_jobs::EtatReservation etat;
    standard_jobs::AffaireStandard a;
    a.numero = Job;
    a.valeurs = {{QStringLiteral("TAFS_DatLivrSouh"), QDate(2026, 6, 15)}};
    const QList<standard_jobs::LigneStandard> versions[2] = {lignes(1), lignes(0)};
    int tour = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The lines as the grid holds them after the last round: reserved as ordered then.
        a.lignes = versions[tour % 2];
        for (standard_jobs::LigneStandard &l : a.lignes)
            l.champs.insert(QStringLiteral("TAFS_DETAIL_QTERES"), tour % 2 ? 1.0 : 0.0);
        state.ResumeTiming();
        const standard_jobs::ResultatSauvegarde r = standard_jobs::enregistrerAffaireStandard(
            etat, a, QDate(2026, 6, 15),
            [](standard_jobs::EtapeSauvegarde, const core::ErrInfo &) { return false; });
        if (r.issue != standard_jobs::IssueSauvegarde::Enregistree) {
            state.SkipWithError("the save failed");
            return;
        }
        ++tour;
    }
    state.SetLabel(benchdb::engineName(state));
}

void BareRowsAndReservations(benchmark::State &state)
{
    if (!databases(state))
        return;
    core::Context &c = core::ctx();
    static double sensDe[2] = {1, 1};
    double &sens = sensDe[state.range(0)];
    for (auto _ : state) {
        db::Attachments attaches(*c.Db_Stock);
        const QString appli = attaches.attach(*c.Db_Appli, QStringLiteral("enrapp"));
        db::Transaction t(*c.Db_Stock, db::Transaction::Mode::Whole);
        c.Db_Stock->execute(
            QStringLiteral("UPDATE %1TAFS SET TAFS_DatMaj = ? WHERE TAFS_NUMAFF = ?").arg(appli),
            {QDate(2026, 6, 15), Job});
        for (int i = 0; i < Lignes; ++i) {
            double change = sens, disp = 0, res = 0;
            stock::ST_res0(*c.Rs_TARTI, code(i), change, disp, res);
            c.Db_Stock->execute(
                QStringLiteral("UPDATE %1TAFS_DETAIL SET TAFS_DETAIL_QTE = ?, TAFS_DETAIL_QTERES = ? "
                               "WHERE TAFS_DETAIL_NUMAFF = ? AND TAFS_DETAIL_CODART = ?")
                    .arg(appli),
                {sens > 0 ? 1.0 : 0.0, sens > 0 ? 1.0 : 0.0, Job, code(i)});
        }
        t.commit();
        sens = -sens;
    }
    state.SetLabel(benchdb::engineName(state));
}

} // namespace

BENCHMARK(SaveOf200Lines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BareRowsAndReservations)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2.0);
