#pragma once

#include "forms/boundfield.h"

#include <QComboBox>
#include <QPointer>

namespace forms {

class RecordControl;

// A data combo: its list comes from its own record control (the row source), showing the list
// field and standing for the value of the bound column. Bound to a field, it writes the bound
// value of the chosen row (Null when the text matches no row). Typing selects: an editable
// combo completes the typed text from the list, a drop-down list jumps to the typed initial.
class DataCombo : public QComboBox, public BoundField
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)
    Q_PROPERTY(QString ListField READ listField WRITE setListField)
    Q_PROPERTY(QString BoundColumn READ boundColumn WRITE setBoundColumn)

public:
    explicit DataCombo(QWidget *parent = nullptr);

    // The record control of the list; nullptr releases it and empties the list. The list is read
    // again each time the row source is refreshed.
    void setRowSource(RecordControl *rowSource);
    RecordControl *rowSource() const;
    QString listField() const { return m_listField; }
    void setListField(const QString &field) { m_listField = field; }
    // The field whose value the combo stands for; the list field when empty.
    QString boundColumn() const { return m_boundColumn; }
    void setBoundColumn(const QString &field) { m_boundColumn = field; }

    // Reads the list from the row source's records.
    void refreshList();

    // The bound value of the row whose text is shown; Null when none matches.
    QVariant boundText() const;
    // Shows the row of that bound value; nothing shown for Null or an unknown value.
    void setBoundText(const QVariant &value);
    // Whether the text shown is one of the list's.
    bool matchedWithList() const;

    QVariant fieldValue(db::FieldType type) const override;

protected:
    void showValue(const QVariant &value, db::FieldType type) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int matchingRow() const;

    QPointer<RecordControl> m_rowSource;
    QMetaObject::Connection m_refreshed;
    QString m_listField;
    QString m_boundColumn;
    QVariant m_pending; // a value shown before the list was read
};

} // namespace forms
