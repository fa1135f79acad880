#include "cellref.h"

#include <algorithm>

namespace excel {

namespace {

// Reads "$?LETTERS" at pos; returns the column (0 when none) and moves pos past it.
int readColumn(QStringView text, qsizetype &pos)
{
    qsizetype p = pos;
    if (p < text.size() && text[p] == QLatin1Char('$'))
        ++p;
    int column = 0;
    qsizetype letters = 0;
    while (p < text.size()) {
        const char16_t c = text[p].unicode();
        int digit;
        if (c >= u'A' && c <= u'Z')
            digit = c - u'A' + 1;
        else if (c >= u'a' && c <= u'z')
            digit = c - u'a' + 1;
        else
            break;
        if (++letters > 3)
            return 0;
        column = column * 26 + digit;
        ++p;
    }
    if (letters == 0 || column > MaxColumns)
        return 0;
    pos = p;
    return column;
}

// Reads "$?DIGITS" at pos; returns the row (0 when none) and moves pos past it.
int readRow(QStringView text, qsizetype &pos)
{
    qsizetype p = pos;
    if (p < text.size() && text[p] == QLatin1Char('$'))
        ++p;
    qint64 row = 0;
    qsizetype digits = 0;
    while (p < text.size() && text[p] >= QLatin1Char('0') && text[p] <= QLatin1Char('9')) {
        if (++digits > 7)
            return 0;
        row = row * 10 + (text[p].unicode() - u'0');
        ++p;
    }
    if (digits == 0 || row < 1 || row > MaxRows)
        return 0;
    pos = p;
    return int(row);
}

} // namespace

QString columnName(int column)
{
    if (column < 1 || column > MaxColumns)
        return {};
    QString name;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        name.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

int columnNumber(QStringView letters)
{
    qsizetype pos = 0;
    const int column = readColumn(letters, pos);
    return pos == letters.size() && !letters.startsWith(QLatin1Char('$')) ? column : 0;
}

std::optional<CellRef> parseCellRef(QStringView text)
{
    qsizetype pos = 0;
    const int column = readColumn(text, pos);
    if (column == 0)
        return std::nullopt;
    const int row = readRow(text, pos);
    if (row == 0 || pos != text.size())
        return std::nullopt;
    return CellRef{row, column};
}

QString cellName(const CellRef &ref, bool absolute)
{
    if (!ref.isValid())
        return {};
    const QString dollar = absolute ? QStringLiteral("$") : QString();
    return dollar + columnName(ref.column) + dollar + QString::number(ref.row);
}

std::optional<CellRange> parseRange(QStringView text)
{
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    const QStringView left = colon < 0 ? text : text.left(colon);
    const QStringView right = colon < 0 ? text : text.mid(colon + 1);

    if (auto a = parseCellRef(left)) {
        auto b = parseCellRef(right);
        if (!b)
            return std::nullopt;
        return CellRange{{std::min(a->row, b->row), std::min(a->column, b->column)},
                         {std::max(a->row, b->row), std::max(a->column, b->column)}};
    }
    if (colon < 0)
        return std::nullopt;

    // Whole columns "$C:$E" or whole rows "$3:$5".
    qsizetype p = 0, q = 0;
    const int c1 = readColumn(left, p);
    const int c2 = readColumn(right, q);
    if (c1 && c2 && p == left.size() && q == right.size())
        return CellRange{{1, std::min(c1, c2)}, {MaxRows, std::max(c1, c2)}};
    p = q = 0;
    const int r1 = readRow(left, p);
    const int r2 = readRow(right, q);
    if (r1 && r2 && p == left.size() && q == right.size())
        return CellRange{{std::min(r1, r2), 1}, {std::max(r1, r2), MaxColumns}};
    return std::nullopt;
}

QString rangeName(const CellRange &range, bool absolute)
{
    if (range.first == range.last)
        return cellName(range.first, absolute);
    return cellName(range.first, absolute) + QLatin1Char(':') + cellName(range.last, absolute);
}

} // namespace excel
