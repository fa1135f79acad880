#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

namespace forms {

// The program's own locale, French unless the run was given another: every number and date the
// program shows, reads, writes into a document or stores as text follows it, never the
// workstation's locale.
QLocale programLocale();
// Held for the run (a new run: French).
void setProgramLocale(const QLocale &locale);

// The program's decimal mark: the setting when one was given, otherwise the first character of
// the program locale's decimal point ("," in French).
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
// the parts, or yyyy-MM-dd; texts stored earlier as "d MMM yyyy" (month named in English or
// French, "1 Feb 2026", "1 févr. 2026") are read too. Invalid when the text is no date.
QDate parseDate(const QString &text);
// As parseDate, optionally followed by a time HH:mm[:ss].
QDateTime parseDateTime(const QString &text);

// A text as a field stores it: control characters dropped (NUL, the other C0 codes, DEL and the
// C1 codes), tab, line feed and carriage return kept. A NUL would end the text in the documents
// and the engines, and no control character can be typed on purpose.
QString withoutControls(const QString &text);

} // namespace forms
