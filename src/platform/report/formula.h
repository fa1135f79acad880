#pragma once

#include "report/value.h"

#include <QHash>
#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace report {

// A formula that cannot be read or evaluated. `position` is the offset in the formula text
// where reading failed (-1 for evaluation errors). The engine turns it into a ReportError
// naming the layout and the formula.
class FormulaError : public std::runtime_error
{
public:
    explicit FormulaError(const QString &message, int position = -1);
    QString message() const { return m_message; }
    int position() const { return m_position; }

private:
    QString m_message;
    int m_position;
};

// The built-in functions of the formula language (see docs/report-layout.md).
enum class Function {
    ToText,
    ToNumber,
    Round,
    Truncate,
    Abs,
    Left,
    Right,
    Mid,
    Trim,
    UpperCase,
    LowerCase,
    Len,
    IsNull,
    Date,
    DateTime,
    Year,
    Month,
    Day,
    Sum,
    Count,
    Minimum,
    Maximum,
    Average,
};

// Names that stand alone, without arguments.
enum class Special { PageNumber, TotalPageCount, PrintDate, RecordNumber, CurrentDate };

// The deepest a formula may nest: brackets, signs, `not`, if-then-else and operators in a row
// (a chain of 300 terms joined by `&` is 300 deep). A deeper formula is refused when it is
// read, so that reading, binding, evaluating and freeing it stay well within the stack.
inline constexpr int maxFormulaDepth = 256;
// How deep formulas may refer to one another ({@NAME} in {@NAME} ...); deeper is taken for a
// formula that refers to itself.
inline constexpr int maxFormulaReferences = 64;
// What all the formulas being evaluated inside one another may nest together.
inline constexpr int maxEvaluationDepth = 1024;

// One node of a parsed formula.
struct FormulaNode {
    enum class Type { Literal, Field, Formula, Special, Unary, Binary, If, Call };
    enum class Op {
        Add,
        Subtract,
        Multiply,
        Divide,
        Concat,
        Equal,
        NotEqual,
        Less,
        Greater,
        LessEqual,
        GreaterEqual,
        And,
        Or,
        Not,
        Negate
    };

    Type type = Type::Literal;
    Value literal;   // Literal
    QString table;   // Field: the table as written in {TABLE.FIELD}
    QString name;    // Field: the field; Formula: the name without braces and at-sign
    Op op = Op::Add; // Unary, Binary
    Special special = Special::PageNumber;
    Function function = Function::ToText;
    int position = 0; // offset of the node in the formula text
    int depth = 1;    // levels of the tree from this node down, this one included
    QString source;   // Call: the text of the second (group) argument of a summary

    // Filled in by a FormulaBinder.
    int tableIndex = -1;
    int columnIndex = -1;
    int formulaIndex = -1;
    int groupLevel = -1; // summaries: -1 for the whole report, else the group level

    std::vector<std::unique_ptr<FormulaNode>> children;

    bool isSummary() const;
};

// Resolves the names of a formula to positions once, before it is evaluated many times.
// Each method throws FormulaError when the name is unknown.
class FormulaBinder
{
public:
    virtual ~FormulaBinder() = default;
    virtual void bindField(FormulaNode &node) = 0;
    virtual void bindFormula(FormulaNode &node) = 0;
    // A summary: `node.source` holds the text of its group argument, empty for the whole report.
    virtual void bindSummary(FormulaNode &node) = 0;
};

// Keeps count of the formulas that are being read or evaluated inside one another, for the
// contexts and binders of {@NAME}. A Level holds one formula while it lives; making one throws
// FormulaError past maxFormulaReferences formulas or past maxEvaluationDepth levels together.
class FormulaNesting
{
public:
    class Level
    {
    public:
        // `depth`: the formula's own (Formula::depth()), 0 where only the formulas count.
        Level(FormulaNesting &nesting, int depth, const QString &name);
        ~Level();
        Level(const Level &) = delete;
        Level &operator=(const Level &) = delete;

    private:
        FormulaNesting &m_nesting;
        int m_depth;
    };

    void reset() { m_references = m_depth = 0; }

private:
    int m_references = 0;
    int m_depth = 0;
};

// What a formula reads while it is evaluated: the current row, the other formulas, the page.
class FormulaContext
{
public:
    virtual ~FormulaContext() = default;
    virtual Value field(const FormulaNode &node) = 0;
    virtual Value formula(const FormulaNode &node) = 0;
    virtual Value special(const FormulaNode &node) = 0;
    // A Sum, Count, Minimum, Maximum or Average node; children[0] is the summarised expression.
    virtual Value summary(const FormulaNode &node) = 0;
    virtual const QLocale &locale() const = 0;
};

// A parsed formula. Copies share the parsed tree.
class Formula
{
public:
    Formula() = default;
    // Throws FormulaError with the position of the fault. An empty or blank text gives an
    // empty formula, whose value is Null.
    static Formula parse(const QString &text);

    const QString &text() const { return m_text; }
    bool isEmpty() const { return !m_root; }
    // Levels of the parsed tree; 0 for an empty formula.
    int depth() const { return m_root ? m_root->depth : 0; }

    void bind(FormulaBinder &binder);
    Value evaluate(FormulaContext &context) const;
    static Value evaluate(const FormulaNode &node, FormulaContext &context);

    // Calls `visitor` for every node, parents before children.
    void visit(const std::function<void(const FormulaNode &)> &visitor) const;

private:
    QString m_text;
    std::shared_ptr<FormulaNode> m_root;
};

// Evaluates a formula on its own, for checks and tests: `fields` gives the values of
// {TABLE.FIELD} (keys "TABLE.FIELD", without regard to case), `formulas` the texts of {@NAME}.
// PageNumber and TotalPageCount read 1; summaries are refused. Throws FormulaError.
Value evaluateFormula(const QString &text, const QHash<QString, QVariant> &fields = {},
                      const QHash<QString, QString> &formulas = {}, const QLocale &locale = QLocale::c());

// Texts of values as the formula language writes them: numbers in `locale` with the decimals
// given (-1: as many as the number needs, no thousands separator), dates as dd/MM/yyyy.
QString numberText(double number, int decimals, const QLocale &locale, bool thousands);
QString valueText(const Value &value, const QLocale &locale);
// Rounds half away from zero to `decimals` places.
double roundNumber(double number, int decimals);

} // namespace report
