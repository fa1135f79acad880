// The workbook layer on any bytes given as a .xlsx: every sheet, its used range's cells and
// formulas, and its check boxes are read.
#include "excel/workbook.h"
#include "fuzzsupport.h"

#include <exception>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::init();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = fuzzsupport::writeInput(data, size, QStringLiteral("input.xlsx"));
    try {
        excel::Workbook book = excel::Workbook::open(path);
        for (int i = 1; i <= book.sheetCount(); ++i) {
            excel::Sheet sheet = book.sheet(i);
            (void)sheet.checkBoxes();
            const auto used = sheet.usedRange();
            if (!used)
                continue;
            // The corner and a bounded block: enough to reach every reader of a cell.
            const int lastRow = std::min(used->last.row, used->first.row + 50);
            const int lastCol = std::min(used->last.column, used->first.column + 20);
            for (int r = used->first.row; r <= lastRow; ++r)
                for (int c = used->first.column; c <= lastCol; ++c) {
                    (void)sheet.cell(r, c);
                    (void)sheet.formula(r, c);
                }
        }
    } catch (const std::exception &) {
    }
    return 0;
}
