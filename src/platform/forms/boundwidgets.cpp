#include "forms/boundwidgets.h"

#include "db/dberror.h"
#include "forms/values.h"
#include "forms/widgets.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QButtonGroup>

namespace forms {

bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA);
    const double y = b.toDouble(&okB);
    const bool numeric = a.typeId() != QMetaType::QString && b.typeId() != QMetaType::QString;
    if (okA && okB && numeric)
        return x == y;
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

// --- TextBox

TextBox::TextBox(QWidget *parent)
    : QLineEdit(parent)
    , BoundField(this)
{
    connect(this, &QLineEdit::textChanged, this, [this] { noteChange(); });
}

void TextBox::setNull()
{
    clear();
    m_null = true;
}

QVariant TextBox::fieldValue(db::FieldType type) const
{
    const QString shown = text();
    if (shown.isEmpty())
        return m_null || !isTextType(type) ? QVariant() : QVariant(QString());
    return valueFromText(shown, type, dataField());
}

void TextBox::showValue(const QVariant &value, db::FieldType type)
{
    m_null = value.isNull();
    const bool number = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
    const QString shown = number && m_decimals >= 0 ? numberText(value.toDouble(), m_decimals, decimalMark())
                                                    : textFromValue(value, type);
    showText(shown, 0);
}

void TextBox::showText(const QString &shown, int cursor)
{
    // Setting the text lays it out again: a field already showing it, with nothing typed, selected
    // or to undo (a record's empty fields, mostly), is left as setting it would leave it.
    if (shown != text() || isModified() || isUndoAvailable() || isRedoAvailable() || hasSelectedText() ||
        !inputMask().isEmpty())
        setText(shown);
    // Moving the cursor tells its watchers even when it stays: left where it already is.
    if (cursor < 0)
        cursor = int(text().size());
    if (cursorPosition() != cursor || hasSelectedText())
        setCursorPosition(cursor);
}

// --- DateField

DateField::DateField(QWidget *parent)
    : TextBox(parent)
{
    setDateField(this);
}

QDate DateField::date() const
{
    return parseDate(text());
}

void DateField::setDate(const QDate &date)
{
    setText(dateText(date));
}

QVariant DateField::fieldValue(db::FieldType type) const
{
    if (type != db::FieldType::Date)
        return TextBox::fieldValue(type);
    if (text().trimmed().isEmpty())
        return QVariant();
    const QDate typed = date();
    if (!typed.isValid())
        throw db::DbError(
            db::ErrTypeMismatch,
            QStringLiteral("Date incorrecte : \"%1\" pour le champ %2").arg(text(), dataField()));
    return QDateTime(typed, QTime(0, 0));
}

void DateField::showValue(const QVariant &value, db::FieldType type)
{
    if (value.typeId() != QMetaType::QDateTime && value.typeId() != QMetaType::QDate) {
        TextBox::showValue(value, type);
        return;
    }
    // The date alone, the cursor after it, as typing it would leave it.
    setNullMark(false);
    showText(dateText(value.toDate()), -1);
}

// --- Label

Label::Label(QWidget *parent)
    : QLabel(parent)
    , BoundField(this)
{
}

QVariant Label::fieldValue(db::FieldType) const
{
    return text();
}

void Label::showValue(const QVariant &value, db::FieldType type)
{
    setText(textFromValue(value, type));
}

// --- CheckBox

CheckBox::CheckBox(QWidget *parent)
    : QCheckBox(parent)
    , BoundField(this)
{
    connect(this, &QCheckBox::stateChanged, this, [this] { noteChange(); });
}

int CheckBox::value() const
{
    switch (checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

void CheckBox::setValue(int value)
{
    setCheckState(value == 1 ? Qt::Checked : (value == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
}

QVariant CheckBox::fieldValue(db::FieldType type) const
{
    if (checkState() == Qt::PartiallyChecked)
        return QVariant();
    const bool on = checkState() == Qt::Checked;
    switch (type) {
    case db::FieldType::Boolean:
        return on;
    case db::FieldType::Text:
    case db::FieldType::Memo:
        return on ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return qlonglong(on ? 1 : 0);
    }
}

void CheckBox::showValue(const QVariant &value, db::FieldType)
{
    if (value.isNull()) {
        setCheckState(Qt::PartiallyChecked);
        return;
    }
    bool on = false;
    if (value.typeId() == QMetaType::QString) {
        const QString t = value.toString().trimmed().toLower();
        on = t == u"1" || t == u"-1" || t == u"vrai" || t == u"true" || t == u"oui";
    } else {
        on = value.toBool();
    }
    if (!on && isChecked() && !group() && !autoExclusive()) {
        // Qt unchecks a checked box after listing every button among its parent's children, for
        // an exclusive group it is never part of here. The box is unchecked as setChecked would
        // leave it, with the same notices in the same order: toggled, then the state's change.
        setTristate(false);
        setCheckable(false); // leaves the box unchecked, and tells no one
        setCheckable(true);
        Q_EMIT toggled(false);
        QAccessible::State changed;
        changed.checked = true;
        QAccessibleStateChangeEvent event(this, changed);
        QAccessible::updateAccessibility(&event);
    }
    setCheckState(on ? Qt::Checked : Qt::Unchecked);
    setTristate(false);
}

void CheckBox::nextCheckState()
{
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    setTristate(false);
}

// --- OptionGroup

OptionGroup::OptionGroup(QWidget *parent)
    : QWidget(parent)
    , BoundField(this)
    , m_group(new QButtonGroup(this))
{
    m_group->setExclusive(false); // exclusivity kept here, so that "none checked" is possible
    connect(m_group, &QButtonGroup::buttonToggled, this, [this](QAbstractButton *button, bool checked) {
        if (checked) {
            const QSignalBlocker block(m_group);
            for (QAbstractButton *other : m_group->buttons())
                if (other != button)
                    other->setChecked(false);
        }
        noteChange();
    });
}

void OptionGroup::addOption(QAbstractButton *button, const QVariant &value)
{
    button->setCheckable(true);
    m_group->addButton(button, int(m_values.size()));
    m_values.append(value);
}

QList<QAbstractButton *> OptionGroup::options() const
{
    return m_group->buttons();
}

QVariant OptionGroup::value() const
{
    for (QAbstractButton *button : m_group->buttons())
        if (button->isChecked())
            return m_values.value(m_group->id(button));
    return QVariant();
}

void OptionGroup::setValue(const QVariant &value)
{
    {
        const QSignalBlocker block(m_group);
        for (QAbstractButton *button : m_group->buttons())
            button->setChecked(!value.isNull() && sameValue(m_values.value(m_group->id(button)), value));
    }
    noteChange();
}

QVariant OptionGroup::fieldValue(db::FieldType type) const
{
    const QVariant checked = value();
    if (checked.isNull() || checked.typeId() != QMetaType::QString)
        return checked;
    return valueFromText(checked.toString(), type, dataField());
}

void OptionGroup::showValue(const QVariant &value, db::FieldType)
{
    setValue(value);
}

// --- ComboBox

ComboBox::ComboBox(QWidget *parent)
    : QComboBox(parent)
    , BoundField(this)
{
    connect(this, &QComboBox::currentTextChanged, this, [this] { noteChange(); });
}

QVariant ComboBox::fieldValue(db::FieldType type) const
{
    const QString shown = currentText();
    if (shown.isEmpty())
        return loadedNull() || !isTextType(type) ? QVariant() : QVariant(QString());
    return valueFromText(shown, type, dataField());
}

void ComboBox::showValue(const QVariant &value, db::FieldType type)
{
    const QString shown = textFromValue(value, type);
    const int index = shown.isEmpty() ? -1 : findText(shown, Qt::MatchFixedString);
    setCurrentIndex(index);
    if (isEditable())
        setEditText(shown);
}

} // namespace forms
