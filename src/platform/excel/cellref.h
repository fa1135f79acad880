#pragma once

#include <QString>
#include <QStringView>
#include <optional>

namespace excel {

// The size of a sheet; rows and columns are counted from 1.
inline constexpr int MaxRows = 1048576;
inline constexpr int MaxColumns = 16384;

struct CellRef {
    int row = 0;
    int column = 0;

    bool isValid() const { return row >= 1 && row <= MaxRows && column >= 1 && column <= MaxColumns; }
    friend bool operator==(const CellRef &, const CellRef &) = default;
};

// A rectangle of cells, first = top-left, last = bottom-right.
struct CellRange {
    CellRef first;
    CellRef last;

    int rowCount() const { return last.row - first.row + 1; }
    int columnCount() const { return last.column - first.column + 1; }
    bool contains(const CellRef &ref) const
    {
        return ref.row >= first.row && ref.row <= last.row && ref.column >= first.column &&
               ref.column <= last.column;
    }
    friend bool operator==(const CellRange &, const CellRange &) = default;
};

// 1 -> "A", 26 -> "Z", 27 -> "AA", 16384 -> "XFD"; empty outside the sheet.
QString columnName(int column);
// "A" -> 1, "ab" -> 28; 0 when the text is not a column of the sheet.
int columnNumber(QStringView letters);

// "B3" or "$B$3" (letters in any case); nothing when the text is not a cell of the sheet.
std::optional<CellRef> parseCellRef(QStringView text);
// "B3", or "$B$3" when absolute.
QString cellName(const CellRef &ref, bool absolute = false);

// "B3", "$B$3:$D$5", whole columns "$C:$C" and whole rows "$3:$5"; the corners are put in
// order. Nothing when the text is none of these.
std::optional<CellRange> parseRange(QStringView text);
// "B3" for a single cell, "B3:D5" otherwise.
QString rangeName(const CellRange &range, bool absolute = false);

} // namespace excel
