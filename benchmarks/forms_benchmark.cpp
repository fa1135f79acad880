// A list grid over 100,000 rows opens in about the time of the query that feeds its first
// screen, not in the time of reading the whole table.
//
//   forms_benchmark [--benchmark_filter=...]
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "forms/datagrid.h"
#include "forms/recordcontrol.h"
#include "schema/catalogue.h"

#include <QApplication>
#include <QSqlDatabase>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;
constexpr int kFirstScreen = 40;
const char *const kQuery = "SELECT BIG_CODE, BIG_NOM, BIG_MONTANT, BIG_DATE FROM TBIG ORDER BY BIG_CODE";

db::Database &bigDatabase()
{
    // Qt's list of connections made first, so that it outlives the database at exit.
    [[maybe_unused]] static const bool connectionsFirst = (QSqlDatabase::connectionNames(), true);
    static QTemporaryDir dir;
    static std::unique_ptr<db::Database> database;
    if (database)
        return *database;
    database = db::Database::create(dir.path() + QLatin1Char('/'), QStringLiteral("BIG.db"));
    db::TableDef def;
    def.name = QStringLiteral("TBIG");
    def.columns = {schema::column(QStringLiteral("BIG_ID"), db::FieldType::Counter),
                   schema::text(QStringLiteral("BIG_CODE"), 10, true),
                   schema::text(QStringLiteral("BIG_NOM"), 50),
                   schema::column(QStringLiteral("BIG_MONTANT"), db::FieldType::Double),
                   schema::column(QStringLiteral("BIG_DATE"), db::FieldType::Date)};
    def.primaryKey = {QStringLiteral("BIG_ID")};
    def.indexes = {{QStringLiteral("BIG_CODE"), {QStringLiteral("BIG_CODE")}, true}};
    database->tableDefs().createTable(def);
    db::Transaction transaction(*database);
    const QDateTime day(QDate(2020, 1, 1), QTime(0, 0));
    for (int i = 0; i < kRows; ++i)
        database->execute(QStringLiteral("INSERT INTO TBIG (BIG_CODE, BIG_NOM, BIG_MONTANT, BIG_DATE) "
                                         "VALUES (?, ?, ?, ?)"),
                          {QStringLiteral("A%1").arg(i, 7, 10, QLatin1Char('0')),
                           QStringLiteral("Client %1").arg(i), i * 1.25, day.addDays(i % 3650)});
    transaction.commit();
    return *database;
}

// The query that feeds the first screen: run it and read one screen of rows.
void FirstScreenQuery(benchmark::State &state)
{
    db::Database &database = bigDatabase();
    for (auto _ : state) {
        auto rs = database.openRecordset(QString::fromLatin1(kQuery), {}, db::OpenMode::ReadOnly);
        for (int i = 0; i < kFirstScreen && !rs->eof(); ++i) {
            benchmark::DoNotOptimize(rs->value(0));
            rs->moveNext();
        }
    }
}
BENCHMARK(FirstScreenQuery)->Unit(benchmark::kMillisecond);

// The list grid: record control, grid, query and the first block of rows in the model;
// with `paint`, the first screen painted as well.
void openGrid(benchmark::State &state, bool paint)
{
    db::Database &database = bigDatabase();
    for (auto _ : state) {
        forms::RecordControl control;
        control.setDatabase(&database);
        control.setRecordSource(QString::fromLatin1(kQuery));
        control.setReadOnly(true);
        forms::DataGrid grid;
        grid.setDataSource(&control);
        grid.resize(800, 600);
        control.refresh();
        if (paint)
            benchmark::DoNotOptimize(grid.grab());
        state.counters["rows_read"] = grid.maxRows();
    }
}

void DataGridOpen(benchmark::State &state)
{
    openGrid(state, false);
}
BENCHMARK(DataGridOpen)->Unit(benchmark::kMillisecond);

void DataGridOpenAndPaint(benchmark::State &state)
{
    openGrid(state, true);
}
BENCHMARK(DataGridOpenAndPaint)->Unit(benchmark::kMillisecond);

// For comparison: what reading the whole table costs.
void WholeTableRead(benchmark::State &state)
{
    db::Database &database = bigDatabase();
    for (auto _ : state) {
        auto rs = database.openRecordset(QString::fromLatin1(kQuery), {}, db::OpenMode::ReadOnly);
        int count = 0;
        for (; !rs->eof(); rs->moveNext())
            benchmark::DoNotOptimize(rs->value(0)), ++count;
        state.counters["rows_read"] = count;
    }
}
BENCHMARK(WholeTableRead)->Unit(benchmark::kMillisecond);

// Scrolling: the next block of rows read as the view reaches the bottom of what it holds.
void DataGridNextBlock(benchmark::State &state)
{
    db::Database &database = bigDatabase();
    forms::RecordControl control;
    control.setDatabase(&database);
    control.setRecordSource(QString::fromLatin1(kQuery));
    control.setReadOnly(true);
    forms::DataGrid grid;
    grid.setDataSource(&control);
    control.refresh();
    QAbstractItemModel *model = grid.view()->model();
    for (auto _ : state) {
        if (!model->canFetchMore({})) {
            state.PauseTiming();
            control.refresh();
            state.ResumeTiming();
        }
        model->fetchMore({});
    }
}
BENCHMARK(DataGridNextBlock)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
