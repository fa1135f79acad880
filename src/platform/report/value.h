#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <variant>

namespace report {

// A value of the formula language: Null, a number (always a double), a text, a boolean, a date
// or a date with its time of day.
class Value
{
public:
    enum class Kind { Null, Number, Text, Boolean, Date, DateTime };

    Value() = default;
    Value(double number)
        : m_data(number)
    {}
    Value(int number)
        : m_data(double(number))
    {}
    Value(const QString &text)
        : m_data(text)
    {}
    Value(const char *text)
        : m_data(QString::fromUtf8(text))
    {}
    Value(bool boolean)
        : m_data(boolean)
    {}
    Value(const QDate &date);
    Value(const QDateTime &dateTime);

    // Database values: integers and decimals become numbers, QDate a date, QDateTime a date with
    // its time; a null or invalid QVariant is Null.
    static Value fromVariant(const QVariant &variant);
    QVariant toVariant() const;

    Kind kind() const { return Kind(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isText() const { return kind() == Kind::Text; }
    bool isBoolean() const { return kind() == Kind::Boolean; }
    // A date or a date with its time.
    bool isDateLike() const { return kind() == Kind::Date || kind() == Kind::DateTime; }

    double number() const { return std::get<double>(m_data); }
    const QString &text() const { return std::get<QString>(m_data); }
    bool boolean() const { return std::get<bool>(m_data); }
    // The date of a date or of a date with its time.
    QDate date() const;
    // A date reads as its midnight.
    QDateTime dateTime() const;

    static QString kindName(Kind kind);

    bool operator==(const Value &other) const { return m_data == other.m_data; }

private:
    std::variant<std::monostate, double, QString, bool, QDate, QDateTime> m_data;
};

// Order used by comparisons, sorting and grouping: Null first, texts without regard to case,
// a date equal to the same date at midnight. Values of different kinds order by kind.
int compareValues(const Value &a, const Value &b);

} // namespace report
