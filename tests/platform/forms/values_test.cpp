// Number and date texts of the fields.
#include "forms/values.h"

#include <gtest/gtest.h>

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
