// VAT amounts, due dates, unit conversions, counters, code checks and labels.
#include "appli.h"

#include "core/context.h"
#include "forms/messages.h"
#include "reference/regles.h"

#include <cmath>

using core::ctx;
using namespace reference;

namespace {
struct Rules : ::testing::Test {
    AppliFamily fam;
    void SetUp() override
    {
        forms::testing::reset();
        fam.run("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('5', 50)");
        fam.run("INSERT INTO TTVA (TTVA_Code, TTVA_Taux) VALUES ('8', NULL)");
        fam.run("INSERT INTO TMTR (TMTR_CODE, TMTR_Libelle) VALUES ('NL', NULL)");
        fam.openGlobalSets();
    }
};
} // namespace

TEST_F(Rules, MontantTVA)
{
    const struct {
        double base;
        const char *code;
        double vat;
    } cases[] = {
        {123.45, "1", 24.69}, {-123.45, "1", -24.69}, // 20 %, credit notes negative
        {0.25, "5", 0.13},    {-0.25, "5", -0.13},    // halves away from zero
        {100, "2", 5.5},      {0, "ZZ", 0},           // a base of 0 needs no code
        {100, "ZZ", 0},       {100, "8", 0},          // unknown code, empty rate
    };
    for (const auto &c : cases)
        EXPECT_DOUBLE_EQ(Montant_TVA(c.base, c.code), c.vat) << c.base << " " << c.code;
    // The record set is left on the code found.
    Montant_TVA(10, "3");
    EXPECT_EQ(ctx().Rs_TTVA->text("TTVA_Code"), "3");
}

TEST_F(Rules, MontantTVAWithoutItsRecordSetIsTheCallersFailure)
{
    ctx().Rs_TTVA.reset();
    EXPECT_EQ(Montant_TVA(0, "1"), 0);
    EXPECT_THROW(Montant_TVA(10, "1"), db::DbError);
}

TEST(DueDates, CalculDateRegl)
{
    const struct {
        const char *from;
        qint16 days;
        bool fdm;
        qint16 after;
        const char *due;
    } cases[] = {
        {"2024-01-31", 30, false, 0, "2024-03-01"},
        {"2024-01-31", 30, true, 0, "2024-03-31"},
        {"2024-01-31", 30, true, 10, "2024-04-10"},
        {"2024-01-15", 45, true, 0, "2024-02-29"}, // leap day
        {"2023-01-14", 45, true, 0, "2023-02-28"},
        {"2024-01-01", 30, true, 0, "2024-01-31"},
        {"2024-11-30", 30, true, 15, "2025-01-15"},
        {"2024-12-15", 20, true, 0, "2025-01-31"},   // across years
        {"2024-01-31", 30, false, 15, "2024-03-01"}, // no end of month: the days after change nothing
        {"2024-03-10", -10, false, 0, "2024-02-29"},
        {"2024-02-10", 0, true, 0, "2024-02-29"},
    };
    for (const auto &c : cases) {
        const QDate from = QDate::fromString(c.from, Qt::ISODate);
        EXPECT_EQ(Calcul_Date_Regl(from, c.days, c.fdm, c.after), QDate::fromString(c.due, Qt::ISODate))
            << c.from << " " << c.days << " " << c.fdm << " " << c.after;
    }
}

TEST(DueDates, OutOfRangeShowsItsOwnTrapAndGivesTheDateBack)
{
    Family fam;
    const QDate last(9999, 12, 20);
    EXPECT_EQ(Calcul_Date_Regl(last, 30, true, 0), last);
    const QStringList shown = fam.takeMessages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("Proc Calcul_Date_Regl : ")) << shown.first().toStdString();
}

TEST(Units, Conversions)
{
    Family fam;
    core::ctx().Stock_NBRDEC = 3;
    const struct {
        double quantity, coefficient, mult, div;
    } cases[] = {
        {2.123456, 1, 2.123456, 2.123456}, // same units: unrounded
        {2.123456, 0, 2.123456, 2.123456}, // no division by zero
        {2.5, 12, 30, 0.208},
        {10, 3, 30, 3.333},
        {-10, 3, -30, -3.333},
        {1.0005, 2, 2.001, 0.5}, // 0.50025 rounds to 0.500
    };
    for (const auto &c : cases) {
        EXPECT_DOUBLE_EQ(Conv_Unite_Mult(c.quantity, c.coefficient), c.mult)
            << c.quantity << " x " << c.coefficient;
        EXPECT_DOUBLE_EQ(Conv_Unite_Div(c.quantity, c.coefficient), c.div)
            << c.quantity << " / " << c.coefficient;
    }
    core::ctx().Stock_NBRDEC = 1;
    EXPECT_DOUBLE_EQ(Conv_Unite_Div(10, 3), 3.3);
}

TEST(Counters, IncrNumAlpha)
{
    Family fam;
    forms::testing::reset();
    const struct {
        const char *counter;
        const char *next; // "" still in digits
    } cases[] = {{"998", ""},    {"001", ""},    {"999", "A00"}, {"A00", "A01"}, {"A09", "A10"},
                 {"A99", "B00"}, {"B42", "B43"}, {"Y99", "Z00"}, {"Z98", "Z99"}, {"a05", ""}};
    for (const auto &c : cases) {
        const std::optional<QString> next = Incr_Num_Alpha(c.counter);
        ASSERT_TRUE(next.has_value()) << c.counter;
        EXPECT_EQ(*next, c.next) << c.counter;
    }
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
    // After Z99 the month is used up: a refusal, told apart from a counter still in digits.
    EXPECT_FALSE(Incr_Num_Alpha("Z99").has_value());
    EXPECT_EQ(forms::testing::shownMessages(),
              QStringList{"Numérotation impossible (dépassement de tranche)"});
    forms::testing::reset();
}

TEST_F(Rules, ExistenceOfCodes)
{
    const struct {
        QVariant code;
        bool imputation, vat;
    } cases[] = {
        {QVariant(), true, true},    {QString(""), true, true},         {QString("706000"), true, false},
        {QString("1"), false, true}, {QString("999999"), false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(Existe_TIMP(c.code), c.imputation) << c.code.toString().toStdString();
        EXPECT_EQ(Existe_TTVA(c.code), c.vat) << c.code.toString().toStdString();
    }
    // An empty code needs no record set at all.
    ctx().Rs_TIMP.reset();
    EXPECT_TRUE(Existe_TIMP(QString()));
    EXPECT_THROW(Existe_TIMP(QString("706000")), db::DbError);
}

TEST_F(Rules, LabelsOfShippingModesAndCarriers)
{
    EXPECT_EQ(Libelle_TMTR("RO"), "Route");
    EXPECT_EQ(Libelle_TMTR("NL"), ""); // a Null label
    EXPECT_EQ(Libelle_TMTR("ZZ"), "");
    EXPECT_EQ(Libelle_TTRA("ROUTIERS"), "Routiers de l'Ouest");
    EXPECT_EQ(Libelle_TTRA("ZZ"), "");
    // A blank code opens nothing: it answers even without the table.
    fam.run("DROP TABLE TTRA");
    EXPECT_EQ(Libelle_TTRA("   "), "");
    EXPECT_THROW(Libelle_TTRA("ROUTIERS"), db::DbError);
}
