// A calculation sheet of 5,000 rows as the read-back meets it: the plain read of its used
// range, against the reading the read-back does (the names of its columns, the check boxes
// once, then each row's mark and named cells).
#include "fixtures.h"
#include "platform/excel/workbook.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace excel;

namespace {

constexpr int Rows = 5000;

QString calculationSheet(const QTemporaryDir &dir)
{
    const QString templatePath = dir.filePath(QStringLiteral("CALCUL.xltx"));
    const QString path = dir.filePath(QStringLiteral("CALCUL_K0042.xls"));
    fixtures::writeCheckBoxTemplate(templatePath);
    Workbook workbook = Workbook::open(templatePath);
    Sheet sheet = workbook.sheet(1);
    for (int r = 9; r < 9 + Rows; ++r) {
        sheet.setRow(
            r, {CellValue::text(r % 7 == 0 ? QString() : QStringLiteral("#")),
                CellValue::text(r % 5 == 0 ? QStringLiteral("MO*SOUD") : QStringLiteral("ART%1").arg(r)),
                CellValue::number(r % 13), CellValue::text(QStringLiteral("Tôle inox ligne %1 ").arg(r)),
                CellValue::text(QStringLiteral("suite %1").arg(r)), CellValue::number(r * 0.25)});
    }
    workbook.save(path);
    return path;
}

void BM_PlainReadOfUsedRange(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = calculationSheet(dir);
    for (auto _ : state) {
        const Workbook workbook = Workbook::open(path);
        const Sheet sheet = workbook.sheet(workbook.activeSheetIndex());
        const CellRange used = *sheet.usedRange();
        double sum = 0;
        for (int r = used.first.row; r <= used.last.row; ++r)
            for (int c = used.first.column; c <= used.last.column; ++c)
                sum += double(sheet.cell(r, c).toString().size());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_PlainReadOfUsedRange)->Unit(benchmark::kMillisecond);

void BM_ReadBackReading(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = calculationSheet(dir);
    for (auto _ : state) {
        const Workbook workbook = Workbook::open(path);
        const Sheet sheet = workbook.sheet(workbook.activeSheetIndex());
        const int codart = workbook.namedRange(QStringLiteral("CODART"))->range.first.column;
        const int qte = workbook.namedRange(QStringLiteral("QTE"))->range.first.column;
        const int libart = workbook.namedRange(QStringLiteral("LIBART1"))->range.first.column;
        const int first = workbook.namedRange(QStringLiteral("CODART"))->range.first.row;
        const QList<CheckBox> boxes = sheet.checkBoxes();
        const int last = sheet.usedRange()->last.row;
        double sum = double(boxes.size());
        for (int r = first; r <= last; ++r) {
            if (sheet.cell(r, 1).toString() != QLatin1String("#"))
                continue;
            sum += sheet.cell(r, qte).toDouble();
            sum += double(sheet.cell(r, codart).toString().size() + sheet.cell(r, libart).toString().size());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}
BENCHMARK(BM_ReadBackReading)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
