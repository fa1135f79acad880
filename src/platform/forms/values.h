#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace forms {

// The workstation's decimal mark: the program's setting when one was given, otherwise the
// first character of the locale's decimal point. Read at every call, so a change of the
// regional settings takes effect at once.
QChar decimalMark();
// A null character gives the choice back to the locale. Held for the run (a new run: the locale).
void setDecimalMarkSetting(QChar mark);

// A number typed with "," or "." as decimal mark (one of them, once); blanks at both ends and
// between digit groups are ignored. Empty when the text is not a number.
std::optional<double> parseNumber(const QString &text);

// A number as a field shows it: up to 15 significant digits, no grouping, `mark` as decimal mark.
QString numberText(double value, QChar mark = decimalMark());
// A number with a fixed count of decimals.
QString numberText(double value, int decimals, QChar mark);

// Dates as the program writes them: "dd/MM/yyyy"; a date and time adds " HH:mm:ss" unless the
// time is midnight.
QString dateText(const QDate &date);
QString dateTimeText(const QDateTime &dateTime);
// Reads a typed date: d/M/yyyy, d/M/yy (years 00-29 are 20xx), with "/", "-" or "." between
// the parts, or yyyy-MM-dd. Invalid when the text is no date.
QDate parseDate(const QString &text);
// As parseDate, optionally followed by a time HH:mm[:ss].
QDateTime parseDateTime(const QString &text);

} // namespace forms
