// Filtering, sorting and finding in a list of 100,000 rows: the dialog's rule, the new record
// source and the list read again up to its first screen; beside them, the raw engine (the
// sqlite3 C API) doing the same on the same file. The list stays responsive when these take about the
// time of the query that feeds the first screen, whatever the length of the list.
//
//   listops_benchmark [--benchmark_filter=...]
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "desktop/runlog.h"
#include "forms/datagrid.h"
#include "forms/recordcontrol.h"
#include "schema/catalogue.h"
#include "ui/fchercher.h"
#include "ui/fclasse.h"
#include "ui/fselect.h"
#include "ui/listops.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <cstring>
#include <sqlite3.h>
#include <string>

namespace {

constexpr int kRows = 100000;
const char *const kQuery =
    "SELECT BIG_CODE, BIG_NOM, BIG_MONTANT, BIG_DATE, BIG_ACTIF FROM TBIG ORDER BY BIG_CODE";

QTemporaryDir &folder()
{
    static QTemporaryDir dir;
    return dir;
}

db::Database &bigDatabase()
{
    // Qt's list of connections made first, so that it outlives the database at exit.
    [[maybe_unused]] static const bool connectionsFirst = (QSqlDatabase::connectionNames(), true);
    static std::unique_ptr<db::Database> database;
    if (database)
        return *database;
    database = db::Database::create(folder().path() + QLatin1Char('/'), QStringLiteral("BIG.db"));
    db::TableDef def;
    def.name = QStringLiteral("TBIG");
    def.columns = {schema::column(QStringLiteral("BIG_ID"), db::FieldType::Counter),
                   schema::text(QStringLiteral("BIG_CODE"), 10, true),
                   schema::text(QStringLiteral("BIG_NOM"), 50),
                   schema::column(QStringLiteral("BIG_MONTANT"), db::FieldType::Double),
                   schema::column(QStringLiteral("BIG_DATE"), db::FieldType::Date),
                   schema::column(QStringLiteral("BIG_ACTIF"), db::FieldType::Boolean)};
    def.primaryKey = {QStringLiteral("BIG_ID")};
    def.indexes = {{QStringLiteral("BIG_CODE"), {QStringLiteral("BIG_CODE")}, true}};
    database->tableDefs().createTable(def);
    db::Transaction transaction(*database);
    const QDateTime day(QDate(2020, 1, 1), QTime(0, 0));
    for (int i = 0; i < kRows; ++i)
        database->execute(
            QStringLiteral("INSERT INTO TBIG (BIG_CODE, BIG_NOM, BIG_MONTANT, BIG_DATE, BIG_ACTIF) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {QStringLiteral("A%1").arg(i, 7, 10, QLatin1Char('0')), QStringLiteral("Client %1").arg(i),
             i * 1.25, day.addDays(i % 3650), i % 3 == 0});
    transaction.commit();
    return *database;
}

// A list window over the 100,000 rows.
struct Liste {
    QWidget form;
    forms::RecordControl control;
    forms::DataGrid *grid;

    Liste()
    {
        control.setDatabase(&bigDatabase());
        control.setRecordSource(QString::fromLatin1(kQuery));
        control.setReadOnly(true);
        grid = new forms::DataGrid(&form);
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(grid);
        form.resize(900, 600);
        grid->setDataSource(&control);
        grid->setColumns({{QStringLiteral("BIG_CODE"), QStringLiteral("Code"), 1200},
                          {QStringLiteral("BIG_NOM"), QStringLiteral("Nom"), 2400},
                          {QStringLiteral("BIG_MONTANT"), QStringLiteral("Montant"), 1400},
                          {QStringLiteral("BIG_DATE"), QStringLiteral("Date"), 1400},
                          {QStringLiteral("BIG_ACTIF"), QStringLiteral("Actif"), 600}});
        control.refresh();
    }

    // The list context as Operation_liste fills it before it shows a dialog.
    void prepare(int col)
    {
        ui::ContexteListe &c = ui::contexteListe();
        ui::decouperRequete(control.recordSource(), c.Requete_Select, c.Requete_Where, c.Requete_OrderBy);
        c.Liste_Col = col;
        c.Liste_Champ = grid->columnDataField(col);
        c.Liste_Titre = grid->headerText(col);
        c.Liste_TypeCellule = grid->columnCellType(col);
        c.Liste_Data = &control;
        c.Liste_Grille = grid;
        c.Liste_Forme = &form;
    }

    void filter(int col, int position, const QString &value)
    {
        prepare(col);
        ui::FSELECT dialog(&form);
        dialog.DBC3_SELECTION->setCurrentIndex(position);
        dialog.CTX3_SELECTION->setText(value);
        dialog.Cmd_GoSelection->click();
    }

    void sort(int col, bool descending, bool refine)
    {
        prepare(col);
        ui::FCLASSE dialog(&form);
        dialog.FND3_OPTClasser[descending ? 1 : 0]->setChecked(true);
        dialog.CHK_TYPTRI->setChecked(refine);
        dialog.Cmd_GoClasser->click();
    }
};

// A filter on the whole list, then the list given back (the next iteration starts whole).
void filterBench(benchmark::State &state, int col, int position, const QString &value)
{
    Liste list;
    int shown = 0;
    for (auto _ : state) {
        list.filter(col, position, value);
        state.PauseTiming();
        shown = list.grid->maxRows();
        list.control.setRecordSource(QString::fromLatin1(kQuery));
        list.control.refresh();
        state.ResumeTiming();
    }
    state.counters["rows_read"] = shown; // the first screen's block, or fewer
}

void FilterStartsWith(benchmark::State &state)
{
    filterBench(state, 2, 0, QStringLiteral("Client 9999"));
}
BENCHMARK(FilterStartsWith)->Unit(benchmark::kMillisecond);

void FilterContains(benchmark::State &state)
{
    filterBench(state, 2, 5, QStringLiteral("777"));
}
BENCHMARK(FilterContains)->Unit(benchmark::kMillisecond);

void FilterAmountAbove(benchmark::State &state)
{
    filterBench(state, 3, 3, QStringLiteral("62500,5"));
}
BENCHMARK(FilterAmountAbove)->Unit(benchmark::kMillisecond);

void FilterDateAfter(benchmark::State &state)
{
    filterBench(state, 4, 3, QStringLiteral("31/12/2028"));
}
BENCHMARK(FilterDateAfter)->Unit(benchmark::kMillisecond);

void FilterCheckBox(benchmark::State &state)
{
    filterBench(state, 5, 1, QStringLiteral("OUI"));
}
BENCHMARK(FilterCheckBox)->Unit(benchmark::kMillisecond);

// Nothing selected: the "Sélection vide." case scans the whole table.
void FilterNothing(benchmark::State &state)
{
    filterBench(state, 2, 1, QStringLiteral("personne"));
}
BENCHMARK(FilterNothing)->Unit(benchmark::kMillisecond);

// The whole list given back by an empty value.
void FilterRestore(benchmark::State &state)
{
    Liste list;
    for (auto _ : state) {
        state.PauseTiming();
        list.filter(2, 0, QStringLiteral("Client 9999"));
        state.ResumeTiming();
        list.filter(2, 0, QString());
    }
    state.counters["rows_read"] = list.grid->maxRows();
}
BENCHMARK(FilterRestore)->Unit(benchmark::kMillisecond);

// Sorting the 100,000 rows by an unindexed column, descending, alternately refined.
void SortByAmount(benchmark::State &state)
{
    Liste list;
    bool refine = false;
    for (auto _ : state) {
        list.sort(3, true, refine);
        state.PauseTiming();
        list.control.setRecordSource(QString::fromLatin1(kQuery));
        list.control.refresh();
        refine = !refine;
        state.ResumeTiming();
    }
}
BENCHMARK(SortByAmount)->Unit(benchmark::kMillisecond);

void SortByName(benchmark::State &state)
{
    Liste list;
    for (auto _ : state) {
        list.sort(2, false, false);
        state.PauseTiming();
        list.control.setRecordSource(QString::fromLatin1(kQuery));
        list.control.refresh();
        state.ResumeTiming();
    }
}
BENCHMARK(SortByName)->Unit(benchmark::kMillisecond);

// Finding a row near the end of the list: the record set is searched up to it, and the grid
// reads every row before it so as to show it.
void FindNearTheEnd(benchmark::State &state)
{
    Liste list;
    for (auto _ : state) {
        list.prepare(2);
        ui::FCHERCHE dialog(&list.form);
        dialog.FND3_OPTRECH[0]->setChecked(true);
        dialog.CTX3_CHERCHE->setText(QStringLiteral("Client 99990"));
        dialog.Cmd_GoCherche->click();
        benchmark::DoNotOptimize(list.control.absolutePosition());
        state.PauseTiming();
        list.control.refresh();
        state.ResumeTiming();
    }
}
BENCHMARK(FindNearTheEnd)->Unit(benchmark::kMillisecond);

// For comparison: the record set's own find, without the grid following it.
void FindOnTheRecordSet(benchmark::State &state)
{
    db::Database &database = bigDatabase();
    for (auto _ : state) {
        auto rs = database.openRecordset(QString::fromLatin1(kQuery), {}, db::OpenMode::ReadOnly);
        benchmark::DoNotOptimize(
            rs->findFirst(QStringLiteral("BIG_NOM = ?"), {QStringLiteral("Client 99990")}));
    }
}
BENCHMARK(FindOnTheRecordSet)->Unit(benchmark::kMillisecond);

// For comparison: the query that feeds the first screen of the whole list.
void FirstScreenQuery(benchmark::State &state)
{
    db::Database &database = bigDatabase();
    for (auto _ : state) {
        auto rs = database.openRecordset(QString::fromLatin1(kQuery), {}, db::OpenMode::ReadOnly);
        for (int i = 0; i < 64 && !rs->eof(); ++i) {
            for (int c = 0; c < 5; ++c)
                benchmark::DoNotOptimize(rs->value(c));
            rs->moveNext();
        }
    }
}
BENCHMARK(FirstScreenQuery)->Unit(benchmark::kMillisecond);

// The peers, on the same file through the sqlite3 C API, each measured in the same run.
struct RawFile {
    sqlite3 *handle = nullptr;
    RawFile()
    {
        bigDatabase();
        sqlite3_open_v2((folder().path() + QStringLiteral("/BIG.db")).toUtf8().constData(), &handle,
                        SQLITE_OPEN_READONLY, nullptr);
    }
    ~RawFile() { sqlite3_close(handle); }
};

// The engine's queries that find the row's place, as the record set sends them, stepped raw:
// the first match's order value, then the rows before it counted.
void FindPeerRawCountQueries(benchmark::State &state)
{
    RawFile raw;
    const char *first = "SELECT vsk_o0 FROM (SELECT BIG_CODE, BIG_NOM, BIG_MONTANT, BIG_DATE, BIG_ACTIF, "
                        "TBIG.\"BIG_CODE\" AS vsk_o0 FROM TBIG) vsk_r WHERE (\"BIG_NOM\" = ?) "
                        "ORDER BY vsk_o0 LIMIT 1";
    const char *count = "SELECT COUNT(*) FROM (SELECT BIG_CODE, BIG_NOM, BIG_MONTANT, BIG_DATE, BIG_ACTIF, "
                        "TBIG.\"BIG_CODE\" AS vsk_o0 FROM TBIG) vsk_r WHERE (vsk_o0 < ?)";
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(raw.handle, first, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, "Client 99990", -1, SQLITE_STATIC);
        std::string code;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            code = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0));
        sqlite3_finalize(stmt);
        sqlite3_prepare_v2(raw.handle, count, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, code.c_str(), -1, SQLITE_STATIC);
        sqlite3_int64 n = 0;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(FindPeerRawCountQueries)->Unit(benchmark::kMillisecond);

// The query that numbers every row (the record set's place query for orders it cannot count
// in), stepped raw.
void FindPeerRawPlaceQuery(benchmark::State &state)
{
    RawFile raw;
    const char *sql =
        "SELECT vsk_n FROM (SELECT BIG_CODE, BIG_NOM, BIG_MONTANT, BIG_DATE, BIG_ACTIF, "
        "ROW_NUMBER() OVER (ORDER BY BIG_CODE) AS vsk_n FROM TBIG) vsk_r WHERE (\"BIG_NOM\" = ?) "
        "ORDER BY vsk_n LIMIT 1";
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(raw.handle, sql, -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, "Client 99990", -1, SQLITE_STATIC);
        sqlite3_int64 n = 0;
        if (sqlite3_step(stmt) == SQLITE_ROW)
            n = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(FindPeerRawPlaceQuery)->Unit(benchmark::kMillisecond);

// The list's own query stepped raw up to the row, its name compared in C.
void FindPeerRawStepping(benchmark::State &state)
{
    RawFile raw;
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(raw.handle, kQuery, -1, &stmt, nullptr);
        int at = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1));
            if (name && std::strcmp(name, "Client 99990") == 0)
                break;
            ++at;
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(at);
    }
}
BENCHMARK(FindPeerRawStepping)->Unit(benchmark::kMillisecond);

// The first screen's 64 rows, every column read, through the C API.
void FirstScreenPeerRaw(benchmark::State &state)
{
    RawFile raw;
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(raw.handle, kQuery, -1, &stmt, nullptr);
        for (int i = 0; i < 64 && sqlite3_step(stmt) == SQLITE_ROW; ++i) {
            for (int c = 0; c < 5; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                    benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
                else
                    benchmark::DoNotOptimize(sqlite3_column_double(stmt, c));
            }
        }
        sqlite3_finalize(stmt);
    }
}
BENCHMARK(FirstScreenPeerRaw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VOLSKAR_HEADLESS", "1"); // messages are logged, not shown
    QApplication app(argc, argv);
    desktop::RunLog::setFolder(folder().path());
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
