#include "core/valeurs.h"

#include "core/errors.h"
#include "forms/values.h"

#include <cmath>
#include <optional>

namespace core {

namespace {
[[noreturn]] void typeMismatch()
{
    throw AppError(ErrTypeMismatch, QStringLiteral("Incompatibilité de type"));
}

[[noreturn]] void invalidCall()
{
    throw AppError(ErrInvalidCall, QStringLiteral("Argument ou appel de procédure incorrect"));
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

bool isDate(const QVariant &v)
{
    return v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime;
}

double numberOf(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? -1.0 : 0.0; // True is -1 in the comparisons of the form code
    return v.toDouble();
}

// a <= b as the form code compares values; empty when a side is Null.
std::optional<bool> lessOrEqual(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull() || !a.isValid() || !b.isValid())
        return std::nullopt;
    if (isDate(a) && isDate(b))
        return a.toDateTime() <= b.toDateTime();
    if (isNumber(a) && isNumber(b))
        return numberOf(a) <= numberOf(b);
    if (isNumber(a) || isNumber(b)) {
        // A number against a text: the text must read as a number.
        const QVariant &text = isNumber(a) ? b : a;
        const std::optional<double> n = forms::parseNumber(text.toString());
        if (!n)
            typeMismatch();
        return isNumber(a) ? numberOf(a) <= *n : *n <= numberOf(b);
    }
    return QString::compare(a.toString(), b.toString(), Qt::CaseSensitive) <= 0;
}
} // namespace

double Val_Decimal(const QString &text)
{
    if (text.trimmed().isEmpty())
        return 0;
    QString converted = text;
    if (Virgule_Decimale())
        converted.replace(QLatin1Char('.'), QLatin1Char(','));
    else
        converted.replace(QLatin1Char(','), QLatin1Char('.'));
    // Only the workstation's mark is left; more than one of it is no number.
    const std::optional<double> value = forms::parseNumber(converted);
    if (!value)
        typeMismatch();
    return *value;
}

double Arrondi(const Decimal &x, qint16 n)
{
    return x.arrondi(n, Decimal::Moitie::LoinDeZero);
}

double Arrondi(double x, qint16 n)
{
    return Arrondi(Decimal(x), n);
}

QString Format_Nombre(double value, const QString &pattern)
{
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QString entiere = point < 0 ? pattern : pattern.left(point);
    const QString decimale = point < 0 ? QString() : pattern.mid(point + 1);
    int decimales = 0;
    for (QChar ch : decimale)
        if (ch == QLatin1Char('0') || ch == QLatin1Char('#'))
            ++decimales;
    // Rounded as Arrondi rounds, on the decimal value: the digits of the rounded number.
    const double arrondi = std::isfinite(value) ? Arrondi(value, qint16(decimales)) : 0.0;
    QString chiffres = QString::number(std::abs(arrondi), 'f', decimales);
    chiffres.remove(QLatin1Char('.'));
    while (chiffres.size() > 1 && chiffres.startsWith(QLatin1Char('0')))
        chiffres.remove(0, 1);
    const bool absolu = chiffres != QLatin1String("0");
    QString entier = chiffres.size() > decimales ? chiffres.left(chiffres.size() - decimales) : QString();
    QString fraction = chiffres.right(decimales).rightJustified(decimales, QLatin1Char('0'));
    if (entier == QLatin1String("0"))
        entier.clear();
    const bool negatif = arrondi < 0 && absolu;

    // The integer part, right to left over the pattern's places.
    int places = 0;
    for (QChar ch : entiere)
        if (ch == QLatin1Char('0') || ch == QLatin1Char('#'))
            ++places;
    QString gauche;
    qsizetype reste = entier.size();
    int place = 0;
    for (qsizetype i = entiere.size() - 1; i >= 0; --i) {
        const QChar ch = entiere.at(i);
        if (ch != QLatin1Char('0') && ch != QLatin1Char('#')) {
            gauche.prepend(ch);
            continue;
        }
        ++place;
        if (place == places && reste > 1) {
            // The first place takes every digit left over.
            gauche.prepend(entier.left(reste));
            reste = 0;
        } else if (reste > 0) {
            gauche.prepend(entier.at(--reste));
        } else if (ch == QLatin1Char('0')) {
            gauche.prepend(QLatin1Char('0'));
        }
    }
    if (places == 0)
        gauche = entier + gauche;
    // The sign before the first digit, after the leading literal characters.
    if (negatif) {
        qsizetype at = 0;
        while (at < gauche.size() && !gauche.at(at).isDigit())
            ++at;
        gauche.insert(at == gauche.size() ? 0 : at, QLatin1Char('-'));
    }
    if (point < 0)
        return gauche;
    QString droite;
    int d = 0;
    for (QChar ch : decimale) {
        if (ch == QLatin1Char('0') || ch == QLatin1Char('#'))
            droite.append(fraction.at(d++));
        else
            droite.append(ch);
    }
    return gauche + forms::decimalMark() + droite;
}

QString Format_Montant(double value)
{
    return Format_Nombre(value, QStringLiteral("# ### ##0.00")).trimmed();
}

QVariant Maxi(const QVariant &a, const QVariant &b)
{
    const std::optional<bool> le = lessOrEqual(a, b);
    return le && *le ? b : a;
}

QVariant Mini(const QVariant &a, const QVariant &b)
{
    const std::optional<bool> le = lessOrEqual(a, b);
    return le && *le ? a : b;
}

bool Virgule_Decimale()
{
    return forms::decimalMark() == QLatin1Char(',');
}

QString Num_Vers_Texte(double number)
{
    return forms::numberText(number, QLatin1Char('.'));
}

namespace {
// The leading number of a text, read as the form code's Val does: "." as mark, blanks skipped.
double leadingNumber(const QString &text)
{
    QString plain;
    for (const QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            plain.append(c);
    if (plain.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) ||
        plain.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        const int base = plain.at(1).toUpper() == u'H' ? 16 : 8;
        const auto isDigitOf = [base](QChar c) {
            return base == 16 ? (c.isDigit() || QStringLiteral("abcdefABCDEF").contains(c))
                              : (c >= u'0' && c <= u'7');
        };
        int end = 2;
        while (end < plain.size() && isDigitOf(plain.at(end)))
            ++end;
        bool ok = false;
        const qlonglong v = plain.mid(2, end - 2).toLongLong(&ok, base);
        return ok ? double(v) : 0.0;
    }
    int i = 0;
    const int n = int(plain.size());
    if (i < n && (plain.at(i) == u'+' || plain.at(i) == u'-'))
        ++i;
    const int digitsStart = i;
    while (i < n && plain.at(i).isDigit())
        ++i;
    if (i < n && plain.at(i) == u'.') {
        ++i;
        while (i < n && plain.at(i).isDigit())
            ++i;
    }
    if (i == digitsStart || (i == digitsStart + 1 && plain.at(digitsStart) == u'.'))
        return 0.0;
    int end = i;
    if (i < n && (plain.at(i) == u'e' || plain.at(i) == u'E' || plain.at(i) == u'd' || plain.at(i) == u'D')) {
        int j = i + 1;
        if (j < n && (plain.at(j) == u'+' || plain.at(j) == u'-'))
            ++j;
        const int expStart = j;
        while (j < n && plain.at(j).isDigit())
            ++j;
        if (j > expStart)
            end = j;
    }
    QString number = plain.left(end);
    number.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    return number.toDouble();
}
} // namespace

QVariant Texte_Vers_Num(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QString converted = text;
    const qsizetype comma = converted.indexOf(QLatin1Char(','));
    if (comma >= 0)
        converted[comma] = QLatin1Char('.');
    return leadingNumber(converted);
}

qint16 Val_Chiffre36(const QString &digit)
{
    if (digit.isEmpty())
        invalidCall();
    // The digit test compares texts: "5X" sorts between "0" and "9" and counts as the digit 5.
    if (QString::compare(digit, QStringLiteral("0")) >= 0 &&
        QString::compare(digit, QStringLiteral("9")) <= 0)
        return qint16(leadingNumber(digit));
    return qint16(digit.at(0).unicode() - 55);
}

qint16 Jour_Semaine(const QDate &date)
{
    return qint16(date.dayOfWeek() % 7 + 1);
}

qint16 Index_Tableau(const QString &text, const QStringList &array)
{
    const qsizetype last = array.size() - 1; // the spare
    for (qsizetype i = 0; i < last; ++i)
        if (array.at(i) == text)
            return qint16(i);
    return 0;
}

void Decoupe_SQL(const QString &sql, QString &base, QString &condition, QString &order)
{
    if (sql.isEmpty())
        return;
    QString w = sql.endsWith(QLatin1Char(';')) ? sql.chopped(1) : sql;
    w = w.toUpper();

    QString orderPart;
    const qsizetype orderAt = w.indexOf(QLatin1String("ORDER BY"));
    if (orderAt >= 0) {
        if (w.size() == orderAt + 8)
            invalidCall(); // "ORDER BY" with nothing after it
        orderPart = w.mid(orderAt + 9).trimmed();
        w = w.left(orderAt);
    }
    QString conditionPart;
    const qsizetype whereAt = w.indexOf(QLatin1String("WHERE"));
    if (whereAt >= 0) {
        conditionPart = w.mid(whereAt + 5).trimmed();
        w = w.left(whereAt);
    }
    base = w.trimmed();
    condition = conditionPart;
    order = orderPart;
}

} // namespace core
