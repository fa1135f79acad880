#pragma once

#include "db/tabledef.h"
#include "forms/gridbase.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>
#include <optional>
#include <vector>

namespace forms {

class RecordControl;
class RecordModel;

// A read-only list grid over a record control. Rows are read from the record set as they are
// scrolled to, a block at a time, so that a list of any length opens as fast as its first
// screen; the cursor row and the record control's current record follow each other.
class DataGrid : public GridBase
{
    Q_OBJECT

public:
    struct Column {
        QString field;
        QString caption; // the field's name when empty
        double widthTwips = 0;
        int decimals = -1;    // numbers: -1 shows them as they are
        bool grouped = false; // numbers with decimals: a blank between groups of three digits
    };

    explicit DataGrid(QWidget *parent = nullptr);
    ~DataGrid() override;

    void setDataSource(RecordControl *source);
    RecordControl *dataSource() const;
    // The columns shown; without any, every field of the record set, captioned by its name.
    // Each column takes its definition's width the first time it is shown. The widths, hidden
    // columns and heading texts set afterwards (by the form, its translation or the user) stay
    // when the record source is read again (a sort, a filter, a refresh), column by field.
    void setColumns(const QList<Column> &columns);

    // Rows read so far (the list may hold more: see allRowsRead()).
    int maxRows() const override;
    int maxCols() const override;
    QString cellText(int row, int col) const override;
    QVariant cellValue(int row, int col) const;
    // Replaces the values of a row read so far (those of the grid's columns, in order), for a
    // row the window has just written itself: its computed cells, colour and looks are made
    // again as when it was read; the list is not read again.
    void setRowValues(int row, const QVariantList &values);
    CellType columnCellType(int col) const override;
    QString columnDataField(int col) const;

    // The text colour of each row, computed from the row's values (those of the grid's columns,
    // in order) as the row is read; an invalid colour leaves the grid's own. Applies to the rows
    // read from then on, the rows read so far included.
    void setRowForeColor(std::function<QColor(const QVariantList &values)> color);
    // Computed cells: called with the values of each row (those of the grid's columns, in
    // order) once, as the row is read from the record set, before it is shown or coloured; the
    // window writes its computed columns into them. Applies to the rows read from then on.
    void setRowFill(std::function<void(QVariantList &values)> fill);
    // The colour given to a row read so far (invalid: the grid's own).
    QColor rowForeColor(int row) const;
    // The look of chosen cells of each row (column counted from 1), computed from the row's
    // values as the row is read, as the row's colour is; a cell's colour goes before its row's,
    // its back colour before its column's (invalid colours leave those).
    struct CellLook {
        int col = 0;
        QColor fore;
        bool bold = false;
        QColor back = QColor();
    };
    void setCellLooks(std::function<QList<CellLook>(const QVariantList &values)> looks);
    // The text colour of a cell read so far (invalid: its row's or the grid's own), and its weight.
    QColor cellForeColor(int row, int col) const;
    bool cellBold(int row, int col) const;
    // The back colour of a cell read so far (invalid: its column's or the grid's own).
    QColor cellBackColor(int row, int col) const;
    // The back colour of a column's cells (invalid: the grid's own). It follows the column's
    // field when the record source is read again.
    void setColBackColor(int col, const QColor &color);
    QColor colBackColor(int col) const;

    // Reads the rest of the list (before printing or exporting it).
    void fetchAll();
    bool allRowsRead() const;
    // Rows read at a time.
    void setBlockSize(int rows);
    // Makes the list long enough to show the row (counted from 1) before the rows ahead of it
    // are read; those are read, a block at a time, when they are shown or asked for.
    void reachRow(int row);

private:
    // What a column had when the list was last read again, by field name in lower case.
    struct Disposition {
        int largeur = 0; // pixels
        bool cachee = false;
        std::optional<QString> titre;
    };
    // Reads the record set again, the columns keeping what was set on them (`garder`).
    void relire(int keep, bool garder = true);
    void retenirDisposition();
    void followSource();
    void currentMoved(int row, int col) override;
    void handleKey(QKeyEvent *event) override;
    void rowsBefore(int count);

    RecordModel *m_model;
    QHash<QString, Disposition> m_layout;
    bool m_syncing = false;
};

} // namespace forms
