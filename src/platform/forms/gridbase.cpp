#include "forms/gridbase.h"

#include "desktop/twips.h"
#include "forms/gridbase_p.h"
#include "forms/keys.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <map>

namespace forms {

namespace {
QString columnLetters(int col)
{
    QString letters;
    for (int n = col; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (n - 1) % 26)));
    return letters;
}
// Notes whether a mouse button is down on a heading.
class HeadingWatch : public QObject
{
public:
    HeadingWatch(QObject *parent, bool *pressed)
        : QObject(parent)
        , m_pressed(pressed)
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            *m_pressed = true;
        else if (event->type() == QEvent::MouseButtonRelease)
            *m_pressed = false;
        return false;
    }

private:
    bool *m_pressed;
};
} // namespace

// --- GridModel

QString GridModel::columnHeader(int col) const
{
    // The letters made only for a column without a heading of its own.
    const auto it = m_columnHeaders.constFind(col);
    return it != m_columnHeaders.cend() ? *it : columnLetters(col);
}

void GridModel::setColumnHeader(int col, const QString &text)
{
    m_columnHeaders.insert(col, text);
    Q_EMIT headerDataChanged(Qt::Horizontal, col - 1, col - 1);
}

QString GridModel::rowHeader(int row) const
{
    // The number made only for a row without a heading of its own.
    const auto it = m_rowHeaders.constFind(row);
    return it != m_rowHeaders.cend() ? *it : QString::number(row);
}

void GridModel::setRowHeader(int row, const QString &text)
{
    m_rowHeaders.insert(row, text);
    Q_EMIT headerDataChanged(Qt::Vertical, row - 1, row - 1);
}

void GridModel::setHeaderItalic(int col, bool italic)
{
    if (italic)
        m_italic.insert(col);
    else
        m_italic.remove(col);
    Q_EMIT headerDataChanged(Qt::Horizontal, col - 1, col - 1);
}

bool GridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return false;
    setColumnHeader(section + 1, value.toString());
    return true;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (role == Qt::DisplayRole)
            return columnHeader(section + 1);
        if (role == Qt::FontRole && m_italic.contains(section + 1)) {
            QFont font;
            font.setItalic(true);
            return font;
        }
        return QVariant();
    }
    if (role == Qt::DisplayRole)
        return rowHeader(section + 1);
    return QVariant();
}

// --- HeadingView

HeadingView::HeadingView(QWidget *parent, Qt::Orientation orientation)
    : QHeaderView(orientation, parent)
{
    // As the table view's own headings.
    setSectionsClickable(true);
    setHighlightSections(true);
}

QList<QVariant> HeadingView::headings() const
{
    QList<QVariant> list;
    const QAbstractItemModel *m = model();
    const int n = m ? m->columnCount() : 0;
    list.reserve(n * 2);
    for (int c = 0; c < n; ++c) {
        list.append(m->headerData(c, Qt::Horizontal, Qt::DisplayRole));
        list.append(m->headerData(c, Qt::Horizontal, Qt::FontRole));
    }
    return list;
}

void HeadingView::setModel(QAbstractItemModel *model)
{
    if (QAbstractItemModel *former = this->model())
        disconnect(former, &QAbstractItemModel::headerDataChanged, this, nullptr);
    m_resetModel = nullptr;
    QHeaderView::setModel(model);
    // A heading changed since the last reset: the next one lays the sections out again (the
    // size kept by Qt may be that of the changed text).
    if (model)
        connect(model, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
            if (o == orientation())
                m_resetModel = nullptr;
        });
}

void HeadingView::reset()
{
    const QAbstractItemModel *m = model();
    if (orientation() == Qt::Horizontal && m && m == m_resetModel && count() == m->columnCount()) {
        QList<QVariant> now = headings();
        if (now == m_resetHeadings) {
            QAbstractItemView::reset(); // the view's own state (editors, root), not the sections
            return;
        }
    }
    QHeaderView::reset();
    m_resetModel = m;
    m_resetHeadings = orientation() == Qt::Horizontal ? headings() : QList<QVariant>();
}

void HeadingView::changeEvent(QEvent *event)
{
    // Another style: its name is read again at the next measure.
    if (event->type() == QEvent::StyleChange)
        m_keptStyleObject = nullptr;
    QHeaderView::changeEvent(event);
}

QSize HeadingView::sectionSizeFromContents(int logicalIndex) const
{
    const QAbstractItemModel *headings = model();
    if (!headings || style() != QApplication::style() || !qApp->styleSheet().isEmpty() ||
        headings->headerData(logicalIndex, orientation(), Qt::SizeHintRole).isValid() ||
        headings->headerData(logicalIndex, orientation(), Qt::DecorationRole).isValid())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    const QVariant asked = headings->headerData(logicalIndex, orientation(), Qt::FontRole);
    const QFont font = asked.canConvert<QFont>() ? asked.value<QFont>() : this->font();
    // The key's part beside the text is made again only for another font, style or indicator
    // (the application's style, whose name is read again only when it is another object).
    const QStyle *const current = style();
    if (current != m_keptStyleObject) {
        m_keptStyleObject = current;
        m_styleName = current->name();
    }
    const QString &styleName = m_styleName;
    const bool sortShown = isSortIndicatorShown();
    if (m_keptSuffix.isEmpty() || font != m_keptFont || styleName != m_keptStyle || sortShown != m_keptSort) {
        const QChar separator(0);
        m_keptFont = font;
        m_keptStyle = styleName;
        m_keptSort = sortShown;
        // A font's key is costly to make (its description written out) and each grid's two
        // views ask it for the same font: the last one is kept.
        static QFont lastFont;
        static QString lastKey;
        if (lastKey.isEmpty() || font != lastFont) {
            lastFont = font;
            lastKey = font.key();
        }
        m_keptSuffix = QString(separator) + lastKey + separator + styleName + separator +
                       (sortShown ? u'1' : u'0') + (orientation() == Qt::Vertical ? u'v' : u'h');
        // The sizes of every grid, by that key and then by text: a new view (each window opened)
        // finds the sizes measured before without a key made for each of its sections. A map, so
        // that the sizes of one key stay where they are when another key comes; past a few dozen
        // keys (fonts zoomed without end) a view keeps its own.
        static std::map<QString, QHash<QString, QSize>> sizes;
        const auto shared = sizes.find(m_keptSuffix);
        if (shared != sizes.end()) {
            m_sizes = &shared->second;
        } else if (sizes.size() < 64) {
            m_sizes = &sizes[m_keptSuffix];
        } else {
            m_ownSizes.clear();
            m_sizes = &m_ownSizes;
        }
    }
    const QString text = headings->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    auto kept = m_sizes->constFind(text);
    if (kept == m_sizes->cend()) {
        if (m_sizes->size() >= 4096)
            m_sizes->clear();
        kept = m_sizes->insert(text, QHeaderView::sectionSizeFromContents(logicalIndex));
    }
    return *kept;
}

// --- GridView

GridView::GridView(GridBase *grid)
    : QTableView(grid)
    , m_grid(grid)
{
    setHorizontalHeader(new HeadingView(this));
    setVerticalHeader(new HeadingView(this, Qt::Vertical));
}

QWidget *GridView::currentEditor() const
{
    return m_editing.isValid() ? indexWidget(m_editing) : nullptr;
}

void GridView::updateGeometries()
{
    if (m_geometryHolds > 0) {
        m_geometryWanted = true;
        return;
    }
    QTableView::updateGeometries();
}

void GridView::releaseGeometries()
{
    if (--m_geometryHolds > 0 || !m_geometryWanted)
        return;
    m_geometryWanted = false;
    // The layout the model's reset posted, with the geometry it brings: nothing is left for the
    // next scroll or the event loop to lay out again.
    doItemsLayout();
}

void GridView::commitAndClose(QWidget *editor, bool submit)
{
    if (!editor)
        return;
    if (submit)
        commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    if (!m_grid) {
        QTableView::keyPressEvent(event);
        return;
    }
    if (!m_grid->sendKeyDown(event)) {
        event->accept();
        return;
    }
    m_grid->handleKey(event);
}

void GridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressed = event->button() == Qt::LeftButton ? QPersistentModelIndex(index) : QPersistentModelIndex();
    if (m_grid && index.isValid() && event->button() == Qt::LeftButton)
        m_grid->cellPressed(index.row() + 1, index.column() + 1, event->modifiers());
    QTableView::mousePressEvent(event);
}

void GridView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_grid && (event->buttons() & Qt::LeftButton) && m_pressed.isValid()) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && index != QModelIndex(m_pressed))
            m_grid->cellDragged(index.row() + 1, index.column() + 1);
    }
    QTableView::mouseMoveEvent(event);
}

void GridView::contextMenuEvent(QContextMenuEvent *event)
{
    const QModelIndex index = indexAt(event->pos());
    if (m_grid && index.isValid())
        Q_EMIT m_grid->cellRightClicked(index.row() + 1, index.column() + 1, event->globalPos());
    event->accept();
}

void GridView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_grid && current.isValid())
        m_grid->currentMoved(current.row() + 1, current.column() + 1);
}

bool GridView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool result = QTableView::edit(index, trigger, event);
    if (m_grid && result && index.isValid() && QModelIndex(m_editing) != index && indexWidget(index)) {
        m_editing = index;
        m_grid->editorOpened(index.row() + 1, index.column() + 1);
    }
    return result;
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    const QPersistentModelIndex was = m_editing;
    m_editing = QPersistentModelIndex();
    QTableView::closeEditor(editor, hint);
    if (m_grid && was.isValid())
        m_grid->editorClosed(was.row() + 1, was.column() + 1);
}

// --- GridSelectionModel

GridSelectionModel::GridSelectionModel(QAbstractItemModel *model, GridBase *grid)
    : QItemSelectionModel(model, grid)
    , m_grid(grid)
{
}

void GridSelectionModel::setCurrentIndex(const QModelIndex &index,
                                         QItemSelectionModel::SelectionFlags command)
{
    const QModelIndex old = currentIndex();
    if (m_grid && !m_grid->m_codeMove && old.isValid() && index.isValid() && old != index) {
        const QPersistentModelIndex target(index);
        if (!m_grid->allowMove(old.row() + 1, old.column() + 1, index.row() + 1, index.column() + 1))
            return;
        if (!target.isValid())
            return; // the handler took the target row away
        QItemSelectionModel::setCurrentIndex(target, command);
        return;
    }
    QItemSelectionModel::setCurrentIndex(index, command);
}

// --- GridBase

GridBase::GridBase(QWidget *parent)
    : QWidget(parent)
    , m_view(new GridView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFocusProxy(m_view);
    setFocusPolicy(Qt::StrongFocus);

    connect(m_view, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { Q_EMIT cellClicked(index.row() + 1, index.column() + 1); });
    connect(m_view, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        Q_EMIT cellDoubleClicked(index.row() + 1, index.column() + 1);
    });

    QHeaderView *rows = m_view->verticalHeader();
    QHeaderView *cols = m_view->horizontalHeader();
    // A column resized while the mouse is down on the heading is sized by the user.
    cols->viewport()->installEventFilter(new HeadingWatch(cols->viewport(), &m_headingPressed));
    connect(cols, &QHeaderView::sectionResized, this, [this](int section, int, int) {
        if (m_headingPressed)
            m_userWidths.insert(section + 1);
    });
    connect(rows, &QHeaderView::sectionPressed, this,
            [this](int section) { cellPressed(section + 1, 0, QGuiApplication::keyboardModifiers()); });
    connect(rows, &QHeaderView::sectionClicked, this,
            [this](int section) { Q_EMIT cellClicked(section + 1, 0); });
    connect(cols, &QHeaderView::sectionClicked, this,
            [this](int section) { Q_EMIT cellClicked(0, section + 1); });
    connect(rows, &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { Q_EMIT cellDoubleClicked(section + 1, 0); });
    connect(cols, &QHeaderView::sectionDoubleClicked, this,
            [this](int section) { Q_EMIT cellDoubleClicked(0, section + 1); });
    for (QHeaderView *header : {rows, cols}) {
        header->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(header, &QWidget::customContextMenuRequested, this, [this, header](const QPoint &pos) {
            const int section = header->logicalIndexAt(pos) + 1;
            if (section <= 0)
                return;
            const QPoint global = header->mapToGlobal(pos);
            if (header->orientation() == Qt::Horizontal)
                Q_EMIT cellRightClicked(0, section, global);
            else
                Q_EMIT cellRightClicked(section, 0, global);
        });
    }
}

GridBase::~GridBase()
{
    // The view and its selection model outlive this part of the grid while the widget goes.
    m_view->detach();
    if (auto *selection = qobject_cast<GridSelectionModel *>(m_view->selectionModel()))
        selection->detach();
}

QTableView *GridBase::view() const
{
    return m_view;
}

int GridBase::rowsAtOnce() const
{
    // Rows beyond those shown: a wheel's step and the row cut at the bottom.
    constexpr int margin = 4;
    // A view not laid out yet (its window not shown) has no height of its own: the grid lies
    // inside its window, whose height bounds what it will show.
    const QTableView *v = view();
    const int height = v->isVisible() ? v->viewport()->height() : window()->height();
    const int rowHeight = std::max(1, v->verticalHeader()->defaultSectionSize());
    return std::max(1, (height + rowHeight - 1) / rowHeight + margin);
}

void GridBase::setModel(GridModel *model)
{
    m_model = model;
    m_view->setModel(model);
    QItemSelectionModel *old = m_view->selectionModel();
    m_view->setSelectionModel(new GridSelectionModel(model, this));
    delete old;
}

bool GridBase::hasCells() const
{
    // The view's rows: a grid whose rows are counted late has some whenever it has any.
    return m_model && m_model->rowCount() > 0 && maxCols() > 0;
}

int GridBase::activeRow() const
{
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        return current.row() + 1;
    return hasCells() ? 1 : -1;
}

int GridBase::activeCol() const
{
    const QModelIndex current = m_view->currentIndex();
    if (current.isValid())
        return current.column() + 1;
    return hasCells() ? 1 : -1;
}

void GridBase::setActiveCell(int row, int col)
{
    // A row among those the view has needs no count of the grid's rows.
    if (!m_model || row < 1 || (row > m_model->rowCount() && row > maxRows()) || maxCols() < 1)
        return;
    col = std::clamp(col, 1, maxCols());
    m_codeMove = true;
    m_view->setCurrentIndex(m_model->index(row - 1, col - 1));
    m_codeMove = false;
}

QString GridBase::headerText(int col) const
{
    return m_model ? m_model->columnHeader(col) : QString();
}

void GridBase::setHeaderText(int col, const QString &text)
{
    if (m_model)
        m_model->setColumnHeader(col, text);
    fitHeading(col);
}

bool GridBase::fontItalic(int row, int col) const
{
    return row == 0 && m_model && m_model->headerItalic(col);
}

void GridBase::setFontItalic(int row, int col, bool italic)
{
    if (row == 0 && m_model)
        m_model->setHeaderItalic(col, italic);
}

int GridBase::leftCol() const
{
    const int col = m_view->columnAt(0);
    return col < 0 ? 1 : col + 1;
}

int GridBase::topRow() const
{
    const int row = m_view->rowAt(0);
    return row < 0 ? 1 : row + 1;
}

bool GridBase::rowHidden(int row) const
{
    return m_view->isRowHidden(row - 1);
}

void GridBase::setRowHidden(int row, bool hidden)
{
    m_view->setRowHidden(row - 1, hidden);
}

bool GridBase::colHidden(int col) const
{
    return m_view->isColumnHidden(col - 1);
}

void GridBase::setColHidden(int col, bool hidden)
{
    m_view->setColumnHidden(col - 1, hidden);
}

void GridBase::setColWidthTwips(int col, double width)
{
    setColWidthTwips(col, width, screen());
}

void GridBase::setColWidthTwips(int col, double width, const QScreen *screen)
{
    if (m_userWidths.contains(col))
        return;
    m_view->setColumnWidth(col - 1, desktop::toPixelsX(width, screen));
    fitHeading(col);
}

void GridBase::fitHeading(int col)
{
    if (col < 1 || m_userWidths.contains(col) || m_view->isColumnHidden(col - 1))
        return;
    const int heading = m_view->horizontalHeader()->sectionSizeHint(col - 1);
    if (m_view->columnWidth(col - 1) < heading)
        m_view->setColumnWidth(col - 1, heading);
}

void GridBase::fitHeadings()
{
    const int cols = m_view->model() ? m_view->model()->columnCount() : 0;
    for (int col = 1; col <= cols; ++col)
        fitHeading(col);
}

double GridBase::colWidthTwips(int col) const
{
    return desktop::toTwipsX(m_view->columnWidth(col - 1), screen());
}

bool GridBase::sendKeyDown(QKeyEvent *event)
{
    int code = keyCode(event);
    if (code == 0)
        return true;
    Q_EMIT keyDown(&code, event->modifiers());
    return code != 0;
}

void GridBase::handleKey(QKeyEvent *event)
{
    m_view->baseKeyPress(event);
}

void GridBase::cellPressed(int, int, Qt::KeyboardModifiers)
{
}
void GridBase::cellDragged(int, int)
{
}
bool GridBase::allowMove(int, int, int, int)
{
    return true;
}
void GridBase::currentMoved(int, int)
{
}
void GridBase::editorOpened(int, int)
{
}
void GridBase::editorClosed(int, int)
{
}

} // namespace forms
