// The value rules, case by case.
#include "core/errors.h"
#include "core/valeurs.h"
#include "forms/values.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iomanip>

using namespace core;

namespace {
int errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const core::AppError &e) {
        return e.number();
    }
    return 0;
}
} // namespace

// Each case starts and ends with the locale's decimal mark.
class ValueHelpers : public ::testing::Test
{
protected:
    void SetUp() override { forms::setDecimalMarkSetting(QChar()); }
    void TearDown() override { forms::setDecimalMarkSetting(QChar()); }
    // The workstation's decimal mark for this case.
    static void setMark(QChar mark) { forms::setDecimalMarkSetting(mark); }
};

TEST_F(ValueHelpers, ValDecimalTakesEitherMark)
{
    struct Case {
        char mark;
        const char *text;
        double expected;
    };
    const Case cases[] = {
        {',', "12.5", 12.5},   {',', "12,5", 12.5},        {',', "   ", 0},     {',', "", 0},
        {',', "-3,25", -3.25}, {',', " 1 234,5 ", 1234.5}, {'.', "12,5", 12.5}, {'.', "12.5", 12.5},
    };
    for (const Case &c : cases) {
        setMark(QLatin1Char(c.mark));
        EXPECT_DOUBLE_EQ(Val_Decimal(QString::fromUtf8(c.text)), c.expected) << c.mark << " " << c.text;
    }
    const Case mismatches[] = {{',', "1.234,5", 0}, {',', "abc", 0}, {',', "12,5,3", 0}, {'.', "1,234.5", 0}};
    for (const Case &c : mismatches) {
        setMark(QLatin1Char(c.mark));
        EXPECT_EQ(errorOf([&] { Val_Decimal(QString::fromUtf8(c.text)); }), ErrTypeMismatch) << c.text;
    }
}

TEST_F(ValueHelpers, ArrondiRoundsTheDecimalValueHalfAwayFromZero)
{
    struct Case {
        double x;
        qint16 n;
        double expected;
    };
    const Case cases[] = {
        {2.5, 0, 3},
        {-2.5, 0, -3},
        {-2.6, 0, -3},
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        {-1250, -2, -1300},
        {1234.5678, -2, 1200},
        {1250, -2, 1300},
        {1234.5678, 2, 1234.57},
        {0, 2, 0},
        {-0.001, 2, 0},
        // Halves whose binary value lies a little under the half.
        {1.005, 2, 1.01},
        {-1.005, 2, -1.01},
        {-2.675, 2, -2.68},
        {-1141.755, 2, -1141.76},
        {-1.0051, 2, -1.01},
        {0.285, 2, 0.29},
        {2.675, 2, 2.68},
        {1141.755, 2, 1141.76},
        {131746.385, 2, 131746.39},
        {1e9 + 0.005, 2, 1000000000.01},
        {0.0005, 3, 0.001},
        // Just below a half.
        {1.0049999, 2, 1},
        {1141.7549999999999, 2, 1141.75},
        {-1.0049999, 2, -1},
        {-1141.7549999999999, 2, -1141.75},
        {2.6749, 2, 2.67},
        // Already at the decimals asked, huge or tiny.
        {1e15, 2, 1e15},
        {123456789012.34, 2, 123456789012.34},
        {1e-20, 2, 0},
        {1e300, 2, 1e300},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Arrondi(c.x, c.n), c.expected) << std::setprecision(17) << c.x << " " << c.n;
        // An amount and its opposite round to opposite amounts.
        EXPECT_EQ(Arrondi(-c.x, c.n), -c.expected) << std::setprecision(17) << -c.x << " " << c.n;
    }
    EXPECT_TRUE(std::isinf(Arrondi(HUGE_VAL, 2)));
    EXPECT_TRUE(std::isnan(Arrondi(std::nan(""), 2)));
}

// The shown and printed amounts round as Arrondi does, on the decimal value, for both signs.
TEST_F(ValueHelpers, NumberPatternsShowTheAmountArrondiGives)
{
    setMark(QLatin1Char(','));
    struct Case {
        double x;
        const char *pattern;
        const char *shown; // of x; -x shows a minus sign before it
    };
    const Case cases[] = {
        {1.005, "# ### ##0.00", "1,01"},
        {2.675, "# ### ##0.00", "2,68"},
        {0.285, "#0.00", "0,29"},
        {1141.755, "# ### ##0.00", "1 141,76"},
        {131746.385, "## ### ##0.00", "131 746,39"},
        {1141.7549999999999, "# ### ##0.00", "1 141,75"},
        {1.0049999, "0.00", "1,00"},
        {0.0005, "0.000", "0,001"},
        {99999999.995, "## ### ##0.00", "100 000 000,00"},
        {7.5, "#0", "8"},
        {1234567.5, "# ### ##0.00", "1 234 567,50"},
    };
    for (const Case &c : cases) {
        const QString shown = QString::fromUtf8(c.shown);
        EXPECT_EQ(Format_Nombre(c.x, QString::fromLatin1(c.pattern)).trimmed(), shown) << c.x;
        EXPECT_EQ(Format_Nombre(-c.x, QString::fromLatin1(c.pattern)).trimmed(), QLatin1Char('-') + shown)
            << -c.x;
        // What is shown reads back as the amount rounded.
        const int decimals = int(QString::fromLatin1(c.pattern).section(QLatin1Char('.'), 1).size());
        EXPECT_EQ(Val_Decimal(Format_Nombre(-c.x, QString::fromLatin1(c.pattern)).trimmed()),
                  Arrondi(-c.x, qint16(decimals)))
            << -c.x;
    }
    EXPECT_EQ(Format_Montant(1.005), QStringLiteral("1,01"));
    EXPECT_EQ(Format_Montant(-1141.755), QStringLiteral("-1 141,76"));
    // Nothing left after rounding has no sign.
    EXPECT_EQ(Format_Montant(-0.004), QStringLiteral("0,00"));
    EXPECT_EQ(Format_Nombre(-0.4, QStringLiteral("#0")), QStringLiteral("0"));
    EXPECT_EQ(Format_Nombre(-0.5, QStringLiteral("#0")), QStringLiteral("-1"));
}

TEST_F(ValueHelpers, DecimalProductsAreExactBeforeRounding)
{
    struct Case {
        Decimal x;
        qint16 n;
        double expected;
    };
    // In binary 6.18 * 184.75 is 1141.7549999999999 and 3609.49 * 36.5 is 131746.38499999998.
    const Case cases[] = {
        {Decimal(6.18) * Decimal(184.75), 2, 1141.76},
        {Decimal(3609.49) * Decimal(36.50), 2, 131746.39},
        {Decimal(-6.18) * Decimal(184.75), 2, -1141.76},
        {Decimal(6.18) * Decimal(-184.75), 2, -1141.76},
        {Decimal(-6.18) * Decimal(184.751), 2, -1141.76},
        {Decimal(0.1) + Decimal(0.2), 17, 0.3},
        {Decimal(1.05) - Decimal(0.1) * Decimal(3), 2, 0.75},
        {Decimal(20).pourcent() * Decimal(0.125), 2, 0.03},
        {Decimal(10).pourcent() * Decimal(1.05), 2, 0.11},
        {Decimal(184.75).remise(12.5), 2, 161.66},
        {Decimal(0.285).remise(0), 2, 0.29},
        {Decimal(1e15) * Decimal(1e15), 0, 1e30},
        {Decimal(1.0 / 3) * Decimal(1.0 / 3) * Decimal(1.0 / 3), 4, 0.037},
        {Decimal(1e300) + Decimal(1e-300), 0, 1e300},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Arrondi(c.x, c.n), c.expected) << std::setprecision(17) << c.x.valeur();
    EXPECT_EQ((Decimal(6.18) * Decimal(184.75)).valeur(), 1141.755);
    // Away from zero, as the grid's number cells round.
    EXPECT_EQ((Decimal(-6.18) * Decimal(184.75)).arrondi(2, Decimal::Moitie::LoinDeZero), -1141.76);
    EXPECT_EQ(Decimal(-2.5).arrondi(0, Decimal::Moitie::LoinDeZero), -3);
    // A single-precision rate by its own text.
    EXPECT_EQ(Arrondi(Decimal::simple(2.1f) * Decimal(5).pourcent(), 3), 0.105);
}

TEST_F(ValueHelpers, MaxiAndMiniOnTiesAndNull)
{
    const int x = 0;
    EXPECT_EQ(Maxi(0, x - 1), 0);
    // On a tie Maxi gives the second argument and Mini the first: told apart by their types.
    EXPECT_EQ(Maxi(QVariant(1), QVariant(1.0)).typeId(), QMetaType::Double);
    EXPECT_EQ(Mini(QVariant(1), QVariant(1.0)).typeId(), QMetaType::Int);
    EXPECT_EQ(Maxi(QVariant(QStringLiteral("abc")), QVariant(QStringLiteral("abd"))).toString(),
              QStringLiteral("abd"));
    EXPECT_EQ(Maxi(QVariant(QStringLiteral("a")), QVariant(QStringLiteral("B"))).toString(),
              QStringLiteral("a"));
    EXPECT_EQ(Mini(QVariant(2.5), QVariant(qlonglong(3))).toDouble(), 2.5);
    EXPECT_TRUE(Maxi(QVariant(), QVariant(1)).isNull());
    EXPECT_EQ(Mini(QVariant(), QVariant(1)).toInt(), 1);
}

TEST_F(ValueHelpers, NumberTextsForReportsAndFromCommas)
{
    for (const char mark : {',', '.'}) {
        setMark(QLatin1Char(mark));
        EXPECT_EQ(Num_Vers_Texte(1234.56), QStringLiteral("1234.56"));
        EXPECT_EQ(Num_Vers_Texte(12), QStringLiteral("12"));
        EXPECT_EQ(Num_Vers_Texte(-0.5), QStringLiteral("-0.5"));
    }
    const QVariant empty = Texte_Vers_Num(QString());
    EXPECT_EQ(empty.typeId(), QMetaType::QString);
    EXPECT_TRUE(empty.toString().isEmpty());
    struct Case {
        const char *text;
        double expected;
    };
    const Case cases[] = {{"12,5", 12.5},     {"12,5 kg", 12.5}, {"abc", 0},   {" 1 2,5", 12.5},
                          {"1,234,5", 1.234}, {"-7", -7},        {"3e2", 300}, {"&H1F", 31}};
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Texte_Vers_Num(QString::fromUtf8(c.text)).toDouble(), c.expected) << c.text;
}

TEST_F(ValueHelpers, DigitsOfBase36AndWeekdays)
{
    const std::pair<const char *, int> digits[] = {{"0", 0},  {"9", 9},  {"A", 10},
                                                   {"Z", 35}, {"5X", 5}, {"a", 42}};
    for (const auto &[text, value] : digits)
        EXPECT_EQ(Val_Chiffre36(QString::fromLatin1(text)), value) << text;
    EXPECT_EQ(errorOf([] { Val_Chiffre36(QString()); }), ErrInvalidCall);

    // Sunday first, whatever the locale's first day of the week.
    const QLocale kept;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const QDate sunday(2024, 3, 3);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(Jour_Semaine(sunday.addDays(i)), i + 1);
    QLocale::setDefault(kept);
}

TEST_F(ValueHelpers, IndexTableauSkipsTheSpare)
{
    const QStringList codes = {QStringLiteral("CHQ"), QStringLiteral("VIR"), QStringLiteral("ESP"),
                               QStringLiteral("LCR")};
    EXPECT_EQ(Index_Tableau(QStringLiteral("VIR"), codes), 1);
    EXPECT_EQ(Index_Tableau(QStringLiteral("CHQ"), codes), 0);
    EXPECT_EQ(Index_Tableau(QStringLiteral("LCR"), codes), 0); // only in the spare
    EXPECT_EQ(Index_Tableau(QStringLiteral("XXX"), codes), 0);
    EXPECT_EQ(Index_Tableau(QStringLiteral("vir"), codes), 0); // case counts
    EXPECT_EQ(Index_Tableau(QStringLiteral("A"), QStringList()), 0);
}

TEST_F(ValueHelpers, DecoupeSqlSplitsInCapitals)
{
    struct Case {
        const char *sql, *base, *condition, *order;
    };
    const Case cases[] = {
        {"select * from TCLI where TCLI_RS = 'Dupont' order by TCLI_CODE;", "SELECT * FROM TCLI",
         "TCLI_RS = 'DUPONT'", "TCLI_CODE"},
        {"Select TCLI_CODE From TCLI", "SELECT TCLI_CODE FROM TCLI", "", ""},
        {"SELECT * FROM TAFF ORDER BY AFF_NUM DESC", "SELECT * FROM TAFF", "", "AFF_NUM DESC"},
        {"SELECT * FROM TAFF WHERE AFF_ETAT='P'", "SELECT * FROM TAFF", "AFF_ETAT='P'", ""},
        {"SELECT * FROM T ORDER BY ", "SELECT * FROM T", "", ""},
    };
    for (const Case &c : cases) {
        QString base = QStringLiteral("x"), condition = QStringLiteral("x"), order = QStringLiteral("x");
        Decoupe_SQL(QString::fromUtf8(c.sql), base, condition, order);
        EXPECT_EQ(base, QString::fromUtf8(c.base)) << c.sql;
        EXPECT_EQ(condition, QString::fromUtf8(c.condition)) << c.sql;
        EXPECT_EQ(order, QString::fromUtf8(c.order)) << c.sql;
    }
    QString base = QStringLiteral("b"), condition = QStringLiteral("c"), order = QStringLiteral("o");
    Decoupe_SQL(QString(), base, condition, order);
    EXPECT_EQ(base + condition + order, QStringLiteral("bco"));
    EXPECT_EQ(
        errorOf([&] { Decoupe_SQL(QStringLiteral("SELECT * FROM T ORDER BY"), base, condition, order); }),
        ErrInvalidCall);
}
