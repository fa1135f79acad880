#include "forms/datagrid.h"

#include "db/dberror.h"
#include "db/recordset.h"
#include "desktop/twips.h"
#include "forms/boundfield.h"
#include "forms/gridbase_p.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"

#include <QFont>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScopeGuard>
#include <algorithm>

namespace forms {

namespace {
CellType cellTypeOf(db::FieldType type)
{
    switch (type) {
    case db::FieldType::Date:
        return CellType::Date;
    case db::FieldType::Single:
    case db::FieldType::Double:
    case db::FieldType::Currency:
        return CellType::Float;
    case db::FieldType::Byte:
    case db::FieldType::Integer:
    case db::FieldType::Long:
    case db::FieldType::Counter:
        return CellType::Integer;
    case db::FieldType::Boolean:
        return CellType::CheckBox;
    default:
        return CellType::Edit;
    }
}
// A blank between the groups of three digits of a number's integer part.
QString grouper(const QString &nombre, QChar mark)
{
    const int debut = nombre.startsWith(QLatin1Char('-')) ? 1 : 0;
    int fin = int(nombre.indexOf(mark));
    if (fin < 0)
        fin = int(nombre.size());
    QString r = nombre;
    for (int i = fin - 3; i > debut; i -= 3)
        r.insert(i, QLatin1Char(' '));
    return r;
}
} // namespace

// The rows of a record control's record set, read a block at a time.
class RecordModel : public GridModel
{
public:
    struct ColumnInfo {
        DataGrid::Column def;
        int fieldIndex = -1;
        db::FieldType type = db::FieldType::Text;
    };

    explicit RecordModel(QObject *parent)
        : GridModel(parent)
    {
    }

    QPointer<RecordControl> source;
    QList<DataGrid::Column> wanted;
    QList<ColumnInfo> columns;
    std::vector<QVariantList> rows;
    // Places of rows not read yet: the rows before one the list was sent to, read a block at a
    // time when they are shown.
    std::vector<bool> unread;
    size_t unreadCount = 0;
    // The row colours, one per row read, when the grid computes them.
    std::function<QColor(const QVariantList &)> colorOf;
    std::vector<QColor> colors;
    // The looks of chosen cells, one list per row read, when the grid computes them.
    std::function<QList<DataGrid::CellLook>(const QVariantList &)> looksOf;
    std::vector<QList<DataGrid::CellLook>> looks;
    QFont boldFont;
    // Back colours of columns, by field name in lower case.
    QHash<QString, QColor> backColors;
    // The window's computed cells, filled in each row as it is read.
    std::function<void(QVariantList &)> fill;
    bool atEnd = true;
    int blockSize = 64; // about two screens
    // The window chose the block size: the first reading is a block too.
    bool blockChosen = false;

    // The row, read first when it is an unread place (empty when it cannot be read now).
    const QVariantList &rowAt(int row) const
    {
        if (unreadCount > 0 && unread[size_t(row)])
            const_cast<RecordModel *>(this)->readPlace(row);
        return rows[size_t(row)];
    }

    void readPlace(int row)
    {
        if (!source)
            return;
        const int from = row - row % blockSize;
        const int count = std::min<int>(blockSize, int(rows.size()) - from);
        std::vector<QVariantList> block;
        bool end = true;
        if (!source->readRows(from, count, indexes(), &block, &end))
            return;
        for (size_t k = 0; k < block.size(); ++k) {
            const size_t at = size_t(from) + k;
            if (unread[at]) {
                rows[at] = std::move(block[k]);
                if (fill)
                    fill(rows[at]);
                unread[at] = false;
                --unreadCount;
                if (colorOf && at < colors.size())
                    colors[at] = colorOf(rows[at]);
                if (looksOf && at < looks.size())
                    looks[at] = looksOf(rows[at]);
            }
        }
    }

    // Places of rows not read yet at the top, the rows read so far moved after them.
    void insertAtTop(int count)
    {
        if (count <= 0)
            return;
        beginInsertRows({}, 0, count - 1);
        rows.insert(rows.begin(), size_t(count), QVariantList());
        unread.insert(unread.begin(), size_t(count), true);
        unreadCount += size_t(count);
        if (colorOf)
            colors.insert(colors.begin(), size_t(count), QColor());
        if (looksOf)
            looks.insert(looks.begin(), size_t(count), QList<DataGrid::CellLook>());
        endInsertRows();
    }

    // Places up to `row`, so that the list can show it before the rows ahead of it are read.
    void reach(int row)
    {
        if (row < int(rows.size()) || atEnd)
            return;
        beginInsertRows({}, int(rows.size()), row);
        unreadCount += size_t(row + 1) - rows.size();
        unread.resize(size_t(row) + 1, true);
        rows.resize(size_t(row) + 1);
        colorRows();
        endInsertRows();
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(rows.size());
    }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns.size());
    }

    QString text(int row, int col) const
    {
        const QVariant value = rowAt(row).value(col);
        const ColumnInfo &info = columns[col];
        if (value.isNull())
            return QString();
        if (info.def.decimals >= 0 &&
            (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)) {
            const QString t = numberText(value.toDouble(), info.def.decimals, decimalMark());
            return info.def.grouped ? grouper(t, decimalMark()) : t;
        }
        if (info.type == db::FieldType::Boolean)
            return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        if (info.type == db::FieldType::Date)
            return dateTimeText(value.toDateTime());
        return textFromValue(value, info.type);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || size_t(index.row()) >= rows.size())
            return QVariant();
        const ColumnInfo &info = columns[index.column()];
        switch (role) {
        case Qt::DisplayRole:
            return info.type == db::FieldType::Boolean ? QVariant()
                                                       : QVariant(text(index.row(), index.column()));
        case Qt::CheckStateRole:
            if (info.type != db::FieldType::Boolean)
                return QVariant();
            return rowAt(index.row()).value(index.column()).toBool() ? Qt::Checked : Qt::Unchecked;
        case Qt::ForegroundRole: {
            rowAt(index.row());
            const size_t row = size_t(index.row());
            if (const DataGrid::CellLook *look = lookAt(index.row(), index.column());
                look && look->fore.isValid())
                return look->fore;
            return row < colors.size() && colors[row].isValid() ? QVariant(colors[row]) : QVariant();
        }
        case Qt::FontRole: {
            const DataGrid::CellLook *look = lookAt(index.row(), index.column());
            return look && look->bold ? QVariant(boldFont) : QVariant();
        }
        case Qt::BackgroundRole: {
            rowAt(index.row());
            if (const DataGrid::CellLook *look = lookAt(index.row(), index.column());
                look && look->back.isValid())
                return look->back;
            const QColor back = backColors.value(info.def.field.toLower());
            return back.isValid() ? QVariant(back) : QVariant();
        }
        case Qt::TextAlignmentRole: {
            const CellType type = cellTypeOf(info.type);
            const bool number = type == CellType::Float || type == CellType::Integer;
            return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        }
        default:
            return QVariant();
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

    bool canFetchMore(const QModelIndex &parent) const override
    {
        if (parent.isValid() || atEnd || !source || !source->recordset())
            return false;
        return source->editMode() == db::EditMode::None;
    }

    void fetchMore(const QModelIndex &parent) override
    {
        if (!canFetchMore(parent))
            return;
        std::vector<QVariantList> block;
        bool end = true;
        if (!source->readRows(int(rows.size()), blockSize, indexes(), &block, &end))
            return;
        if (!block.empty()) {
            beginInsertRows({}, int(rows.size()), int(rows.size() + block.size()) - 1);
            for (QVariantList &row : block) {
                if (fill)
                    fill(row);
                rows.push_back(std::move(row));
            }
            unread.resize(rows.size(), false);
            colorRows();
            endInsertRows();
        }
        atEnd = end;
    }

    // The look of a cell (row and column from 0) read so far, none when it has none.
    const DataGrid::CellLook *lookAt(int row, int col) const
    {
        rowAt(row);
        if (size_t(row) >= looks.size())
            return nullptr;
        for (const DataGrid::CellLook &look : looks[size_t(row)])
            if (look.col == col + 1)
                return &look;
        return nullptr;
    }

    // Colours the rows read since the last call, and gives their cells their looks.
    void colorRows()
    {
        if (!looksOf)
            looks.clear();
        else {
            looks.reserve(rows.size());
            for (size_t row = looks.size(); row < rows.size(); ++row)
                looks.push_back(unreadCount > 0 && unread[row] ? QList<DataGrid::CellLook>()
                                                               : looksOf(rows[row]));
        }
        if (!colorOf) {
            colors.clear();
            return;
        }
        colors.reserve(rows.size());
        // A place not read yet is coloured once it is read.
        for (size_t row = colors.size(); row < rows.size(); ++row)
            colors.push_back(unreadCount > 0 && unread[row] ? QColor() : colorOf(rows[row]));
    }

    QList<int> indexes() const
    {
        QList<int> list;
        for (const ColumnInfo &info : columns)
            list.append(info.fieldIndex);
        return list;
    }

    // Reads the columns and the first rows again: `first` rows, `keep` at least when the list
    // has them.
    void reload(int keep, int first)
    {
        beginResetModel();
        rows.clear();
        unread.clear();
        unreadCount = 0;
        colors.clear();
        looks.clear();
        columns.clear();
        atEnd = true;
        db::Recordset *rs = source ? source->recordset() : nullptr;
        if (rs) {
            if (wanted.isEmpty()) {
                for (int i = 0; i < rs->fieldCount(); ++i)
                    columns.append({DataGrid::Column{rs->fieldName(i), {}, 0, -1}, i, rs->fieldType(i)});
            } else {
                for (const DataGrid::Column &column : std::as_const(wanted)) {
                    const int index = rs->fieldIndex(column.field);
                    if (index >= 0)
                        columns.append({column, index, rs->fieldType(index)});
                }
            }
            atEnd = false;
            bool end = true;
            if (source->readRows(0, std::max(first, keep), indexes(), &rows, &end))
                atEnd = end;
            if (fill)
                for (QVariantList &row : rows)
                    fill(row);
            unread.assign(rows.size(), false);
            colorRows();
        }
        for (int c = 0; c < columns.size(); ++c) {
            const DataGrid::Column &def = columns[c].def;
            storeColumnHeader(c + 1, def.caption.isEmpty() ? def.field : def.caption);
        }
        endResetModel();
    }
};

DataGrid::DataGrid(QWidget *parent)
    : GridBase(parent)
    , m_model(new RecordModel(this))
{
    setModel(m_model);
    QTableView *v = view();
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 4);
    m_model->boldFont = v->font();
    m_model->boldFont.setBold(true);
}

DataGrid::~DataGrid()
{
    if (m_model->source)
        m_model->source->dropFirstScreen(this);
}

namespace {
// The rows of the list's first reading: those it shows at once and a few more, a block at most
// (a whole block when the window chose its size).
int firstBlock(const DataGrid &grid, const RecordModel &model)
{
    return grid.firstReading(model.blockSize, model.blockChosen);
}
} // namespace

void DataGrid::setDataSource(RecordControl *source)
{
    if (m_model->source) {
        disconnect(m_model->source, nullptr, this, nullptr);
        m_model->source->dropFirstScreen(this);
    }
    m_model->source = source;
    if (source) {
        // The record set's first reading: the first block and the row telling whether more follow.
        source->setFirstScreen(this,
                               [this] { return m_model->blockChosen ? 0 : firstBlock(*this, *m_model) + 1; });
        connect(source, &RecordControl::refreshed, this, [this] {
            relire(0);
            followSource();
        });
        connect(source, &RecordControl::recordsChanged, this, [this] {
            relire(int(m_model->rows.size()));
            followSource();
        });
        connect(source, &RecordControl::reposition, this, &DataGrid::followSource);
        connect(source, &RecordControl::rowsBeforeCounted, this, &DataGrid::rowsBefore);
    }
    relire(0);
    followSource();
}

RecordControl *DataGrid::dataSource() const
{
    return m_model->source.data();
}

void DataGrid::setColumns(const QList<Column> &columns)
{
    // New columns: what was set on the former ones goes, the definitions' widths and captions
    // apply.
    m_layout.clear();
    if (auto *heading = dynamic_cast<HeadingView *>(view()->horizontalHeader()))
        heading->forgetSections();
    m_model->wanted = columns;
    relire(int(m_model->rows.size()), false);
    fitHeadings();
    followSource();
}

void DataGrid::relire(int keep, bool garder)
{
    if (garder)
        retenirDisposition();
    // The view laid out once, its sections made and sized (see GridView::holdGeometries).
    gridView()->holdGeometries();
    const auto laidOut = qScopeGuard([this] { gridView()->releaseGeometries(); });
    m_model->reload(keep, firstBlock(*this, *m_model));
    // A reset of the model gives the header view its default sections back.
    const QScreen *gridScreen = screen();
    for (int c = 1; c <= maxCols(); ++c) {
        const Column &def = m_model->columns[c - 1].def;
        const auto it = m_layout.constFind(def.field.toLower());
        if (it == m_layout.cend()) {
            if (def.widthTwips > 0)
                setColWidthTwips(c, def.widthTwips, gridScreen);
            continue;
        }
        if (it->largeur > 0)
            view()->setColumnWidth(c - 1, it->largeur);
        setColHidden(c, it->cachee);
        if (it->titre)
            setHeaderText(c, *it->titre);
    }
}

void DataGrid::retenirDisposition()
{
    const QHeaderView *header = view()->horizontalHeader();
    for (int c = 1; c <= maxCols(); ++c) {
        const Column &def = m_model->columns[c - 1].def;
        Disposition &d = m_layout[def.field.toLower()];
        d.cachee = colHidden(c);
        // A hidden column has no width of its own to read: it keeps the one it had.
        if (!d.cachee)
            d.largeur = header->sectionSize(c - 1);
        else if (d.largeur <= 0)
            d.largeur = desktop::toPixelsX(def.widthTwips, screen());
        d.titre = headerText(c);
    }
}

int DataGrid::maxRows() const
{
    return m_model->rowCount();
}

int DataGrid::maxCols() const
{
    return m_model->columnCount();
}

QString DataGrid::cellText(int row, int col) const
{
    if (row == 0)
        return col >= 1 ? headerText(col) : QString();
    if (row < 1 || col < 1 || row > maxRows() || col > maxCols())
        return QString();
    return m_model->text(row - 1, col - 1);
}

QVariant DataGrid::cellValue(int row, int col) const
{
    if (row < 1 || col < 1 || row > maxRows() || col > maxCols())
        return QVariant();
    return m_model->rowAt(row - 1).value(col - 1);
}

void DataGrid::setRowValues(int row, const QVariantList &values)
{
    if (row < 1 || row > maxRows())
        return;
    const size_t at = size_t(row - 1);
    m_model->rowAt(row - 1);
    QVariantList &stored = m_model->rows[at];
    stored = values;
    if (m_model->fill)
        m_model->fill(stored);
    if (m_model->colorOf && at < m_model->colors.size())
        m_model->colors[at] = m_model->colorOf(stored);
    if (m_model->looksOf && at < m_model->looks.size())
        m_model->looks[at] = m_model->looksOf(stored);
    Q_EMIT m_model->dataChanged(m_model->index(row - 1, 0),
                                m_model->index(row - 1, m_model->columnCount() - 1));
}

CellType DataGrid::columnCellType(int col) const
{
    if (col < 1 || col > maxCols())
        return CellType::Edit;
    return cellTypeOf(m_model->columns[col - 1].type);
}

QString DataGrid::columnDataField(int col) const
{
    if (col < 1 || col > maxCols())
        return QString();
    return m_model->columns[col - 1].def.field;
}

void DataGrid::setRowForeColor(std::function<QColor(const QVariantList &values)> color)
{
    m_model->colorOf = std::move(color);
    m_model->colors.clear();
    m_model->colorRows();
    if (m_model->rowCount() > 0)
        Q_EMIT m_model->dataChanged(m_model->index(0, 0),
                                    m_model->index(m_model->rowCount() - 1, m_model->columnCount() - 1),
                                    {Qt::ForegroundRole});
}

void DataGrid::setCellLooks(std::function<QList<CellLook>(const QVariantList &values)> looks)
{
    m_model->looksOf = std::move(looks);
    m_model->looks.clear();
    m_model->colorRows();
    if (m_model->rowCount() > 0)
        Q_EMIT m_model->dataChanged(m_model->index(0, 0),
                                    m_model->index(m_model->rowCount() - 1, m_model->columnCount() - 1),
                                    {Qt::ForegroundRole, Qt::FontRole, Qt::BackgroundRole});
}

QColor DataGrid::cellForeColor(int row, int col) const
{
    if (row < 1 || col < 1 || row > maxRows() || col > maxCols())
        return QColor();
    const CellLook *look = m_model->lookAt(row - 1, col - 1);
    return look ? look->fore : QColor();
}

bool DataGrid::cellBold(int row, int col) const
{
    if (row < 1 || col < 1 || row > maxRows() || col > maxCols())
        return false;
    const CellLook *look = m_model->lookAt(row - 1, col - 1);
    return look && look->bold;
}

QColor DataGrid::cellBackColor(int row, int col) const
{
    if (row < 1 || col < 1 || row > maxRows() || col > maxCols())
        return QColor();
    const CellLook *look = m_model->lookAt(row - 1, col - 1);
    return look ? look->back : QColor();
}

void DataGrid::setColBackColor(int col, const QColor &color)
{
    // Before the first reading, the column as the window defined it.
    QString field = columnDataField(col).toLower();
    if (field.isEmpty() && m_model->columns.isEmpty() && col >= 1 && col <= m_model->wanted.size())
        field = m_model->wanted[col - 1].field.toLower();
    if (field.isEmpty())
        return;
    m_model->backColors.insert(field, color);
    if (m_model->rowCount() > 0)
        Q_EMIT m_model->dataChanged(m_model->index(0, col - 1),
                                    m_model->index(m_model->rowCount() - 1, col - 1), {Qt::BackgroundRole});
}

QColor DataGrid::colBackColor(int col) const
{
    return m_model->backColors.value(columnDataField(col).toLower());
}

void DataGrid::setRowFill(std::function<void(QVariantList &values)> fill)
{
    m_model->fill = std::move(fill);
}

QColor DataGrid::rowForeColor(int row) const
{
    if (row < 1 || size_t(row) > m_model->colors.size())
        return QColor();
    m_model->rowAt(row - 1);
    return m_model->colors[size_t(row - 1)];
}

void DataGrid::fetchAll()
{
    while (m_model->canFetchMore({}))
        m_model->fetchMore({});
    for (int row = 0; m_model->unreadCount > 0 && row < m_model->rowCount(); row += m_model->blockSize)
        m_model->rowAt(row);
}

bool DataGrid::allRowsRead() const
{
    return m_model->atEnd && m_model->unreadCount == 0;
}

void DataGrid::reachRow(int row)
{
    m_model->reach(row - 1);
}

void DataGrid::setBlockSize(int rows)
{
    m_model->blockSize = std::max(1, rows);
    m_model->blockChosen = true;
}

// The cursor goes to the record control's current record, reading rows up to it.
void DataGrid::followSource()
{
    RecordControl *source = m_model->source;
    if (!source || m_syncing)
        return;
    const int position = source->absolutePosition();
    m_syncing = true;
    if (position >= 0) {
        while (position >= m_model->rowCount() && m_model->canFetchMore({}))
            m_model->fetchMore({});
        if (position < m_model->rowCount()) {
            const int col = std::max(1, activeCol());
            setActiveCell(position + 1, col);
            view()->scrollTo(m_model->index(position, col - 1));
        }
    } else {
        view()->selectionModel()->clearSelection();
    }
    m_syncing = false;
}

// A list opened at a key learns the rows before its first one: they come at the top, as
// places read when shown, and the rows on the screen stay where they are.
void DataGrid::rowsBefore(int count)
{
    QTableView *v = view();
    const int top = v->rowAt(0);
    m_model->insertAtTop(count);
    // The scroll bar's range first, which the view would otherwise make only at its next layout.
    v->doItemsLayout();
    if (top >= 0 && count > 0)
        v->scrollTo(m_model->index(top + count, std::max(0, v->columnAt(0))),
                    QAbstractItemView::PositionAtTop);
}

void DataGrid::handleKey(QKeyEvent *event)
{
    // Up from the first row read of a list opened at a key: the rows before it are counted first.
    RecordControl *source = m_model->source;
    db::Recordset *rs = source ? source->recordset() : nullptr;
    const int key = event->key();
    if (rs && rs->headPending() && (key == Qt::Key_Up || key == Qt::Key_PageUp || key == Qt::Key_Home)) {
        try {
            rs->countBefore();
        } catch (const db::DbError &e) {
            messageBox(e.description() + QStringLiteral(" (") + QString::number(e.number()) +
                           QLatin1Char(')'),
                       QMessageBox::Ok, QMessageBox::Warning);
        }
    }
    GridBase::handleKey(event);
}

void DataGrid::currentMoved(int row, int)
{
    RecordControl *source = m_model->source;
    if (!source || m_syncing)
        return;
    if (source->absolutePosition() == row - 1 && source->editMode() == db::EditMode::None)
        return;
    m_syncing = true;
    bool moved = false;
    try {
        moved = source->moveTo(row - 1);
    } catch (const db::DbError &e) {
        // The changes of the record left could not be written: say so and stay on it.
        messageBox(e.description() + QStringLiteral(" (") + QString::number(e.number()) + QLatin1Char(')'),
                   QMessageBox::Ok, QMessageBox::Warning);
    }
    m_syncing = false;
    if (!moved)
        followSource(); // the form kept its record: back to it
}

} // namespace forms
