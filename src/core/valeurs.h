#pragma once

// The value rules every subsystem shares: typed numbers, rounding, number patterns, texts of
// numbers, base-36 digits, weekdays, code arrays and the parts of an SQL text.

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "forms/values.h"

namespace core {

// Error numbers these helpers raise (as core::AppError).
enum : int {
    ErrInvalidCall = 5, // invalid procedure call or argument
    ErrTypeMismatch = 13,
    ErrObjectNotSet = 91,
};

// Typed text to a number, "," or "." accepted as decimal mark: blank text gives 0, a text that
// is no number raises ErrTypeMismatch.
double Val_Decimal(const QString &text);

// Amounts computed exactly on their decimal values before they are rounded.
using Decimal = forms::Decimal;

// x rounded to n decimals on its decimal value, an exact half away from zero for both signs
// (1.005 gives 1.01, -1.005 gives -1.01, 2.5 gives 3, -2.5 gives -3), whatever its binary value:
// an amount and its opposite round to opposite amounts.
// n may be 0 or negative (n = -2 rounds to hundreds). The double form takes x by its shortest decimal text: a
// product computed in binary (6.18 * 184.75 gives 1141.7549999999999) must be computed as a Decimal.
double Arrondi(double x, qint16 n);
double Arrondi(const Decimal &x, qint16 n);

// The greater of two values, the second on a tie; the smaller, the first on a tie. Numbers
// compare by value, texts as texts (case counts); a Null on either side makes the comparison
// fail, so Maxi returns a and Mini returns b.
QVariant Maxi(const QVariant &a, const QVariant &b);
QVariant Mini(const QVariant &a, const QVariant &b);
inline double Maxi(double a, double b)
{
    return a <= b ? b : a;
}
inline double Mini(double a, double b)
{
    return a <= b ? a : b;
}

// A number through a number pattern: "0" a digit always printed, "#" a digit printed only when
// significant, "." the workstation's decimal mark, any other character (a blank among them)
// printed where it stands, also before the first significant digit. The value is rounded to the
// pattern's decimals as Arrondi rounds it (1.005 prints 1.01); digits beyond the pattern's integer places go
// before its first one; a minus sign stands just before the first digit. "# ### ##0.00" prints 5 as "  5.00"
// and 1234567.5 as "1 234 567.50".
QString Format_Nombre(double value, const QString &pattern);
// An amount of a document or a list: "# ### ##0.00", the leading blanks trimmed.
QString Format_Montant(double value);

// True when the workstation's decimal mark is ",".
bool Virgule_Decimale();

// A number as text with "." as decimal mark whatever the workstation, for report formula values.
QString Num_Vers_Texte(double number);

// A text with a decimal comma read as a number: the empty text stays an empty text; otherwise
// the first "," counts as ".", blanks are skipped and reading stops at the first character that
// cannot continue the number ("12,5 kg" gives 12.5, letters give 0).
QVariant Texte_Vers_Num(const QString &text);

// The value of one base-36 digit: "0" to "9" give 0 to 9, any other character its code minus 55
// ("A" 10, "Z" 35). An empty text raises ErrInvalidCall.
qint16 Val_Chiffre36(const QString &digit);

// The weekday counted from Sunday: Sunday 1, Monday 2, ..., Saturday 7.
qint16 Jour_Semaine(const QDate &date);

// Position of `text` among the elements 0 .. last-1 of a code array (the last one is a spare and
// is never looked at); 0 when absent, as for the code at index 0.
qint16 Index_Tableau(const QString &text, const QStringList &array);

// Splits an SQL text, turned into capitals, into base (up to WHERE), condition (after WHERE) and
// order (after ORDER BY), each trimmed and without its keyword; a final ";" is dropped. An empty
// text leaves the three parts as they are. A text ending with "ORDER BY" raises ErrInvalidCall.
// The capitals are harmless because text comparisons of the databases ignore case.
void Decoupe_SQL(const QString &sql, QString &base, QString &condition, QString &order);

} // namespace core
