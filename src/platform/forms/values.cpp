#include "forms/values.h"

#include "desktop/runstate.h"

#include <QByteArray>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace forms {

namespace {
// The decimal mark set for this run in place of the locale's.
struct DecimalMark {
    QChar mark;
};

QChar &markSetting()
{
    return desktop::runState().slot<DecimalMark>().mark;
}

QChar pointOf(const QLocale &locale)
{
    const QString point = locale.decimalPoint();
    return point.isEmpty() ? QLatin1Char('.') : point.at(0);
}

// Made once: a locale made from its language looks its data up (each number and field shown).
const QLocale &french()
{
    static const QLocale locale(QLocale::French, QLocale::France);
    return locale;
}

// The locale set for this run, with its decimal point found as it is set (each number shown and
// each grid's columns ask for the mark).
struct ProgramLocale {
    std::optional<QLocale> locale;
    QChar point;
};
} // namespace

QLocale programLocale()
{
    const std::optional<QLocale> &set = desktop::runState().slot<ProgramLocale>().locale;
    return set ? *set : french();
}

void setProgramLocale(const QLocale &locale)
{
    ProgramLocale &set = desktop::runState().slot<ProgramLocale>();
    set.locale = locale;
    set.point = pointOf(locale);
}

QChar decimalMark()
{
    if (!markSetting().isNull())
        return markSetting();
    const ProgramLocale &set = desktop::runState().slot<ProgramLocale>();
    if (set.locale)
        return set.point;
    static const QChar frenchPoint = pointOf(french());
    return frenchPoint;
}

void setDecimalMarkSetting(QChar mark)
{
    markSetting() = mark;
}

std::optional<double> parseNumber(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    int marks = 0;
    for (const QChar c : text) {
        if (c.isSpace())
            continue; // surrounding blanks and group separators
        if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
            ++marks;
            plain.append(QLatin1Char('.'));
        } else {
            plain.append(c);
        }
    }
    if (plain.isEmpty() || marks > 1)
        return std::nullopt;
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!number.match(plain).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

namespace {
void trimZeros(QString &text)
{
    if (!text.contains(QLatin1Char('.')))
        return;
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
}

void dropMinusZero(QString &text)
{
    if (text.startsWith(QLatin1Char('-')) &&
        std::all_of(text.cbegin() + 1, text.cend(), [](QChar c) { return c == u'0' || c == u'.'; }))
        text.remove(0, 1);
}
} // namespace

QString numberText(double value, QChar mark)
{
    QString text = QString::number(value, 'g', 15);
    const double magnitude = std::fabs(value);
    if (text.contains(QLatin1Char('e')) && magnitude >= 1e-9 && magnitude < 1e15) {
        // Plain notation for every ordinary amount or quantity.
        const int intDigits = int(std::floor(std::log10(magnitude))) + 1;
        text = QString::number(value, 'f', std::max(0, 15 - intDigits));
        trimZeros(text);
    }
    dropMinusZero(text);
    if (mark != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), mark);
    return text;
}

QString numberText(double value, int decimals, QChar mark)
{
    QString text = QString::number(value, 'f', std::max(0, decimals));
    dropMinusZero(text);
    if (mark != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), mark);
    return text;
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QString dateTimeText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString();
    if (dateTime.time() == QTime(0, 0))
        return dateText(dateTime.date());
    return dateTime.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

namespace {
// The month of a name written by an English or French short date format ("Feb", "févr."),
// 0 when the text names none.
int monthOfName(QString name)
{
    name = name.toLower();
    if (name.endsWith(QLatin1Char('.')))
        name.chop(1);
    // English and French names and short names of each month, as short date formats write them.
    static const char *const names[12] = {"jan january janv janvier",
                                          "feb february févr février",
                                          "mar march mars",
                                          "apr april avr avril",
                                          "may mai",
                                          "jun june juin",
                                          "jul july juil juillet",
                                          "aug august août",
                                          "sep sept september septembre",
                                          "oct october octobre",
                                          "nov november novembre",
                                          "dec december déc décembre"};
    for (int m = 0; m < 12; ++m)
        if (QString::fromUtf8(names[m]).split(QLatin1Char(' ')).contains(name))
            return m + 1;
    return 0;
}

QDate readDate(const QString &text, int *consumed)
{
    static const QRegularExpression dmy(
        QStringLiteral("^\\s*(\\d{1,2})[/.-](\\d{1,2})[/.-](\\d{2}|\\d{4})(?!\\d)"));
    static const QRegularExpression iso(QStringLiteral("^\\s*(\\d{4})-(\\d{1,2})-(\\d{1,2})(?!\\d)"));
    QRegularExpressionMatch m = iso.match(text);
    if (m.hasMatch()) {
        *consumed = int(m.capturedEnd());
        return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    }
    m = dmy.match(text);
    if (!m.hasMatch()) {
        static const QRegularExpression named(
            QStringLiteral("^\\s*(\\d{1,2})\\s+([^\\s\\d]+)\\s+(\\d{4})(?!\\d)"));
        m = named.match(text);
        const int month = m.hasMatch() ? monthOfName(m.captured(2)) : 0;
        if (month == 0)
            return QDate();
        *consumed = int(m.capturedEnd());
        return QDate(m.captured(3).toInt(), month, m.captured(1).toInt());
    }
    int year = m.captured(3).toInt();
    if (m.captured(3).size() == 2)
        year += year < 30 ? 2000 : 1900;
    *consumed = int(m.capturedEnd());
    return QDate(year, m.captured(2).toInt(), m.captured(1).toInt());
}
} // namespace

QDate parseDate(const QString &text)
{
    int consumed = 0;
    const QDate date = readDate(text, &consumed);
    if (!date.isValid() || !text.mid(consumed).trimmed().isEmpty())
        return QDate();
    return date;
}

QDateTime parseDateTime(const QString &text)
{
    int consumed = 0;
    const QDate date = readDate(text, &consumed);
    if (!date.isValid())
        return QDateTime();
    const QString rest = text.mid(consumed).trimmed();
    if (rest.isEmpty())
        return QDateTime(date, QTime(0, 0));
    static const QRegularExpression hms(QStringLiteral("^[T ]?(\\d{1,2}):(\\d{2})(?::(\\d{2}))?$"));
    const QRegularExpressionMatch m = hms.match(rest);
    if (!m.hasMatch())
        return QDateTime();
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    return time.isValid() ? QDateTime(date, time) : QDateTime();
}

namespace {
using Entier = __int128;

// 10^k for 0 <= k <= 38, the powers an Entier holds.
Entier puissanceDix(int k)
{
    Entier p = 1;
    for (int i = 0; i < k; ++i)
        p *= 10;
    return p;
}

// m divided by 10^k, half away from zero; 0 when 10^k is past what an Entier holds.
Entier diviseArrondi(Entier m, int k)
{
    if (k <= 0)
        return m;
    if (k > 38)
        return 0;
    const Entier p = puissanceDix(k);
    Entier q = m / p;
    const Entier r = m % p;
    if ((r < 0 ? -r : r) * 2 >= p)
        q += m < 0 ? -1 : 1;
    return q;
}

// m × 10^e as the nearest double.
double versDouble(Entier m, int e)
{
    // Digits and a power of ten that a double holds exactly: one multiplication or division,
    // which rounds to the nearest as the text's reading does (the amounts of every grid).
    constexpr Entier exact = Entier(1) << 53;
    static constexpr double puissances[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (m >= -exact && m <= exact && e >= -22 && e <= 22) {
        const double chiffres = double(static_cast<long long>(m));
        return e >= 0 ? chiffres * puissances[e] : chiffres / puissances[-e];
    }
    // Otherwise its text read: the digits written backwards from the end of a buffer.
    char t[64];
    char *debut = t + 40;
    const bool negatif = m < 0;
    do {
        const int chiffre = int(m % 10);
        *--debut = char('0' + (chiffre < 0 ? -chiffre : chiffre));
        m /= 10;
    } while (m != 0);
    if (negatif)
        *--debut = '-';
    char *fin = t + 40;
    *fin++ = 'e';
    fin = std::to_chars(fin, t + sizeof t, e).ptr;
    double d = 0;
    const auto [lu, erreur] = std::from_chars(debut, fin, d);
    Q_UNUSED(lu);
    if (erreur == std::errc::result_out_of_range)
        return e < 0 ? 0.0 : (negatif ? -HUGE_VAL : HUGE_VAL);
    return d;
}

bool multiplie(Entier a, Entier b, Entier &r)
{
    return !__builtin_mul_overflow(a, b, &r);
}
} // namespace

Decimal::Decimal(double x)
{
    // A whole number below 2^53 is its own shortest text (the quantities and many prices).
    if (std::fabs(x) < 0x1p53 && x == std::trunc(x)) {
        m_chiffres = static_cast<long long>(x);
        while (m_chiffres != 0 && m_chiffres % 10 == 0) {
            m_chiffres /= 10;
            ++m_exposant;
        }
        return;
    }
    // A number of up to six decimals (amounts, rates, quantities) without its text: the first k
    // whose whole m = x × 10^k gives x back as m / 10^k. Below 2^50 two numbers of k decimals
    // are more than four doubles apart, so m is the only one of k decimals that reads as x, and
    // none of fewer decimals does: m × 10^-k is x's shortest text.
    static constexpr double puissances[] = {1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
    for (int k = 1; k <= 6; ++k) {
        const double echelle = x * puissances[k - 1];
        if (!(std::fabs(echelle) < 0x1p50))
            break;
        const double m = std::nearbyint(echelle);
        if (m / puissances[k - 1] == x) {
            m_chiffres = static_cast<long long>(m);
            m_exposant = -k;
            return;
        }
    }
    char texte[64];
    const auto [fin, erreur] = std::to_chars(texte, texte + sizeof texte, x, std::chars_format::scientific);
    Q_UNUSED(erreur);
    lire(x, texte, fin);
}

Decimal Decimal::simple(float x)
{
    char texte[64];
    const auto [fin, erreur] = std::to_chars(texte, texte + sizeof texte, x, std::chars_format::scientific);
    Q_UNUSED(erreur);
    Decimal d;
    d.lire(x, texte, fin);
    return d;
}

void Decimal::lire(double x, const char *texte, const char *fin)
{
    if (!std::isfinite(x)) {
        m_fini = false;
        m_nonFini = x;
        return;
    }
    // "-d.ddde±xx": the digits, then the exponent of the first one.
    const char *c = texte;
    const bool negatif = *c == '-';
    if (negatif)
        ++c;
    int chiffres = 0;
    for (; c < fin && *c != 'e'; ++c) {
        if (*c == '.')
            continue;
        m_chiffres = m_chiffres * 10 + (*c - '0');
        ++chiffres;
    }
    int exposant = 0;
    if (c < fin)
        std::from_chars(c[1] == '+' ? c + 2 : c + 1, fin, exposant);
    m_exposant = exposant - (chiffres - 1);
    while (m_chiffres != 0 && m_chiffres % 10 == 0) {
        m_chiffres /= 10;
        ++m_exposant;
    }
    if (m_chiffres == 0)
        m_exposant = 0;
    if (negatif)
        m_chiffres = -m_chiffres;
}

Decimal Decimal::pourcent() const
{
    Decimal r = *this;
    if (r.m_chiffres != 0)
        r.m_exposant -= 2;
    return r;
}

Decimal Decimal::remise(const Decimal &pc) const
{
    return *this * (Decimal(100) - pc).pourcent();
}

double Decimal::valeur() const
{
    return m_fini ? versDouble(m_chiffres, m_exposant) : m_nonFini;
}

Decimal operator*(const Decimal &a, const Decimal &b)
{
    if (!a.m_fini || !b.m_fini) {
        Decimal r;
        r.m_fini = false;
        r.m_nonFini = a.valeur() * b.valeur();
        return r;
    }
    Decimal x = a, y = b, r;
    // Too many digits for one Entier: the longer operand loses its last digit until it fits.
    while (!multiplie(x.m_chiffres, y.m_chiffres, r.m_chiffres)) {
        Decimal &longue = (x.m_chiffres < 0 ? -x.m_chiffres : x.m_chiffres) >=
                                  (y.m_chiffres < 0 ? -y.m_chiffres : y.m_chiffres)
                              ? x
                              : y;
        longue.m_chiffres = diviseArrondi(longue.m_chiffres, 1);
        ++longue.m_exposant;
    }
    r.m_exposant = r.m_chiffres == 0 ? 0 : x.m_exposant + y.m_exposant;
    return r;
}

Decimal operator+(const Decimal &a, const Decimal &b)
{
    if (!a.m_fini || !b.m_fini) {
        Decimal r;
        r.m_fini = false;
        r.m_nonFini = a.valeur() + b.valeur();
        return r;
    }
    if (a.m_chiffres == 0)
        return b;
    if (b.m_chiffres == 0)
        return a;
    // The operand of the greater exponent is brought to the other's; when its digits would
    // overflow, the other one loses digits instead.
    Decimal haut = a.m_exposant >= b.m_exposant ? a : b;
    Decimal bas = a.m_exposant >= b.m_exposant ? b : a;
    Entier aligne = 0;
    while (true) {
        const int ecart = haut.m_exposant - bas.m_exposant;
        if (bas.m_chiffres == 0)
            return haut;
        if (ecart < 0) {
            std::swap(haut, bas);
            continue;
        }
        if (ecart <= 38 && multiplie(haut.m_chiffres, puissanceDix(ecart), aligne) &&
            !__builtin_add_overflow(aligne, bas.m_chiffres, &aligne))
            break;
        bas.m_chiffres = diviseArrondi(bas.m_chiffres, 1);
        ++bas.m_exposant;
    }
    Decimal r;
    r.m_chiffres = aligne;
    r.m_exposant = aligne == 0 ? 0 : bas.m_exposant;
    return r;
}

Decimal operator-(const Decimal &a, const Decimal &b)
{
    Decimal oppose = b;
    if (oppose.m_fini)
        oppose.m_chiffres = -oppose.m_chiffres;
    else
        oppose.m_nonFini = -oppose.m_nonFini;
    return a + oppose;
}

double Decimal::arrondi(int n, Moitie moitie) const
{
    if (!m_fini)
        return m_nonFini;
    if (m_exposant >= -n)
        return valeur();
    const int k = -n - m_exposant;
    if (moitie == Moitie::LoinDeZero)
        return versDouble(diviseArrondi(m_chiffres, k), -n);
    // Towards plus infinity: the quotient rounded down, plus one from half the divisor on.
    if (k > 38)
        return 0; // far less than half the last place
    const Entier p = puissanceDix(k);
    Entier q = m_chiffres / p;
    Entier r = m_chiffres % p;
    if (r < 0) {
        --q;
        r += p;
    }
    if (r * 2 >= p)
        ++q;
    return versDouble(q, -n);
}

QVariant storedValue(const QVariant &value)
{
    return value.typeId() == QMetaType::QString ? QVariant(withoutControls(value.toString())) : value;
}

QString withoutControls(const QString &text)
{
    // The control characters are U+0000 to U+001F and U+007F to U+009F.
    const auto stray = [](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || (u >= 0x7f && u <= 0x9f);
    };
    if (std::none_of(text.cbegin(), text.cend(), stray))
        return text;
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text)
        if (!stray(c))
            kept.append(c);
    return kept;
}

} // namespace forms
