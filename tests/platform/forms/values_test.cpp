// Number and date texts of the fields.
#include "forms/values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

using namespace forms;

TEST(Values, ParseNumberTakesEitherMarkOnce)
{
    struct Case {
        const char *text;
        std::optional<double> expected;
    };
    const Case cases[] = {
        {"12,5", 12.5},
        {"12.5", 12.5},
        {" -3 ", -3.0},
        {"1 234,5", 1234.5},
        {",5", 0.5},
        {"1e3", 1000.0},
        {"1.234,5", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"12,5 kg", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(parseNumber(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Values, NumberTextUsesTheMarkGiven)
{
    EXPECT_EQ(numberText(1234.56, QLatin1Char(',')), QStringLiteral("1234,56"));
    EXPECT_EQ(numberText(12, QLatin1Char('.')), QStringLiteral("12"));
    EXPECT_EQ(numberText(0.00001, QLatin1Char('.')), QStringLiteral("0.00001"));
    EXPECT_EQ(numberText(-0.0, QLatin1Char('.')), QStringLiteral("0"));
    EXPECT_EQ(numberText(2.5, 2, QLatin1Char(',')), QStringLiteral("2,50"));
    EXPECT_EQ(numberText(-0.001, 2, QLatin1Char(',')), QStringLiteral("0,00"));
}

TEST(Values, DatesReadAsTyped)
{
    EXPECT_EQ(parseDate(QStringLiteral("15/03/2009")), QDate(2009, 3, 15));
    EXPECT_EQ(parseDate(QStringLiteral("5/3/09")), QDate(2009, 3, 5));
    EXPECT_EQ(parseDate(QStringLiteral("2009-03-15")), QDate(2009, 3, 15));
    EXPECT_FALSE(parseDate(QStringLiteral("31/02/2009")).isValid());
    EXPECT_FALSE(parseDate(QStringLiteral("15/03/2009x")).isValid());
    EXPECT_EQ(parseDateTime(QStringLiteral("15/03/2009 10:30")),
              QDateTime(QDate(2009, 3, 15), QTime(10, 30)));
    EXPECT_EQ(dateTimeText(QDateTime(QDate(2009, 3, 15), QTime(0, 0))), QStringLiteral("15/03/2009"));
}

// The program's locale is its own: French whatever the workstation's, so its mark is ",".
TEST(Values, TheProgramLocaleIsFrenchWhateverTheWorkstation)
{
    const QLocale kept;
    for (const QLocale &workstation : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(workstation);
        EXPECT_EQ(programLocale().language(), QLocale::French) << workstation.name().toStdString();
        EXPECT_EQ(decimalMark(), QLatin1Char(',')) << workstation.name().toStdString();
        EXPECT_EQ(numberText(19500.5), QStringLiteral("19500,5"));
        EXPECT_EQ(numberText(19500, 2, decimalMark()), QStringLiteral("19500,00"));
    }
    QLocale::setDefault(kept);
}

// A locale set for the run gives its own mark, each time it is set again.
TEST(Values, TheMarkFollowsTheLocaleSetForTheRun)
{
    setProgramLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(decimalMark(), QLatin1Char('.'));
    EXPECT_EQ(numberText(19500.5), QStringLiteral("19500.5"));
    setProgramLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(decimalMark(), QLatin1Char(','));
    setProgramLocale(QLocale(QLocale::French, QLocale::France)); // as the run had it
    EXPECT_EQ(numberText(19500.5), QStringLiteral("19500,5"));
}

// Dates written earlier by a workstation's short format are still read.
TEST(Values, DatesStoredWithANamedMonthAreRead)
{
    const struct {
        const char *text;
        QDate date;
    } cases[] = {
        {"1 Feb 2026", QDate(2026, 2, 1)},
        {"19 Dec 2026", QDate(2026, 12, 19)},
        {"1 févr. 2026", QDate(2026, 2, 1)},
        {"3 août 2025", QDate(2025, 8, 3)},
        {"12 September 2024", QDate(2024, 9, 12)},
        {"31 Feb 2026", QDate()},
        {"1 Foo 2026", QDate()},
        {"1 Feb", QDate()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(parseDate(QString::fromUtf8(c.text)), c.date) << c.text;
}

TEST(Values, DecimalsGiveTheDoubleNearestTheirDigits)
{
    // Each result is the double that reading the decimal text gives, for values whose digits
    // and power of ten a double holds exactly and for those it does not (long digits, far
    // exponents, products past 2^53).
    struct Case {
        double value;
        const char *digits;
    };
    const Case cases[] = {
        {Decimal(0.1).valeur(), "0.1"},
        {Decimal(-6.18).valeur(), "-6.18"},
        {Decimal(1234567.891).valeur(), "1234567.891"},
        {Decimal(1e22).valeur(), "1e22"},
        {Decimal(1e23).valeur(), "1e23"},
        {Decimal(1.5e-300).valeur(), "1.5e-300"},
        {Decimal(0.30000000000000004).valeur(), "0.30000000000000004"},
        {(Decimal(0.1) + Decimal(0.2)).valeur(), "0.3"},
        {(Decimal(123456789.123) * Decimal(987654.321)).valeur(), "121932631234116.750483"},
        {(Decimal(9007199254740993.0) + Decimal(9007199254740993.0)).valeur(), "18014398509481984"},
        {(Decimal(1e-10) * Decimal(1e-15)).valeur(), "1e-25"},
        {Decimal(2.675).arrondi(2), "2.68"},
        {Decimal(-2.5).arrondi(0), "-2"},
        {Decimal(-2.5).arrondi(0, Decimal::Moitie::LoinDeZero), "-3"},
        {Decimal(123456.789).arrondi(-2), "123500"},
        {Decimal(1.23456789012345e25).arrondi(2), "1.23456789012345e25"},
        {Decimal(0.000000000000000000000000123456).arrondi(30), "1.23456e-25"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.value, std::strtod(c.digits, nullptr)) << c.digits;
}

TEST(Values, ADoubleEntersADecimalByItsShortestText)
{
    // Numbers of a few decimals, whole ones, numbers near the largest a short decimal of six
    // places can be, and doubles of seventeen digits: each Decimal is exactly the number its
    // shortest text writes, built here from that text's digits (a whole double) and a division
    // by 100 for each two places.
    std::mt19937_64 hasard(20261229);
    std::vector<double> valeurs = {0.1,           -0.05, 2.347,    2.35,      6.18,    184.75,
                                   1.005,         2.675, 0.000123, 0.1 + 0.2, 1.0 / 3, 99999999.99,
                                   -12345.678901, 1e-7,  5e-324,   1e300};
    for (int k = 1; k <= 8; ++k) {
        const double p = std::pow(10.0, k);
        for (double m : {std::ldexp(1.0, 50) - 1, std::ldexp(1.0, 50) + 1, std::ldexp(1.0, 53) - 1})
            valeurs.push_back(m / p);
        for (int i = 0; i < 2000; ++i) {
            const auto m = static_cast<long long>(hasard() % 2000000001) - 1000000000;
            valeurs.push_back(double(m) / p);
        }
    }
    std::uniform_real_distribution<double> tirage(-1e6, 1e6);
    for (int i = 0; i < 2000; ++i)
        valeurs.push_back(tirage(hasard));
    int verifiees = 0;
    for (const double x : valeurs) {
        char texte[64];
        const auto fin = std::to_chars(texte, texte + sizeof texte, x, std::chars_format::scientific).ptr;
        const std::string t(texte, fin);
        const size_t e = t.find('e');
        std::string chiffres = t.substr(0, e);
        chiffres.erase(std::remove(chiffres.begin(), chiffres.end(), '.'), chiffres.end());
        long long m = std::stoll(chiffres);
        int exposant = std::stoi(t.substr(e + 1)) - int(chiffres.size() - (x < 0 ? 2 : 1));
        while (m != 0 && m % 10 == 0) {
            m /= 10;
            ++exposant;
        }
        if (exposant < 0 && -exposant % 2 != 0) {
            m *= 10;
            --exposant;
        }
        if (std::llabs(m) >= (1LL << 53) || exposant > 0 || exposant < -340)
            continue; // not built exactly here
        Decimal attendu = Decimal(double(m));
        for (int i = 0; i < -exposant / 2; ++i)
            attendu = attendu.pourcent();
        EXPECT_EQ((Decimal(x) - attendu).valeur(), 0.0) << t;
        ++verifiees;
    }
    EXPECT_GT(verifiees, 15000);
}
