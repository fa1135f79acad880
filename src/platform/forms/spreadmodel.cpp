#include "forms/spreadgrid_p.h"
#include "forms/values.h"

#include <cmath>
#include <utility>

namespace forms {

namespace {
// Rounded half away from zero on the decimal value: a typed 1.005 is 1.01 at 2 decimals.
double roundTo(double value, int decimals)
{
    // A value already whole at that many decimals (the scaled product a whole number well within
    // a double's digits, so that its decimal text scaled is that number too) is that number
    // divided back: the nearest double, as the decimal rounding gives it.
    static constexpr double puissances[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    if (decimals >= 0 && decimals <= 10 && std::isfinite(value)) {
        const double echelle = value * puissances[decimals];
        if (echelle == 0)
            return 0;
        if (std::fabs(echelle) < 0x1p40 && echelle == std::trunc(echelle))
            return echelle / puissances[decimals];
    }
    return Decimal(value).arrondi(decimals, Decimal::Moitie::LoinDeZero);
}
} // namespace

int SpreadModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows.size());
}

int SpreadModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(columns.size());
}

bool SpreadModel::valid(int row, int col) const
{
    if (row > int(rows.size()) && moreRows)
        moreRows();
    return row >= 1 && col >= 1 && row <= int(rows.size()) && col <= int(columns.size());
}

SpreadCell *SpreadModel::cell(int row, int col)
{
    if (!valid(row, col))
        return nullptr;
    if (rows[size_t(row - 1)].isEmpty()) {
        if (readPlace)
            readPlace(row);
        // Not readable now (its record set is being written): no cell to show or change.
        if (!valid(row, col) || rows[size_t(row - 1)].isEmpty())
            return nullptr;
    }
    return &rows[size_t(row - 1)][col - 1];
}

const SpreadCell *SpreadModel::cell(int row, int col) const
{
    return const_cast<SpreadModel *>(this)->cell(row, col);
}

void SpreadModel::addPlaces(int count)
{
    if (count <= 0 || columns.isEmpty())
        return;
    const int now = int(rows.size());
    beginInsertRows({}, now, now + count - 1);
    reserveRows(rows, size_t(count));
    rows.resize(rows.size() + size_t(count));
    endInsertRows();
}

void SpreadModel::fillPlace(int row)
{
    if (isPlace(row))
        rows[size_t(row - 1)] = blankRow();
}

void SpreadModel::renewRow(int row)
{
    if (row < 1 || row > int(rows.size()) || isPlace(row))
        return;
    QVector<SpreadCell> &cells = rows[size_t(row - 1)];
    cells.resize(columns.size());
    // Each cell reset where it stands, as blankRow() makes it.
    for (int c = 0; c < cells.size(); ++c) {
        SpreadCell &cell = cells[c];
        QVariant value = keptValue(row, c + 1, cell);
        cell = SpreadCell{};
        cell.value = std::move(value);
    }
    changedCells(row, 1, row, int(columns.size()));
}

QVariant SpreadModel::keptValue(int row, int col, SpreadCell &cell) const
{
    const SpreadColumn &column = columns[col - 1];
    if (column.dataField.isEmpty())
        return QVariant();
    if (cell.type && *cell.type != column.type) {
        bool ok = true;
        const QVariant value = coerce(row, col, column.type, cell.value, &ok);
        return ok ? value : QVariant();
    }
    return std::move(cell.value);
}

QVariantList SpreadModel::takePlace(int row)
{
    QVariantList values;
    if (row < 1 || row > int(rows.size()) || isPlace(row))
        return values;
    QVector<SpreadCell> &cells = rows[size_t(row - 1)];
    values.reserve(columns.size());
    for (int c = 0; c < columns.size(); ++c)
        values.append(c < cells.size() ? keptValue(row, c + 1, cells[c]) : QVariant());
    cells.clear();
    changedCells(row, 1, row, int(columns.size()));
    return values;
}

void SpreadModel::makePlace(int row)
{
    if (row < 1 || row > int(rows.size()) || isPlace(row))
        return;
    rows[size_t(row - 1)].clear();
    changedCells(row, 1, row, int(columns.size()));
}

CellType SpreadModel::typeAt(int row, int col) const
{
    const SpreadCell *c = cell(row, col);
    if (c && c->type)
        return *c->type;
    return col >= 1 && col <= int(columns.size()) ? columns[col - 1].type : CellType::Edit;
}

bool SpreadModel::lockedAt(int row, int col) const
{
    const SpreadCell *c = cell(row, col);
    if (c && c->locked)
        return *c->locked;
    return col >= 1 && col <= int(columns.size()) && columns[col - 1].locked;
}

QChar SpreadModel::markOf(int col) const
{
    const QChar mark = col >= 1 && col <= int(columns.size()) ? columns[col - 1].decimalChar : QChar();
    return mark.isNull() ? decimalMark() : mark;
}

QString SpreadModel::textOf(int row, int col) const
{
    const SpreadCell *c = cell(row, col);
    if (!c || c->value.isNull())
        return QString();
    const SpreadColumn &column = columns[col - 1];
    switch (typeAt(row, col)) {
    case CellType::Float:
    case CellType::Number:
        return numberText(c->value.toDouble(), column.decimals, markOf(col));
    case CellType::Integer:
        return QString::number(c->value.toLongLong());
    case CellType::Date:
        return dateText(c->value.toDate());
    case CellType::CheckBox:
        return c->value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return c->value.toString();
    }
}

QVariant SpreadModel::parse(int row, int col, const QString &text, bool *ok) const
{
    *ok = true;
    const SpreadColumn &column = columns[col - 1];
    const QString trimmed = text.trimmed();
    switch (typeAt(row, col)) {
    case CellType::Float:
    case CellType::Number:
    case CellType::Integer: {
        if (trimmed.isEmpty())
            return QVariant();
        const std::optional<double> number = parseNumber(trimmed);
        if (!number || *number < column.min || *number > column.max) {
            *ok = false;
            return QVariant();
        }
        if (typeAt(row, col) == CellType::Integer)
            return qlonglong(std::llround(*number));
        return roundTo(*number, column.decimals);
    }
    case CellType::Date: {
        if (trimmed.isEmpty())
            return QVariant();
        const QDate date = parseDate(trimmed);
        *ok = date.isValid();
        return date.isValid() ? QVariant(date) : QVariant();
    }
    case CellType::CheckBox: {
        const QString t = trimmed.toLower();
        if (t.isEmpty())
            return QVariant();
        return t == u"1" || t == u"-1" || t == u"true" || t == u"vrai";
    }
    default: {
        const QString kept = withoutControls(text);
        return column.maxLength > 0 ? kept.left(column.maxLength) : kept;
    }
    }
}

QVariant SpreadModel::coerce(int row, int col, CellType type, const QVariant &value, bool *ok) const
{
    *ok = true;
    if (value.isNull())
        return QVariant();
    bool read = true;
    if (isNumberCell(type)) {
        if (value.typeId() == QMetaType::QString)
            return parse(row, col, value.toString(), ok);
        const double number = value.toDouble(&read);
        const SpreadColumn &column = columns[col - 1];
        if (!read || !std::isfinite(number) || number < column.min || number > column.max) {
            *ok = false;
            return QVariant();
        }
        return type == CellType::Integer ? QVariant(qlonglong(std::llround(number)))
                                         : QVariant(roundTo(number, column.decimals));
    }
    switch (type) {
    case CellType::Date:
        if (value.typeId() == QMetaType::QString)
            return parse(row, col, value.toString(), &read);
        return value.toDate().isValid() ? QVariant(value.toDate()) : QVariant();
    case CellType::CheckBox:
        if (value.typeId() == QMetaType::QString)
            return parse(row, col, value.toString(), &read);
        return value.toBool();
    default:
        return withoutControls(value.toString());
    }
}

void SpreadModel::store(int row, int col, QVariant value)
{
    if (SpreadCell *c = cell(row, col))
        storeIn(c, row, col, std::move(value));
}

void SpreadModel::storeIn(SpreadCell *c, int row, int col, QVariant value)
{
    c->value = std::move(value);
    // A filling with the model's signals blocked tells the views once at its end.
    if (signalsBlocked())
        return;
    if (m_held > 0) {
        note(row, col, row, col);
        return;
    }
    const QModelIndex i = index(row - 1, col - 1);
    Q_EMIT dataChanged(i, i);
}

void SpreadModel::note(int row, int col, int row2, int col2)
{
    if (m_lastRow == 0) {
        m_firstRow = row;
        m_firstCol = col;
        m_lastRow = row2;
        m_lastCol = col2;
        return;
    }
    m_firstRow = std::min(m_firstRow, row);
    m_firstCol = std::min(m_firstCol, col);
    m_lastRow = std::max(m_lastRow, row2);
    m_lastCol = std::max(m_lastCol, col2);
}

void SpreadModel::releaseChanges()
{
    if (m_held == 0 || --m_held > 0 || m_lastRow == 0)
        return;
    const int row = m_firstRow, col = m_firstCol, row2 = m_lastRow, col2 = m_lastCol;
    m_lastRow = 0;
    changedCells(row, col, row2, col2); // clamped to the rows and columns there are now
}

void SpreadModel::changedCells(int row, int col, int row2, int col2)
{
    // A filling with the model's signals blocked tells the views once at its end.
    if (rows.empty() || columns.isEmpty() || signalsBlocked())
        return;
    if (m_held > 0) {
        note(row, col, row2, col2);
        return;
    }
    row = std::clamp(row, 1, int(rows.size()));
    row2 = std::clamp(row2, 1, int(rows.size()));
    col = std::clamp(col, 1, int(columns.size()));
    col2 = std::clamp(col2, 1, int(columns.size()));
    Q_EMIT dataChanged(index(row - 1, col - 1), index(row2 - 1, col2 - 1));
}

QVariant SpreadModel::parseTyped(int row, int col, const QString &text, bool *ok) const
{
    QVariant value = parse(row, col, text, ok);
    if (*ok && typedNumberCheck && !value.isNull() && isNumberCell(typeAt(row, col)) &&
        !typedNumberCheck(row, col, value.toDouble())) {
        *ok = false;
        value = QVariant();
    }
    return value;
}

bool SpreadModel::userText(int row, int col, const QString &text)
{
    if (!valid(row, col) || lockedAt(row, col) || typeAt(row, col) == CellType::StaticText ||
        typeAt(row, col) == CellType::Button)
        return false;
    bool ok = false;
    const QVariant value = parseTyped(row, col, text, &ok);
    if (!ok)
        return false;
    if (value == cell(row, col)->value && value.isNull() == cell(row, col)->value.isNull())
        return true;
    store(row, col, value);
    Q_EMIT userEdited(row, col, false);
    return true;
}

QVariant SpreadModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    const SpreadCell *c = cell(row, col);
    if (!c)
        return QVariant();
    const CellType type = typeAt(row, col);
    switch (role) {
    case Qt::DisplayRole:
        return type == CellType::CheckBox ? QVariant() : QVariant(textOf(row, col));
    case Qt::EditRole:
        return textOf(row, col);
    case Qt::CheckStateRole:
        if (type != CellType::CheckBox)
            return QVariant();
        return c->value.toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::BackgroundRole: {
        const QColor color = c->back.isValid() ? c->back : columns[col - 1].back;
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::ForegroundRole: {
        const QColor color = c->fore.isValid() ? c->fore : columns[col - 1].fore;
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case Qt::FontRole:
        if (c->italic || c->bold) {
            QFont font;
            font.setItalic(c->italic);
            font.setBold(c->bold);
            return font;
        }
        return QVariant();
    case Qt::TextAlignmentRole:
        if (type == CellType::Button)
            return int(Qt::AlignCenter);
        return int((isNumberCell(type) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case BorderRole: {
        const QColor color = c->border.isValid() ? c->border : columns[col - 1].border;
        return color.isValid() ? QVariant(color) : QVariant();
    }
    case ButtonRole:
        return type == CellType::Button;
    default:
        return QVariant();
    }
}

Qt::ItemFlags SpreadModel::flags(const QModelIndex &index) const
{
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    if (!valid(row, col))
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (lockedAt(row, col))
        return f;
    const CellType type = typeAt(row, col);
    if (type == CellType::CheckBox)
        f |= Qt::ItemIsUserCheckable;
    else if (type != CellType::StaticText && type != CellType::Button)
        f |= Qt::ItemIsEditable;
    return f;
}

bool SpreadModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    if (!valid(row, col) || lockedAt(row, col))
        return false;
    if (role == Qt::CheckStateRole && typeAt(row, col) == CellType::CheckBox) {
        store(row, col, value.toInt() == Qt::Checked);
        Q_EMIT userEdited(row, col, true);
        return true;
    }
    if (role == Qt::EditRole)
        return userText(row, col, value.toString());
    return false;
}

QVector<SpreadCell> SpreadModel::blankRow() const
{
    return QVector<SpreadCell>(columns.size());
}

void SpreadModel::setRowCount(int count)
{
    count = std::max(0, count);
    const int now = int(rows.size());
    if (count > now) {
        beginInsertRows({}, now, count - 1);
        while (int(rows.size()) < count)
            rows.push_back(blankRow());
        endInsertRows();
    } else if (count < now) {
        beginRemoveRows({}, count, now - 1);
        rows.resize(size_t(count));
        endRemoveRows();
    }
}

void SpreadModel::setColCount(int count)
{
    count = std::max(0, count);
    const int now = int(columns.size());
    if (count > now) {
        beginInsertColumns({}, now, count - 1);
        columns.resize(count);
        for (QVector<SpreadCell> &r : rows)
            if (now == 0 || !r.isEmpty()) // places stay places
                r.resize(count);
        endInsertColumns();
    } else if (count < now) {
        beginRemoveColumns({}, count, now - 1);
        columns.resize(count);
        for (QVector<SpreadCell> &r : rows)
            if (!r.isEmpty())
                r.resize(std::max(count, 1)); // a row keeps a cell so as not to become a place
        endRemoveColumns();
    }
}

void SpreadModel::insertBlank(int row)
{
    beginInsertRows({}, row - 1, row - 1);
    rows.insert(rows.begin() + (row - 1), blankRow());
    endInsertRows();
}

void SpreadModel::moveAt(int from, int to)
{
    if (from == to || from < 0 || to < 0 || from >= int(rows.size()) || to >= int(rows.size()))
        return;
    // Qt names the destination as the row before which the moved one lands.
    beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    QVector<SpreadCell> moved = std::move(rows[size_t(from)]);
    rows.erase(rows.begin() + from);
    rows.insert(rows.begin() + to, std::move(moved));
    endMoveRows();
}

void SpreadModel::removeAt(int row)
{
    beginRemoveRows({}, row - 1, row - 1);
    rows.erase(rows.begin() + (row - 1));
    endRemoveRows();
}

} // namespace forms
