#pragma once

#include "db/recordset.h"
#include "forms/spreadgrid.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

namespace forms {

class RecordControl;
class SpanHeader;

// An editable grid over a record control: every row of the record source is shown, each data
// column bound to one field. The rows are read on demand: the first block at reload, the others
// (places counted in maxRows) when any of their cells is shown or asked for, or when they are
// written, marked or removed.
//
// When the record source has not read all its rows at reload, the grid shows its first block at
// once with a place for each row known (the block and the row after it); the engine counts the
// rows from the event loop afterwards and the others get their places then. Whatever needs every
// row counts them at once first: maxRows(), a row written, added, inserted, deleted, marked,
// removed or moved, a cell or row beyond those known, an editor opened, a write of the record set.
//
// A row is written into the table when the user leaves it for another row, or when the form
// asks (commitRow, before it changes tab or closes); only the cells changed since the row was
// read are written, all filled cells for a new row. An empty new row left untouched is not
// written. deleteRows removes a block of rows from the table in one transaction. Enter in the
// last column of the last row adds an empty row. A write the database refuses is reported by
// writeRefused, a refused addition or change apart from a refused deletion, with the engine's
// description; the row keeps what was typed and the cursor stays on it.
//
// A read-only grid locks every cell and writes nothing.
//
// In batch mode nothing is written when a row is left: any change of a row, and markRow(),
// mark it to be written; removeRows() hides rows instead of deleting them. writeBack() then
// writes everything in one transaction, by each row's identity: the removed rows that came from
// the table are deleted, the marked rows updated or inserted, and the grid is read again (on
// SQLite, unless it is proved to hold the table's rows already: see keepWritten). An
// update writes the bound cells whose value differs from what was read, whether the user or the
// code changed them, so that a field written elsewhere meanwhile is not put back. A row moved with moveRow()
// keeps its identity. Columns without a field are the form's own, filled when rowLoaded is emitted (the row
// fetch).
class BoundGrid : public SpreadGrid
{
    Q_OBJECT

public:
    struct Column {
        QString field; // empty: a column of the form's own (a colour swatch ...)
        QString caption;
        CellType type = CellType::Edit;
        int maxLength = 0; // text cells
        int decimals = 0;  // number cells
        double widthTwips = 0;
    };
    // The kind of a refused write; the numbers are the ones the forms report.
    enum class Refusal { Addition = 100, Change = 101, Deletion = 102 };
    Q_ENUM(Refusal)

    // A heading over several columns in the upper of two heading rows.
    struct Span {
        int firstCol = 0;
        int lastCol = 0;
        QString text;
    };

    explicit BoundGrid(QWidget *parent = nullptr);
    ~BoundGrid() override;

    // Every row, those of the record source counted first if they are not yet.
    int maxRows() const override;
    // The rows the grid has now, without counting those of the record source (at most maxRows(),
    // equal to it once counted; with fewer than two, both are always equal).
    int knownRows() const { return SpreadGrid::maxRows(); }

    void setDataSource(RecordControl *source);
    RecordControl *dataSource() const;
    void setColumns(const QList<Column> &columns);
    QString fieldOf(int col) const;

    // Reads the record source again (the record control is refreshed) and shows every row.
    // A source without rows shows one empty new row.
    void reload();
    // Shows what `reload` shows of a source known to give no rows, without reading it: the
    // record control is closed (no record set), and the grid holds one empty new row.
    void showNoRows();
    // Writes the active row when it holds changes; false when the database refused it.
    bool commitRow();
    bool writeRow(int row);
    // Adds an empty row at the end and puts the cursor on its first column, after writing the
    // active row; false when that write was refused.
    bool addRow();
    // Deletes rows first..last from the table in one transaction and from the grid; false when
    // the database refused (nothing deleted, reported as a refused deletion of row `first`).
    bool deleteRows(int first, int last);

    // The form's own change of a cell, to be written with the row.
    void markCellChanged(int row, int col);
    bool rowChanged(int row) const;
    // Whether the row is not in the table yet.
    bool isNewRow(int row) const;
    // Whether any cell of a data column of the row holds a value.
    bool rowHasData(int row) const;
    // The record of a row (empty for a new row).
    db::Bookmark rowBookmark(int row) const;
    // Whether the row's cells are read (not a place still to read).
    bool rowRead(int row) const;
    // A cell of a read row as it was read from its record (batch mode); Null for a new row.
    QVariant readValue(int row, int col) const;
    // The row showing the record at `position` (from 0) of the record set; 0 when none does
    // (a removed row, a position beyond those read at reload).
    int rowOfPosition(int position) const;

    void setReadOnly(bool readOnly);
    bool isReadOnly() const { return m_readOnly; }
    // Whether Enter in the last column of the last row adds a row (the default); a form with a
    // rule of its own for that key turns it off.
    void setAddRowOnEnter(bool adds) { m_addRowOnEnter = adds; }

    // Batch mode (see the class comment); off by default.
    void setBatchMode(bool batch) { m_batch = batch; }
    bool batchMode() const { return m_batch; }
    // The "to be written" mark of a row.
    void markRow(int row);
    void unmarkRow(int row);
    bool rowMarked(int row) const;
    // Batch mode: hides rows first..last, to be deleted by writeBack (rows not in the table yet
    // are simply dropped then).
    void removeRows(int first, int last);
    bool rowRemoved(int row) const;
    // Batch mode: writes the removed and marked rows in one transaction, then reads the record
    // source again. False when the database refused (nothing written, marks kept, not reloaded;
    // reported by writeRefused).
    bool writeBack();
    // Inserts an empty new row at `row` (the rows from there move down), growing the grid.
    void insertNewRow(int row);
    void moveRow(int from, int to) override;

    // Two heading rows: each span heads its columns in the upper row, their own headings going
    // to the lower row; the heading of any other column spans both rows.
    void setHeadingSpans(const QList<Span> &spans);
    QList<Span> headingSpans() const;
    // The upper heading over a column: its span's text, or its own heading when it spans both.
    QString upperHeading(int col) const;

    // Rows read at a time (64 by default). Unless the form chose the size, the first block of
    // a reload is only what the grid shows at once and a few more (rowsAtOnce).
    void setBlockSize(int rows)
    {
        m_blockSize = std::max(1, rows);
        m_blockChosen = true;
    }
    // The rows a reload reads first, before the row telling whether more follow.
    int firstBlock() const;

Q_SIGNALS:
    // A row was read from the table into the grid (also after it was written).
    void rowLoaded(int row);
    void rowWritten(int row);
    void writeRefused(int row, forms::BoundGrid::Refusal refusal, const QString &description);

protected:
    void readPlace(int row) override;
    // Counts the record source's rows left to count at reload and gives each its place.
    void completeRows() override;
    void editorOpened(int row, int col) override;
    void cellPressed(int row, int col, Qt::KeyboardModifiers modifiers) override;
    bool allowMove(int row, int col, int newRow, int newCol) override;

private:
    struct RowState {
        db::Bookmark bookmark; // empty: not in the table yet
        QSet<int> changed;
        bool marked = false;
        bool removed = false;
        QVariantList loaded; // the cells of the bound columns as read (batch mode)
        int ordinal = -1;    // the row's place in the record source as read at reload; -1 for a new row
        // A place kept by keepWritten: `loaded` holds its record's values, shown when it is read
        // instead of reading them from the record set.
        bool kept = false;
    };
    RowState *state(int row);
    const RowState *state(int row) const;
    void onKeyDown(int *keyCode, Qt::KeyboardModifiers modifiers);
    void showRecord(int row, db::Recordset &rs);
    // A place kept by keepWritten filled from the values it holds, as showRecord would from its
    // record (the record set on that record).
    void showKept(int row);
    // A row just shown: told to the form, locked in a read-only grid.
    void rowShown(int row);
    // Every cell of a row locked, the views told once.
    void lockRow(int row);
    // What every reading of the rows starts with (no edit open, the former reading's count and
    // stamp dropped) and ends with (a source without rows shows one empty new row, no change).
    void startReading();
    void endReading();
    // The places kept by keepWritten read from their records again: the record set is about to
    // be written, or was opened again.
    void dropKept();
    void applyLocks();
    // A place read now (no-op for a row read already).
    void ensureRead(int row);
    // Whether the record set has a record after the first block; it stays on its record.
    bool beyondFirstBlock(db::Recordset &rs) const;
    // Each bound column's field in the record set shown (-1: none), found once per record set.
    void findFields(db::Recordset &rs);
    // After a batch written in full (every row read first): the grid's rows made the table's
    // without reading them again, when it is proved that they are, and true; false, nothing
    // changed, when it cannot be (the grid is then read again). Proved when, since the rows were
    // read (`m_readStamp`) to the batch's start (`before`), nothing changed their table; the
    // batch's own `writes` rows are all that changed it since; and the query, run again, gives
    // the rows the grid keeps, in the grid's order. `added` holds the rows the batch added, with
    // their records' bookmarks and the cells stored as given. Each row kept shows its record's values (what the engine
    // completed of a row written, what was read of another) and is told to the form again
    // (rowLoaded), as a reload would.
    struct Added {
        int row;
        db::Bookmark bookmark;
        // The bound columns (bit col - 1) whose record holds the cell's value as it was given:
        // their cells need no compare.
        quint64 asSet = 0;
    };
    bool keepWritten(db::Recordset &rs, const db::WriteStamp &before, qint64 writes,
                     const std::vector<Added> &added);
    // The record set's position of the row of the record source at `ordinal`.
    int positionOf(int ordinal) const;
    int lastDataCol() const;

    QPointer<RecordControl> m_source;
    QList<Column> m_columns;
    // SQLite, batch mode: what the rows were read (or last written back) against.
    std::optional<db::WriteStamp> m_readStamp;
    // The field of each column in the record set last shown (-1: none), while it stands.
    QList<int> m_fieldPositions;
    const db::Recordset *m_fieldsOf = nullptr;
    // Whether any row is a place kept by keepWritten.
    bool m_anyKept = false;
    std::vector<RowState> m_rows;
    bool m_readOnly = false;
    bool m_addRowOnEnter = true;
    bool m_loading = false;
    bool m_batch = false;
    bool m_reading = false;
    int m_blockSize = 64;
    bool m_blockChosen = false;
    // Ordinals of the rows deleted from the record set since reload, in order.
    std::vector<int> m_deleted;
    // The record source's rows are still to be counted (reload left it to the event loop); the
    // reload that did (a count queued by an earlier reload does nothing).
    bool m_countPending = false;
    unsigned m_reloads = 0;
    SpanHeader *m_header;
};

} // namespace forms
