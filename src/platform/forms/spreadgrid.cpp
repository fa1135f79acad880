#include "forms/spreadgrid.h"

#include "forms/gridbase_p.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid_p.h"
#include "forms/values.h"
#include "forms/widgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <algorithm>
#include <utility>

namespace forms {

namespace {
// A number the code writes that the cell cannot hold: said as the cell says it to the user.
void refuseNumber()
{
    messageBox(QStringLiteral("Valeur numérique incorrecte."));
}
} // namespace

namespace {
// The live grids, in the order they were made (widgets live on the program's one GUI thread).
std::vector<SpreadGrid *> &liveGrids()
{
    static std::vector<SpreadGrid *> grids;
    return grids;
}
} // namespace

QList<SpreadGrid *> SpreadGrid::ofForm(const QObject *form)
{
    QList<SpreadGrid *> found;
    if (!form)
        return found;
    for (SpreadGrid *grid : liveGrids())
        if (descendsFrom(grid, form))
            found.append(grid);
    return found;
}

SpreadGrid::SpreadGrid(QWidget *parent)
    : GridBase(parent)
    , m_model(new SpreadModel(this))
{
    liveGrids().push_back(this);
    setModel(m_model);
    QTableView *v = view();
    v->setSelectionMode(QAbstractItemView::NoSelection);
    v->setItemDelegate(new SpreadDelegate(this));
    v->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                       QAbstractItemView::AnyKeyPressed);
    v->verticalHeader()->setSectionsClickable(true);
    connect(m_model, &SpreadModel::userEdited, this, &SpreadGrid::userChanged);
    m_model->readPlace = [this](int row) { readPlace(row); };
    m_model->moreRows = [this] { completeRows(); };
    connect(this, &GridBase::cellClicked, this, [this](int row, int col) {
        if (row >= 1 && col >= 1 && cellType(row, col) == CellType::Button && !cellLocked(row, col))
            Q_EMIT buttonClicked(row, col);
    });
    // The corner selects every line in line-selection mode.
    if (auto *corner = v->findChild<QAbstractButton *>()) {
        corner->disconnect();
        connect(corner, &QAbstractButton::clicked, this, [this] {
            if (m_operationMode == OperationMode::MultiSelect)
                selectAllRows();
            Q_EMIT cellClicked(0, 0);
        });
    }
    v->verticalHeader()->viewport()->installEventFilter(this);
}

SpreadGrid::~SpreadGrid()
{
    auto &grids = liveGrids();
    grids.erase(std::remove(grids.begin(), grids.end(), this), grids.end());
    // An editor closing while the widget goes must not call back into the grid.
    disconnect(m_model, nullptr, this, nullptr);
    m_model->readPlace = nullptr;
    m_model->moreRows = nullptr;
    gridView()->detach();
}

int SpreadGrid::maxRows() const
{
    return m_model->rowCount();
}

void SpreadGrid::setMaxRows(int rows)
{
    completeRows();
    m_model->setRowCount(rows);
}

void SpreadGrid::addPlaces(int count)
{
    m_model->addPlaces(count);
}

bool SpreadGrid::isPlace(int row) const
{
    return m_model->isPlace(row);
}

void SpreadGrid::fillPlace(int row)
{
    m_model->fillPlace(row);
}

void SpreadGrid::renewRow(int row)
{
    m_model->renewRow(row);
}

void SpreadGrid::readPlace(int row)
{
    m_model->fillPlace(row);
}

void SpreadGrid::holdChanges()
{
    m_model->holdChanges();
}

void SpreadGrid::releaseChanges()
{
    m_model->releaseChanges();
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
        if (ok)
            m_model->store(row, col, value);
        else if (isNumberCell(m_model->typeAt(row, col)))
            refuseNumber(); // the cell keeps its value
        else
            m_model->store(row, col, QVariant());
    }
}

QVariant SpreadGrid::cellValue(int row, int col) const
{
    return heldValue(row, col);
}

const QVariant &SpreadGrid::heldValue(int row, int col) const
{
    static const QVariant none;
    const SpreadCell *c = m_model->cell(row, col);
    return c ? c->value : none;
}

void SpreadGrid::setCellValue(int row, int col, const QVariant &value)
{
    if (!m_model->valid(row, col))
        return;
    // The cell looked up once, for its type and its value (none for a place not readable now).
    SpreadCell *c = m_model->cell(row, col);
    const CellType type = c && c->type ? *c->type : m_model->columns[col - 1].type;
    bool ok = true;
    QVariant held = m_model->coerce(row, col, type, value, &ok);
    if (!ok)
        refuseNumber(); // the cell keeps its value
    else if (c)
        m_model->storeIn(c, row, col, std::move(held));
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
    // Places, and rows still to be counted, are read as the new type.
    QStringList texts;
    const int rows = m_model->rowCount();
    for (int r = 1; r <= rows; ++r)
        texts.append(m_model->isPlace(r) ? QString() : m_model->textOf(r, col));
    m_model->columns[col - 1].type = type;
    for (int r = 1; r <= rows; ++r) {
        if (m_model->isPlace(r))
            continue;
        SpreadCell *c = m_model->cell(r, col);
        if (c->type)
            continue;
        bool ok = false;
        const QVariant value = m_model->parse(r, col, texts.at(r - 1), &ok);
        c->value = ok ? value : QVariant();
    }
    m_model->changedCells(1, col, m_model->rowCount(), col);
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

void SpreadGrid::setTypedNumberCheck(std::function<bool(int row, int col, double value)> check)
{
    m_model->typedNumberCheck = std::move(check);
}

bool SpreadGrid::columnHolds(int col, double value) const
{
    if (col < 1 || col > maxCols())
        return false;
    const SpreadColumn &column = m_model->columns[col - 1];
    return value >= column.min && value <= column.max;
}

void SpreadGrid::setColumnNumber(int col, int decimals, double min, double max)
{
    if (col < 1 || col > maxCols())
        return;
    SpreadColumn &column = m_model->columns[col - 1];
    column.decimals = std::max(0, decimals);
    column.min = min;
    column.max = max;
    m_model->changedCells(1, col, m_model->rowCount(), col);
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
    m_model->changedCells(1, col, m_model->rowCount(), col);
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
        if (!r.isEmpty()) // a place takes the column's when it is read
            r[col - 1].locked.reset();
    m_model->changedCells(1, col, m_model->rowCount(), col);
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
        if (!r.isEmpty()) // a place takes the column's when it is read
            r[col - 1].back = QColor();
    m_model->changedCells(1, col, m_model->rowCount(), col);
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

QColor SpreadGrid::cellBorder(int row, int col) const
{
    const SpreadCell *c = m_model->cell(row, col);
    if (c && c->border.isValid())
        return c->border;
    return col >= 1 && col <= maxCols() ? m_model->columns[col - 1].border : QColor();
}

void SpreadGrid::setCellBorder(int row, int col, const QColor &color)
{
    if (row == -1) {
        if (col < 1 || col > maxCols())
            return;
        m_model->columns[col - 1].border = color;
        for (QVector<SpreadCell> &r : m_model->rows)
            if (!r.isEmpty())
                r[col - 1].border = QColor();
        m_model->changedCells(1, col, m_model->rowCount(), col);
        return;
    }
    if (SpreadCell *c = m_model->cell(row, col)) {
        c->border = color;
        m_model->changedCells(row, col, row, col);
    }
}

void SpreadGrid::setOperationMode(OperationMode mode)
{
    if (mode == m_operationMode)
        return;
    m_operationMode = mode;
    clearBlock();
}

bool SpreadGrid::isRowSelected(int row) const
{
    return row >= 1 && row <= maxRows() && view()->selectionModel()->isRowSelected(row - 1, {});
}

void SpreadGrid::setRowSelected(int row, bool selected)
{
    if (row < 1 || row > maxRows() || maxCols() < 1)
        return;
    const QItemSelection line(m_model->index(row - 1, 0), m_model->index(row - 1, maxCols() - 1));
    view()->selectionModel()->select(line,
                                     selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

void SpreadGrid::selectAllRows()
{
    if (maxRows() < 1 || maxCols() < 1)
        return;
    const QItemSelection all(m_model->index(0, 0), m_model->index(maxRows() - 1, maxCols() - 1));
    view()->selectionModel()->select(all, QItemSelectionModel::ClearAndSelect);
}

QList<int> SpreadGrid::selectedRows() const
{
    QList<int> rows;
    for (int r = 1; r <= maxRows(); ++r)
        if (isRowSelected(r))
            rows.append(r);
    return rows;
}

void SpreadGrid::moveRow(int from, int to)
{
    if (from < 1 || to < 1 || from > maxRows() || to > maxRows() || from == to)
        return;
    // Row headings belong to positions: the moved line takes its own along.
    QStringList headings;
    for (int r = 1; r <= maxRows(); ++r)
        headings.append(m_model->rowHeader(r));
    headings.move(from - 1, to - 1);
    m_model->moveAt(from - 1, to - 1);
    for (int r = 1; r <= maxRows(); ++r)
        m_model->setRowHeader(r, headings.at(r - 1));
}

void SpreadGrid::dropRow(int from, int to)
{
    if (from < 1 || to < 1 || from > maxRows() || to > maxRows() || from == to)
        return;
    bool cancel = false;
    Q_EMIT dragDrop(from, to, &cancel);
    if (!cancel)
        moveRow(from, to);
}

bool SpreadGrid::eventFilter(QObject *object, QEvent *event)
{
    QHeaderView *rows = view()->verticalHeader();
    if (object == rows->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            m_dragRow =
                mouse->button() == Qt::LeftButton ? rows->logicalIndexAt(mouse->position().toPoint()) + 1 : 0;
        } else if (event->type() == QEvent::MouseButtonRelease && m_dragRow > 0) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            const int from = m_dragRow;
            m_dragRow = 0;
            const int to = rows->logicalIndexAt(mouse->position().toPoint()) + 1;
            if (to > 0 && to != from)
                dropRow(from, to);
        }
    }
    return GridBase::eventFilter(object, event);
}

void popupMenu(QMenu *menu, const QPoint &globalPos)
{
    if (menu)
        menu->popup(globalPos.isNull() ? QCursor::pos() : globalPos);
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

bool SpreadGrid::atLastCell() const
{
    const int row = activeRow();
    const int col = activeCol();
    if (row < 1 || col < 1)
        return false;
    for (int r = row + 1; r <= maxRows(); ++r)
        if (!rowHidden(r))
            return false;
    for (int c = col + 1; c <= maxCols(); ++c)
        if (!colHidden(c))
            return false;
    return true;
}

bool SpreadGrid::tabAtEnd()
{
    if (!atLastCell())
        return false;
    const int row = activeRow();
    const int col = activeCol();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // A grid or window that takes Enter there (a new row) has moved; otherwise Enter goes
    // nowhere from the last cell, and Tab leaves the grid.
    if (sendKeyDown(&enter)) {
        enterMove();
        if (activeRow() == row && activeCol() == col)
            focusNextChild();
    }
    return true;
}

void SpreadGrid::handleKey(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
        if (event->modifiers() == Qt::NoModifier && tabAtEnd()) {
            event->accept();
            return;
        }
        GridBase::handleKey(event);
        return;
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
        // A character typed on a locked cell is taken by nothing: the view would otherwise
        // search the rows by their first letters and move the active cell to another row.
        if (!event->text().isEmpty() && event->text().at(0).isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            cellLocked(activeRow(), activeCol())) {
            event->accept();
            return;
        }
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
    case Qt::Key_Tab:
        if (event->modifiers() != Qt::NoModifier || !atLastCell())
            return true;
        v->commitAndClose(editor, true);
        tabAtEnd();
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
        if (m_operationMode == OperationMode::MultiSelect)
            setRowSelected(row, !isRowSelected(row)); // a row header toggles its line
        else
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

void silenceGrids(QWidget *window)
{
    for (GridBase *grid : window->findChildren<GridBase *>())
        grid->blockSignals(true);
}

} // namespace forms
