#pragma once

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QVariant>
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

// A number held as its decimal digits, so that amounts are computed exactly before they are
// rounded: a double enters by its shortest decimal text (6.18 is 6.18, not the binary value
// nearest to it), and sums, differences and products are exact. Past about 38 significant
// digits a product or sum drops the last digits of its longer operand, half away from zero.
class Decimal
{
public:
    Decimal(double x = 0); // NOLINT: a double is a decimal of its shortest text
    // A single-precision number (a VAT rate of the tables) by its own shortest text: 2.1 is 2.1,
    // not the 2.0999999046325684 its double reads.
    static Decimal simple(float x);
    // The number divided by 100: a rate in percent as a factor.
    Decimal pourcent() const;
    // The number lowered by pc percent: x × (1 − pc / 100).
    Decimal remise(const Decimal &pc) const;
    // The nearest double.
    double valeur() const;

    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    // Rounded to n decimals (n may be negative: -2 rounds to hundreds), a half upwards (-2.5
    // gives -2) or away from zero (-2.5 gives -3).
    enum class Moitie { VersLeHaut, LoinDeZero };
    double arrondi(int n, Moitie moitie = Moitie::VersLeHaut) const;

private:
    void lire(double x, const char *texte, const char *fin);

    __int128 m_chiffres = 0; // the value is m_chiffres × 10^m_exposant
    int m_exposant = 0;
    double m_nonFini = 0; // an infinity or NaN entered, kept as such
    bool m_fini = true;
};

// A text as a field stores it: control characters dropped (NUL, the other C0 codes, DEL and the
// C1 codes), tab, line feed and carriage return kept. A NUL would end the text in the documents
// and the engines, and no control character can be typed on purpose.
QString withoutControls(const QString &text);
// A value as a field writes it to its record: a text without its control characters, any other
// value as it is. Every writer of a field's value goes through it, so both engines keep the same.
QVariant storedValue(const QVariant &value);

} // namespace forms
