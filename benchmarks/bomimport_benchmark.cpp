// Exploding a permanent bill of materials of 5 levels and about 2,000 links into import lines,
// beside one walk of those links (a read of TLIEN in the explosion's order); SQLite. Each F
// article above the last level has 4 F sub-assemblies and 4 bought leaves; the last level's
// sub-assemblies hold 5 leaves each.
#include "bom/importnomenclature.h"
#include "core/context.h"
#include "db/database.h"
#include "db/recordset.h"
#include "schema/catalogue.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

struct Fixture {
    Fixture()
    {
        core::setContext(std::make_unique<core::Context>());
        stock = db::Database::create(dir.path() + QLatin1Char('/'), QStringLiteral("STOCK.db"));
        schema::createMissingTables(*stock, schema::Base::Stock);
        db::Transaction t(*stock);
        int leaf = 0;
        std::function<void(const QString &, int)> node = [&](const QString &code, int depth) {
            stock->execute(QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE) "
                                          "VALUES (?, 'Ensemble', 'F')"),
                           {code});
            int rank = 0;
            auto link = [&](const QString &child, double q) {
                stock->execute(
                    QStringLiteral("INSERT INTO TLIEN (TLIEN_PERE, TLIEN_VARPERE, TLIEN_FILS, TLIEN_VARFILS, "
                                   "TLIEN_NUMORD, TLIEN_QTEUNI) VALUES (?, '00', ?, '00', ?, ?)"),
                    {code, child, ++rank, q});
                ++links;
            };
            const int leaves = depth == 4 ? 5 : 4;
            for (int i = 0; i < leaves; ++i) {
                const QString child = QStringLiteral("L%1").arg(leaf++ % 300);
                link(child, 1.5);
            }
            if (depth < 4)
                for (int i = 0; i < 4; ++i) {
                    const QString child = code + QLatin1Char('.') + QString::number(i);
                    link(child, 2);
                    node(child, depth + 1);
                }
        };
        for (int i = 0; i < 300; ++i)
            stock->execute(
                QStringLiteral("INSERT INTO TARTI (TARTI_CODART, TARTI_LIBART, TARTI_TYPE, TARTI_POIDS) "
                               "VALUES (?, 'Pièce', 'A', 0.5)"),
                {QStringLiteral("L%1").arg(i)});
        node(QStringLiteral("H"), 0);
        t.commit();
    }
    QTemporaryDir dir;
    std::unique_ptr<db::Database> stock;
    int links = 0;
};

Fixture &fixture()
{
    static Fixture f;
    return f;
}

void BM_ExploserNomenclature(benchmark::State &state)
{
    Fixture &f = fixture();
    qsizetype lines = 0;
    for (auto _ : state) {
        bom::ExplosionNomenclature e(*f.stock);
        QList<bom::LigneImport> out;
        QStringList messages;
        e.Exploser_Nomenclature(QStringLiteral("H"), 2, false, -1, QDate::currentDate(), out, messages);
        lines = out.size();
        benchmark::DoNotOptimize(out);
    }
    state.counters["links"] = f.links;
    state.counters["lines"] = double(lines);
}
BENCHMARK(BM_ExploserNomenclature)->Unit(benchmark::kMillisecond);

void BM_UneLectureDesLiens(benchmark::State &state)
{
    Fixture &f = fixture();
    for (auto _ : state) {
        auto rs = f.stock->openRecordset(
            QStringLiteral("SELECT TLIEN_PERE, TLIEN_FILS, TLIEN_QTEUNI, TLIEN_DebApplic, "
                           "TLIEN_FinApplic FROM TLIEN ORDER BY TLIEN_PERE, "
                           "TLIEN_VARPERE, TLIEN_NUMORD"),
            {}, db::OpenMode::ReadOnly);
        // The fields the explosion takes of each link.
        double sum = 0;
        qsizetype size = 0;
        for (; !rs->eof(); rs->moveNext()) {
            size += rs->value(QStringLiteral("TLIEN_PERE")).toString().size() +
                    rs->value(QStringLiteral("TLIEN_FILS")).toString().size();
            sum += rs->value(QStringLiteral("TLIEN_QTEUNI")).toDouble();
            benchmark::DoNotOptimize(rs->value(QStringLiteral("TLIEN_DebApplic")));
            benchmark::DoNotOptimize(rs->value(QStringLiteral("TLIEN_FinApplic")));
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(size);
    }
    state.counters["links"] = f.links;
}
BENCHMARK(BM_UneLectureDesLiens)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
