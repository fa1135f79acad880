#include "report/value.h"

namespace report {

Value::Value(const QDate &date)
{
    if (date.isValid())
        m_data = date;
}

Value::Value(const QDateTime &dateTime)
{
    if (dateTime.isValid())
        m_data = dateTime;
}

Value Value::fromVariant(const QVariant &variant)
{
    if (!variant.isValid() || variant.isNull())
        return {};
    switch (variant.typeId()) {
    case QMetaType::Bool:
        return Value(variant.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return Value(variant.toDouble());
    case QMetaType::QDate:
        return Value(variant.toDate());
    case QMetaType::QDateTime:
        return Value(variant.toDateTime());
    default:
        return Value(variant.toString());
    }
}

QVariant Value::toVariant() const
{
    switch (kind()) {
    case Kind::Null:
        return {};
    case Kind::Number:
        return number();
    case Kind::Text:
        return text();
    case Kind::Boolean:
        return boolean();
    case Kind::Date:
        return std::get<QDate>(m_data);
    case Kind::DateTime:
        return std::get<QDateTime>(m_data);
    }
    return {};
}

QDate Value::date() const
{
    if (kind() == Kind::Date)
        return std::get<QDate>(m_data);
    if (kind() == Kind::DateTime)
        return std::get<QDateTime>(m_data).date();
    return {};
}

QDateTime Value::dateTime() const
{
    if (kind() == Kind::DateTime)
        return std::get<QDateTime>(m_data);
    if (kind() == Kind::Date)
        return QDateTime(std::get<QDate>(m_data), QTime(0, 0));
    return {};
}

QString Value::kindName(Kind kind)
{
    switch (kind) {
    case Kind::Null:
        return QStringLiteral("Null");
    case Kind::Number:
        return QStringLiteral("un nombre");
    case Kind::Text:
        return QStringLiteral("un texte");
    case Kind::Boolean:
        return QStringLiteral("un booléen");
    case Kind::Date:
        return QStringLiteral("une date");
    case Kind::DateTime:
        return QStringLiteral("une date et heure");
    }
    return {};
}

int compareValues(const Value &a, const Value &b)
{
    if (a.isDateLike() && b.isDateLike()) {
        const QDateTime x = a.dateTime(), y = b.dateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    if (a.kind() != b.kind())
        return int(a.kind()) < int(b.kind()) ? -1 : 1;
    switch (a.kind()) {
    case Value::Kind::Null:
        return 0;
    case Value::Kind::Number:
        return a.number() < b.number() ? -1 : (b.number() < a.number() ? 1 : 0);
    case Value::Kind::Text: {
        const int c = QString::compare(a.text(), b.text(), Qt::CaseInsensitive);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Value::Kind::Boolean:
        return int(a.boolean()) - int(b.boolean());
    default:
        return 0;
    }
}

} // namespace report
