#include "forms/boundgrid.h"

#include "db/database.h"
#include "db/dberror.h"
#include "forms/gridbase_p.h"
#include "forms/keys.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid_p.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPainter>
#include <QTableView>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace forms {

// The column heading of a grid in one or two rows.
class SpanHeader : public HeadingView
{
public:
    explicit SpanHeader(QWidget *parent)
        : HeadingView(parent)
    {
        setHighlightSections(false);
    }

    QList<BoundGrid::Span> spans;

    // The span (over more than one column) of a 1-based column, nullptr when none.
    const BoundGrid::Span *spanOf(int col) const
    {
        for (const BoundGrid::Span &s : spans)
            if (s.lastCol > s.firstCol && col >= s.firstCol && col <= s.lastCol)
                return &s;
        return nullptr;
    }

    QSize sizeHint() const override
    {
        QSize size = QHeaderView::sizeHint();
        if (!spans.isEmpty())
            size.setHeight(size.height() * 2);
        return size;
    }

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize size = HeadingView::sectionSizeFromContents(logicalIndex);
        if (!spans.isEmpty())
            size.setHeight(size.height() * 2);
        return size;
    }

    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        const BoundGrid::Span *span = spanOf(logicalIndex + 1);
        if (!span) {
            QHeaderView::paintSection(painter, rect, logicalIndex); // spans both rows
            return;
        }
        const int half = rect.height() / 2;
        // The upper row: the span's whole width, drawn clipped to this section.
        const int left = sectionViewportPosition(span->firstCol - 1);
        const int right = sectionViewportPosition(span->lastCol - 1) + sectionSize(span->lastCol - 1);
        QStyleOptionHeader top;
        initStyleOption(&top);
        top.rect = QRect(left, rect.top(), right - left, half);
        top.text = span->text;
        top.textAlignment = Qt::AlignCenter;
        top.section = logicalIndex;
        painter->save();
        painter->setClipRect(rect);
        style()->drawControl(QStyle::CE_Header, &top, painter, this);
        painter->restore();
        // The lower row: the column's own heading.
        QStyleOptionHeader bottom;
        initStyleOption(&bottom);
        bottom.rect = QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half);
        bottom.text = model() ? model()->headerData(logicalIndex, Qt::Horizontal).toString() : QString();
        bottom.textAlignment = Qt::AlignCenter;
        bottom.section = logicalIndex;
        painter->save();
        painter->setClipRect(rect);
        style()->drawControl(QStyle::CE_Header, &bottom, painter, this);
        painter->restore();
    }
};

namespace {
bool isEnter(int keyCode)
{
    return keyCode == KeyReturn;
}

// Whether a cell's value is Null in its field: a Null cell or the empty text.
bool nullInField(const QVariant &value)
{
    return value.isNull() ||
           (value.typeId() == QMetaType::QString && static_cast<const QString *>(value.constData())->isEmpty());
}

// A cell's value as the field stores it: the empty text is Null, dates carry no time.
QVariant toField(const QVariant &value)
{
    return nullInField(value) ? QVariant() : value;
}

// A field's value as the cell holds it.
QVariant toCell(const QVariant &value, CellType type)
{
    if (value.isNull())
        return QVariant();
    if (type == CellType::Date && value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return value;
}
} // namespace

BoundGrid::BoundGrid(QWidget *parent)
    : SpreadGrid(parent)
    , m_header(new SpanHeader(this))
{
    view()->setHorizontalHeader(m_header);
    connect(this, &SpreadGrid::change, this, [this](int row, int col) {
        if (m_loading || !state(row))
            return;
        state(row)->changed.insert(col);
    });
    connect(this, &GridBase::keyDown, this, &BoundGrid::onKeyDown);
    // Each row's identity and marks follow it through insertions, removals and moves.
    QAbstractItemModel *model = view()->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &, int first, int last) {
        const size_t count = size_t(last - first + 1);
        reserveRows(m_rows, count);
        m_rows.insert(m_rows.begin() + first, count, RowState{});
    });
    connect(model, &QAbstractItemModel::rowsRemoved, this, [this](const QModelIndex &, int first, int last) {
        m_rows.erase(m_rows.begin() + first, m_rows.begin() + last + 1);
    });
    connect(model, &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex &, int start, int, const QModelIndex &, int destination) {
                const int to = destination > start ? destination - 1 : destination;
                RowState moved = std::move(m_rows[size_t(start)]);
                m_rows.erase(m_rows.begin() + start);
                m_rows.insert(m_rows.begin() + to, std::move(moved));
            });
}

BoundGrid::~BoundGrid()
{
    disconnect(view()->model(), nullptr, this, nullptr);
    if (m_source)
        m_source->dropFirstScreen(this);
}

BoundGrid::RowState *BoundGrid::state(int row)
{
    if (row > int(m_rows.size()))
        completeRows(); // a row beyond those known
    return row >= 1 && row <= int(m_rows.size()) ? &m_rows[size_t(row - 1)] : nullptr;
}

const BoundGrid::RowState *BoundGrid::state(int row) const
{
    return const_cast<BoundGrid *>(this)->state(row);
}

int BoundGrid::maxRows() const
{
    if (m_countPending)
        const_cast<BoundGrid *>(this)->completeRows();
    return SpreadGrid::maxRows();
}

void BoundGrid::setDataSource(RecordControl *source)
{
    if (m_source) {
        disconnect(m_source, nullptr, this, nullptr);
        m_source->dropFirstScreen(this);
    }
    m_source = source;
    m_fieldsOf = nullptr;
    // Places shown while the record set was being written are read at the next painting.
    if (source) {
        // The record set's first reading: the first block and the row telling whether more
        // follow (a block the form chose: the record set's own first reading).
        source->setFirstScreen(this, [this] { return m_blockChosen ? 0 : firstBlock() + 1; });
        connect(source, &RecordControl::reposition, this, [this] { view()->viewport()->update(); });
        connect(source, &RecordControl::refreshed, this, [this] {
            m_fieldsOf = nullptr;
            m_readStamp.reset(); // the rows shown are another record set's
            dropKept();
        });
        // The rows are counted as the record set stands before it is written; a place kept
        // with its values is read from its record once the record set is written.
        connect(source, &RecordControl::writing, this, [this] {
            completeRows();
            dropKept();
        });
    }
}

RecordControl *BoundGrid::dataSource() const
{
    return m_source;
}

void BoundGrid::setColumns(const QList<Column> &columns)
{
    m_columns = columns;
    setMaxCols(int(columns.size()));
    const QScreen *gridScreen = screen();
    for (int c = 1; c <= int(columns.size()); ++c) {
        const Column &column = columns.at(c - 1);
        setColumnCellType(c, column.type);
        setColumnDataField(c, column.field);
        setHeaderText(c, column.caption);
        if (column.maxLength > 0)
            setColumnMaxLength(c, column.maxLength);
        if (column.type == CellType::Float || column.type == CellType::Number)
            setColumnNumber(c, column.decimals, -1e15, 1e15);
        if (column.widthTwips > 0)
            setColWidthTwips(c, column.widthTwips, gridScreen);
    }
    fitHeadings();
}

QString BoundGrid::fieldOf(int col) const
{
    return col >= 1 && col <= int(m_columns.size()) ? m_columns.at(col - 1).field : QString();
}

void BoundGrid::findFields(db::Recordset &rs)
{
    // Each column's field is looked up once per record set, not for every value.
    if (m_fieldsOf == &rs)
        return;
    m_fieldPositions.clear();
    for (const Column &column : m_columns) {
        const int at = column.field.isEmpty() ? -1 : rs.fieldIndex(column.field);
        if (!column.field.isEmpty() && at < 0)
            rs.value(column.field); // the record set's own error for an unknown field
        m_fieldPositions.append(at);
    }
    m_fieldsOf = &rs;
}

void BoundGrid::showRecord(int row, db::Recordset &rs)
{
    findFields(rs);
    m_loading = true;
    for (int c = 1; c <= int(m_columns.size()); ++c) {
        const int at = m_fieldPositions.at(c - 1);
        if (at < 0)
            continue;
        setCellValue(row, c, toCell(rs.value(at), m_columns.at(c - 1).type));
    }
    m_loading = false;
    if (RowState *s = state(row)) {
        s->loaded.clear();
        s->loaded.reserve(m_columns.size());
        for (int c = 1; c <= int(m_columns.size()); ++c)
            s->loaded.append(heldValue(row, c));
    }
    rowShown(row);
}

void BoundGrid::showKept(int row)
{
    auto *model = qobject_cast<SpreadModel *>(view()->model());
    const RowState &s = m_rows[size_t(row - 1)];
    if (model) {
        // The bound cells take the values kept, of their columns' types; the others stay empty.
        for (int c = 1; c <= int(m_columns.size()) && c <= int(s.loaded.size()); ++c) {
            if (m_columns.at(c - 1).field.isEmpty())
                continue;
            if (SpreadCell *cell = model->cell(row, c))
                cell->value = s.loaded.at(c - 1);
        }
        model->changedCells(row, 1, row, maxCols());
    }
    rowShown(row);
}

void BoundGrid::rowShown(int row)
{
    Q_EMIT rowLoaded(row);
    if (m_readOnly)
        lockRow(row);
}

void BoundGrid::lockRow(int row)
{
    const ChangesHeld held(*this);
    for (int c = 1; c <= maxCols(); ++c)
        setCellLocked(row, c, true);
}

void BoundGrid::dropKept()
{
    if (!m_anyKept)
        return;
    m_anyKept = false;
    for (RowState &s : m_rows) {
        if (s.kept) {
            s.kept = false;
            s.loaded.clear();
        }
    }
}

void BoundGrid::reload()
{
    if (!m_source)
        return;
    startReading();
    // What the rows are read against: the stamp before they are read, the table's own count
    // added once the record set knows its table (see keepWritten). A commit of another
    // connection while they are read makes the next stamp differ from it: nothing is kept then.
    const std::optional<db::WriteStamp> start =
        m_batch && m_source->database() ? db::writeStamp(*m_source->database()) : std::nullopt;
    m_source->refresh();
    db::Recordset *rs = m_source->recordset();
    if (start && rs)
        m_readStamp = rs->writeStampFrom(*start);
    setMaxRows(0);
    m_deleted.clear();
    if (rs && !(rs->bof() && rs->eof())) {
        // Every row of the source has its place; the first block is read now, the others when
        // they are shown or asked for. A source still reading its query beyond the first block
        // is counted from the event loop: meanwhile the block and the row after it have theirs.
        const bool later = !rs->allRead() && QCoreApplication::instance() && beyondFirstBlock(*rs);
        addPlaces(later ? firstBlock() + 1 : rs->countRecords());
        for (int r = 1; r <= knownRows(); ++r)
            m_rows[size_t(r - 1)].ordinal = r - 1;
        ensureRead(1);
        if (later) {
            m_countPending = true;
            QTimer::singleShot(0, this, [this, reload = m_reloads] {
                if (reload == m_reloads)
                    completeRows();
            });
        }
    }
    endReading();
}

void BoundGrid::showNoRows()
{
    startReading();
    if (m_source)
        m_source->close();
    setMaxRows(0);
    m_deleted.clear();
    endReading();
}

void BoundGrid::startReading()
{
    if (editMode())
        setEditMode(false);
    ++m_reloads;
    m_countPending = false; // the rows read again are counted again
    m_readStamp.reset();
}

void BoundGrid::endReading()
{
    if (knownRows() == 0 && !m_batch) {
        setMaxRows(1);
        applyLocks();
    }
    setChangeMade(false);
}

int BoundGrid::firstBlock() const
{
    return firstReading(m_blockSize, m_blockChosen);
}

bool BoundGrid::beyondFirstBlock(db::Recordset &rs) const
{
    const db::Bookmark first = rs.bookmark();
    bool beyond = false;
    try {
        rs.setAbsolutePosition(firstBlock());
        beyond = !rs.eof();
    } catch (const db::DbError &) {
        // No record there.
    }
    rs.setBookmark(first);
    return beyond;
}

void BoundGrid::completeRows()
{
    if (!m_countPending)
        return;
    m_countPending = false;
    db::Recordset *rs = m_source ? m_source->recordset() : nullptr;
    int count = 0;
    try {
        count = rs ? rs->countRecords() : 0;
    } catch (const db::DbError &) {
        return; // not counted: the rows known stay
    }
    // No row of the grid's own, no deletion and no move yet (each counts first): the rows known
    // are the source's first ones, and the others follow them.
    const int known = knownRows();
    if (count <= known)
        return;
    addPlaces(count - known);
    for (int r = known + 1; r <= knownRows(); ++r)
        m_rows[size_t(r - 1)].ordinal = r - 1;
}

void BoundGrid::editorOpened(int row, int col)
{
    completeRows(); // an edit: the row may be written, others added after it
    SpreadGrid::editorOpened(row, col);
}

int BoundGrid::rowOfPosition(int position) const
{
    const_cast<BoundGrid *>(this)->completeRows();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const RowState &s = m_rows[i];
        if (s.ordinal >= 0 && !s.removed && positionOf(s.ordinal) == position)
            return int(i) + 1;
    }
    return 0;
}

int BoundGrid::positionOf(int ordinal) const
{
    return ordinal - int(std::lower_bound(m_deleted.begin(), m_deleted.end(), ordinal) - m_deleted.begin());
}

bool BoundGrid::rowRead(int row) const
{
    return row >= 1 && row <= knownRows() && !isPlace(row);
}

QVariant BoundGrid::readValue(int row, int col) const
{
    const RowState *s = state(row);
    return s && !isPlace(row) && col >= 1 && col <= int(s->loaded.size()) ? s->loaded.at(col - 1) : QVariant();
}

void BoundGrid::ensureRead(int row)
{
    if (row > knownRows())
        completeRows();
    if (isPlace(row))
        readPlace(row);
}

void BoundGrid::readPlace(int row)
{
    if (m_reading || !isPlace(row))
        return;
    db::Recordset *rs = m_source ? m_source->recordset() : nullptr;
    if (!rs || rs->editMode() != db::EditMode::None)
        return; // read once the record set is no longer being written
    // The record set goes back to its record afterwards (the form's fields may show it), also
    // when a handler of rowLoaded fails.
    struct Reading {
        BoundGrid *grid;
        db::Recordset *rs;
        db::Bookmark saved;
        ~Reading()
        {
            try {
                if (!saved.isEmpty())
                    rs->setBookmark(saved);
            } catch (const db::DbError &) {
            }
            grid->m_reading = false;
            grid->releaseChanges();
        }
    } reading{this, rs, {}};
    m_reading = true;
    holdChanges(); // the block's cells, and what rowLoaded sets in them, told to the views at once
    try {
        if (!rs->bof() && !rs->eof())
            reading.saved = rs->bookmark();
    } catch (const db::DbError &) {
    }
    const int first = row - (row - 1) % m_blockSize;
    const int last = std::min(knownRows(), first + m_blockSize - 1);
    int previous = -1; // the ordinal of the record the record set is on
    try {
        for (int r = first; r <= last; ++r) {
            if (!isPlace(r))
                continue;
            const int ordinal = m_rows[size_t(r - 1)].ordinal;
            const bool kept = std::exchange(m_rows[size_t(r - 1)].kept, false);
            fillPlace(r);
            if (ordinal < 0)
                continue;
            // The next record when only deleted ones lie between.
            const auto deletedBetween = [this](int from, int to) {
                return int(std::lower_bound(m_deleted.begin(), m_deleted.end(), to) -
                           std::upper_bound(m_deleted.begin(), m_deleted.end(), from));
            };
            if (previous >= 0 && ordinal > previous &&
                deletedBetween(previous, ordinal) == ordinal - previous - 1)
                rs->moveNext();
            else
                rs->setAbsolutePosition(positionOf(ordinal));
            previous = -1;
            if (rs->eof())
                continue;
            m_rows[size_t(r - 1)].bookmark = rs->bookmark();
            if (kept)
                showKept(r);
            else
                showRecord(r, *rs);
            previous = ordinal;
        }
    } catch (const db::DbError &) {
        // A record the query no longer gives: its row stays empty.
    }
}

void BoundGrid::applyLocks()
{
    if (m_readOnly)
        lockRow(maxRows());
}

bool BoundGrid::rowHasData(int row) const
{
    for (int c = 1; c <= int(m_columns.size()); ++c)
        if (!m_columns.at(c - 1).field.isEmpty() && !toField(cellValue(row, c)).isNull())
            return true;
    return false;
}

bool BoundGrid::rowChanged(int row) const
{
    const RowState *s = state(row);
    return s && !s->changed.isEmpty();
}

bool BoundGrid::isNewRow(int row) const
{
    const_cast<BoundGrid *>(this)->ensureRead(row);
    const RowState *s = state(row);
    return s && s->bookmark.isEmpty();
}

db::Bookmark BoundGrid::rowBookmark(int row) const
{
    const_cast<BoundGrid *>(this)->ensureRead(row);
    const RowState *s = state(row);
    return s ? s->bookmark : db::Bookmark();
}

void BoundGrid::markCellChanged(int row, int col)
{
    ensureRead(row);
    if (RowState *s = state(row)) {
        s->changed.insert(col);
        setChangeMade(true);
    }
}

void BoundGrid::markRow(int row)
{
    if (RowState *s = state(row))
        s->marked = true;
}

void BoundGrid::unmarkRow(int row)
{
    if (RowState *s = state(row)) {
        s->marked = false;
        s->changed.clear();
    }
}

bool BoundGrid::rowMarked(int row) const
{
    const RowState *s = state(row);
    return s && (s->marked || !s->changed.isEmpty());
}

void BoundGrid::removeRows(int first, int last)
{
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 1);
    last = std::min(last, maxRows());
    if (m_readOnly || first > last)
        return;
    if (editMode())
        setEditMode(false);
    for (int r = first; r <= last; ++r) {
        m_rows[size_t(r - 1)].removed = true;
        setRowHidden(r, true);
    }
    setChangeMade(true);
}

bool BoundGrid::rowRemoved(int row) const
{
    const RowState *s = state(row);
    return s && s->removed;
}

void BoundGrid::insertNewRow(int row)
{
    if (row < 1 || row > maxRows() + 1)
        return;
    setMaxRows(maxRows() + 1);
    if (row <= maxRows() - 1)
        insertRow(row); // drops the empty row just added at the end
    applyLocks();
    if (m_readOnly)
        lockRow(row);
}

void BoundGrid::moveRow(int from, int to)
{
    if (from < 1 || to < 1 || from > maxRows() || to > maxRows() || from == to)
        return;
    SpreadGrid::moveRow(from, to);
    if (m_batch)
        markRow(to);
    setChangeMade(true);
}

bool BoundGrid::writeBack()
{
    if (editMode())
        setEditMode(false);
    if (!m_source || !m_source->recordset() || !m_source->database())
        return true;
    db::Recordset &rs = *m_source->recordset();
    if (m_readOnly) {
        reload(); // nothing is written: the grid shows the table again
        return true;
    }
    // The rows to write are read first: their identities and their values as read.
    for (int r = 1; r <= maxRows(); ++r) {
        const RowState &s = m_rows[size_t(r - 1)];
        if (s.removed || s.marked || !s.changed.isEmpty())
            ensureRead(r);
    }
    // Each bound column's field in the record set, found once for the batch (-1: unknown, for
    // the record set's own error when it is written).
    QList<int> fieldAt(m_columns.size(), -1);
    for (int c = 1; c <= int(m_columns.size()); ++c)
        if (!m_columns.at(c - 1).field.isEmpty())
            fieldAt[c - 1] = rs.fieldIndex(m_columns.at(c - 1).field);
    // The columns (bit col - 1) whose field no other column shows: only their cells can be taken
    // as their records hold them, a field shown twice holding the value written last.
    quint64 alone = 0;
    for (int c = 1; c <= std::min(int(m_columns.size()), 64); ++c)
        if (fieldAt.at(c - 1) >= 0 && fieldAt.count(fieldAt.at(c - 1)) == 1)
            alone |= quint64(1) << (c - 1);
    // The rows can be kept as they are written only when every one is read and nothing has
    // changed their table since (see keepWritten).
    std::optional<db::WriteStamp> before;
    if (m_readStamp) {
        bool allRead = true;
        for (int r = 1; r <= maxRows() && allRead; ++r)
            allRead = !isPlace(r);
        if (allRead)
            before = rs.writeStamp();
        if (before && !before->onlyWritesSince(*m_readStamp, 0))
            before.reset();
    }
    qint64 writes = 0;
    std::vector<Added> added;
    int row = 0;
    bool adding = false;
    try {
        // Any failure rolls the whole batch back: no statement needs a savepoint of its own.
        db::Transaction t(*m_source->database(), db::Transaction::Mode::Whole);
        for (row = 1; row <= maxRows(); ++row) {
            const RowState &s = m_rows[size_t(row - 1)];
            adding = s.bookmark.isEmpty();
            if (s.removed) {
                if (!adding) {
                    rs.setBookmark(s.bookmark);
                    rs.remove();
                    ++writes;
                }
                continue;
            }
            if (!(s.marked || !s.changed.isEmpty()) || (adding && !rowHasData(row)))
                continue;
            if (adding) {
                rs.addNew();
            } else {
                rs.setBookmark(s.bookmark);
                rs.edit();
            }
            bool written = adding;
            quint64 given = 0; // the columns given to the record added
            for (int c = 1; c <= int(m_columns.size()); ++c) {
                const QString &field = m_columns.at(c - 1).field;
                if (field.isEmpty())
                    continue;
                // The cell's value where it stands (the row is read), copied once into its field.
                const QVariant &cell = heldValue(row, c);
                if (!adding && c <= s.loaded.size() && cell.isNull() == s.loaded.at(c - 1).isNull() &&
                    cell == s.loaded.at(c - 1))
                    continue; // as read
                // What toField gives, without a copy of the cell.
                const bool none = nullInField(cell);
                if (adding && none)
                    continue; // the field's default
                static const QVariant null;
                const QVariant &value = none ? null : cell;
                if (fieldAt.at(c - 1) >= 0)
                    rs.setValue(fieldAt.at(c - 1), value);
                else
                    rs.setValue(field, value);
                written = true;
                if (adding && c <= 64)
                    given |= alone & (quint64(1) << (c - 1));
            }
            if (written) {
                rs.update();
                ++writes;
                if (adding) {
                    // A value given as the cell holds it (toField keeps a value it does not
                    // make Null) and stored so reads back as that cell: it is not compared.
                    quint64 asSet = 0;
                    for (int c = 1; c <= std::min(int(m_columns.size()), 64); ++c)
                        if ((given >> (c - 1) & 1) && rs.storedAsSet(fieldAt.at(c - 1)))
                            asSet |= quint64(1) << (c - 1);
                    added.push_back({row, rs.lastModified(), asSet});
                }
            } else {
                rs.cancelUpdate();
            }
        }
        t.commit();
    } catch (const db::DbError &e) {
        try {
            if (rs.editMode() != db::EditMode::None)
                rs.cancelUpdate();
        } catch (const db::DbError &) {
        }
        // A failure before the first row (the transaction's start) names no row of the grid.
        const bool removed = row >= 1 && row <= maxRows() && m_rows[size_t(row - 1)].removed;
        const Refusal refusal = removed ? Refusal::Deletion : adding ? Refusal::Addition : Refusal::Change;
        Q_EMIT writeRefused(row, refusal, e.description());
        return false;
    }
    if (!before || !keepWritten(rs, *before, writes, added))
        reload();
    return true;
}

bool BoundGrid::keepWritten(db::Recordset &rs, const db::WriteStamp &before, qint64 writes,
                            const std::vector<Added> &added)
{
    // The rows the grid keeps: those of the table, the removed ones and the new ones not
    // written left out.
    std::vector<int> kept;
    std::vector<quint64> asSet; // of each row kept, the cells its record holds as given
    QList<db::Bookmark> bookmarks;
    auto a = added.begin();
    for (int r = 1; r <= maxRows(); ++r) {
        const RowState &s = m_rows[size_t(r - 1)];
        while (a != added.end() && a->row < r)
            ++a;
        const bool add = a != added.end() && a->row == r;
        const db::Bookmark &b = add ? a->bookmark : s.bookmark;
        if (s.removed || b.isEmpty())
            continue;
        kept.push_back(r);
        asSet.push_back(add ? a->asSet : 0);
        bookmarks.append(b);
    }
    if (!rs.queryGives(bookmarks))
        return false;
    const std::optional<db::WriteStamp> after = rs.writeStamp();
    if (!after || !after->onlyWritesSince(before, writes))
        return false;

    findFields(rs);
    struct Hold {
        BoundGrid *grid;
        ~Hold()
        {
            grid->m_loading = false;
            grid->releaseChanges();
        }
    } hold{this};
    holdChanges(); // the rows' cells, and what rowLoaded sets in them, told to the views at once
    // Each bound cell shows its record's value: a row written what the engine completed (a
    // counter, a default), a row not written what was read (a cell the code changed without
    // marking the row is not kept). The others hold those values already, and a cell whose
    // record holds it as it was given is not compared. Every row is read here, so each cell is
    // compared where it stands.
    for (size_t i = 0; i < kept.size(); ++i) {
        const int r = kept[i];
        RowState &s = m_rows[size_t(r - 1)];
        s.bookmark = bookmarks.at(qsizetype(i));
        s.changed.clear();
        s.marked = false;
        rs.setBookmark(s.bookmark);
        m_loading = true;
        for (int c = 1; c <= int(m_columns.size()); ++c) {
            const int at = m_fieldPositions.at(c - 1);
            if (at < 0 || (c <= 64 && (asSet[i] >> (c - 1) & 1)))
                continue;
            const QVariant value = toCell(rs.value(at), m_columns.at(c - 1).type);
            const QVariant &cell = heldValue(r, c);
            if (cell.isNull() != value.isNull() || cell.typeId() != value.typeId() || cell != value)
                setCellValue(r, c, value);
        }
        m_loading = false;
    }
    // The rows left out removed from the grid.
    m_deleted.clear();
    m_countPending = false;
    for (int r = maxRows(); r >= 1; --r) {
        const RowState &s = m_rows[size_t(r - 1)];
        if (s.removed || s.bookmark.isEmpty()) {
            deleteRow(r);
            setMaxRows(maxRows() - 1);
        }
    }
    // Every row as a reload reads it: its place in the record set kept, its cells made anew
    // from the values shown; the first block's rows, the record set on each one's record, told
    // to the form; the other rows places again, filled from those values when asked for (see
    // showKept) while the record set is not written.
    auto *model = qobject_cast<SpreadModel *>(view()->model());
    for (int r = 1; r <= maxRows(); ++r) {
        if (rowHidden(r))
            setRowHidden(r, false);
        RowState &s = m_rows[size_t(r - 1)];
        rs.setBookmark(s.bookmark);
        s.ordinal = rs.absolutePosition();
        if (r > m_blockSize && model) {
            s.loaded = model->takePlace(r);
            s.kept = true;
            m_anyKept = true;
            continue;
        }
        renewRow(r);
        s.loaded.clear();
        s.loaded.reserve(m_columns.size());
        for (int c = 1; c <= int(m_columns.size()); ++c)
            s.loaded.append(cellValue(r, c));
        Q_EMIT rowLoaded(r);
        if (m_readOnly)
            lockRow(r);
    }
    // The record set on its first record, the cursor and the view's scrolling as a reload
    // leaves them.
    try {
        rs.moveFirst();
    } catch (const db::DbError &) {
        // No record to be on.
    }
    if (view()->selectionModel())
        view()->selectionModel()->clear();
    view()->scrollToTop();
    ++m_reloads;
    m_countPending = false;
    m_readStamp = after;
    setChangeMade(false);
    return true;
}

bool BoundGrid::commitRow()
{
    if (m_batch)
        return true;
    if (editMode())
        setEditMode(false);
    return writeRow(activeRow());
}

bool BoundGrid::writeRow(int row)
{
    completeRows();
    if (row < 1 || row > int(m_rows.size()) || !m_source || !m_source->recordset())
        return true;
    ensureRead(row);
    RowState &state = m_rows[size_t(row - 1)];
    if (state.changed.isEmpty())
        return true;
    db::Recordset &rs = *m_source->recordset();
    const bool adding = state.bookmark.isEmpty();
    if (m_readOnly) {
        // Nothing is written: the row shows the table's values again.
        state.changed.clear();
        if (!adding) {
            rs.setBookmark(state.bookmark);
            showRecord(row, rs);
        }
        return true;
    }
    if (adding && !rowHasData(row)) {
        state.changed.clear(); // an empty new row is not a record
        return true;
    }
    try {
        if (adding) {
            rs.addNew();
        } else {
            rs.setBookmark(state.bookmark);
            rs.edit();
        }
        for (int c = 1; c <= int(m_columns.size()); ++c) {
            const QString &field = m_columns.at(c - 1).field;
            if (field.isEmpty() || !(adding || state.changed.contains(c)))
                continue;
            // A column of a joined table is shown, never written.
            if (!rs.fieldUpdatable(rs.fieldIndex(field)))
                continue;
            const QVariant value = toField(cellValue(row, c));
            if (adding && value.isNull())
                continue; // the field's default
            rs.setValue(field, value);
        }
        rs.update();
        state.bookmark = rs.lastModified();
        state.changed.clear();
        rs.setBookmark(state.bookmark);
        showRecord(row, rs);
    } catch (const db::DbError &e) {
        try {
            if (rs.editMode() != db::EditMode::None)
                rs.cancelUpdate();
        } catch (const db::DbError &) {
        }
        Q_EMIT writeRefused(row, adding ? Refusal::Addition : Refusal::Change, e.description());
        return false;
    }
    Q_EMIT rowWritten(row);
    return true;
}

bool BoundGrid::addRow()
{
    if (m_readOnly || !commitRow())
        return false;
    setMaxRows(maxRows() + 1);
    applyLocks();
    setActiveCell(maxRows(), 1);
    return true;
}

bool BoundGrid::deleteRows(int first, int last)
{
    if (first > last)
        std::swap(first, last);
    first = std::max(first, 1);
    last = std::min(last, maxRows());
    if (m_readOnly || m_batch || first > last || !m_source)
        return false;
    if (editMode())
        setEditMode(false);
    const int active = activeRow();
    if (active >= 1 && (active < first || active > last) && !writeRow(active))
        return false;
    db::Recordset *rs = m_source->recordset();
    for (int r = first; r <= last; ++r)
        ensureRead(r);
    if (rs && m_source->database()) {
        try {
            db::Transaction t(*m_source->database());
            for (int r = first; r <= last; ++r) {
                const db::Bookmark &bookmark = m_rows[size_t(r - 1)].bookmark;
                if (bookmark.isEmpty())
                    continue;
                rs->setBookmark(bookmark);
                rs->remove();
            }
            t.commit();
        } catch (const db::DbError &e) {
            // Rolled back: every row is still in the table; show them as they are.
            const QString description = e.description();
            try {
                reload();
            } catch (const db::DbError &) {
            }
            Q_EMIT writeRefused(first, Refusal::Deletion, description);
            return false;
        }
    }
    // The records after them move up in the record set.
    for (int r = first; r <= last; ++r) {
        const RowState &s = m_rows[size_t(r - 1)];
        if (!s.bookmark.isEmpty() && s.ordinal >= 0)
            m_deleted.insert(std::upper_bound(m_deleted.begin(), m_deleted.end(), s.ordinal), s.ordinal);
    }
    for (int r = last; r >= first; --r) {
        deleteRow(r); // keeps the count: an empty row comes in at the end
        setMaxRows(maxRows() - 1);
    }
    if (maxRows() == 0) {
        setMaxRows(1);
        applyLocks();
    }
    return true;
}

void BoundGrid::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    if (!readOnly)
        return;
    if (editMode())
        setEditMode(false);
    const ChangesHeld held(*this);
    for (int r = 1; r <= knownRows(); ++r)
        if (!isPlace(r)) // a place, or a row still to count, is locked when it is read
            lockRow(r);
}

void BoundGrid::setHeadingSpans(const QList<Span> &spans)
{
    m_header->spans = spans;
    m_header->updateGeometry();
    m_header->viewport()->update();
    view()->updateGeometry();
}

QList<BoundGrid::Span> BoundGrid::headingSpans() const
{
    return m_header->spans;
}

QString BoundGrid::upperHeading(int col) const
{
    if (const Span *span = m_header->spanOf(col))
        return span->text;
    return headerText(col);
}

int BoundGrid::lastDataCol() const
{
    int col = maxCols();
    while (col > 1 && colHidden(col))
        --col;
    return col;
}

void BoundGrid::onKeyDown(int *keyCode, Qt::KeyboardModifiers)
{
    if (!m_addRowOnEnter || !isEnter(*keyCode) || activeRow() != maxRows() || activeCol() < lastDataCol())
        return;
    *keyCode = 0;
    addRow();
}

void BoundGrid::cellPressed(int row, int col, Qt::KeyboardModifiers modifiers)
{
    // Shift and a row heading extend the selected rows.
    if (col == 0 && (modifiers & Qt::ShiftModifier) && isBlockSelected()) {
        const QRect b = block();
        const int from = row < b.top() ? b.bottom() : b.top();
        selectBlock(from, 0, row, maxCols());
        return;
    }
    SpreadGrid::cellPressed(row, col, modifiers);
}

bool BoundGrid::allowMove(int row, int col, int newRow, int newCol)
{
    // What is being typed belongs to the cell being left.
    if (editMode())
        setEditMode(false);
    if (!SpreadGrid::allowMove(row, col, newRow, newCol))
        return false;
    if (!m_batch && newRow != row && !writeRow(row))
        return false;
    return true;
}

} // namespace forms
