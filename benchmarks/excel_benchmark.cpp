// The grid export's size: a sheet of 100,000 rows of 10 columns written and saved, then
// opened and read back whole.
#include "platform/excel/workbook.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

using namespace excel;

namespace {

constexpr int Columns = 10;

// A row as a list grid gives it: codes, repeated names and towns, amounts, dates, a
// yes/no column and a free label.
void writeRows(Sheet &sheet, int rows)
{
    static const char *const towns[] = {"Lyon", "Saint-Étienne", "Villeurbanne", "Vénissieux", "Bron"};
    sheet.setRow(1, {CellValue::text(QStringLiteral("Code")), CellValue::text(QStringLiteral("Client")),
                     CellValue::text(QStringLiteral("Ville")), CellValue::text(QStringLiteral("Montant HT")),
                     CellValue::text(QStringLiteral("Quantité")), CellValue::text(QStringLiteral("Date")),
                     CellValue::text(QStringLiteral("Soldé")), CellValue::text(QStringLiteral("Libellé")),
                     CellValue::text(QStringLiteral("Taux")), CellValue::text(QStringLiteral("Modifié le"))});
    const QDate first(2020, 1, 1);
    // Made once: a local date and time costs a time-zone look-up to build.
    static const std::vector<QDateTime> modified = [&] {
        std::vector<QDateTime> list;
        for (int i = 0; i < 900; ++i)
            list.emplace_back(first.addDays(i), QTime(i % 24, i % 60));
        return list;
    }();
    for (int r = 2; r <= rows + 1; ++r) {
        sheet.setCell(r, 1, CellValue::text(QStringLiteral("K%1").arg(r, 6, 10, QLatin1Char('0'))));
        sheet.setCell(r, 2, CellValue::text(QStringLiteral("Carrosserie n°%1 & Fils").arg(r % 500)));
        sheet.setCell(r, 3, CellValue::text(QString::fromUtf8(towns[r % 5])));
        sheet.setCell(r, 4, CellValue::number(r * 12.37));
        sheet.setCell(r, 5, CellValue::number(r % 17));
        sheet.setCell(r, 6, CellValue::date(first.addDays(r % 1500)));
        sheet.setCell(r, 7, CellValue::boolean(r % 3 == 0));
        sheet.setCell(r, 8, CellValue::text(QStringLiteral("Tôle inox <2 mm> ligne %1").arg(r)));
        sheet.setCell(r, 9, CellValue::number(0.196));
        sheet.setCell(r, 10, CellValue::dateTime(modified[size_t(r % 900)]));
    }
}

void BM_ExportWorkbook(benchmark::State &state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Liste des affaires.XLS"));
    for (auto _ : state) {
        Workbook workbook = Workbook::create();
        Sheet sheet = workbook.sheet(1);
        writeRows(sheet, rows);
        workbook.save(path);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(rows) * Columns);
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_ExportWorkbook)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadWorkbook(benchmark::State &state)
{
    const int rows = int(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Liste des affaires.xlsx"));
    {
        Workbook workbook = Workbook::create();
        Sheet sheet = workbook.sheet(1);
        writeRows(sheet, rows);
        workbook.save(path);
    }
    for (auto _ : state) {
        const Workbook workbook = Workbook::open(path);
        const Sheet sheet = workbook.sheet(1);
        double sum = 0;
        for (int r = 2; r <= rows + 1; ++r)
            for (int c = 1; c <= Columns; ++c)
                sum += double(sheet.cell(r, c).toString().size());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(rows) * Columns);
}
BENCHMARK(BM_ReadWorkbook)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
