#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>
#include <QWidget>
#include <algorithm>

class QTableView;
class QKeyEvent;

namespace forms {

// Cell types of the grids. The numbers are those the list tools compare with.
enum class CellType {
    Date = 0,
    Edit = 1,
    Float = 2,
    Integer = 3,
    CheckBox = 10,
    Button = 7,
    Number = 13,
    ComboBox = 20,
    StaticText = 21
};

// The header part shared by the grid models: column headers (lettered A, B ... until set), row
// headers (numbered), header fonts. Rows and columns are counted from 1.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    QString columnHeader(int col) const;
    void setColumnHeader(int col, const QString &text);
    QString rowHeader(int row) const;
    void setRowHeader(int row, const QString &text);
    bool headerItalic(int col) const { return m_italic.contains(col); }
    void setHeaderItalic(int col, bool italic);

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Column header texts can be set through the model too (window translation does so).
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) override;

protected:
    // A header text set while the model is reset: the views read every header at the reset's end,
    // so no signal goes (one per column would lay the header out again each time).
    void storeColumnHeader(int col, const QString &text) { m_columnHeaders.insert(col, text); }

private:
    QHash<int, QString> m_columnHeaders;
    QHash<int, QString> m_rowHeaders;
    QSet<int> m_italic;
};

class GridView;

// What both grids offer the form code: rows and columns counted from 1 (row 0 is the column
// header row, column 0 the row header column), the active cell, header texts and fonts, hidden
// rows and columns, and the key and click events with those numbers.
class GridBase : public QWidget
{
    Q_OBJECT

public:
    explicit GridBase(QWidget *parent = nullptr);
    ~GridBase() override;

    virtual int maxRows() const = 0;
    virtual int maxCols() const = 0;
    virtual QString cellText(int row, int col) const = 0;
    virtual CellType columnCellType(int col) const = 0;

    // The cell that has the cursor; -1 when the grid has no rows (or no columns).
    int activeRow() const;
    int activeCol() const;
    // Moves the cursor; the column is kept within 1..maxCols.
    virtual void setActiveCell(int row, int col);

    QString headerText(int col) const;
    void setHeaderText(int col, const QString &text);
    // Italics of a header cell (row 0); other rows belong to the grid kind.
    virtual bool fontItalic(int row, int col) const;
    virtual void setFontItalic(int row, int col, bool italic);

    // The first column shown at the left edge (after scrolling).
    int leftCol() const;
    // The first row shown at the top.
    int topRow() const;

    bool rowHidden(int row) const;
    void setRowHidden(int row, bool hidden);
    bool colHidden(int col) const;
    void setColHidden(int col, bool hidden);
    // A column's width in twips at the screen's resolution, never narrower than its heading;
    // a column the user has widened or narrowed keeps the user's width while the grid lives.
    void setColWidthTwips(int col, double width);
    // The same on `screen`, the grid's own found once by a caller sizing many columns.
    void setColWidthTwips(int col, double width, const QScreen *screen);
    double colWidthTwips(int col) const;
    // Widens every column narrower than its heading (those the user sized are left alone).
    void fitHeadings();
    // Whether the user has sized the column by its heading's edge.
    bool colSizedByUser(int col) const { return m_userWidths.contains(col); }

    QTableView *view() const;
    // The rows a first reading takes: those the view shows at once and a few more (a wheel's
    // step and the row cut at the bottom), at least one.
    int rowsAtOnce() const;
    // The rows a reload reads first: those, a block at most, or the whole block the form chose.
    int firstReading(int blockSize, bool chosen) const
    {
        return chosen ? blockSize : std::min(rowsAtOnce(), blockSize);
    }

Q_SIGNALS:
    // Every key pressed in the grid or in its cell editor, before the grid acts on it; a handler
    // that sets `*keyCode` to 0 keeps the grid from acting.
    void keyDown(int *keyCode, Qt::KeyboardModifiers modifiers);
    // Row 0 is a click on a column header, column 0 one on a row header.
    void cellClicked(int row, int col);
    void cellDoubleClicked(int row, int col);
    void cellRightClicked(int row, int col, const QPoint &globalPos);

protected:
    void setModel(GridModel *model);
    GridModel *gridModel() const { return m_model; }
    GridView *gridView() const { return m_view; }

    // keyDown, then the grid's own handling; false when a handler swallowed the key.
    bool sendKeyDown(QKeyEvent *event);
    // The grid's own handling of a key pressed outside a cell editor.
    virtual void handleKey(QKeyEvent *event);
    // Mouse presses on the cells and on the headers, before the click signals.
    virtual void cellPressed(int row, int col, Qt::KeyboardModifiers modifiers);
    virtual void cellDragged(int row, int col);
    // The user (not the code) is about to move the cursor; false keeps it where it is.
    virtual bool allowMove(int row, int col, int newRow, int newCol);
    virtual void currentMoved(int row, int col);
    virtual void editorOpened(int row, int col);
    virtual void editorClosed(int row, int col);
    // Whether the cursor is being moved by the code (no user events then).
    bool movingByCode() const { return m_codeMove; }
    // Whether the grid has a row and a column.
    bool hasCells() const;

private:
    friend class GridView;
    friend class GridSelectionModel;
    GridView *m_view;
    GridModel *m_model = nullptr;
    bool m_codeMove = false;
    // Columns the user sized, and whether a mouse button is down on the heading (a resize then
    // is the user's).
    QSet<int> m_userWidths;
    bool m_headingPressed = false;
    void fitHeading(int col);
};

} // namespace forms
