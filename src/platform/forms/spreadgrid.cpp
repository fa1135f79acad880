#include "forms/spreadgrid.h"

#include "forms/gridbase_p.h"
#include "forms/keys.h"
#include "forms/spreadgrid_p.h"
#include "forms/values.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>

namespace forms {

namespace {
bool isNumberType(CellType type)
{
    return type == CellType::Float || type == CellType::Number || type == CellType::Integer;
}

double roundTo(double value, int decimals)
{
    const double p = std::pow(10.0, decimals);
    return std::round(value * p) / p;
}
} // namespace

// --- SpreadModel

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
    return row >= 1 && col >= 1 && row <= int(rows.size()) && col <= int(columns.size());
}

SpreadCell *SpreadModel::cell(int row, int col)
{
    return valid(row, col) ? &rows[size_t(row - 1)][col - 1] : nullptr;
}

const SpreadCell *SpreadModel::cell(int row, int col) const
{
    return valid(row, col) ? &rows[size_t(row - 1)][col - 1] : nullptr;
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
    default:
        return column.maxLength > 0 ? text.left(column.maxLength) : text;
    }
}

QVariant SpreadModel::coerce(int row, int col, const QVariant &value) const
{
    if (value.isNull())
        return QVariant();
    bool ok = true;
    switch (typeAt(row, col)) {
    case CellType::Float:
    case CellType::Number:
        if (value.typeId() == QMetaType::QString)
            return parse(row, col, value.toString(), &ok);
        return roundTo(value.toDouble(), columns[col - 1].decimals);
    case CellType::Integer:
        if (value.typeId() == QMetaType::QString)
            return parse(row, col, value.toString(), &ok);
        return qlonglong(std::llround(value.toDouble()));
    case CellType::Date:
        if (value.typeId() == QMetaType::QString)
            return parse(row, col, value.toString(), &ok);
        return value.toDate().isValid() ? QVariant(value.toDate()) : QVariant();
    case CellType::CheckBox:
        if (value.typeId() == QMetaType::QString)
            return parse(row, col, value.toString(), &ok);
        return value.toBool();
    default:
        return value.toString();
    }
}

void SpreadModel::store(int row, int col, const QVariant &value)
{
    SpreadCell *c = cell(row, col);
    if (!c)
        return;
    c->value = value;
    const QModelIndex i = index(row - 1, col - 1);
    Q_EMIT dataChanged(i, i);
}

void SpreadModel::changedCells(int row, int col, int row2, int col2)
{
    if (rows.empty() || columns.isEmpty())
        return;
    row = std::clamp(row, 1, int(rows.size()));
    row2 = std::clamp(row2, 1, int(rows.size()));
    col = std::clamp(col, 1, int(columns.size()));
    col2 = std::clamp(col2, 1, int(columns.size()));
    Q_EMIT dataChanged(index(row - 1, col - 1), index(row2 - 1, col2 - 1));
}

bool SpreadModel::userText(int row, int col, const QString &text)
{
    if (!valid(row, col) || lockedAt(row, col) || typeAt(row, col) == CellType::StaticText)
        return false;
    bool ok = false;
    const QVariant value = parse(row, col, text, &ok);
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
        return int((isNumberType(type) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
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
    else if (type != CellType::StaticText)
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
            r.resize(count);
        endInsertColumns();
    } else if (count < now) {
        beginRemoveColumns({}, count, now - 1);
        columns.resize(count);
        for (QVector<SpreadCell> &r : rows)
            r.resize(count);
        endRemoveColumns();
    }
}

void SpreadModel::insertBlank(int row)
{
    beginInsertRows({}, row - 1, row - 1);
    rows.insert(rows.begin() + (row - 1), blankRow());
    endInsertRows();
}

void SpreadModel::removeAt(int row)
{
    beginRemoveRows({}, row - 1, row - 1);
    rows.erase(rows.begin() + (row - 1));
    endRemoveRows();
}

// --- SpreadDelegate

SpreadDelegate::SpreadDelegate(SpreadGrid *grid)
    : QStyledItemDelegate(grid)
    , m_grid(grid)
{
}

QWidget *SpreadDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                      const QModelIndex &index) const
{
    const int row = index.row() + 1;
    const int col = index.column() + 1;
    const SpreadModel *model = m_grid->m_model;
    const SpreadColumn &column = model->columns[col - 1];
    const CellType type = model->typeAt(row, col);
    switch (type) {
    case CellType::CheckBox:
    case CellType::StaticText:
        return nullptr;
    case CellType::ComboBox: {
        auto *combo = new QComboBox(parent);
        combo->addItems(column.items);
        combo->setEditable(column.comboEditable);
        connect(combo, &QComboBox::activated, m_grid, [this, row, col, combo] {
            if (m_grid->m_model->userText(row, col, combo->currentText()))
                Q_EMIT m_grid->comboSelChange(row, col);
        });
        return combo;
    }
    default:
        break;
    }
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    if (type == CellType::Edit && column.maxLength > 0)
        edit->setMaxLength(column.maxLength);
    if (isNumberType(type)) {
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QChar mark = model->markOf(col);
        const bool decimals = type != CellType::Integer && column.decimals > 0;
        installCharFilter(edit, [mark, decimals](int code) {
            const QChar c{char16_t(code)};
            if (c.isDigit() || c == u'-' || c == u'+' || code < 32)
                return code;
            if (decimals && (c == u'.' || c == u','))
                return int(mark.unicode()); // either key types the column's mark
            beep();
            return 0;
        });
    } else if (type == CellType::Date) {
        installCharFilter(edit, [](int code) {
            const QChar c{char16_t(code)};
            if (c.isDigit() || c == u'/' || code < 32)
                return code;
            beep();
            return 0;
        });
    }
    return edit;
}

void SpreadDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        const int found = combo->findText(text, Qt::MatchFixedString);
        combo->setCurrentIndex(found);
        if (combo->isEditable())
            combo->setEditText(text);
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        edit->setText(text);
        edit->selectAll();
    }
}

void SpreadDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    QString text;
    if (auto *combo = qobject_cast<QComboBox *>(editor))
        text = combo->currentText();
    else if (auto *edit = qobject_cast<QLineEdit *>(editor))
        text = edit->text();
    else
        return;
    if (!model->setData(index, text, Qt::EditRole))
        beep(); // refused: the cell keeps its value
}

bool SpreadDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *editor = qobject_cast<QWidget *>(object);
        if (editor && !m_grid->editorKey(editor, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// --- SpreadGrid

SpreadGrid::SpreadGrid(QWidget *parent)
    : GridBase(parent)
    , m_model(new SpreadModel(this))
{
    setModel(m_model);
    QTableView *v = view();
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setItemDelegate(new SpreadDelegate(this));
    v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    v->verticalHeader()->setSectionsClickable(true);
    connect(m_model, &SpreadModel::userEdited, this, &SpreadGrid::userChanged);
}

SpreadGrid::~SpreadGrid()
{
    // An editor closing while the widget goes must not call back into the grid.
    disconnect(m_model, nullptr, this, nullptr);
    gridView()->detach();
}

int SpreadGrid::maxRows() const
{
    return m_model->rowCount();
}

void SpreadGrid::setMaxRows(int rows)
{
    m_model->setRowCount(rows);
}

int SpreadGrid::maxCols() const
{
    return m_model->columnCount();
}

void SpreadGrid::setMaxCols(int cols)
{
    m_model->setColCount(cols);
}

QString SpreadGrid::cellText(int row, int col) const
{
    if (row == 0)
        return col >= 1 ? headerText(col) : QString();
    if (col == 0)
        return row >= 1 ? m_model->rowHeader(row) : QString();
    return m_model->textOf(row, col);
}

void SpreadGrid::setCellText(int row, int col, const QString &text)
{
    if (row == 0 && col >= 1) {
        setHeaderText(col, text);
    } else if (col == 0 && row >= 1) {
        m_model->setRowHeader(row, text);
    } else if (m_model->valid(row, col)) {
        bool ok = false;
        const QVariant value = m_model->parse(row, col, text, &ok);
        m_model->store(row, col, ok ? value : QVariant());
    }
}

QVariant SpreadGrid::cellValue(int row, int col) const
{
    const SpreadCell *c = m_model->cell(row, col);
    return c ? c->value : QVariant();
}

void SpreadGrid::setCellValue(int row, int col, const QVariant &value)
{
    if (m_model->valid(row, col))
        m_model->store(row, col, m_model->coerce(row, col, value));
}

void SpreadGrid::clearCell(int row, int col)
{
    if (m_model->valid(row, col))
        m_model->store(row, col, QVariant());
}

bool SpreadGrid::typeCellText(int row, int col, const QString &text)
{
    return m_model->userText(row, col, text);
}

CellType SpreadGrid::columnCellType(int col) const
{
    return col >= 1 && col <= maxCols() ? m_model->columns[col - 1].type : CellType::Edit;
}

void SpreadGrid::setColumnCellType(int col, CellType type)
{
    if (col < 1 || col > maxCols())
        return;
    // The cells keep what they show, read again as the new type.
    QStringList texts;
    for (int r = 1; r <= maxRows(); ++r)
        texts.append(m_model->textOf(r, col));
    m_model->columns[col - 1].type = type;
    for (int r = 1; r <= maxRows(); ++r) {
        SpreadCell *c = m_model->cell(r, col);
        if (c->type)
            continue;
        bool ok = false;
        const QVariant value = m_model->parse(r, col, texts.at(r - 1), &ok);
        c->value = ok ? value : QVariant();
    }
    m_model->changedCells(1, col, maxRows(), col);
}

CellType SpreadGrid::cellType(int row, int col) const
{
    return m_model->typeAt(row, col);
}

void SpreadGrid::setCellType(int row, int col, CellType type)
{
    SpreadCell *c = m_model->cell(row, col);
    if (!c)
        return;
    const QString was = m_model->textOf(row, col);
    c->type = type;
    bool ok = false;
    const QVariant value = m_model->parse(row, col, was, &ok);
    m_model->store(row, col, ok ? value : QVariant());
}

void SpreadGrid::setColumnNumber(int col, int decimals, double min, double max)
{
    if (col < 1 || col > maxCols())
        return;
    SpreadColumn &column = m_model->columns[col - 1];
    column.decimals = std::max(0, decimals);
    column.min = min;
    column.max = max;
    m_model->changedCells(1, col, maxRows(), col);
}

int SpreadGrid::columnDecimals(int col) const
{
    return col >= 1 && col <= maxCols() ? m_model->columns[col - 1].decimals : 0;
}

QChar SpreadGrid::columnDecimalChar(int col) const
{
    return m_model->markOf(col);
}

void SpreadGrid::setColumnDecimalChar(int col, QChar mark)
{
    if (col < 1 || col > maxCols())
        return;
    m_model->columns[col - 1].decimalChar = mark;
    m_model->changedCells(1, col, maxRows(), col);
}

void SpreadGrid::setColumnComboItems(int col, const QStringList &items, bool editable)
{
    if (col < 1 || col > maxCols())
        return;
    m_model->columns[col - 1].items = items;
    m_model->columns[col - 1].comboEditable = editable;
}

QStringList SpreadGrid::columnComboItems(int col) const
{
    return col >= 1 && col <= maxCols() ? m_model->columns[col - 1].items : QStringList();
}

void SpreadGrid::setColumnMaxLength(int col, int length)
{
    if (col >= 1 && col <= maxCols())
        m_model->columns[col - 1].maxLength = length;
}

QString SpreadGrid::columnDataField(int col) const
{
    return col >= 1 && col <= maxCols() ? m_model->columns[col - 1].dataField : QString();
}

void SpreadGrid::setColumnDataField(int col, const QString &field)
{
    if (col >= 1 && col <= maxCols())
        m_model->columns[col - 1].dataField = field;
}

bool SpreadGrid::cellLocked(int row, int col) const
{
    return m_model->lockedAt(row, col);
}

void SpreadGrid::setCellLocked(int row, int col, bool locked)
{
    if (row == -1) {
        setColumnLocked(col, locked);
        return;
    }
    if (SpreadCell *c = m_model->cell(row, col)) {
        c->locked = locked;
        m_model->changedCells(row, col, row, col);
    }
}

bool SpreadGrid::columnLocked(int col) const
{
    return col >= 1 && col <= maxCols() && m_model->columns[col - 1].locked;
}

void SpreadGrid::setColumnLocked(int col, bool locked)
{
    if (col < 1 || col > maxCols())
        return;
    m_model->columns[col - 1].locked = locked;
    for (QVector<SpreadCell> &r : m_model->rows)
        r[col - 1].locked.reset();
    m_model->changedCells(1, col, maxRows(), col);
}

QColor SpreadGrid::cellBackColor(int row, int col) const
{
    const SpreadCell *c = m_model->cell(row, col);
    if (c && c->back.isValid())
        return c->back;
    return col >= 1 && col <= maxCols() ? m_model->columns[col - 1].back : QColor();
}

void SpreadGrid::setCellBackColor(int row, int col, const QColor &color)
{
    if (row == -1) {
        setColumnBackColor(col, color);
        return;
    }
    if (SpreadCell *c = m_model->cell(row, col)) {
        c->back = color;
        m_model->changedCells(row, col, row, col);
    }
}

void SpreadGrid::setColumnBackColor(int col, const QColor &color)
{
    if (col < 1 || col > maxCols())
        return;
    m_model->columns[col - 1].back = color;
    for (QVector<SpreadCell> &r : m_model->rows)
        r[col - 1].back = QColor();
    m_model->changedCells(1, col, maxRows(), col);
}

QColor SpreadGrid::cellForeColor(int row, int col) const
{
    const SpreadCell *c = m_model->cell(row, col);
    if (c && c->fore.isValid())
        return c->fore;
    return col >= 1 && col <= maxCols() ? m_model->columns[col - 1].fore : QColor();
}

void SpreadGrid::setCellForeColor(int row, int col, const QColor &color)
{
    if (SpreadCell *c = m_model->cell(row, col)) {
        c->fore = color;
        m_model->changedCells(row, col, row, col);
    }
}

bool SpreadGrid::fontItalic(int row, int col) const
{
    if (row == 0)
        return GridBase::fontItalic(row, col);
    const SpreadCell *c = m_model->cell(row, col);
    return c && c->italic;
}

void SpreadGrid::setFontItalic(int row, int col, bool italic)
{
    if (row == 0) {
        GridBase::setFontItalic(row, col, italic);
    } else if (SpreadCell *c = m_model->cell(row, col)) {
        c->italic = italic;
        m_model->changedCells(row, col, row, col);
    }
}

bool SpreadGrid::fontBold(int row, int col) const
{
    const SpreadCell *c = m_model->cell(row, col);
    return c && c->bold;
}

void SpreadGrid::setFontBold(int row, int col, bool bold)
{
    if (SpreadCell *c = m_model->cell(row, col)) {
        c->bold = bold;
        m_model->changedCells(row, col, row, col);
    }
}

void SpreadGrid::selectBlock(int row, int col, int row2, int col2)
{
    m_row = row;
    m_col = col;
    m_row2 = row2;
    m_col2 = col2;
    if (maxRows() < 1 || maxCols() < 1)
        return;
    int c1 = col <= 0 ? 1 : col;
    int c2 = col <= 0 || col2 <= 0 || col2 > maxCols() ? maxCols() : col2;
    int r1 = row == -1 ? 1 : row;
    int r2 = row == -1 || row2 == -1 ? maxRows() : row2;
    if (c1 > c2)
        std::swap(c1, c2);
    if (r1 > r2)
        std::swap(r1, r2);
    r1 = std::clamp(r1, 1, maxRows());
    r2 = std::clamp(r2, 1, maxRows());
    c1 = std::clamp(c1, 1, maxCols());
    c2 = std::clamp(c2, 1, maxCols());
    const QItemSelection selection(m_model->index(r1 - 1, c1 - 1), m_model->index(r2 - 1, c2 - 1));
    view()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

bool SpreadGrid::isBlockSelected() const
{
    return view()->selectionModel()->hasSelection();
}

void SpreadGrid::clearBlock()
{
    view()->selectionModel()->clearSelection();
}

QRect SpreadGrid::block() const
{
    QRect rect;
    const QItemSelection selection = view()->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection)
        rect |=
            QRect(QPoint(range.left() + 1, range.top() + 1), QPoint(range.right() + 1, range.bottom() + 1));
    return rect;
}

void SpreadGrid::insertRow(int row)
{
    const int rows = maxRows();
    if (row < 1 || row > rows)
        return;
    m_model->insertBlank(row);
    m_model->removeAt(rows + 1);
}

void SpreadGrid::deleteRow(int row)
{
    const int rows = maxRows();
    if (row < 1 || row > rows)
        return;
    m_model->removeAt(row);
    m_model->insertBlank(rows);
}

bool SpreadGrid::editMode() const
{
    return gridView()->currentEditor() != nullptr;
}

void SpreadGrid::setEditMode(bool editing)
{
    GridView *v = gridView();
    if (editing) {
        const QModelIndex current = v->currentIndex();
        if (!v->currentEditor() && current.isValid() && (m_model->flags(current) & Qt::ItemIsEditable))
            v->edit(current);
    } else {
        v->commitAndClose(v->currentEditor(), true);
    }
}

void SpreadGrid::openCellList()
{
    if (cellType(activeRow(), activeCol()) != CellType::ComboBox)
        return;
    setEditMode(true);
    if (auto *combo = qobject_cast<QComboBox *>(gridView()->currentEditor()))
        combo->showPopup();
}

bool SpreadGrid::redraw() const
{
    return view()->updatesEnabled();
}

void SpreadGrid::setRedraw(bool redraw)
{
    view()->setUpdatesEnabled(redraw);
    if (redraw)
        view()->viewport()->update();
}

void SpreadGrid::userChanged(int row, int col, bool checkBox)
{
    m_changeMade = true;
    Q_EMIT change(row, col);
    if (checkBox)
        Q_EMIT buttonClicked(row, col);
}

// Enter: to the next column shown, then to the first column of the next row shown.
void SpreadGrid::enterMove()
{
    const int row = activeRow();
    const int col = activeCol();
    if (row < 1 || col < 1)
        return;
    int nextRow = row;
    int nextCol = col + 1;
    while (nextCol <= maxCols() && colHidden(nextCol))
        ++nextCol;
    if (nextCol > maxCols()) {
        nextRow = row + 1;
        while (nextRow <= maxRows() && rowHidden(nextRow))
            ++nextRow;
        if (nextRow > maxRows())
            return;
        nextCol = 1;
        while (nextCol < maxCols() && colHidden(nextCol))
            ++nextCol;
    }
    view()->setCurrentIndex(m_model->index(nextRow - 1, nextCol - 1)); // a user move: leaveCell applies
}

void SpreadGrid::handleKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        enterMove();
        event->accept();
        return;
    case Qt::Key_Delete: {
        const int row = activeRow();
        const int col = activeCol();
        if (cellType(row, col) != CellType::CheckBox)
            typeCellText(row, col, QString());
        event->accept();
        return;
    }
    default:
        GridBase::handleKey(event);
    }
}

bool SpreadGrid::editorKey(QWidget *editor, QKeyEvent *event)
{
    if (!sendKeyDown(event))
        return false;
    GridView *v = gridView();
    const bool combo = qobject_cast<QComboBox *>(editor) != nullptr;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        v->commitAndClose(editor, true);
        enterMove();
        return false;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (combo)
            return true;
        v->commitAndClose(editor, true);
        v->baseKeyPress(event);
        return false;
    default:
        return true;
    }
}

void SpreadGrid::cellPressed(int row, int col, Qt::KeyboardModifiers modifiers)
{
    if (col == 0) {
        selectBlock(row, 0, row, maxCols()); // a row header selects its row
        return;
    }
    if (modifiers & Qt::ShiftModifier) {
        selectBlock(activeRow(), activeCol(), row, col);
        return;
    }
    clearBlock();
    m_pressRow = row;
    m_pressCol = col;
}

void SpreadGrid::cellDragged(int row, int col)
{
    if (m_pressRow > 0 && m_pressCol > 0)
        selectBlock(m_pressRow, m_pressCol, row, col);
}

bool SpreadGrid::allowMove(int row, int col, int newRow, int newCol)
{
    bool cancel = false;
    Q_EMIT leaveCell(row, col, newRow, newCol, &cancel);
    return !cancel;
}

void SpreadGrid::currentMoved(int row, int col)
{
    if (m_editPermanent && !editMode() && m_model->valid(row, col) &&
        (m_model->flags(m_model->index(row - 1, col - 1)) & Qt::ItemIsEditable))
        gridView()->edit(m_model->index(row - 1, col - 1));
}

void SpreadGrid::editorOpened(int row, int col)
{
    m_editing = true;
    Q_EMIT editModeChanged(row, col, true, m_changeMade);
}

void SpreadGrid::editorClosed(int row, int col)
{
    m_editing = false;
    Q_EMIT editModeChanged(row, col, false, m_changeMade);
}

} // namespace forms
