#pragma once

#include "forms/gridbase.h"
#include "forms/spreadgrid.h"

#include <QColor>
#include <QStyledItemDelegate>
#include <QVector>
#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

namespace forms {

// Float, Number and Integer cells: right-aligned, edited as numbers.
inline bool isNumberCell(CellType type)
{
    return type == CellType::Float || type == CellType::Number || type == CellType::Integer;
}

// Makes room for `count` more rows, with some to spare once the rows are many: the entry line
// added after a large load then moves none of them, and growth stays geometric.
template <typename T> void reserveRows(std::vector<T> &rows, size_t count)
{
    if (rows.size() + count > rows.capacity())
        rows.reserve(std::max(rows.size() + count + 16, 2 * rows.capacity()));
}

struct SpreadCell {
    QVariant value;
    std::optional<CellType> type;
    std::optional<bool> locked;
    QColor back;
    QColor fore;
    QColor border;
    bool italic = false;
    bool bold = false;
};

struct SpreadColumn {
    CellType type = CellType::Edit;
    int decimals = 2;
    double min = -1e15;
    double max = 1e15;
    QChar decimalChar; // null: the workstation's
    QStringList items;
    bool comboEditable = false;
    bool locked = false;
    QColor back;
    QColor fore;
    int maxLength = 0;
    QString dataField;
    QColor border;
};

// The outline colour of a cell, for the delegate.
constexpr int BorderRole = Qt::UserRole + 1;
// Whether a cell is a button cell, for the delegate.
constexpr int ButtonRole = Qt::UserRole + 2;

// The cells of a SpreadGrid. Public numbers are counted from 1.
class SpreadModel : public GridModel
{
    Q_OBJECT

public:
    using GridModel::GridModel;

    // A row without cells (while there are columns) is a place: a row whose cells are not read
    // yet. Asking for any of its cells has `readPlace` fill it first.
    std::vector<QVector<SpreadCell>> rows;
    QVector<SpreadColumn> columns;
    std::function<void(int row)> readPlace;
    // Asked for when a cell of a row beyond `rows` is addressed: the grid's rows still to be
    // counted get their places first.
    std::function<void()> moreRows;
    // The owner's check of a number typed in a cell, beyond its column's range (none: any).
    std::function<bool(int row, int col, double value)> typedNumberCheck;
    // A text typed in a cell, read as the cell reads it and then checked by the owner.
    QVariant parseTyped(int row, int col, const QString &text, bool *ok) const;

    bool isPlace(int row) const
    {
        return row >= 1 && row <= int(rows.size()) && !columns.isEmpty() && rows[size_t(row - 1)].isEmpty();
    }
    void addPlaces(int count);
    void fillPlace(int row);
    // A row read anew from what it holds: its cells as a place filled, those of the columns
    // shown from a field keeping their values (of the column's type).
    void renewRow(int row);
    // A read row made a place again, to be read when next asked for.
    void makePlace(int row);
    // The same, giving back the values its cells held as renewRow keeps them (Null in the
    // columns not shown from a field), moved out rather than copied.
    QVariantList takePlace(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // The view's and the editors' writes: what the user did.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

    bool valid(int row, int col) const;
    SpreadCell *cell(int row, int col);
    const SpreadCell *cell(int row, int col) const;
    CellType typeAt(int row, int col) const;
    bool lockedAt(int row, int col) const;
    QChar markOf(int col) const;
    QString textOf(int row, int col) const;
    // A text read as a value of the cell's type; `ok` false when it is none (or out of range).
    QVariant parse(int row, int col, const QString &text, bool *ok) const;
    // Any value converted to what a cell of that type holds.
    // A value set by the code as the cell holds it; *ok false for a number the cell cannot hold
    // (no number, outside the column's range).
    QVariant coerce(int row, int col, CellType type, const QVariant &value, bool *ok) const;
    void store(int row, int col, QVariant value);
    // The same for the cell at hand.
    void storeIn(SpreadCell *cell, int row, int col, QVariant value);
    void changedCells(int row, int col, int row2, int col2);
    // While held, the views are told of the cells changed once, when the last hold ends: a row
    // block read and set cell by cell, with the form's own settings of each row, is one change.
    void holdChanges() { ++m_held; }
    void releaseChanges();

    void setRowCount(int count);
    void setColCount(int count);
    void insertBlank(int row);
    void removeAt(int row);
    // Moves the cells of one row to another place (zero-based positions as the model's).
    void moveAt(int from, int to);

    // User write through typing; false when refused.
    bool userText(int row, int col, const QString &text);

Q_SIGNALS:
    void userEdited(int row, int col, bool checkBox);

private:
    QVector<SpreadCell> blankRow() const;
    // What a cell of a column shown from a field keeps when its row is read anew: its value, of
    // the column's type (Null when it cannot be one); moved out of the cell.
    QVariant keptValue(int row, int col, SpreadCell &cell) const;
    // What the cells changed while held span (1-based; none while m_lastRow is 0).
    void note(int row, int col, int row2, int col2);
    int m_held = 0;
    int m_firstRow = 0, m_firstCol = 0, m_lastRow = 0, m_lastCol = 0;
};

class SpreadDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SpreadDelegate(SpreadGrid *grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // A date or number typed in a cell that cannot be read, or a number out of the column's
    // range: refused with its message, the editor kept open on the cell with the text as typed.
    // False when the text reads.
    bool refused(QWidget *editor) const;
    bool holdsNumber(const QModelIndex &index, const QString &text) const;

    SpreadGrid *m_grid;
    // While the refusal's message is up: the editor losing the focus to it stays open.
    mutable bool m_refusing = false;
};

} // namespace forms
