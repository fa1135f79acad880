// FCLI_AFF opened on a customer of 20,000 custom jobs not invoiced and FENCOURS on 20,000 lines of
// TMP_ENCOURS with their colours, each beside its peer: its query opened and its first screen
// (40 rows) read. Argument 0 is the engine of the program's database (0 SQLite, 1 PostgreSQL on
// VOLSKAR_TEST_PG); the work table is SQLite, as BDLOC is.
//
//   encours_benchmark [--benchmark_filter=...]
#include "benchdb.h"

#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/datagrid.h"
#include "reports/encours.h"
#include "reports/fcliaff.h"
#include "reports/fencours.h"
#include "schema/catalogue.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <memory>

namespace {

constexpr int kAffaires = 20000, kLignes = 20000, kEcran = 40;

void remplir(db::Database &d)
{
    schema::createMissingTables(d, schema::Base::Appli);
    db::Transaction t(d, db::Transaction::Mode::Whole);
    for (int a = 0; a < kAffaires; ++a)
        d.execute(QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_CodCli, TAFF_Etat, TAFF_DatCrea, TAFF_LibOpe) "
                                 "VALUES (?, 'GROS', ?, ?, 'Caisse')"),
                  {QStringLiteral("A%1").arg(a, 5, 10, QLatin1Char('0')),
                   a % 10 == 0 ? QStringLiteral("F") : QStringLiteral("P"), QDate(2020, 1, 1).addDays(a % 2000)});
    t.commit();
    if (d.engine() == db::Engine::PostgreSQL)
        d.execute(QStringLiteral("ANALYZE"));
}

struct Poste {
    Poste()
    {
        loc = db::Database::create(dir.path() + QLatin1Char('/'), QStringLiteral("BDLOC.db"));
        schema::createMissingTables(*loc, schema::Base::Loc);
        db::Transaction t(*loc);
        const QDate jour = QDate::currentDate();
        for (int i = 0; i < kLignes; ++i)
            loc->execute(QStringLiteral("INSERT INTO TMP_ENCOURS (Numaff, CodCli, NumCmde, Codart, Libart, DatLivr, "
                                        "QteCde, QteLivr, QteReste, StkPhys) VALUES (?, 'C1', 'CDE', ?, 'Article', "
                                        "?, 10, 4, 6, ?)"),
                         {QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("ART%1").arg(i % 300),
                          jour.addDays(i % 60 - 30), double(i % 12)});
        t.commit();
    }
    QTemporaryDir dir;
    std::unique_ptr<db::Database> loc;
};

Poste &poste()
{
    static Poste p;
    return p;
}

bool contexte(benchmark::State &state)
{
    const auto place = benchdb::database(state, QStringLiteral("ENCOURS"), remplir);
    if (!place)
        return false;
    benchdb::useProgramDatabase(*place, [&place](core::Context &c) {
        c.Rep_Appli = place->folder;
        c.Nom_Appli = place->file;
        c.Db_Loc = db::Database::open(poste().loc->folder(), poste().loc->fileName());
    });
    core::ctx().Appel_CodeCli = QStringLiteral("GROS");
    state.SetLabel(benchdb::engineName(state));
    return true;
}

void ecran(db::Database &d, const reports::RequeteEnCours &r)
{
    auto rs = d.openRecordset(r.sql, r.params, db::OpenMode::ReadOnly);
    for (int i = 0; i < kEcran && !rs->eof(); ++i, rs->moveNext())
        for (int f = 0; f < rs->fieldCount(); ++f)
            benchmark::DoNotOptimize(rs->value(f));
}

void OpenItems(benchmark::State &state)
{
    if (!contexte(state))
        return;
    int lignes = 0;
    for (auto _ : state) {
        reports::FCLI_AFF w;
        w.Form_Load();
        w.show();
        QApplication::processEvents();
        lignes = w.DBG_ListeAff->maxRows();
    }
    state.counters["rows_read"] = lignes;
}

void OpenItemsPeer(benchmark::State &state)
{
    if (!contexte(state))
        return;
    for (auto _ : state)
        ecran(*core::ctx().Db_Appli, reports::requeteAffairesEnCours(QStringLiteral("GROS")));
}

void RemainingDeliveries(benchmark::State &state)
{
    if (!contexte(state))
        return;
    int lignes = 0;
    for (auto _ : state) {
        reports::FENCOURS w;
        w.Form_Load();
        w.show();
        QApplication::processEvents();
        lignes = w.DBG_Liste->maxRows();
    }
    state.counters["rows_read"] = lignes;
}

// With the looks of the first screen computed as the grid computes them.
void RemainingDeliveriesPeer(benchmark::State &state)
{
    if (!contexte(state))
        return;
    const QDate jour = QDate::currentDate();
    for (auto _ : state) {
        auto rs = core::ctx().Db_Loc->openRecordset(QStringLiteral("select * from TMP_ENCOURS"), {},
                                                    db::OpenMode::ReadOnly);
        for (int i = 0; i < kEcran && !rs->eof(); ++i, rs->moveNext()) {
            QVariantList v;
            for (const char *champ : {"Numaff", "CodCli", "NumCmde", "Codart", "Libart", "DatLivr", "QteCde",
                                      "QteLivr", "QteReste", "StkPhys", "PrixUnit"})
                v << rs->value(QString::fromLatin1(champ));
            benchmark::DoNotOptimize(reports::Couleurs_EnCours(v, jour));
        }
    }
}

BENCHMARK(OpenItems)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(OpenItemsPeer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RemainingDeliveries)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(RemainingDeliveriesPeer)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
