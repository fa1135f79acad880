#include "forms/multicolumncombo.h"

#include "db/recordset.h"
#include "desktop/twips.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace forms {

MultiColumnCombo::MultiColumnCombo(QWidget *parent)
    : QComboBox(parent)
    , BoundField(this)
    , m_model(new QStandardItemModel(0, 1, this))
{
    setModel(m_model);
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { noteChange(); });
    connect(this, &QComboBox::editTextChanged, this, [this] { noteChange(); });
}

QTableView *MultiColumnCombo::tableView() const
{
    if (!m_view) {
        // The drop-down's table (with its heading views and Qt's container about it) is made when
        // first needed: most combos of a window are never dropped down.
        auto *self = const_cast<MultiColumnCombo *>(this);
        auto *view = new QTableView(self);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setSelectionMode(QAbstractItemView::SingleSelection);
        view->verticalHeader()->hide();
        view->horizontalHeader()->setVisible(m_headersShown);
        view->setShowGrid(false);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        for (auto it = m_widths.cbegin(); it != m_widths.cend(); ++it)
            view->setColumnWidth(it.key(), it.value());
        self->m_view = view;
        const bool changed = dataChanged();
        self->setView(view);
        self->setDataChanged(changed);
    }
    return m_view;
}

void MultiColumnCombo::setColumnCount(int columns)
{
    m_model->setColumnCount(std::max(1, columns));
}

int MultiColumnCombo::columnCount() const
{
    return m_model->columnCount();
}

void MultiColumnCombo::setColumnHeaders(const QStringList &headers)
{
    if (headers.size() > m_model->columnCount())
        m_model->setColumnCount(int(headers.size()));
    m_model->setHorizontalHeaderLabels(headers);
    m_headersShown = !headers.isEmpty();
    if (m_view)
        m_view->horizontalHeader()->setVisible(m_headersShown);
}

void MultiColumnCombo::setEditColumn(int column)
{
    // Qt makes the drop-down to set its column: the column already shown needs none.
    if (column == m_editColumn && !m_view)
        return;
    m_editColumn = column;
    tableView();
    setModelColumn(column);
}

void MultiColumnCombo::setColumnWidthTwips(int column, double width)
{
    const int pixels = desktop::toPixelsX(width, screen());
    m_widths.insert(column, pixels);
    if (m_view)
        m_view->setColumnWidth(column, pixels);
}

int MultiColumnCombo::addRow(const QStringList &cells)
{
    if (cells.size() > m_model->columnCount())
        m_model->setColumnCount(int(cells.size()));
    QList<QStandardItem *> items;
    for (int c = 0; c < m_model->columnCount(); ++c)
        items.append(new QStandardItem(cells.value(c)));
    const QSignalBlocker block(this);
    const int keep = currentIndex();
    m_model->appendRow(items);
    setCurrentIndex(keep);
    return m_model->rowCount() - 1;
}

int MultiColumnCombo::addItemText(const QString &tabbed)
{
    return addRow(tabbed.split(QLatin1Char('\t')));
}

void MultiColumnCombo::fill(db::Recordset &recordset, const QStringList &fields)
{
    clearRows();
    setColumnCount(int(fields.size()));
    if (recordset.bof() && recordset.eof())
        return;
    // Read whole first, then given to the list at once: a row appended at a time was announced
    // to the combo and its list one by one, which cost more than reading it.
    QList<QStringList> rows;
    recordset.moveFirst();
    while (!recordset.eof()) {
        QStringList cells;
        for (const QString &field : fields)
            cells.append(recordset.text(field));
        rows.append(cells);
        recordset.moveNext();
    }
    addRows(rows);
}

void MultiColumnCombo::addRows(const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return;
    int columns = m_model->columnCount();
    for (const QStringList &cells : rows)
        columns = std::max(columns, int(cells.size()));
    if (columns > m_model->columnCount())
        m_model->setColumnCount(columns);
    const QSignalBlocker block(this);
    const int keep = currentIndex();
    const int first = m_model->rowCount();
    m_model->insertRows(first, int(rows.size()));
    {
        // The cells of rows just announced, then one change for them all.
        const QSignalBlocker quiet(m_model);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < columns; ++c)
                m_model->setItem(first + r, c, new QStandardItem(rows.at(r).value(c)));
    }
    const int last = first + int(rows.size()) - 1;
    Q_EMIT m_model->dataChanged(m_model->index(first, 0), m_model->index(last, columns - 1));
    setCurrentIndex(keep);
}

void MultiColumnCombo::clearRows()
{
    const QSignalBlocker block(this);
    m_model->removeRows(0, m_model->rowCount());
    setCurrentIndex(-1);
}

int MultiColumnCombo::rowCount() const
{
    return m_model->rowCount();
}

QString MultiColumnCombo::columnText(int row, int column) const
{
    const QStandardItem *item = m_model->item(row, column);
    return item ? item->text() : QString();
}

int MultiColumnCombo::search(const QString &text)
{
    for (int row = 0; row < m_model->rowCount(); ++row)
        if (columnText(row, m_editColumn).startsWith(text, Qt::CaseInsensitive)) {
            setCurrentIndex(row);
            return row;
        }
    return -1;
}

QVariant MultiColumnCombo::fieldValue(db::FieldType type) const
{
    const int row = currentIndex();
    QString shown = currentText();
    if (row >= 0 && (isEditable() ? columnText(row, m_editColumn) == shown : true))
        shown = columnText(row, m_boundColumn < 0 ? m_editColumn : m_boundColumn);
    if (shown.isEmpty())
        return loadedNull() || !isTextType(type) ? QVariant() : QVariant(QString());
    return valueFromText(shown, type, dataField());
}

void MultiColumnCombo::showValue(const QVariant &value, db::FieldType type)
{
    const QString shown = textFromValue(value, type);
    const int column = m_boundColumn < 0 ? m_editColumn : m_boundColumn;
    int found = -1;
    for (int row = 0; row < m_model->rowCount() && !shown.isEmpty(); ++row)
        if (columnText(row, column).compare(shown, Qt::CaseInsensitive) == 0) {
            found = row;
            break;
        }
    setCurrentIndex(found);
    if (found < 0 && isEditable())
        setEditText(shown);
}

void MultiColumnCombo::showPopup()
{
    QTableView *view = tableView();
    view->resizeColumnsToContents();
    int width = 0;
    for (int c = 0; c < m_model->columnCount(); ++c)
        width += view->columnWidth(c);
    view->setMinimumWidth(std::max(width + 4, this->width()));
    QComboBox::showPopup();
}

} // namespace forms
