#include "forms/boundfield.h"

#include "db/dberror.h"
#include "forms/accessibility.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"

#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

namespace forms {

namespace {
// The live bound controls, in the order they were made (widgets live on the GUI thread).
std::vector<BoundField *> &liveFields()
{
    static std::vector<BoundField *> fields;
    return fields;
}
} // namespace

BoundField::BoundField(QWidget *widget)
    : m_widget(widget)
{
    liveFields().push_back(this);
    installQuietAccessibility();
}

BoundField::~BoundField()
{
    auto &fields = liveFields();
    fields.erase(std::remove(fields.begin(), fields.end(), this), fields.end());
    if (RecordControl *source = dataSource())
        source->detach(this);
}

QList<BoundField *> BoundField::ofForm(const QObject *form)
{
    QList<BoundField *> found;
    if (!form)
        return found;
    for (BoundField *field : liveFields())
        if (descendsFrom(field->widget(), form))
            found.append(field);
    return found;
}

RecordControl *BoundField::dataSource() const
{
    return static_cast<RecordControl *>(m_source.data());
}

void BoundField::setDataSource(RecordControl *source)
{
    if (dataSource() == source)
        return;
    if (RecordControl *old = dataSource())
        old->detach(this);
    m_source = source;
    if (source)
        source->attach(this);
}

void BoundField::load(const QVariant &value, db::FieldType type)
{
    m_loading = true;
    showValue(value, type);
    m_loading = false;
    m_loadedNull = value.isNull();
    m_loadedType = type;
    m_changed = false;
}

void BoundField::noteChange()
{
    if (!m_loading)
        m_changed = true;
}

bool isTextType(db::FieldType type)
{
    return type == db::FieldType::Text || type == db::FieldType::Memo;
}

namespace {
[[noreturn]] void mismatch(const QString &text, const QString &fieldName)
{
    throw db::DbError(
        db::ErrTypeMismatch,
        QStringLiteral("Type de donnée incompatible : \"%1\" pour le champ %2").arg(text, fieldName));
}
} // namespace

QVariant valueFromText(const QString &text, db::FieldType type, const QString &fieldName)
{
    using db::FieldType;
    if (isTextType(type))
        return text;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant();
    switch (type) {
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
    case FieldType::Counter: {
        const std::optional<double> number = parseNumber(trimmed);
        if (!number)
            mismatch(text, fieldName);
        return qlonglong(std::llround(*number));
    }
    case FieldType::Single:
    case FieldType::Double:
    case FieldType::Currency: {
        const std::optional<double> number = parseNumber(trimmed);
        if (!number)
            mismatch(text, fieldName);
        return *number;
    }
    case FieldType::Boolean: {
        const QString t = trimmed.toLower();
        if (t == u"vrai" || t == u"true" || t == u"1" || t == u"-1" || t == u"oui")
            return true;
        if (t == u"faux" || t == u"false" || t == u"0" || t == u"non")
            return false;
        mismatch(text, fieldName);
    }
    case FieldType::Date: {
        const QDateTime dateTime = parseDateTime(trimmed);
        if (!dateTime.isValid())
            mismatch(text, fieldName);
        return dateTime;
    }
    default:
        return text;
    }
}

QString textFromValue(const QVariant &value, db::FieldType type)
{
    if (value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Vrai") : QStringLiteral("Faux");
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(value.toDouble());
    case QMetaType::QDate:
        return dateText(value.toDate());
    case QMetaType::QDateTime:
        return dateTimeText(value.toDateTime());
    default:
        break;
    }
    if (type == db::FieldType::Date) {
        const QDateTime dateTime = parseDateTime(value.toString());
        if (dateTime.isValid())
            return dateTimeText(dateTime);
    }
    return value.toString();
}

} // namespace forms
