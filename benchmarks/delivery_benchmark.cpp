// The delivery-note window opens on 50,000 notes within about twice the time of its list's
// first-screen query: the list is read as it is scrolled, and the customer of each row's job and
// its carrier's label are one keyed look-up each for the rows read.
// Leaving the job combo on a job of 1,000 lines delivered over 200 notes proposes its lines within
// about twice the time of the lines-still-to-deliver query alone: the query is read once and the
// grid filled from what it read.
// A note of 500 lines is loaded into the window within about twice the time of reading its rows:
// they are read once, forward, and the grid filled with its model silent.
//
//   delivery_benchmark [--benchmark_filter=...]
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "delivery/fbli.h"
#include "delivery/fblirestes.h"
#include "forms/multicolumncombo.h"
#include "forms/spreadgrid.h"
#include "forms/datagrid.h"
#include "forms/recordcontrol.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kNotes = 50000;
constexpr int kFirstScreen = 64;

void notesDatabase()
{
    static QTemporaryDir dir;
    core::Context &c = core::ctx();
    if (c.Db_Appli)
        return;
    const QString folder = dir.path() + QLatin1Char('/');
    c.Db_Appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
    c.Db_Stock = db::Database::create(folder, QStringLiteral("LURIMBAS.db"));
    schema::createMissingTables(*c.Db_Appli, schema::Base::Appli);
    schema::createMissingTables(*c.Db_Stock, schema::Base::Stock);
    c.Rep_Appli = c.Rep_Stock = folder;
    c.Nom_Appli = QStringLiteral("VOLSKAR.db");
    c.Nom_Stock = QStringLiteral("LURIMBAS.db");
    c.Profil_Courant = QStringLiteral("*");
    db::Database &d = *c.Db_Appli;
    db::Transaction transaction(d);
    for (int i = 0; i < 20; ++i)
        d.execute(QStringLiteral("INSERT INTO TTRA (TTRA_Code, TTRA_Libelle) VALUES (?, ?)"),
                  {QStringLiteral("TR%1").arg(i), QStringLiteral("Transports %1").arg(i)});
    for (int i = 0; i < 2000; ++i)
        d.execute(QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli) VALUES (?, ?)"),
                  {QStringLiteral("S%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("CLI%1").arg(i % 300)});
    // A tenth of the notes without carrier, a tenth of a job gone.
    for (int i = 0; i < kNotes; ++i)
        d.execute(QStringLiteral("INSERT INTO TBLI (TBLI_NumBL, TBLI_DatBL, TBLI_NumAff, TBLI_NomClient, "
                                 "TBLI_Transporteur, TBLI_Poids) VALUES (?, ?, ?, 'Client', ?, 12.5)"),
                  {QStringLiteral("BLA%1").arg(i, 6, 10, QLatin1Char('0')), QDate(2020, 1, 1).addDays(i % 2000),
                   QStringLiteral("S%1").arg(i % 10 == 3 ? 9999 : i % 2000, 4, 10, QLatin1Char('0')),
                   i % 10 == 0 ? QVariant() : QVariant(QStringLiteral("TR%1").arg(i % 20))});
    transaction.commit();
}

QString listQuery()
{
    delivery::FBLI window;
    return window.DBD_BLI->recordSource();
}

// The list's query, one screen of rows read.
void FirstScreenQuery(benchmark::State &state)
{
    notesDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    const QString sql = listQuery();
    for (auto _ : state) {
        auto rs = database.openRecordset(sql, {}, db::OpenMode::ReadOnly);
        for (int i = 0; i < kFirstScreen && !rs->eof(); ++i) {
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
            rs->moveNext();
        }
    }
}
BENCHMARK(FirstScreenQuery)->Unit(benchmark::kMillisecond);

// The list read again in the loaded window: its first screen with the two computed cells of each
// row; without them (argument 1), the share of the list's own reading.
void ListRead(benchmark::State &state)
{
    notesDatabase();
    delivery::FBLI window;
    window.Form_Load();
    if (state.range(0) == 1)
        window.DBG_Liste->setRowFill(nullptr);
    for (auto _ : state) {
        window.DBD_BLI->refresh();
        benchmark::DoNotOptimize(window.DBG_Liste->cellText(1, 3));
    }
    state.counters["rows_read"] = window.DBG_Liste->maxRows();
}
BENCHMARK(ListRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The window made and loaded: its record controls, its table record set of the jobs and its
// list's first screen.
void WindowOpens(benchmark::State &state)
{
    notesDatabase();
    for (auto _ : state) {
        delivery::FBLI window;
        window.Form_Load();
        benchmark::DoNotOptimize(window.DBG_Liste->maxRows());
    }
}
BENCHMARK(WindowOpens)->Unit(benchmark::kMillisecond);

constexpr int kJobLines = 1000;
constexpr int kJobNotes = 200;
const QString kJob = QStringLiteral("S9000");

// One job of 1,000 lines, each delivered a unit at a time by ten of its 200 notes.
void jobDatabase()
{
    notesDatabase();
    static bool done = false;
    if (done)
        return;
    done = true;
    db::Database &d = *core::ctx().Db_Appli;
    db::Transaction transaction(d);
    d.execute(QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_Site) VALUES (?, 'CLI1', 'S1')"),
              {kJob});
    QList<qint64> lines;
    for (int i = 0; i < kJobLines; ++i) {
        d.execute(QStringLiteral("INSERT INTO TAFS_DETAIL (TAFS_DETAIL_NUMAFF, TAFS_DETAIL_CODART, "
                                 "TAFS_DETAIL_LibArt, TAFS_DETAIL_QTE, TAFS_DETAIL_PUNIT, TAFS_DETAIL_PCREMISE, "
                                 "TAFS_DETAIL_Unite, TAFS_DETAIL_DATLIVR) VALUES (?, ?, 'Article', 100, 2.5, 5, 'U', ?)"),
                  {kJob, QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0')), QDate(2026, 6, 1).addDays(i % 90)});
        lines.append(d.scalar(QStringLiteral("SELECT MAX(TAFS_DETAIL_NUMLIG) FROM TAFS_DETAIL")).toLongLong());
    }
    for (int n = 0; n < kJobNotes; ++n) {
        const QString note = QStringLiteral("BLZ%1").arg(n, 6, 10, QLatin1Char('0'));
        d.execute(QStringLiteral("INSERT INTO TBLI (TBLI_NumBL, TBLI_NumAff) VALUES (?, ?)"), {note, kJob});
        for (int k = 0; k < kJobLines * 10 / kJobNotes; ++k) {
            const int i = (n * (kJobLines / kJobNotes) + k) % kJobLines;
            d.execute(QStringLiteral("INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_NumLigAFS, "
                                     "TBLI_DETAIL_CodArt, TBLI_DETAIL_Qte) VALUES (?, ?, ?, 1)"),
                      {note, lines.at(i), QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0'))});
        }
    }
    transaction.commit();
}

constexpr int kNoteLines = 500;
const QString kBigNote = QStringLiteral("BLZZ00001");

// One note of 500 lines, first of the list.
void bigNoteDatabase()
{
    jobDatabase();
    static bool done = false;
    if (done)
        return;
    done = true;
    db::Database &d = *core::ctx().Db_Appli;
    db::Transaction transaction(d);
    // Its job of its own, the lines typed by hand.
    d.execute(QStringLiteral("INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_Site) VALUES ('S9001', 'CLI1', 'S1')"));
    d.execute(QStringLiteral("INSERT INTO TBLI (TBLI_NumBL, TBLI_NumAff, TBLI_FraisPort) VALUES (?, 'S9001', 10)"),
              {kBigNote});
    for (int i = 0; i < kNoteLines; ++i)
        d.execute(QStringLiteral("INSERT INTO TBLI_DETAIL (TBLI_DETAIL_NumBL, TBLI_DETAIL_CodArt, TBLI_DETAIL_LibArt, "
                                 "TBLI_DETAIL_Qte, TBLI_DETAIL_Unite, TBLI_DETAIL_PUnit, TBLI_DETAIL_PCRemise, "
                                 "TBLI_DETAIL_FACTURE) VALUES (?, ?, 'Article', ?, 'U', 2.5, 5, ?)"),
                  {kBigNote, QStringLiteral("ART%1").arg(i, 4, 10, QLatin1Char('0')), i % 7 == 0 ? -1.0 : 3.0,
                   i % 3 == 0});
    transaction.commit();
}

// The note's rows read, every field.
void NoteRowsRead(benchmark::State &state)
{
    bigNoteDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    const QString sql = QStringLiteral("SELECT * FROM TBLI_DETAIL WHERE TBLI_DETAIL_NumBL = ? ORDER BY TBLI_DETAIL_NumLig");
    for (auto _ : state) {
        auto rs = database.openRecordset(sql, {kBigNote}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
    }
}
BENCHMARK(NoteRowsRead)->Unit(benchmark::kMillisecond);

// The note loaded in the window: its lines in the grid with their locks, amounts and totals, the
// job's data.
void NoteLoad(benchmark::State &state)
{
    bigNoteDatabase();
    delivery::FBLI window;
    window.Form_Load();
    for (auto _ : state) {
        window.DBG_Detail->setChangeMade(false);
        window.refresh_sources();
        benchmark::DoNotOptimize(window.DBG_Detail->maxRows());
    }
    state.counters["lines"] = window.DBG_Detail->maxRows();
}
BENCHMARK(NoteLoad)->Unit(benchmark::kMillisecond);

// The lines-still-to-deliver query of the job, every row read.
void LinesStillToDeliverQuery(benchmark::State &state)
{
    jobDatabase();
    db::Database &database = *core::ctx().Db_Appli;
    for (auto _ : state) {
        auto rs = database.openRecordset(delivery::requete_lignes_a_livrer(), {kJob, false}, db::OpenMode::ReadOnly);
        int rows = 0;
        for (; !rs->eof(); rs->moveNext(), ++rows)
            for (int f = 0; f < rs->fieldCount(); ++f)
                benchmark::DoNotOptimize(rs->value(f));
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(LinesStillToDeliverQuery)->Unit(benchmark::kMillisecond);

// The job combo left on the job in a loaded window creating a note: the job's data, its lines
// proposed into the grid, the total.
void ProposeJobLines(benchmark::State &state)
{
    jobDatabase();
    delivery::FBLI window;
    window.Form_Load();
    window.Mode_Creation = true;
    for (auto _ : state) {
        core::ctx().Verrou_BLI_NumAff = false;
        window.DBC_BLI_NumAff->setEditText(kJob);
        window.DBC_BLI_NumAff_LostFocus();
        benchmark::DoNotOptimize(window.DBG_Detail->maxRows());
    }
    state.counters["lines"] = window.DBG_Detail->maxRows();
}
BENCHMARK(ProposeJobLines)->Unit(benchmark::kMillisecond);

} // namespace
