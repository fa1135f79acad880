// The data fill of a 1,000-line standard job (the locks of each line by its article and the
// manufacturing orders of the planning module) within about twice the time of reading those
// lines alone; the whole showing of the job beside them.
//
//   faffstdlignes_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "schema/catalogue.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstdgrille.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 1000;
const QString kJob = QStringLiteral("S9999");
const QString kLignes = QStringLiteral("SELECT * FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ? ORDER BY "
                                       "TAFS_DETAIL_NUMAFF, TAFS_DETAIL_NUMLIG, TAFS_DETAIL_CODART");

void databases()
{
    static QTemporaryDir dir;
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return;
    const QString folder = dir.path() + QLatin1Char('/');
    c.Db_Appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
    c.Db_Stock = db::Database::create(folder, QStringLiteral("LURIMBAS.db"));
    c.Db_Planning = db::Database::create(folder, QStringLiteral("OSKEVARD.db"));
    c.Rep_Appli = c.Rep_Stock = c.Rep_Planning = folder;
    c.Nom_Appli = QStringLiteral("VOLSKAR.db");
    c.Nom_Stock = QStringLiteral("LURIMBAS.db");
    c.Nom_Planning = QStringLiteral("OSKEVARD.db");
    schema::createMissingTables(*c.Db_Appli, schema::Base::Appli);
    schema::createMissingTables(*c.Db_Stock, schema::Base::Stock);
    schema::createMissingTables(*c.Db_Planning, schema::Base::Planning);
    {
        db::Database &s = *c.Db_Stock;
        db::Transaction t(s);
        s.execute(QStringLiteral(
                      "INSERT INTO TPARA (TPARA_NBRDEC, TPARA_GestLots, TPARA_MultiEmpl) VALUES (3, ?, ?)"),
                  {false, false});
        // Every third article manufactured, the others bought or kept in stock.
        const char *types[] = {"F", "A", "M"};
        for (int i = 0; i < kLines; ++i)
            s.execute(QStringLiteral(
                          "INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_QTEDISP, "
                          "TARTI_PVU1, TARTI_PVU2, TARTI_Desactive) VALUES (?, 'Article', ?, 10, 12, 11, ?)"),
                      {QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0')),
                       QString::fromLatin1(types[i % 3]), false});
        t.commit();
    }
    {
        db::Database &d = *c.Db_Appli;
        db::Transaction t(d);
        d.execute(QStringLiteral("INSERT INTO TCLI (TCLI_Code, TCLI_RS) VALUES ('GROS', 'GROS')"));
        d.execute(
            QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_LIBOPE, TAFS_DatCrea) VALUES "
                           "(?, 'GROS', 'La longue', ?)"),
            {kJob, QDate(2030, 1, 1)});
        for (int i = 0; i < kLines; ++i)
            d.execute(
                QStringLiteral("INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMLIG, TAFS_DETAIL_NUMAFF, "
                               "TAFS_DETAIL_CODART, TAFS_DETAIL_LibArt, TAFS_DETAIL_QTE, TAFS_DETAIL_PUNIT, "
                               "TAFS_DETAIL_LANCE) VALUES (?, ?, ?, 'Article', 1, 11, ?)"),
                {i + 1, kJob, QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0')), i % 2 == 0});
        t.commit();
    }
    {
        // Orders for half the manufactured lines, and many of other jobs.
        db::Database &p = *c.Db_Planning;
        db::Transaction t(p);
        for (int i = 0; i < kLines; i += 6)
            p.execute(
                QStringLiteral("INSERT INTO TOFA (TOFA_Codart, TOFA_Imput, TOFA_AffNumLig) VALUES (?, ?, ?)"),
                {QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0')), kJob, i + 1});
        for (int i = 0; i < 20000; ++i)
            p.execute(
                QStringLiteral(
                    "INSERT INTO TOFA (TOFA_Codart, TOFA_Imput, TOFA_AffNumLig) VALUES ('AUTRE', ?, ?)"),
                {QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0')), i});
        t.commit();
    }
    c.Rs_TCLI = c.Db_Appli->openTable(QStringLiteral("TCLI"), db::OpenMode::ReadOnly);
    c.Profil_Courant = QStringLiteral("*");
}

// The 1,000 lines read.
void LinesRead(benchmark::State &state)
{
    databases();
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = database.openRecordset(kLignes, {kJob}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
    }
}
BENCHMARK(LinesRead)->Unit(benchmark::kMillisecond);

// The job shown in the loaded window: the grid filled, each line's data fill with the planning
// module present, and the total.
void LinesShownWithTheirLocks(benchmark::State &state)
{
    databases();
    standard_jobs::FAFFSTD window;
    window.Form_Load();
    window.DBD_AFS->moveFirst();
    for (auto _ : state) {
        window.refresh_detail();
        benchmark::DoNotOptimize(window.DBG_DetailAff->maxRows());
    }
    state.counters["lines"] = window.DBG_DetailAff->maxRows();
}
BENCHMARK(LinesShownWithTheirLocks)->Unit(benchmark::kMillisecond);

// The data fill alone, on the lines the grid holds.
void DataFill(benchmark::State &state)
{
    databases();
    standard_jobs::FAFFSTD window;
    window.Form_Load();
    window.DBD_AFS->moveFirst();
    window.refresh_detail();
    for (auto _ : state)
        window.Lignes->remplir_lignes();
}
BENCHMARK(DataFill)->Unit(benchmark::kMillisecond);

} // namespace
