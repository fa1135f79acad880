#include "cellvalue.h"

#include <charconv>
#include <cmath>

namespace excel {

namespace {

constexpr qint64 MsecsPerDay = 86400000;

QDate epoch1900()
{
    return QDate(1899, 12, 30);
}
QDate epoch1904()
{
    return QDate(1904, 1, 1);
}

} // namespace

CellValue CellValue::text(const QString &text)
{
    CellValue v;
    if (!text.isEmpty()) {
        v.m_type = Type::Text;
        v.m_text = text;
    }
    return v;
}

CellValue CellValue::number(double value)
{
    CellValue v;
    v.m_type = Type::Number;
    v.m_number = value;
    return v;
}

CellValue CellValue::boolean(bool value)
{
    CellValue v;
    v.m_type = Type::Boolean;
    v.m_bool = value;
    return v;
}

CellValue CellValue::date(const QDate &date)
{
    CellValue v;
    if (date.isValid()) {
        v.m_type = Type::Date;
        v.m_date = date;
    }
    return v;
}

CellValue CellValue::dateTime(const QDateTime &dateTime)
{
    CellValue v;
    if (dateTime.isValid()) {
        v.m_type = Type::Date;
        v.m_date = dateTime.date();
        v.m_time = dateTime.time();
    }
    return v;
}

CellValue CellValue::dateTime(const QDate &date, const QTime &time)
{
    CellValue v;
    if (date.isValid()) {
        v.m_type = Type::Date;
        v.m_date = date;
        v.m_time = time;
    }
    return v;
}

CellValue CellValue::error(const QString &code)
{
    CellValue v;
    v.m_type = Type::Error;
    v.m_text = code;
    return v;
}

CellValue CellValue::fromVariant(const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return boolean(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return number(value.toDouble());
    case QMetaType::QDate:
        return date(value.toDate());
    case QMetaType::QDateTime:
        return dateTime(value.toDateTime());
    default:
        return text(value.toString());
    }
}

QString CellValue::toString() const
{
    switch (m_type) {
    case Type::Empty:
        return {};
    case Type::Text:
    case Type::Error:
        return m_text;
    case Type::Number:
        return formatNumber(m_number);
    case Type::Boolean:
        return m_bool ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case Type::Date:
        return m_time.isValid() ? m_date.toString(Qt::ISODate) + QLatin1Char(' ') +
                                      m_time.toString(QStringLiteral("HH:mm:ss"))
                                : m_date.toString(Qt::ISODate);
    }
    return {};
}

double CellValue::toDouble(bool *ok) const
{
    bool good = true;
    double result = 0;
    switch (m_type) {
    case Type::Number:
        result = m_number;
        break;
    case Type::Boolean:
        result = m_bool ? 1 : 0;
        break;
    case Type::Date:
        if (auto serial = serialFromDateTime(m_date, m_time))
            result = *serial;
        else
            good = false;
        break;
    default:
        good = false;
    }
    if (ok)
        *ok = good;
    return result;
}

bool CellValue::toBool() const
{
    if (m_type == Type::Boolean)
        return m_bool;
    return m_type == Type::Number && m_number != 0;
}

QDate CellValue::toDate() const
{
    return m_type == Type::Date ? m_date : QDate();
}

QDateTime CellValue::toDateTime() const
{
    if (m_type != Type::Date)
        return {};
    return QDateTime(m_date, m_time.isValid() ? m_time : QTime(0, 0));
}

QTime CellValue::time() const
{
    return m_type == Type::Date ? m_time : QTime();
}

QVariant CellValue::toVariant() const
{
    switch (m_type) {
    case Type::Empty:
        return {};
    case Type::Text:
    case Type::Error:
        return m_text;
    case Type::Number:
        return m_number;
    case Type::Boolean:
        return m_bool;
    case Type::Date:
        return m_time.isValid() ? QVariant(toDateTime()) : QVariant(m_date);
    }
    return {};
}

std::optional<double> serialFromDateTime(const QDate &date, const QTime &time, bool date1904)
{
    if (!date.isValid())
        return std::nullopt;
    qint64 days;
    if (date1904) {
        days = epoch1904().daysTo(date);
    } else {
        if (date < QDate(1900, 1, 1))
            return std::nullopt;
        days = epoch1900().daysTo(date);
        // Before March 1900 the 1900 system has no phantom 29th of February yet.
        if (date < QDate(1900, 3, 1))
            days -= 1;
    }
    if (days < 0)
        return std::nullopt;
    const qint64 msecs = time.isValid() ? time.msecsSinceStartOfDay() : 0;
    return double(days) + double(msecs) / double(MsecsPerDay);
}

std::optional<std::pair<QDate, QTime>> dateFromSerial(double serial, bool date1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466.0) // up to 9999-12-31
        return std::nullopt;
    const qint64 total = std::llround(serial * double(MsecsPerDay));
    qint64 days = total / MsecsPerDay;
    const qint64 msecs = total % MsecsPerDay;
    QDate date;
    if (date1904) {
        date = epoch1904().addDays(days);
    } else if (days >= 1 && days < 61) {
        // 1 is 1900-01-01; 60, the phantom 29th of February, reads as the 1st of March.
        date = QDate(1899, 12, 31).addDays(days);
    } else {
        date = epoch1900().addDays(days);
    }
    return std::make_pair(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

QString formatNumber(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace excel
