#pragma once

#include "forms/boundfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QList>

class QAbstractButton;
class QButtonGroup;

namespace forms {

// A text box. A field that was Null stays Null while the box is empty; a text field whose text
// was cleared becomes the empty text.
class TextBox : public QLineEdit, public BoundField
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit TextBox(QWidget *parent = nullptr);

    // Decimals shown for a number; -1 (the default) shows the number as it is.
    void setDisplayDecimals(int decimals) { m_decimals = decimals; }
    int displayDecimals() const { return m_decimals; }
    // Empties the box and makes its value Null.
    void setNull();
    bool isNull() const { return m_null && text().isEmpty(); }

    QVariant fieldValue(db::FieldType type) const override;
    // Shows `shown` with the cursor at `cursor` (-1: after the text), as setting it would leave it;
    // a box already so is not set again (setting lays the text out anew).
    void showText(const QString &shown, int cursor);

protected:
    void showValue(const QVariant &value, db::FieldType type) override;
    void setNullMark(bool null) { m_null = null; }

private:
    bool m_null = true;
    int m_decimals = -1;
};

// A text box for a date typed "dd/mm/yyyy"; F4 opens the calendar on it.
class DateField : public TextBox
{
    Q_OBJECT

public:
    explicit DateField(QWidget *parent = nullptr);

    // The date typed, invalid when the text is no date (or empty).
    QDate date() const;
    void setDate(const QDate &date);

    QVariant fieldValue(db::FieldType type) const override;

protected:
    void showValue(const QVariant &value, db::FieldType type) override;
};

// A label showing a field; it never writes back.
class Label : public QLabel, public BoundField
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit Label(QWidget *parent = nullptr);

    bool writesBack() const override { return false; }
    QVariant fieldValue(db::FieldType type) const override;

protected:
    void showValue(const QVariant &value, db::FieldType type) override;
};

// A check box; a Null field shows greyed (partly checked) until clicked, and a click only
// switches between checked and unchecked.
class CheckBox : public QCheckBox, public BoundField
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)
    Q_PROPERTY(int Value READ value WRITE setValue)

public:
    explicit CheckBox(QWidget *parent = nullptr);

    // 0 unchecked, 1 checked, 2 greyed.
    int value() const;
    void setValue(int value);

    QVariant fieldValue(db::FieldType type) const override;

protected:
    void showValue(const QVariant &value, db::FieldType type) override;
    void nextCheckState() override;
};

// A group of option buttons writing the value of the checked one; none checked is Null.
class OptionGroup : public QWidget, public BoundField
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit OptionGroup(QWidget *parent = nullptr);

    // The button stays the caller's child; it is laid out by the caller.
    void addOption(QAbstractButton *button, const QVariant &value);
    QList<QAbstractButton *> options() const;
    QVariant value() const;
    // Checks the option of that value, none for Null or an unknown value.
    void setValue(const QVariant &value);

    QVariant fieldValue(db::FieldType type) const override;

protected:
    void showValue(const QVariant &value, db::FieldType type) override;

private:
    QButtonGroup *m_group;
    QList<QVariant> m_values;
};

// A plain combo box bound to a field: it writes its text.
class ComboBox : public QComboBox, public BoundField
{
    Q_OBJECT
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool DataChanged READ dataChanged WRITE setDataChanged)

public:
    explicit ComboBox(QWidget *parent = nullptr);

    QVariant fieldValue(db::FieldType type) const override;

protected:
    void showValue(const QVariant &value, db::FieldType type) override;
};

// Two values compare as the lists compare them: numbers by value, texts without regard to case.
bool sameValue(const QVariant &a, const QVariant &b);

} // namespace forms
