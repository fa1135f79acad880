#pragma once

// Format pictures of the text files written for other programs: numbers through the value
// rules' pattern (Format_Nombre) with thousands grouping, dates and times by their letters.

#include <QDateTime>
#include <QString>

namespace core {

// A number through a picture: Format_Nombre's "0", "#", "." and literal characters, and ","
// among the integer places, the workstation's grouping of thousands. An empty picture gives the
// general form (the decimals it needs, the workstation's decimal mark).
QString Image_Nombre(double value, const QString &picture);

// A date through a picture: "dd" and "d" day, "mm" and "m" month, "yyyy" and "yy" year, "hh",
// "nn", "ss" hours, minutes and seconds (one letter: no leading zero), "/" the workstation's date
// separator, ":" its time separator, any other character as written. An empty picture gives the
// short date, followed by the time when it is not midnight.
QString Image_Date(const QDateTime &value, const QString &picture);

// A text written as the workstation writes a date (day, month, year; a year of two digits is
// taken in 1930 .. 2029), optionally followed by a time; invalid when it is none.
QDateTime Lire_Date(const QString &text);

} // namespace core
