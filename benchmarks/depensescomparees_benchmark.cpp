// One month's compared expenses (`depensesComparees`, the stock module only: its exits grouped by
// job, and the month's invoices) over 1,000,000 stock movements of four years, beside the same
// month's exits read by the index of the movements by kind and date, stepped raw through the
// sqlite3 C API. Argument 1 is the folder as it is made now; 0 the same folder without that index,
// as it stood before the structure upgrade added it. SQLite.
//
//   depensescomparees_benchmark [--benchmark_filter=...]
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "routing/depenses.h"
#include "schema/catalogue.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <sqlite3.h>

namespace {

constexpr int kMouvements = 1000000;
constexpr int kJours = 1461; // four years
constexpr int kMois = 3, kAnnee = 2022;

struct Fixture {
    Fixture()
    {
        const QString folder = dir.path() + QLatin1Char('/');
        appli = db::Database::create(folder, QStringLiteral("VOLSKAR.db"));
        stock = db::Database::create(folder, QStringLiteral("LURIMBAS.db"));
        schema::createMissingTables(*appli, schema::Base::Appli);
        schema::createMissingTables(*stock, schema::Base::Stock);
        db::Transaction ta(*appli), ts(*stock);
        for (int a = 0; a < 2000; ++a)
            appli->execute(
                QStringLiteral("INSERT INTO TAFF (TAFF_Numaff, TAFF_QTE, TAFF_LieuN) VALUES (?, 1, ?)"),
                {QStringLiteral("A%1").arg(a, 4, 10, QLatin1Char('0')),
                 a % 3 == 0 ? QStringLiteral("Atelier") : QString()});
        const QDateTime debut(QDate(2020, 1, 1), QTime(0, 0));
        for (int i = 0; i < kMouvements; ++i)
            stock->execute(
                QStringLiteral("INSERT INTO TMVTS (TMVTS_CODART, TMVTS_CODMVT, TMVTS_DATE, TMVTS_QTE, "
                               "TMVTS_PU, TMVTS_IMP1) VALUES (?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("ART%1").arg(i % 5000),
                 i % 10 == 0 ? QStringLiteral("E") : QStringLiteral("S"), debut.addDays(i % kJours),
                 1 + i % 5, 2.5 + i % 17,
                 QString(QStringLiteral("A%1").arg(i % 2000, 4, 10, QLatin1Char('0')) +
                         (i % 4 == 0 ? QStringLiteral("-2") : QString()))});
        ta.commit();
        ts.commit();
    }
    QTemporaryDir dir;
    std::unique_ptr<db::Database> appli, stock;
};

Fixture &fixture(bool index)
{
    // Qt's list of connections made first, so that it outlives the fixture's databases at exit.
    [[maybe_unused]] static const bool connectionsFirst = (QSqlDatabase::connectionNames(), true);
    static std::unique_ptr<Fixture> f;
    static bool indexed = true;
    if (!f)
        f = std::make_unique<Fixture>();
    if (index != indexed) {
        if (index)
            schema::createMissingTables(*f->stock, schema::Base::Stock);
        else
            f->stock->execute(QStringLiteral("DROP INDEX TMVTS_NTX_MVTDATE"));
        f->stock->tableDefs().refresh();
        indexed = index;
    }
    return *f;
}

void CompareMonth(benchmark::State &state)
{
    Fixture &f = fixture(state.range(0) != 0);
    double total = 0;
    for (auto _ : state) {
        const routing::TotauxCompares t =
            routing::depensesComparees(*f.appli, f.stock.get(), nullptr, nullptr, kMois, kAnnee);
        total = t.pieN + t.pieR;
        benchmark::DoNotOptimize(total);
    }
    state.counters["exits"] = total;
}
BENCHMARK(CompareMonth)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The month's exits by the index: every row's imputation, quantity and price read.
void MonthsExitsByTheIndex(benchmark::State &state)
{
    Fixture &f = fixture(true);
    sqlite3 *handle = *static_cast<sqlite3 *const *>(f.stock->connection().driver()->handle().data());
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(handle,
                       "SELECT TMVTS_IMP1, TMVTS_QTE, TMVTS_PU FROM TMVTS WHERE TMVTS_CODMVT = 'S' "
                       "AND TMVTS_DATE >= ? AND TMVTS_DATE < ?",
                       -1, &stmt, nullptr);
    // The month's ends as the layer binds dates.
    QByteArray de, a;
    {
        auto rs = f.stock->openRecordset(QStringLiteral("SELECT CAST(? AS TEXT) AS de, CAST(? AS TEXT) AS a"),
                                         {QDateTime(QDate(kAnnee, kMois, 1), QTime(0, 0)),
                                          QDateTime(QDate(kAnnee, kMois + 1, 1), QTime(0, 0))},
                                         db::OpenMode::ReadOnly);
        de = rs->text(QStringLiteral("de")).toUtf8();
        a = rs->text(QStringLiteral("a")).toUtf8();
    }
    double total = 0;
    for (auto _ : state) {
        sqlite3_bind_text(stmt, 1, de.constData(), int(de.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, a.constData(), int(a.size()), SQLITE_STATIC);
        total = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
            total += sqlite3_column_double(stmt, 1) * sqlite3_column_double(stmt, 2);
        }
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    state.counters["exits"] = total;
}
BENCHMARK(MonthsExitsByTheIndex)->Unit(benchmark::kMillisecond);

} // namespace
