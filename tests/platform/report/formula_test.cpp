// The formula interpreter on tables of expressions, and the literal helper.
#include "report/formula.h"
#include "report/formulaliteral.h"

#include <gtest/gtest.h>

using report::evaluateFormula;
using report::FormulaError;
using report::Value;

namespace {

const QHash<QString, QVariant> &fields()
{
    static const QHash<QString, QVariant> values = {
        {QStringLiteral("T.N"), 12.5},
        {QStringLiteral("T.S"), QStringLiteral("O'Brien")},
        {QStringLiteral("T.NUL"), QVariant()},
        {QStringLiteral("T.D"), QDate(2024, 3, 15)},
        {QStringLiteral("T.DT"), QDateTime(QDate(2024, 3, 15), QTime(10, 30))},
        {QStringLiteral("T.B"), true},
        {QStringLiteral("T.I"), qlonglong(7)},
        {QStringLiteral("T.GRAND"), 1e10},
        {QStringLiteral("T.DEC"), 400.0},
    };
    return values;
}

const QHash<QString, QString> &formulas()
{
    static const QHash<QString, QString> texts = {
        {QStringLiteral("TITRESOC"), QStringLiteral("\"ACME\"")},
        {QStringLiteral("DOUBLE"), QStringLiteral("{T.N} * 2")},
        {QStringLiteral("SELF"), QStringLiteral("{@SELF} + 1")},
        {QStringLiteral("BROKEN"), QStringLiteral("1 / 0")},
    };
    return texts;
}

Value evaluate(const QString &text)
{
    return evaluateFormula(text, fields(), formulas());
}

struct Case {
    const char *text;
    QVariant expected;
};

} // namespace

TEST(Formula, EvaluatesTheLanguage)
{
    const Case cases[] = {
        {"1 + 2 * 3", 7.0},
        {"(1 + 2) * 3", 9.0},
        {"10 / 4 - 0.5", 2.0},
        {"-{T.N} + 1", -11.5},
        {"{T.I} * 2", 14.0},
        {"'a' + \"b\"", QStringLiteral("ab")},
        {"\"say \"\"hi\"\"\"", QStringLiteral("say \"hi\"")},
        {"'it''s'", QStringLiteral("it's")},
        {"' '", QStringLiteral(" ")},
        {"'Page ' & 3", QStringLiteral("Page 3")},
        {"1.5 & {T.NUL} & 'x'", QStringLiteral("1.5x")},
        {"{T.S} = 'o''brien'", true},
        {"'abc' < 'ABD'", true},
        {"2 >= 3", false},
        {"2 <> 3", true},
        {"true and not false", true},
        {"not 1 = 2", true},
        {"1 = 1 or 1 / 0 = 1", true},
        {"1 = 2 and 1 / 0 = 1", false},
        {"if {T.N} > 10 then 'big' else 'small'", QStringLiteral("big")},
        {"if false then 1", QVariant()},
        {"if {T.NUL} = 1 then 'y' else 'n'", QStringLiteral("n")},
        {"if 1 = 2 then 'a' else if 2 = 2 then 'b' else 'c'", QStringLiteral("b")},
        {"{T.NUL} + 1", QVariant()},
        {"IsNull({T.NUL}) and not IsNull({T.S})", true},
        {"{@TITRESOC}", QStringLiteral("ACME")},
        {"{@double} + 1", 26.0},
        {"ToText(1234.567, 2)", QStringLiteral("1,234.57")},
        {"ToText(1234.567, 0, '')", QStringLiteral("1235")},
        {"ToText(1234.5, 2, ' ', ',')", QStringLiteral("1 234,50")},
        {"ToText(0.1 + 0.2)", QStringLiteral("0.30000000000000004")},
        {"ToText({T.D})", QStringLiteral("15/03/2024")},
        {"ToText({T.D}, 'yyyy-MM-dd')", QStringLiteral("2024-03-15")},
        {"ToText({T.B})", QStringLiteral("True")},
        {"ToNumber('12,5') + ToNumber(' 1.5 ')", 14.0},
        {"ToNumber(1234.5)", 1234.5},
        {"Round(2.675, 2)", 2.68},
        {"Round(-2.5)", -3.0},
        {"Truncate(2.679, 2)", 2.67},
        {"Abs(-3)", 3.0},
        {"Left('VOLSKAR', 3) & Right('VOLSKAR', 3)", QStringLiteral("VOLKAR")},
        {"Mid('VOLSKAR', 2, 3) & '/' & Mid('VOLSKAR', 4)", QStringLiteral("OLS/SKAR")},
        {"Trim('  a b  ')", QStringLiteral("a b")},
        {"UpperCase('abé') & LowerCase('XY')", QStringLiteral("ABÉxy")},
        {"Len('abc') + Length('')", 3.0},
        {"Date(2024, 2, 29)", QDate(2024, 2, 29)},
        {"Date({T.DT})", QDate(2024, 3, 15)},
        {"Year({T.D}) * 100 + Month({T.D})", 202403.0},
        {"Day({T.DT})", 15.0},
        {"{T.D} + 17", QDate(2024, 4, 1)},
        {"Date(2024, 3, 1) - Date(2024, 2, 1)", 29.0},
        {"{T.DT} > {T.D}", true},
        {"DateTime(2024, 1, 5, 13, 4, 5)", QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5))},
        {"{T.B}", true},
        {"// the company\n {@TITRESOC} // its name\n", QStringLiteral("ACME")},
        {"1;", 1.0},
        {"", QVariant()},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        try {
            EXPECT_EQ(evaluate(text).toVariant(), c.expected) << c.text;
        } catch (const FormulaError &e) {
            ADD_FAILURE() << c.text << ": " << e.message().toStdString();
        }
    }
}

TEST(Formula, CountsAndDecimalsBeyondAnIntegerAreBroughtWithinRange)
{
    // Counts saturate to the text's length, decimals to those a double has; from a field alike.
    const Case cases[] = {
        {"Left(\"abc\", 10000000000)", QStringLiteral("abc")},
        {"Left(\"abc\", {T.GRAND})", QStringLiteral("abc")},
        {"Left(\"abc\", -10000000000)", QString()},
        {"Right(\"abc\", 100000000000000000000000)", QStringLiteral("abc")},
        {"Mid(\"abcdef\", 2, 10000000000)", QStringLiteral("bcdef")},
        {"Mid(\"abcdef\", 1000000000000)", QString()},
        {"Mid(\"abcdef\", -1000000000000, 2)", QStringLiteral("ab")},
        {"Round(1.5, 400)", 1.5},
        {"Round(1.5, {T.DEC})", 1.5},
        {"Round(1234.5, -400)", 0.0},
        {"Round(2.675, 2)", 2.68},
        {"Truncate(1.5, 10000000000)", 1.5},
        {"Truncate(-1.75, 10000000000)", -1.75},
        {"Round(123456789012345678901234567890, 2)", 123456789012345678901234567890.0},
        {"Len(ToText(1.5, 400)) > 300", true},
        {"Left(ToText(1.5, {T.DEC}), 4)", QStringLiteral("1.50")},
    };
    for (const Case &c : cases) {
        try {
            EXPECT_EQ(evaluate(QString::fromUtf8(c.text)).toVariant(), c.expected) << c.text;
        } catch (const FormulaError &e) {
            ADD_FAILURE() << c.text << ": " << e.message().toStdString();
        }
    }
    // The parts of a date beyond an integer are brought within one, then checked as any other.
    EXPECT_NO_THROW(evaluate(QStringLiteral("Date(10000000000, 1, 1)")));
    EXPECT_THROW(evaluate(QStringLiteral("DateTime(2024, 1, 1, 10000000000, 0, 0)")), FormulaError);
}

TEST(Formula, RefusesWhatItCannotReadOrCompute)
{
    const std::pair<const char *, const char *> cases[] = {
        {"1 +", "fin inattendue de la formule (au caractère 4)"},
        {"(1 + 2", "')' attendu"},
        {"'abc", "texte sans son guillemet fermant (au caractère 1)"},
        {"{T.N", "'{' sans son '}' fermant"},
        {"{TN}", "la référence de champ {TN} n'est pas de la forme {TABLE.CHAMP}"},
        {"{?Param}", "les champs de paramètre"},
        {"1 2", "'2' inattendu"},
        {"#", "caractère inattendu '#'"},
        {"Foo(1)", "nom inconnu 'Foo'"},
        {"Left('a')", "Left prend 2 arguments, pas 1"},
        {"if 1 = 1 'a'", "'then' attendu"},
        {"{T.X}", "champ inconnu {T.X}"},
        {"{@NOPE}", "formule inconnue {@NOPE}"},
        {"Sum({T.N})", "les cumuls demandent un état"},
        {"1 + 'a'", "impossible d'additionner un nombre et un texte"},
        {"1 / 0", "division par zéro"},
        {"{@BROKEN} + 1", "division par zéro"},
        {"'a' < 1", "impossible de comparer un texte et un nombre"},
        {"if 1 then 2 else 3", "if attend un booléen, pas un nombre"},
        {"1 and true", "and attend un booléen"},
        {"{@SELF}", "se cite elle-même"},
        {"Date(2023, 2, 29)", "n'est pas une date valide"},
        {"ToNumber('abc')", "'abc' n'est pas un nombre"},
        {"Left(1, 1)", "Left attend un texte, pas un nombre"},
    };
    for (const auto &[text, message] : cases) {
        try {
            const Value value = evaluate(QString::fromUtf8(text));
            ADD_FAILURE() << text << " gave " << value.toVariant().toString().toStdString();
        } catch (const FormulaError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(message)))
                << text << ": " << e.message().toStdString();
        }
    }
}

// Formulas a crafted layout may hold: the reader refuses them before the stack runs out, and
// takes what stays within the limits.
TEST(Formula, RefusesFormulasNestedTooDeep)
{
    const QString tooDeep = QStringLiteral("s'imbrique sur plus de %1 niveaux").arg(report::maxFormulaDepth);
    const std::pair<QString, QString> refused[] = {
        {QString(5000, u'(') + u'1' + QString(5000, u')'), tooDeep},
        {QString(100000, u'-') + u'1', tooDeep},
        {QStringLiteral("'a'") + QStringLiteral(" & 'a'").repeated(99999), tooDeep},
        {QStringLiteral("1") + QStringLiteral(" + 1").repeated(99999), tooDeep},
        {QStringLiteral("not ").repeated(100000) + QStringLiteral("true"), tooDeep},
        {QStringLiteral("if true then ").repeated(5000) + u'1', tooDeep},
        {QStringLiteral("Abs(").repeated(5000) + u'1' + QString(5000, u')'), tooDeep},
        {QString(report::maxFormulaDepth, u'-') + u'1', tooDeep},
    };
    for (const auto &[text, message] : refused) {
        try {
            const Value value = evaluate(text);
            ADD_FAILURE() << text.left(40).toStdString() << "... gave "
                          << value.toVariant().toString().toStdString();
        } catch (const FormulaError &e) {
            EXPECT_TRUE(e.message().contains(message))
                << text.left(40).toStdString() << ": " << e.message().toStdString();
        }
    }
    const std::pair<QString, QVariant> taken[] = {
        {QString(100000, u'+') + u'1', 1.0},
        {QString(report::maxFormulaDepth - 1, u'-') + u'1', -1.0},
        {QString(report::maxFormulaDepth - 1, u'(') + u'1' + QString(report::maxFormulaDepth - 1, u')'), 1.0},
        {QStringLiteral("1") + QStringLiteral(" + 1").repeated(report::maxFormulaDepth - 1),
         double(report::maxFormulaDepth)},
    };
    for (const auto &[text, expected] : taken)
        EXPECT_EQ(evaluate(text).toVariant(), expected) << text.left(40).toStdString();
}

TEST(Formula, RefusesFormulasReferringToOneAnotherTooDeep)
{
    // A chain of formulas, each naming the next one.
    QHash<QString, QString> chain;
    const int length = report::maxFormulaReferences + 10;
    for (int i = 0; i < length; ++i)
        chain.insert(QStringLiteral("F%1").arg(i), QStringLiteral("{@F%1}").arg(i + 1));
    chain.insert(QStringLiteral("F%1").arg(length), QStringLiteral("1"));
    try {
        evaluateFormula(QStringLiteral("{@F0}"), {}, chain);
        ADD_FAILURE() << "a chain of " << length << " formulas was taken";
    } catch (const FormulaError &e) {
        EXPECT_TRUE(
            e.message().contains(QStringLiteral("sur plus de %1 niveaux").arg(report::maxFormulaReferences)))
            << e.message().toStdString();
    }
    // Few formulas, each close to the limit of its own: together they nest too deep.
    const QString deep = QString(report::maxFormulaDepth - 2, u'-');
    QHash<QString, QString> heavy;
    const int count = report::maxEvaluationDepth / report::maxFormulaDepth + 2;
    for (int i = 0; i < count; ++i)
        heavy.insert(QStringLiteral("H%1").arg(i), deep + QStringLiteral("{@H%1}").arg(i + 1));
    heavy.insert(QStringLiteral("H%1").arg(count), QStringLiteral("1"));
    try {
        evaluateFormula(QStringLiteral("{@H0}"), {}, heavy);
        ADD_FAILURE() << "formulas nesting " << count * report::maxFormulaDepth << " levels were evaluated";
    } catch (const FormulaError &e) {
        EXPECT_TRUE(
            e.message().contains(QStringLiteral("sur plus de %1 niveaux").arg(report::maxEvaluationDepth)))
            << e.message().toStdString();
    }
    // Within both limits the same shapes evaluate.
    chain.insert(QStringLiteral("F10"), QStringLiteral("7"));
    EXPECT_EQ(evaluateFormula(QStringLiteral("{@F0}"), {}, chain).toVariant(), QVariant(7.0));
    heavy.insert(QStringLiteral("H2"), QStringLiteral("2"));
    EXPECT_EQ(evaluateFormula(QStringLiteral("{@H0}"), {}, heavy).toVariant(), QVariant(2.0));
}

TEST(Formula, LiteralsCarryDataAsData)
{
    const std::pair<QVariant, const char *> cases[] = {
        {QStringLiteral("O'Brien \"le grand\""), "\"O'Brien \"\"le grand\"\"\""},
        {QStringLiteral("\" & {T.N} & \""), "\"\"\" & {T.N} & \"\"\""},
        {QStringLiteral(""), "\"\""},
        {QVariant(), "\"\""},
        {12.5, "12.5"},
        {-0.1, "-0.1"},
        {1e20, "100000000000000000000"},
        {0.1 + 0.2, "0.30000000000000004"},
        {42, "42"},
        {qlonglong(-7), "-7"},
        {true, "true"},
        {QDate(2024, 1, 5), "Date(2024,1,5)"},
        {QDateTime(QDate(2024, 1, 5), QTime(13, 4, 5)), "DateTime(2024,1,5,13,4,5)"},
    };
    for (const auto &[value, literal] : cases) {
        const QString text = report::formulaLiteral(value);
        EXPECT_EQ(text, QString::fromUtf8(literal));
        // Read back, the literal is the value itself, whatever the text holds.
        const QVariant expected =
            value.isNull() ? QVariant(QString()) : Value::fromVariant(value).toVariant();
        EXPECT_EQ(evaluate(text).toVariant(), expected) << literal;
    }
}
