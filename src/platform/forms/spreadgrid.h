#pragma once

#include "forms/gridbase.h"
#include "forms/gridprint.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <QVariant>

class QMenu;

namespace forms {

class SpreadModel;

// An editable grid of typed cells, rows and columns counted from 1.
//
// Cells are typed per column (or per cell): text, number (decimals, range, decimal mark), whole
// number, date ("dd/mm/yyyy"), check box ("1"/"0"), combo (a list of texts), static text. Each
// cell can be locked and coloured; rows and columns can be hidden. The code addresses a cell
// either directly (cellText(row, col)) or through row()/col() and the addressed-cell accessors.
//
// The change mark (changeMade) is set by what the user types, picks or clicks, never by the
// code's own writes. insertRow() and deleteRow() keep maxRows: inserting drops the last row,
// deleting adds an empty row at the end; grow or shrink maxRows around them as needed.
//
// A block is a rectangle of selected cells, distinct from the active cell: the user drags
// across cells, shift-clicks, or clicks a row header (which selects that row); a click on a cell
// cancels it.
//
// In line-selection mode (OperationMode::MultiSelect) a click on a row header selects or
// unselects its whole line, several lines at once, and the top-left corner selects every line.
// Button cells show their text on a push button and emit buttonClicked when clicked. A line
// dragged by its row header onto another line emits dragDrop; unless a handler cancels it, the
// grid moves the line there itself.
class SpreadGrid : public GridBase
{
    Q_OBJECT
    Q_PROPERTY(int MaxRows READ maxRows WRITE setMaxRows)
    Q_PROPERTY(int MaxCols READ maxCols WRITE setMaxCols)
    Q_PROPERTY(bool ChangeMade READ changeMade WRITE setChangeMade)
    Q_PROPERTY(bool DAutoSave READ dAutoSave WRITE setDAutoSave)
    Q_PROPERTY(bool EditModePermanent READ editModePermanent WRITE setEditModePermanent)

public:
    explicit SpreadGrid(QWidget *parent = nullptr);
    ~SpreadGrid() override;

    // The grids of a form at any depth, as findChildren finds them but from the list of the
    // live ones.
    static QList<SpreadGrid *> ofForm(const QObject *form);

    // While one lives, the views are told of the cells the code sets once, when the last ends:
    // a walk that sets cells of many rows is one change to paint.
    class ChangesHeld
    {
    public:
        explicit ChangesHeld(SpreadGrid &grid)
            : m_grid(grid)
        {
            m_grid.holdChanges();
        }
        ~ChangesHeld() { m_grid.releaseChanges(); }
        ChangesHeld(const ChangesHeld &) = delete;
        ChangesHeld &operator=(const ChangesHeld &) = delete;

    private:
        SpreadGrid &m_grid;
    };

    int maxRows() const override;
    void setMaxRows(int rows);
    int maxCols() const override;
    void setMaxCols(int cols);

    // The addressed cell (or block: row..row2, col..col2).
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }
    int col() const { return m_col; }
    void setCol(int col) { m_col = col; }
    int row2() const { return m_row2; }
    void setRow2(int row) { m_row2 = row; }
    int col2() const { return m_col2; }
    void setCol2(int col) { m_col2 = col; }
    QString text() const { return cellText(m_row, m_col); }
    void setText(const QString &text) { setCellText(m_row, m_col, text); }
    QVariant value() const { return cellValue(m_row, m_col); }
    void setValue(const QVariant &value) { setCellValue(m_row, m_col, value); }
    bool lock() const { return cellLocked(m_row, m_col); }

    // Row 0 gives the column headers, column 0 the row headers.
    QString cellText(int row, int col) const override;
    void setCellText(int row, int col, const QString &text);
    // Typed values: double (number), qlonglong (whole number), QDate, bool, QString; Null when empty.
    QVariant cellValue(int row, int col) const;
    // The same without a copy, for walks over many cells: valid until a cell is set again.
    const QVariant &heldValue(int row, int col) const;
    void setCellValue(int row, int col, const QVariant &value);
    void clearCell(int row, int col);
    // Writes a text as if the user had typed it: checked against the cell's type and range
    // (false and no change when refused), then the change mark and change().
    bool typeCellText(int row, int col, const QString &text);
    // A number typed within its column's range that the owner refuses all the same (one that
    // would carry another cell of its row out of that cell's range): refused as a number out of
    // range is, while the cell is typed. The code's own writes are not checked.
    void setTypedNumberCheck(std::function<bool(int row, int col, double value)> check);
    // Whether a number lies within the column's range.
    bool columnHolds(int col, double value) const;

    CellType columnCellType(int col) const override;
    void setColumnCellType(int col, CellType type);
    CellType cellType(int row, int col) const;
    void setCellType(int row, int col, CellType type);
    // Number columns: decimals shown and typed, and the accepted range.
    void setColumnNumber(int col, int decimals, double min, double max);
    int columnDecimals(int col) const;
    // The decimal mark of a number column; follows the workstation's until set.
    QChar columnDecimalChar(int col) const;
    void setColumnDecimalChar(int col, QChar mark);
    void setColumnComboItems(int col, const QStringList &items, bool editable = false);
    QStringList columnComboItems(int col) const;
    void setColumnMaxLength(int col, int length);
    // The database field shown in a column (list grids).
    QString columnDataField(int col) const;
    void setColumnDataField(int col, const QString &field);

    bool cellLocked(int row, int col) const;
    void setCellLocked(int row, int col, bool locked);
    bool columnLocked(int col) const;
    void setColumnLocked(int col, bool locked);

    QColor cellBackColor(int row, int col) const;
    void setCellBackColor(int row, int col, const QColor &color);
    void setColumnBackColor(int col, const QColor &color);
    QColor cellForeColor(int row, int col) const;
    void setCellForeColor(int row, int col, const QColor &color);
    bool fontItalic(int row, int col) const override;
    void setFontItalic(int row, int col, bool italic) override;
    bool fontBold(int row, int col) const;
    void setFontBold(int row, int col, bool bold);
    // The outline border of a cell (row -1: every cell of the column); an invalid colour removes it.
    QColor cellBorder(int row, int col) const;
    void setCellBorder(int row, int col, const QColor &color);

    // Entry mode or line-selection mode; changing the mode clears the selected lines.
    enum class OperationMode { Normal, MultiSelect };
    OperationMode operationMode() const { return m_operationMode; }
    void setOperationMode(OperationMode mode);
    // Lines selected whole (by their row headers or by the code), in grid order.
    bool isRowSelected(int row) const;
    void setRowSelected(int row, bool selected);
    void selectAllRows();
    QList<int> selectedRows() const;
    // Moves a line, cells, locks and colours, to another position; the lines between shift by one.
    virtual void moveRow(int from, int to);
    // What a drop of line `from` on line `to` does: dragDrop, then the move unless cancelled.
    void dropRow(int from, int to);

    // Selects the block; column 0 (or -1) stands for every column, row -1 for every row. The
    // block's corners become the addressed cells.
    void selectBlock(int row, int col, int row2, int col2);
    bool isBlockSelected() const;
    void clearBlock();
    // The selected block (x columns, y rows), empty when none.
    QRect block() const;

    void insertRow(int row);
    void deleteRow(int row);

    // Whether the active cell is being edited; true opens its editor, false closes it (the
    // typed text is kept).
    bool editMode() const;
    void setEditMode(bool editing);
    // Editing follows the cursor from cell to cell.
    bool editModePermanent() const { return m_editPermanent; }
    void setEditModePermanent(bool permanent) { m_editPermanent = permanent; }
    // Opens the list of the active combo cell.
    void openCellList();

    bool changeMade() const { return m_changeMade; }
    void setChangeMade(bool changed) { m_changeMade = changed; }
    // Whether the grid writes its rows to a record source by itself; the row helpers read it.
    bool dAutoSave() const { return m_autoSave; }
    void setDAutoSave(bool autoSave) { m_autoSave = autoSave; }
    bool redraw() const;
    void setRedraw(bool redraw);

    // Printing: header and footer in the header code language (forms/gridprint.h) and what the
    // print shows; printSheet prints every row on the printer given.
    void setPrintHeader(const QString &codes) { m_print.header = codes; }
    void setPrintFooter(const QString &codes) { m_print.footer = codes; }
    void setPrintColHeaders(bool on) { m_print.colHeaders = on; }
    void setPrintRowHeaders(bool on) { m_print.rowHeaders = on; }
    void setPrintColor(bool on) { m_print.color = on; }
    void setPrintBorder(bool on) { m_print.border = on; }
    void setPrintGrid(bool on) { m_print.gridLines = on; }
    const PrintOptions &printOptions() const { return m_print; }
    bool printSheet(QPrinter *printer) const { return printGrid(this, printer, m_print); }

Q_SIGNALS:
    // The user changed the cell (typed, picked, ticked, cleared).
    void change(int row, int col);
    // The user is moving the cursor; setting `*cancel` keeps it in the cell.
    void leaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    void editModeChanged(int row, int col, bool editing, bool changeMade);
    // A check box cell was ticked or unticked, or a button cell clicked, by the user.
    void buttonClicked(int row, int col);
    // A line dragged by its row header was dropped on another line; `*cancel` keeps the grid
    // from moving it.
    void dragDrop(int fromRow, int toRow, bool *cancel);
    // A value was picked in the list of a combo cell.
    void comboSelChange(int row, int col);

protected:
    // Places: rows counted in maxRows whose cells are not read yet. A place is read (readPlace)
    // when any of its cells is asked for; fillPlace gives it empty cells, to be filled then.
    void addPlaces(int count);
    bool isPlace(int row) const;
    void fillPlace(int row);
    // A read row made again as a place filled, keeping the values of the columns shown from a
    // field (see SpreadModel::renewRow).
    void renewRow(int row);
    virtual void readPlace(int row);
    // The views told of the cells changed once, when the last hold ends (see SpreadModel).
    void holdChanges();
    void releaseChanges();
    // Rows counted late (a grid shown before it knows how many rows it has) get their places
    // now: before the rows are set, or a cell beyond those known is addressed. Nothing here.
    virtual void completeRows() {}

    void handleKey(QKeyEvent *event) override;
    void cellPressed(int row, int col, Qt::KeyboardModifiers modifiers) override;
    void cellDragged(int row, int col) override;
    bool allowMove(int row, int col, int newRow, int newCol) override;
    void currentMoved(int row, int col) override;
    void editorOpened(int row, int col) override;
    void editorClosed(int row, int col) override;

private:
    friend class SpreadDelegate;
    // A key pressed in a cell editor; true when the editor is to handle it.
    bool editorKey(QWidget *editor, QKeyEvent *event);
    void userChanged(int row, int col, bool checkBox);
    void enterMove();
    // Tab on the last cell of the last row: as Enter there, then out of the grid when Enter
    // leaves the cursor where it was; never back to the first row. False elsewhere.
    bool tabAtEnd();
    bool atLastCell() const;
    bool eventFilter(QObject *object, QEvent *event) override;

    SpreadModel *m_model;
    int m_row = 1, m_col = 1, m_row2 = 1, m_col2 = 1;
    int m_pressRow = 0, m_pressCol = 0;
    bool m_changeMade = false;
    bool m_autoSave = true;
    bool m_editPermanent = false;
    bool m_editing = false;
    OperationMode m_operationMode = OperationMode::Normal;
    int m_dragRow = 0;
    PrintOptions m_print;
};

// Shows a pop-up menu at a point of the screen (the mouse position when null) and returns at
// once; the chosen action triggers as usual.
void popupMenu(QMenu *menu, const QPoint &globalPos = {});

// For a window's destructor: hiding the window commits an open cell editor, whose change
// signals must not reach handlers of a window already half destroyed.
void silenceGrids(QWidget *window);

} // namespace forms
