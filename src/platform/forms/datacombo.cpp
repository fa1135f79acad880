#include "forms/datacombo.h"

#include "forms/boundwidgets.h"
#include "forms/recordcontrol.h"

#include <QCompleter>
#include <QLineEdit>
#include <limits>

namespace forms {

DataCombo::DataCombo(QWidget *parent)
    : QComboBox(parent)
    , BoundField(this)
{
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentIndexChanged, this, [this] { noteChange(); });
    connect(this, &QComboBox::editTextChanged, this, [this] { noteChange(); });
}

void DataCombo::setRowSource(RecordControl *rowSource)
{
    if (m_rowSource == rowSource)
        return;
    disconnect(m_refreshed);
    m_rowSource = rowSource;
    if (rowSource)
        m_refreshed = connect(rowSource, &RecordControl::refreshed, this, &DataCombo::refreshList);
    refreshList();
}

RecordControl *DataCombo::rowSource() const
{
    return m_rowSource.data();
}

void DataCombo::refreshList()
{
    const QVariant shown = m_pending.isValid() ? m_pending : boundText();
    const QSignalBlocker block(this);
    clear();
    db::Recordset *rs = m_rowSource ? m_rowSource->recordset() : nullptr;
    if (rs && !m_listField.isEmpty()) {
        const int listIndex = rs->fieldIndex(m_listField);
        const int boundIndex = rs->fieldIndex(m_boundColumn.isEmpty() ? m_listField : m_boundColumn);
        if (listIndex >= 0 && boundIndex >= 0) {
            std::vector<QVariantList> rows;
            bool atEnd = false;
            m_rowSource->readRows(0, std::numeric_limits<int>::max(), {listIndex, boundIndex}, &rows, &atEnd);
            for (const QVariantList &row : rows)
                addItem(row.at(0).toString(), row.at(1));
        }
    }
    if (isEditable() && completer()) {
        completer()->setCaseSensitivity(Qt::CaseInsensitive);
        completer()->setCompletionMode(QCompleter::InlineCompletion);
    }
    // The value shown before stays shown when the new list holds it.
    int row = -1;
    for (int i = 0; i < count() && shown.isValid() && !shown.isNull(); ++i)
        if (sameValue(itemData(i), shown)) {
            row = i;
            break;
        }
    setCurrentIndex(row);
    if (row < 0 && isEditable())
        setEditText(QString());
    m_pending = QVariant();
}

int DataCombo::matchingRow() const
{
    const QString shown = currentText();
    if (shown.isEmpty())
        return -1;
    if (currentIndex() >= 0 && itemText(currentIndex()).compare(shown, Qt::CaseInsensitive) == 0)
        return currentIndex();
    return findText(shown, Qt::MatchFixedString);
}

QVariant DataCombo::boundText() const
{
    const int row = matchingRow();
    return row >= 0 ? itemData(row) : QVariant();
}

void DataCombo::setBoundText(const QVariant &value)
{
    int row = -1;
    for (int i = 0; i < count() && !value.isNull(); ++i)
        if (sameValue(itemData(i), value)) {
            row = i;
            break;
        }
    setCurrentIndex(row);
    if (row < 0 && isEditable())
        setEditText(QString());
    if (row < 0 && count() == 0)
        m_pending = value; // the list comes later
}

bool DataCombo::matchedWithList() const
{
    return matchingRow() >= 0;
}

QVariant DataCombo::fieldValue(db::FieldType) const
{
    return boundText();
}

void DataCombo::showValue(const QVariant &value, db::FieldType)
{
    setBoundText(value);
}

void DataCombo::focusOutEvent(QFocusEvent *event)
{
    // A typed text that names a row selects that row.
    if (isEditable()) {
        const int row = matchingRow();
        if (row >= 0 && row != currentIndex())
            setCurrentIndex(row);
    }
    QComboBox::focusOutEvent(event);
}

} // namespace forms
