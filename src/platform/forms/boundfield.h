#pragma once

#include "db/tabledef.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

class QObject;
class QWidget;

namespace forms {

class RecordControl;

// What every bound control shares: the record control it shows (its data source), the field it
// shows (DataField) and the mark of a change since the record was shown (DataChanged).
//
// DataChanged is set by any change of the shown value after the record was loaded, typed or
// set by code, bound or not; loading a record clears it.
class BoundField
{
public:
    explicit BoundField(QWidget *widget);
    virtual ~BoundField();
    BoundField(const BoundField &) = delete;
    BoundField &operator=(const BoundField &) = delete;

    QWidget *widget() const { return m_widget; }
    // The bound controls of a form at any depth, from the list of the live ones.
    static QList<BoundField *> ofForm(const QObject *form);

    RecordControl *dataSource() const;
    // Binds the control to a record control (nullptr unbinds); it shows its current record.
    void setDataSource(RecordControl *source);
    QString dataField() const { return m_dataField; }
    void setDataField(const QString &field) { m_dataField = field; }
    bool dataChanged() const { return m_changed; }
    void setDataChanged(bool changed) { m_changed = changed; }

    // Whether the control writes its value back (a label does not).
    virtual bool writesBack() const { return true; }
    // The value to write into a field of `type`; throws db::DbError(ErrTypeMismatch) when the
    // shown text cannot be a value of that type.
    virtual QVariant fieldValue(db::FieldType type) const = 0;

    // Shows a value read from the record (Null for none); DataChanged is cleared.
    void load(const QVariant &value, db::FieldType type);
    // Whether the value being shown is the record's, loaded by its record control: a form's
    // handler of the change can tell a fill from an edit.
    bool loading() const { return m_loading; }

protected:
    virtual void showValue(const QVariant &value, db::FieldType type) = 0;
    // To be called on every change of the shown value.
    void noteChange();
    // Whether the value last loaded was Null.
    bool loadedNull() const { return m_loadedNull; }
    db::FieldType loadedType() const { return m_loadedType; }

private:
    friend class RecordControl;
    QWidget *m_widget;
    QPointer<QObject> m_source; // a RecordControl
    QString m_dataField;
    bool m_changed = false;
    bool m_loading = false;
    bool m_loadedNull = true;
    db::FieldType m_loadedType = db::FieldType::Text;
};

// A value for a field of `type` from the text a control shows: numbers with either decimal
// mark, dates as typed, Yes/No as "Vrai"/"Faux", "True"/"False", "1"/"0" or "-1". The empty text
// is Null except for a text field. Throws db::DbError(ErrTypeMismatch).
QVariant valueFromText(const QString &text, db::FieldType type, const QString &fieldName = {});
// The text a control shows for a value read from a record.
QString textFromValue(const QVariant &value, db::FieldType type);
bool isTextType(db::FieldType type);

} // namespace forms
