#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>
#include <optional>
#include <utility>

namespace excel {

// The value of one cell. A text is always a literal: "=1+1" is stored and read back as
// those four characters, never as a formula. A date is stored as the spreadsheet's serial
// number with a date format, and read back as a date when its cell has a date format.
class CellValue
{
public:
    enum class Type { Empty, Text, Number, Boolean, Date, Error };

    CellValue() = default; // empty

    // An empty text leaves the cell empty, as an empty entry typed into a cell does.
    static CellValue text(const QString &text);
    static CellValue number(double value);
    static CellValue boolean(bool value);
    static CellValue date(const QDate &date);             // invalid date: empty
    static CellValue dateTime(const QDateTime &dateTime); // local date and time; invalid: empty
    static CellValue dateTime(const QDate &date, const QTime &time);
    static CellValue error(const QString &code); // "#N/A", "#DIV/0!", ... as read
    // From a database value: null -> empty, bool, numbers, QDate, QDateTime, everything
    // else as the text of its toString().
    static CellValue fromVariant(const QVariant &value);

    Type type() const { return m_type; }
    bool isEmpty() const { return m_type == Type::Empty; }
    bool hasTime() const { return m_type == Type::Date && m_time.isValid(); }

    // The text of a text or error, the shortest exact decimal of a number ("12.5", "3"),
    // "TRUE"/"FALSE", a date as yyyy-MM-dd (with " HH:mm:ss" when it has a time), or "".
    QString toString() const;
    // A number as itself, a boolean as 1/0, a date as its serial number (1900 system);
    // 0 with *ok false for anything else.
    double toDouble(bool *ok = nullptr) const;
    bool toBool() const; // booleans, and numbers other than 0
    QDate toDate() const;
    QDateTime toDateTime() const; // local time
    QTime time() const;           // the time of day of a date that has one, else invalid
    // Null for empty, then QString, double, bool, QDate or QDateTime; an error as its text.
    QVariant toVariant() const;

    friend bool operator==(const CellValue &, const CellValue &) = default;

private:
    Type m_type = Type::Empty;
    QString m_text;
    double m_number = 0;
    bool m_bool = false;
    QDate m_date;
    QTime m_time;
};

// Serial numbers of the spreadsheet's two date systems: the 1900 system counts 1 for
// 1900-01-01 and keeps that system's extra day (the 29th of February 1900 that never was),
// the 1904 system counts 0 for 1904-01-01. The time of day is the fraction. Nothing for
// dates before the system's first day.
std::optional<double> serialFromDateTime(const QDate &date, const QTime &time, bool date1904 = false);
// The date and time of day of a serial number, to the millisecond; fractions below 1 are
// times of the day 1899-12-30 (1904-01-01 in the 1904 system). Nothing for a negative
// serial or one after 9999-12-31.
std::optional<std::pair<QDate, QTime>> dateFromSerial(double serial, bool date1904 = false);

// The shortest decimal text that reads back as the same double ("0.1", "1e+20").
QString formatNumber(double value);

} // namespace excel
