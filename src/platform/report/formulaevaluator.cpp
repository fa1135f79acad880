// Evaluating a parsed formula: the operators, the built-in functions and the texts of values.
#include "report/formula.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace report {

namespace {

using Node = FormulaNode;

// `whole` of the number at `decimals` places (negative: tens, hundreds...).
double scaledWhole(double number, int decimals, double (*whole)(double))
{
    constexpr int most = std::numeric_limits<double>::max_exponent10;
    const double scale = std::pow(10.0, std::clamp(decimals, -most, most));
    const double scaled = number * scale;
    // Past 2^52 a double holds no fraction: the number has no digit left at that place.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 0x1p52)
        return number;
    // The small push makes 2.675 (stored as 2.67499...) round up, as it reads.
    return whole(scaled * (1 + 4 * std::numeric_limits<double>::epsilon())) / scale;
}

[[noreturn]] void typeError(const QString &what, const Value &a, const Value &b)
{
    throw FormulaError(
        QStringLiteral("%1 %2 et %3").arg(what, Value::kindName(a.kind()), Value::kindName(b.kind())));
}

[[noreturn]] void argumentError(const QString &function, const QString &expected, const Value &got)
{
    throw FormulaError(
        QStringLiteral("%1 attend %2, pas %3").arg(function, expected, Value::kindName(got.kind())));
}

bool comparable(const Value &a, const Value &b)
{
    return a.kind() == b.kind() || (a.isDateLike() && b.isDateLike());
}

Value dateWithDays(const Value &date, double days)
{
    if (date.kind() == Value::Kind::Date && days == std::floor(days))
        return Value(date.date().addDays(qint64(days)));
    return Value(date.dateTime().addMSecs(qint64(std::llround(days * 86400000.0))));
}

Value binaryValue(Node::Op op, const Value &a, const Value &b, const QLocale &locale)
{
    if (op == Node::Op::Concat)
        return Value(valueText(a, locale) + valueText(b, locale));
    if (a.isNull() || b.isNull())
        return {};
    switch (op) {
    case Node::Op::Add:
        if (a.isNumber() && b.isNumber())
            return Value(a.number() + b.number());
        if (a.isText() && b.isText())
            return Value(a.text() + b.text());
        if (a.isDateLike() && b.isNumber())
            return dateWithDays(a, b.number());
        if (a.isNumber() && b.isDateLike())
            return dateWithDays(b, a.number());
        typeError(QStringLiteral("impossible d'additionner"), a, b);
    case Node::Op::Subtract:
        if (a.isNumber() && b.isNumber())
            return Value(a.number() - b.number());
        if (a.isDateLike() && b.isNumber())
            return dateWithDays(a, -b.number());
        if (a.isDateLike() && b.isDateLike()) {
            if (a.kind() == Value::Kind::Date && b.kind() == Value::Kind::Date)
                return Value(double(b.date().daysTo(a.date())));
            return Value(double(b.dateTime().msecsTo(a.dateTime())) / 86400000.0);
        }
        typeError(QStringLiteral("impossible de soustraire"), a, b);
    case Node::Op::Multiply:
        if (a.isNumber() && b.isNumber())
            return Value(a.number() * b.number());
        typeError(QStringLiteral("impossible de multiplier"), a, b);
    case Node::Op::Divide:
        if (a.isNumber() && b.isNumber()) {
            if (b.number() == 0)
                throw FormulaError(QStringLiteral("division par zéro"));
            return Value(a.number() / b.number());
        }
        typeError(QStringLiteral("impossible de diviser"), a, b);
    default:
        break;
    }
    if (!comparable(a, b))
        typeError(QStringLiteral("impossible de comparer"), a, b);
    const int c = compareValues(a, b);
    switch (op) {
    case Node::Op::Equal:
        return Value(c == 0);
    case Node::Op::NotEqual:
        return Value(c != 0);
    case Node::Op::Less:
        return Value(c < 0);
    case Node::Op::Greater:
        return Value(c > 0);
    case Node::Op::LessEqual:
        return Value(c <= 0);
    case Node::Op::GreaterEqual:
        return Value(c >= 0);
    default:
        return {};
    }
}

// Null or a boolean; anything else is refused where a condition is expected.
std::optional<bool> condition(const Value &value, const QString &where)
{
    if (value.isNull())
        return std::nullopt;
    if (!value.isBoolean())
        throw FormulaError(
            QStringLiteral("%1 attend un booléen, pas %2").arg(where, Value::kindName(value.kind())));
    return value.boolean();
}

double numberArgument(const Value &value, const QString &function)
{
    if (!value.isNumber())
        argumentError(function, QStringLiteral("un nombre"), value);
    return value.number();
}

// A count of characters within 0 and `length`, whatever number the formula or a field gives.
qsizetype countArgument(const Value &value, const QString &function, qsizetype length)
{
    const double n = numberArgument(value, function);
    if (!(n > 0)) // also not a number
        return 0;
    return n >= double(length) ? length : qsizetype(n);
}

// Decimals within those a double has; past them no digit is left to round or show.
int decimalsArgument(const Value &value, const QString &function)
{
    constexpr int most = std::numeric_limits<double>::max_exponent10;
    const double n = numberArgument(value, function);
    if (std::isnan(n))
        return 0;
    return int(std::clamp(n, double(-most), double(most)));
}

// A whole number within an int's range: out-of-range parts of a date are then refused as invalid.
int wholeArgument(const Value &value, const QString &function)
{
    const double n = numberArgument(value, function);
    if (std::isnan(n))
        return 0;
    return int(std::clamp(n, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
}

const QString &textArgument(const Value &value, const QString &function)
{
    if (!value.isText())
        argumentError(function, QStringLiteral("un texte"), value);
    return value.text();
}

Value toNumber(const Value &value)
{
    switch (value.kind()) {
    case Value::Kind::Null:
    case Value::Kind::Number:
        return value;
    case Value::Kind::Boolean:
        return Value(value.boolean() ? 1.0 : 0.0);
    case Value::Kind::Text: {
        QString text = value.text().trimmed();
        text.remove(u' ').remove(QChar(0x00A0)).remove(QChar(0x202F));
        if (!text.contains(u'.'))
            text.replace(u',', u'.');
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            throw FormulaError(QStringLiteral("ToNumber : '%1' n'est pas un nombre").arg(value.text()));
        return Value(number);
    }
    default:
        argumentError(QStringLiteral("ToNumber"), QStringLiteral("un nombre ou un texte"), value);
    }
}

Value toText(const std::vector<Value> &args, const QLocale &locale)
{
    const Value &value = args[0];
    if (value.isNull())
        return Value(QString());
    if (value.isNumber()) {
        if (args.size() == 1)
            return Value(numberText(value.number(), -1, locale, false));
        const int decimals = decimalsArgument(args[1], QStringLiteral("ToText"));
        QString text = numberText(value.number(), decimals, locale, true);
        if (args.size() >= 3) {
            // Own thousands and decimal marks replace the locale's.
            const QString group = textArgument(args[2], QStringLiteral("ToText"));
            const QString point = args.size() == 4 ? textArgument(args[3], QStringLiteral("ToText"))
                                                   : QString(locale.decimalPoint());
            QString plain = numberText(value.number(), decimals, QLocale::c(), true);
            plain.replace(u',', QChar(0xE000)).replace(u'.', QChar(0xE001));
            plain.replace(QChar(0xE000), group).replace(QChar(0xE001), point);
            text = plain;
        }
        return Value(text);
    }
    if (value.isDateLike()) {
        if (args.size() >= 2)
            return Value(value.kind() == Value::Kind::Date
                             ? value.date().toString(textArgument(args[1], QStringLiteral("ToText")))
                             : value.dateTime().toString(textArgument(args[1], QStringLiteral("ToText"))));
        return Value(valueText(value, locale));
    }
    return Value(valueText(value, locale));
}

QDate dateFrom(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        throw FormulaError(
            QStringLiteral("Date(%1, %2, %3) n'est pas une date valide").arg(year).arg(month).arg(day));
    return date;
}

Value callValue(const Node &node, const std::vector<Value> &args, const QLocale &locale)
{
    switch (node.function) {
    case Function::ToText:
        return toText(args, locale);
    case Function::IsNull:
        return Value(args[0].isNull());
    default:
        break;
    }
    for (const Value &arg : args)
        if (arg.isNull())
            return {};
    switch (node.function) {
    case Function::ToNumber:
        return toNumber(args[0]);
    case Function::Round:
    case Function::Truncate: {
        const QString name =
            node.function == Function::Round ? QStringLiteral("Round") : QStringLiteral("Truncate");
        const double x = numberArgument(args[0], name);
        const int decimals = args.size() > 1 ? decimalsArgument(args[1], name) : 0;
        if (node.function == Function::Round)
            return Value(roundNumber(x, decimals));
        return Value(scaledWhole(x, decimals, [](double v) { return std::trunc(v); }));
    }
    case Function::Abs:
        return Value(std::fabs(numberArgument(args[0], QStringLiteral("Abs"))));
    case Function::Left:
    case Function::Right: {
        const QString name = node.function == Function::Left ? QStringLiteral("Left") : QStringLiteral("Right");
        const QString &text = textArgument(args[0], name);
        const qsizetype count = countArgument(args[1], name, text.size());
        return Value(node.function == Function::Left ? text.left(count) : text.right(count));
    }
    case Function::Mid: {
        const QString &text = textArgument(args[0], QStringLiteral("Mid"));
        const qsizetype start = qMax<qsizetype>(1, countArgument(args[1], QStringLiteral("Mid"), text.size() + 1));
        const qsizetype length =
            args.size() > 2 ? countArgument(args[2], QStringLiteral("Mid"), text.size()) : -1;
        return Value(text.mid(start - 1, length));
    }
    case Function::Trim:
        return Value(textArgument(args[0], QStringLiteral("Trim")).trimmed());
    case Function::UpperCase:
        return Value(textArgument(args[0], QStringLiteral("UpperCase")).toUpper());
    case Function::LowerCase:
        return Value(textArgument(args[0], QStringLiteral("LowerCase")).toLower());
    case Function::Len:
        return Value(double(textArgument(args[0], QStringLiteral("Len")).size()));
    case Function::Date:
        if (args.size() == 1) {
            if (!args[0].isDateLike())
                argumentError(QStringLiteral("Date"),
                              QStringLiteral("une date, ou une année, un mois et un jour"), args[0]);
            return Value(args[0].date());
        }
        if (args.size() != 3)
            throw FormulaError(QStringLiteral("Date attend une date, ou une année, un mois et un jour"));
        return Value(dateFrom(wholeArgument(args[0], QStringLiteral("Date")),
                              wholeArgument(args[1], QStringLiteral("Date")),
                              wholeArgument(args[2], QStringLiteral("Date"))));
    case Function::DateTime: {
        int parts[6] = {0, 0, 0, 0, 0, 0};
        for (size_t i = 0; i < args.size(); ++i)
            parts[i] = wholeArgument(args[i], QStringLiteral("DateTime"));
        const QTime time(parts[3], parts[4], parts[5]);
        if (!time.isValid())
            throw FormulaError(QStringLiteral("DateTime : %1:%2:%3 n'est pas une heure valide")
                                   .arg(parts[3])
                                   .arg(parts[4])
                                   .arg(parts[5]));
        return Value(QDateTime(dateFrom(parts[0], parts[1], parts[2]), time));
    }
    case Function::Year:
    case Function::Month:
    case Function::Day: {
        if (!args[0].isDateLike())
            argumentError(QStringLiteral("Year, Month et Day"), QStringLiteral("une date"), args[0]);
        const QDate date = args[0].date();
        return Value(double(node.function == Function::Year    ? date.year()
                            : node.function == Function::Month ? date.month()
                                                               : date.day()));
    }
    default:
        return {};
    }
}

} // namespace

Value Formula::evaluate(FormulaContext &context) const
{
    return m_root ? evaluate(*m_root, context) : Value();
}

Value Formula::evaluate(const FormulaNode &node, FormulaContext &context)
{
    switch (node.type) {
    case FormulaNode::Type::Literal:
        return node.literal;
    case FormulaNode::Type::Field:
        return context.field(node);
    case FormulaNode::Type::Formula:
        return context.formula(node);
    case FormulaNode::Type::Special:
        return context.special(node);
    case FormulaNode::Type::Unary: {
        const Value value = evaluate(*node.children[0], context);
        if (node.op == FormulaNode::Op::Not) {
            const auto b = condition(value, QStringLiteral("not"));
            return b ? Value(!*b) : Value();
        }
        if (value.isNull())
            return {};
        if (!value.isNumber())
            throw FormulaError(
                QStringLiteral("impossible de changer le signe de %1").arg(Value::kindName(value.kind())));
        return Value(-value.number());
    }
    case FormulaNode::Type::Binary: {
        if (node.op == FormulaNode::Op::And || node.op == FormulaNode::Op::Or) {
            const bool isAnd = node.op == FormulaNode::Op::And;
            const QString name = isAnd ? QStringLiteral("and") : QStringLiteral("or");
            const auto left = condition(evaluate(*node.children[0], context), name);
            if (left && *left != isAnd)
                return Value(*left);
            const auto right = condition(evaluate(*node.children[1], context), name);
            if (right && *right != isAnd)
                return Value(*right);
            if (!left || !right)
                return {};
            return Value(isAnd);
        }
        const Value a = evaluate(*node.children[0], context);
        const Value b = evaluate(*node.children[1], context);
        return binaryValue(node.op, a, b, context.locale());
    }
    case FormulaNode::Type::If: {
        const auto test = condition(evaluate(*node.children[0], context), QStringLiteral("if"));
        if (test && *test)
            return evaluate(*node.children[1], context);
        return node.children.size() > 2 ? evaluate(*node.children[2], context) : Value();
    }
    case FormulaNode::Type::Call: {
        if (node.isSummary())
            return context.summary(node);
        std::vector<Value> args;
        args.reserve(node.children.size());
        for (const auto &child : node.children)
            args.push_back(evaluate(*child, context));
        return callValue(node, args, context.locale());
    }
    }
    return {};
}

// ---- texts of values


double roundNumber(double number, int decimals)
{
    return scaledWhole(number, decimals, [](double v) { return std::round(v); });
}

QString numberText(double number, int decimals, const QLocale &locale, bool thousands)
{
    QLocale loc = locale;
    loc.setNumberOptions(thousands ? QLocale::NumberOptions() : QLocale::OmitGroupSeparator);
    if (decimals < 0) {
        if (number == 0)
            number = 0; // no "-0"
        return loc.toString(number, 'f', QLocale::FloatingPointShortest);
    }
    double rounded = roundNumber(number, decimals);
    if (rounded == 0)
        rounded = 0;
    return loc.toString(rounded, 'f', decimals);
}

QString valueText(const Value &value, const QLocale &locale)
{
    switch (value.kind()) {
    case Value::Kind::Null:
        return {};
    case Value::Kind::Number:
        return numberText(value.number(), -1, locale, false);
    case Value::Kind::Text:
        return value.text();
    case Value::Kind::Boolean:
        return value.boolean() ? QStringLiteral("True") : QStringLiteral("False");
    case Value::Kind::Date:
        return value.date().toString(QStringLiteral("dd/MM/yyyy"));
    case Value::Kind::DateTime: {
        const QDateTime dt = value.dateTime();
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd/MM/yyyy"));
        return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    }
    }
    return {};
}
} // namespace report
