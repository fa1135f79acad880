#pragma once

#include "forms/boundfield.h"

#include <QComboBox>
#include <QHash>
#include <QStringList>

class QStandardItemModel;
class QTableView;

namespace db {
class Recordset;
}

namespace forms {

// A list combo with several columns: its drop-down shows a table, its box the text of the edit
// column (searched as the user types). Rows are added by code. Its change mark is set by any
// change of the text; bound to a field, it writes the text of the bound column of the chosen
// row, or its own text when no row is chosen.
class MultiColumnCombo : public QComboBox, public BoundField
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)
    Q_PROPERTY(int ListIndex READ listIndex WRITE setListIndex)

public:
    explicit MultiColumnCombo(QWidget *parent = nullptr);

    void setColumnCount(int columns);
    int columnCount() const;
    void setColumnHeaders(const QStringList &headers);
    // Column shown in the box and searched by typing (0-based).
    void setEditColumn(int column);
    int editColumn() const { return m_editColumn; }
    // Column whose text is written to the bound field; the edit column when -1.
    void setBoundColumn(int column) { m_boundColumn = column; }
    int boundColumn() const { return m_boundColumn; }
    void setColumnWidthTwips(int column, double width);

    // A row of cells; returns its index.
    int addRow(const QStringList &cells);
    // A row given as one text with the cells separated by tabs.
    int addItemText(const QString &tabbed);
    // Rows of cells after the others, at once.
    void addRows(const QList<QStringList> &rows);
    // Fills the list from every record of `recordset`, one column per field.
    void fill(db::Recordset &recordset, const QStringList &fields);
    void clearRows();
    int rowCount() const;
    QString columnText(int row, int column) const;

    // The chosen row, -1 for none.
    int listIndex() const { return currentIndex(); }
    void setListIndex(int row) { setCurrentIndex(row); }
    // Selects the first row whose edit column starts with `text` (without regard to case).
    int search(const QString &text);

    // The drop-down's table, made at the first call.
    QTableView *tableView() const;
    bool tableViewMade() const { return m_view != nullptr; }

    QVariant fieldValue(db::FieldType type) const override;

protected:
    void showValue(const QVariant &value, db::FieldType type) override;
    void showPopup() override;

private:
    QStandardItemModel *m_model;
    QTableView *m_view = nullptr;
    bool m_headersShown = false;
    QHash<int, int> m_widths; // pixels by column, for the table made later
    int m_editColumn = 0;
    int m_boundColumn = -1;
};

} // namespace forms
