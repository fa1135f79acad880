#include "report/formula.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace report {

FormulaError::FormulaError(const QString &message, int position)
    : std::runtime_error(message.toStdString())
    , m_message(position >= 0 ? QStringLiteral("%1 (at character %2)").arg(message).arg(position + 1)
                              : message)
    , m_position(position)
{
}

FormulaNesting::Level::Level(FormulaNesting &nesting, int depth, const QString &name)
    : m_nesting(nesting)
    , m_depth(depth)
{
    if (nesting.m_references >= maxFormulaReferences)
        throw FormulaError(QStringLiteral("formula {@%1} refers to itself, or the formulas refer to one "
                                          "another more than %2 deep")
                               .arg(name)
                               .arg(maxFormulaReferences));
    if (nesting.m_depth + depth > maxEvaluationDepth)
        throw FormulaError(QStringLiteral("formula {@%1}: the formulas nest more than %2 levels deep in one "
                                          "another")
                               .arg(name)
                               .arg(maxEvaluationDepth));
    ++nesting.m_references;
    nesting.m_depth += depth;
}

FormulaNesting::Level::~Level()
{
    --m_nesting.m_references;
    m_nesting.m_depth -= m_depth;
}

bool FormulaNode::isSummary() const
{
    if (type != Type::Call)
        return false;
    switch (function) {
    case Function::Sum:
    case Function::Count:
    case Function::Minimum:
    case Function::Maximum:
    case Function::Average:
        return true;
    default:
        return false;
    }
}

namespace {

using Node = FormulaNode;
using NodePtr = std::unique_ptr<FormulaNode>;

// ---------------------------------------------------------------------------------------------
// Reading

struct Token {
    enum class Type { End, Number, Text, Field, FormulaRef, Name, Symbol };
    Type type = Type::End;
    QString text; // Text: the literal's content; Name, Symbol: as written; Field: the inside
    double number = 0;
    int position = 0;
};

class Lexer
{
public:
    explicit Lexer(const QString &text)
        : m_text(text)
    {
    }

    std::vector<Token> tokens()
    {
        std::vector<Token> result;
        for (;;) {
            skipBlanks();
            Token token;
            token.position = m_pos;
            if (m_pos >= m_text.size()) {
                result.push_back(token);
                return result;
            }
            const QChar c = m_text.at(m_pos);
            if (c == u'"' || c == u'\'') {
                token.type = Token::Type::Text;
                token.text = quoted(c);
            } else if (c.isDigit() || (c == u'.' && peek(1).isDigit())) {
                token.type = Token::Type::Number;
                token.number = number();
            } else if (c == u'{') {
                braced(token);
            } else if (c.isLetter() || c == u'_') {
                token.type = Token::Type::Name;
                const int start = m_pos;
                while (m_pos < m_text.size() &&
                       (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == u'_'))
                    ++m_pos;
                token.text = m_text.mid(start, m_pos - start);
            } else {
                token.type = Token::Type::Symbol;
                static const QStringList twoChars = {QStringLiteral("<>"), QStringLiteral("<="),
                                                     QStringLiteral(">=")};
                const QString two = m_text.mid(m_pos, 2);
                if (twoChars.contains(two)) {
                    token.text = two;
                    m_pos += 2;
                } else if (QStringLiteral("+-*/&=<>(),;").contains(c)) {
                    token.text = c;
                    ++m_pos;
                } else {
                    throw FormulaError(QStringLiteral("unexpected character '%1'").arg(c), m_pos);
                }
            }
            result.push_back(token);
        }
    }

private:
    QChar peek(int ahead) const { return m_pos + ahead < m_text.size() ? m_text.at(m_pos + ahead) : QChar(); }

    void skipBlanks()
    {
        for (;;) {
            while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
                ++m_pos;
            // A comment runs from // to the end of the line.
            if (m_pos + 1 < m_text.size() && m_text.at(m_pos) == u'/' && m_text.at(m_pos + 1) == u'/') {
                while (m_pos < m_text.size() && m_text.at(m_pos) != u'\n')
                    ++m_pos;
                continue;
            }
            return;
        }
    }

    // A literal between quotes; the quote doubled inside stands for itself.
    QString quoted(QChar quote)
    {
        const int start = m_pos++;
        QString text;
        for (;;) {
            if (m_pos >= m_text.size())
                throw FormulaError(QStringLiteral("text literal without its closing quote"), start);
            const QChar c = m_text.at(m_pos++);
            if (c == quote) {
                if (m_pos < m_text.size() && m_text.at(m_pos) == quote) {
                    text += quote;
                    ++m_pos;
                    continue;
                }
                return text;
            }
            text += c;
        }
    }

    double number()
    {
        const int start = m_pos;
        while (m_pos < m_text.size() && m_text.at(m_pos).isDigit())
            ++m_pos;
        if (m_pos < m_text.size() && m_text.at(m_pos) == u'.') {
            ++m_pos;
            while (m_pos < m_text.size() && m_text.at(m_pos).isDigit())
                ++m_pos;
        }
        bool ok = false;
        const double value = m_text.mid(start, m_pos - start).toDouble(&ok);
        if (!ok)
            throw FormulaError(QStringLiteral("bad number"), start);
        return value;
    }

    // {TABLE.FIELD} or {@NAME}.
    void braced(Token &token)
    {
        const int start = m_pos;
        const int end = m_text.indexOf(u'}', m_pos);
        if (end < 0)
            throw FormulaError(QStringLiteral("'{' without its closing '}'"), start);
        const QString inside = m_text.mid(m_pos + 1, end - m_pos - 1).trimmed();
        m_pos = end + 1;
        if (inside.startsWith(u'@')) {
            token.type = Token::Type::FormulaRef;
            token.text = inside.mid(1).trimmed();
            if (token.text.isEmpty())
                throw FormulaError(QStringLiteral("formula reference without a name"), start);
        } else if (inside.startsWith(u'?')) {
            throw FormulaError(QStringLiteral("parameter fields {?...} are not supported"), start);
        } else {
            const int dot = inside.indexOf(u'.');
            if (dot <= 0 || dot == inside.size() - 1)
                throw FormulaError(QStringLiteral("field reference {%1} is not {TABLE.FIELD}").arg(inside),
                                   start);
            token.type = Token::Type::Field;
            token.text = inside;
        }
    }

    const QString &m_text;
    int m_pos = 0;
};

struct FunctionInfo {
    Function function;
    int minArgs;
    int maxArgs;
};

const QHash<QString, FunctionInfo> &functions()
{
    static const QHash<QString, FunctionInfo> table = {
        {QStringLiteral("totext"), {Function::ToText, 1, 4}},
        {QStringLiteral("tonumber"), {Function::ToNumber, 1, 1}},
        {QStringLiteral("round"), {Function::Round, 1, 2}},
        {QStringLiteral("truncate"), {Function::Truncate, 1, 2}},
        {QStringLiteral("abs"), {Function::Abs, 1, 1}},
        {QStringLiteral("left"), {Function::Left, 2, 2}},
        {QStringLiteral("right"), {Function::Right, 2, 2}},
        {QStringLiteral("mid"), {Function::Mid, 2, 3}},
        {QStringLiteral("trim"), {Function::Trim, 1, 1}},
        {QStringLiteral("uppercase"), {Function::UpperCase, 1, 1}},
        {QStringLiteral("lowercase"), {Function::LowerCase, 1, 1}},
        {QStringLiteral("len"), {Function::Len, 1, 1}},
        {QStringLiteral("length"), {Function::Len, 1, 1}},
        {QStringLiteral("isnull"), {Function::IsNull, 1, 1}},
        {QStringLiteral("date"), {Function::Date, 1, 3}},
        {QStringLiteral("datetime"), {Function::DateTime, 3, 6}},
        {QStringLiteral("year"), {Function::Year, 1, 1}},
        {QStringLiteral("month"), {Function::Month, 1, 1}},
        {QStringLiteral("day"), {Function::Day, 1, 1}},
        {QStringLiteral("sum"), {Function::Sum, 1, 2}},
        {QStringLiteral("count"), {Function::Count, 1, 2}},
        {QStringLiteral("minimum"), {Function::Minimum, 1, 2}},
        {QStringLiteral("maximum"), {Function::Maximum, 1, 2}},
        {QStringLiteral("average"), {Function::Average, 1, 2}},
    };
    return table;
}

const QHash<QString, Special> &specials()
{
    static const QHash<QString, Special> table = {
        {QStringLiteral("pagenumber"), Special::PageNumber},
        {QStringLiteral("totalpagecount"), Special::TotalPageCount},
        {QStringLiteral("printdate"), Special::PrintDate},
        {QStringLiteral("recordnumber"), Special::RecordNumber},
        {QStringLiteral("currentdate"), Special::CurrentDate},
    };
    return table;
}

// Recursive descent over the tokens; precedence from loosest to tightest:
// if-then-else, or, and, not, comparisons, &, + -, * /, unary minus.
class Parser
{
public:
    Parser(const QString &text, std::vector<Token> tokens)
        : m_text(text)
        , m_tokens(std::move(tokens))
    {
    }

    NodePtr parseAll()
    {
        NodePtr root = expression();
        while (isSymbol(u";"))
            ++m_pos;
        if (current().type != Token::Type::End)
            throw FormulaError(QStringLiteral("unexpected '%1'").arg(tokenText(current())),
                               current().position);
        return root;
    }

private:
    const Token &current() const { return m_tokens[m_pos]; }

    QString tokenText(const Token &token) const
    {
        const int end = m_pos + 1 < int(m_tokens.size()) ? m_tokens[m_pos + 1].position : m_text.size();
        return m_text.mid(token.position, end - token.position).trimmed();
    }

    bool isSymbol(QStringView symbol) const
    {
        return current().type == Token::Type::Symbol && current().text == symbol;
    }

    bool isKeyword(QStringView keyword) const
    {
        return current().type == Token::Type::Name &&
               current().text.compare(keyword, Qt::CaseInsensitive) == 0;
    }

    void expectSymbol(QStringView symbol)
    {
        if (!isSymbol(symbol))
            throw FormulaError(QStringLiteral("'%1' expected").arg(symbol), current().position);
        ++m_pos;
    }

    void expectKeyword(QStringView keyword)
    {
        if (!isKeyword(keyword))
            throw FormulaError(QStringLiteral("'%1' expected").arg(keyword), current().position);
        ++m_pos;
    }

    static NodePtr make(Node::Type type, int position)
    {
        auto node = std::make_unique<Node>();
        node->type = type;
        node->position = position;
        return node;
    }

    [[noreturn]] static void tooDeep(int position)
    {
        throw FormulaError(QStringLiteral("the formula nests more than %1 levels deep").arg(maxFormulaDepth),
                           position);
    }

    // Every child is added here, so that no tree grows deeper than maxFormulaDepth.
    static void adopt(Node &parent, NodePtr child)
    {
        parent.depth = std::max(parent.depth, child->depth + 1);
        if (parent.depth > maxFormulaDepth)
            tooDeep(parent.position);
        parent.children.push_back(std::move(child));
    }

    NodePtr binary(Node::Op op, NodePtr left, NodePtr right, int position)
    {
        NodePtr node = make(Node::Type::Binary, position);
        node->op = op;
        adopt(*node, std::move(left));
        adopt(*node, std::move(right));
        return node;
    }

    // Counts the nested calls of the reader (brackets, signs, `not`, if-then-else): a text
    // nesting deeper is refused before the stack runs out.
    class Nesting
    {
    public:
        explicit Nesting(Parser &parser)
            : m_parser(parser)
        {
            if (++m_parser.m_nesting > maxFormulaDepth)
                tooDeep(m_parser.current().position);
        }
        ~Nesting() { --m_parser.m_nesting; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_parser;
    };

    NodePtr expression()
    {
        const Nesting nesting(*this);
        if (isKeyword(u"if")) {
            NodePtr node = make(Node::Type::If, current().position);
            ++m_pos;
            adopt(*node, expression());
            expectKeyword(u"then");
            adopt(*node, expression());
            if (isKeyword(u"else")) {
                ++m_pos;
                adopt(*node, expression());
            }
            return node;
        }
        return orExpression();
    }

    NodePtr orExpression()
    {
        NodePtr left = andExpression();
        while (isKeyword(u"or")) {
            const int position = current().position;
            ++m_pos;
            left = binary(Node::Op::Or, std::move(left), andExpression(), position);
        }
        return left;
    }

    NodePtr andExpression()
    {
        NodePtr left = notExpression();
        while (isKeyword(u"and")) {
            const int position = current().position;
            ++m_pos;
            left = binary(Node::Op::And, std::move(left), notExpression(), position);
        }
        return left;
    }

    NodePtr notExpression()
    {
        if (isKeyword(u"not")) {
            const Nesting nesting(*this);
            NodePtr node = make(Node::Type::Unary, current().position);
            node->op = Node::Op::Not;
            ++m_pos;
            adopt(*node, notExpression());
            return node;
        }
        return comparison();
    }

    NodePtr comparison()
    {
        NodePtr left = concatenation();
        static const QHash<QString, Node::Op> ops = {
            {QStringLiteral("="), Node::Op::Equal},      {QStringLiteral("<>"), Node::Op::NotEqual},
            {QStringLiteral("<"), Node::Op::Less},       {QStringLiteral(">"), Node::Op::Greater},
            {QStringLiteral("<="), Node::Op::LessEqual}, {QStringLiteral(">="), Node::Op::GreaterEqual},
        };
        if (current().type == Token::Type::Symbol && ops.contains(current().text)) {
            const Node::Op op = ops.value(current().text);
            const int position = current().position;
            ++m_pos;
            left = binary(op, std::move(left), concatenation(), position);
        }
        return left;
    }

    NodePtr concatenation()
    {
        NodePtr left = additive();
        while (isSymbol(u"&")) {
            const int position = current().position;
            ++m_pos;
            left = binary(Node::Op::Concat, std::move(left), additive(), position);
        }
        return left;
    }

    NodePtr additive()
    {
        NodePtr left = term();
        while (isSymbol(u"+") || isSymbol(u"-")) {
            const Node::Op op = isSymbol(u"+") ? Node::Op::Add : Node::Op::Subtract;
            const int position = current().position;
            ++m_pos;
            left = binary(op, std::move(left), term(), position);
        }
        return left;
    }

    NodePtr term()
    {
        NodePtr left = unary();
        while (isSymbol(u"*") || isSymbol(u"/")) {
            const Node::Op op = isSymbol(u"*") ? Node::Op::Multiply : Node::Op::Divide;
            const int position = current().position;
            ++m_pos;
            left = binary(op, std::move(left), unary(), position);
        }
        return left;
    }

    NodePtr unary()
    {
        while (isSymbol(u"+")) // a plus sign changes nothing
            ++m_pos;
        if (isSymbol(u"-")) {
            const Nesting nesting(*this);
            NodePtr node = make(Node::Type::Unary, current().position);
            node->op = Node::Op::Negate;
            ++m_pos;
            adopt(*node, unary());
            return node;
        }
        return primary();
    }

    NodePtr primary()
    {
        const Token token = current();
        switch (token.type) {
        case Token::Type::End:
            throw FormulaError(QStringLiteral("unexpected end of the formula"), token.position);
        case Token::Type::Number: {
            NodePtr node = make(Node::Type::Literal, token.position);
            node->literal = Value(token.number);
            ++m_pos;
            return node;
        }
        case Token::Type::Text: {
            NodePtr node = make(Node::Type::Literal, token.position);
            node->literal = Value(token.text);
            ++m_pos;
            return node;
        }
        case Token::Type::Field: {
            NodePtr node = make(Node::Type::Field, token.position);
            const int dot = token.text.indexOf(u'.');
            node->table = token.text.left(dot).trimmed();
            node->name = token.text.mid(dot + 1).trimmed();
            ++m_pos;
            return node;
        }
        case Token::Type::FormulaRef: {
            NodePtr node = make(Node::Type::Formula, token.position);
            node->name = token.text;
            ++m_pos;
            return node;
        }
        case Token::Type::Symbol:
            if (token.text == u"(") {
                ++m_pos;
                NodePtr inner = expression();
                expectSymbol(u")");
                return inner;
            }
            throw FormulaError(QStringLiteral("unexpected '%1'").arg(token.text), token.position);
        case Token::Type::Name:
            return name();
        }
        return {};
    }

    NodePtr name()
    {
        const Token token = current();
        const QString key = token.text.toLower();
        if (key == u"true" || key == u"false") {
            NodePtr node = make(Node::Type::Literal, token.position);
            node->literal = Value(key == u"true");
            ++m_pos;
            return node;
        }
        if (key == u"if")
            return expression();
        if (specials().contains(key)) {
            NodePtr node = make(Node::Type::Special, token.position);
            node->special = specials().value(key);
            ++m_pos;
            if (isSymbol(u"(")) { // CurrentDate() and the like: empty brackets are allowed
                ++m_pos;
                expectSymbol(u")");
            }
            return node;
        }
        const auto info = functions().constFind(key);
        if (info == functions().constEnd())
            throw FormulaError(QStringLiteral("unknown name '%1'").arg(token.text), token.position);
        NodePtr node = make(Node::Type::Call, token.position);
        node->function = info->function;
        ++m_pos;
        expectSymbol(u"(");
        if (!isSymbol(u")")) {
            for (;;) {
                const int start = current().position;
                adopt(*node, expression());
                if (node->isSummary() && node->children.size() == 2)
                    node->source = m_text.mid(start, current().position - start).trimmed();
                if (!isSymbol(u","))
                    break;
                ++m_pos;
            }
        }
        expectSymbol(u")");
        const int count = int(node->children.size());
        if (count < info->minArgs || count > info->maxArgs) {
            const QString expected = info->minArgs == info->maxArgs
                                         ? QString::number(info->minArgs)
                                         : QStringLiteral("%1 to %2").arg(info->minArgs).arg(info->maxArgs);
            throw FormulaError(
                QStringLiteral("%1 takes %2 arguments, not %3").arg(token.text, expected).arg(count),
                token.position);
        }
        if (node->isSummary() && count == 2) {
            const Node::Type groupType = node->children[1]->type;
            if (groupType != Node::Type::Field && groupType != Node::Type::Formula)
                throw FormulaError(
                    QStringLiteral("the group of %1 must be a field or a formula").arg(token.text),
                    node->children[1]->position);
            node->children.pop_back(); // named by `source`, never evaluated
        }
        return node;
    }

    const QString &m_text;
    std::vector<Token> m_tokens;
    int m_pos = 0;
    int m_nesting = 0; // calls of the reader in progress, see Nesting
};

// ---------------------------------------------------------------------------------------------
// Evaluating

[[noreturn]] void typeError(const QString &what, const Value &a, const Value &b)
{
    throw FormulaError(
        QStringLiteral("%1 %2 and %3").arg(what, Value::kindName(a.kind()), Value::kindName(b.kind())));
}

[[noreturn]] void argumentError(const QString &function, const QString &expected, const Value &got)
{
    throw FormulaError(
        QStringLiteral("%1 needs %2, not %3").arg(function, expected, Value::kindName(got.kind())));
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
        typeError(QStringLiteral("cannot add"), a, b);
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
        typeError(QStringLiteral("cannot subtract"), a, b);
    case Node::Op::Multiply:
        if (a.isNumber() && b.isNumber())
            return Value(a.number() * b.number());
        typeError(QStringLiteral("cannot multiply"), a, b);
    case Node::Op::Divide:
        if (a.isNumber() && b.isNumber()) {
            if (b.number() == 0)
                throw FormulaError(QStringLiteral("division by zero"));
            return Value(a.number() / b.number());
        }
        typeError(QStringLiteral("cannot divide"), a, b);
    default:
        break;
    }
    if (!comparable(a, b))
        typeError(QStringLiteral("cannot compare"), a, b);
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
            QStringLiteral("%1 needs a boolean, not %2").arg(where, Value::kindName(value.kind())));
    return value.boolean();
}

double numberArgument(const Value &value, const QString &function)
{
    if (!value.isNumber())
        argumentError(function, QStringLiteral("a number"), value);
    return value.number();
}

const QString &textArgument(const Value &value, const QString &function)
{
    if (!value.isText())
        argumentError(function, QStringLiteral("a text"), value);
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
            throw FormulaError(QStringLiteral("ToNumber: '%1' is not a number").arg(value.text()));
        return Value(number);
    }
    default:
        argumentError(QStringLiteral("ToNumber"), QStringLiteral("a number or a text"), value);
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
        const int decimals = int(numberArgument(args[1], QStringLiteral("ToText")));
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
            QStringLiteral("Date(%1, %2, %3) is not a valid date").arg(year).arg(month).arg(day));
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
        const int decimals = args.size() > 1 ? int(numberArgument(args[1], name)) : 0;
        if (node.function == Function::Round)
            return Value(roundNumber(x, decimals));
        const double scale = std::pow(10.0, decimals);
        return Value(std::trunc(x * scale * (1 + 4 * std::numeric_limits<double>::epsilon())) / scale);
    }
    case Function::Abs:
        return Value(std::fabs(numberArgument(args[0], QStringLiteral("Abs"))));
    case Function::Left:
        return Value(textArgument(args[0], QStringLiteral("Left"))
                         .left(qMax(0, int(numberArgument(args[1], QStringLiteral("Left"))))));
    case Function::Right:
        return Value(textArgument(args[0], QStringLiteral("Right"))
                         .right(qMax(0, int(numberArgument(args[1], QStringLiteral("Right"))))));
    case Function::Mid: {
        const QString &text = textArgument(args[0], QStringLiteral("Mid"));
        const int start = qMax(1, int(numberArgument(args[1], QStringLiteral("Mid"))));
        const int length =
            args.size() > 2 ? qMax(0, int(numberArgument(args[2], QStringLiteral("Mid")))) : -1;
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
                argumentError(QStringLiteral("Date"), QStringLiteral("a date or a year, a month and a day"),
                              args[0]);
            return Value(args[0].date());
        }
        if (args.size() != 3)
            throw FormulaError(QStringLiteral("Date takes a date, or a year, a month and a day"));
        return Value(dateFrom(int(numberArgument(args[0], QStringLiteral("Date"))),
                              int(numberArgument(args[1], QStringLiteral("Date"))),
                              int(numberArgument(args[2], QStringLiteral("Date")))));
    case Function::DateTime: {
        int parts[6] = {0, 0, 0, 0, 0, 0};
        for (size_t i = 0; i < args.size(); ++i)
            parts[i] = int(numberArgument(args[i], QStringLiteral("DateTime")));
        const QTime time(parts[3], parts[4], parts[5]);
        if (!time.isValid())
            throw FormulaError(QStringLiteral("DateTime: %1:%2:%3 is not a valid time")
                                   .arg(parts[3])
                                   .arg(parts[4])
                                   .arg(parts[5]));
        return Value(QDateTime(dateFrom(parts[0], parts[1], parts[2]), time));
    }
    case Function::Year:
    case Function::Month:
    case Function::Day: {
        if (!args[0].isDateLike())
            argumentError(QStringLiteral("Year, Month and Day"), QStringLiteral("a date"), args[0]);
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

// ---------------------------------------------------------------------------------------------

Formula Formula::parse(const QString &text)
{
    Formula formula;
    formula.m_text = text;
    if (text.trimmed().isEmpty())
        return formula;
    Lexer lexer(text);
    Parser parser(text, lexer.tokens());
    formula.m_root = parser.parseAll();
    return formula;
}

namespace {

void bindNode(FormulaNode &node, FormulaBinder &binder)
{
    switch (node.type) {
    case FormulaNode::Type::Field:
        binder.bindField(node);
        break;
    case FormulaNode::Type::Formula:
        binder.bindFormula(node);
        break;
    case FormulaNode::Type::Call:
        if (node.isSummary())
            binder.bindSummary(node);
        break;
    default:
        break;
    }
    for (auto &child : node.children)
        bindNode(*child, binder);
}

void visitNode(const FormulaNode &node, const std::function<void(const FormulaNode &)> &visitor)
{
    visitor(node);
    for (const auto &child : node.children)
        visitNode(*child, visitor);
}

} // namespace

void Formula::bind(FormulaBinder &binder)
{
    if (!m_root)
        return;
    // Binding writes positions into the tree: a shared tree is copied first.
    if (m_root.use_count() > 1)
        m_root = parse(m_text).m_root;
    bindNode(*m_root, binder);
}

void Formula::visit(const std::function<void(const FormulaNode &)> &visitor) const
{
    if (m_root)
        visitNode(*m_root, visitor);
}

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
            throw FormulaError(QStringLiteral("cannot negate %1").arg(Value::kindName(value.kind())));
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

// ---------------------------------------------------------------------------------------------

double roundNumber(double number, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // The small push makes 2.675 (stored as 2.67499...) round up, as it reads.
    return std::round(number * scale * (1 + 4 * std::numeric_limits<double>::epsilon())) / scale;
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

// ---------------------------------------------------------------------------------------------

namespace {

class StandaloneEnvironment : public FormulaBinder, public FormulaContext
{
public:
    StandaloneEnvironment(const QHash<QString, QVariant> &fields, const QHash<QString, QString> &formulas,
                          const QLocale &locale)
        : m_locale(locale)
    {
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            m_fieldIndex.insert(it.key().toLower(), int(m_fields.size()));
            m_fields.push_back(Value::fromVariant(it.value()));
        }
        for (auto it = formulas.begin(); it != formulas.end(); ++it)
            m_formulaTexts.insert(it.key().toLower(), it.value());
    }

    void bindField(FormulaNode &node) override
    {
        const QString key = (node.table + u'.' + node.name).toLower();
        const auto it = m_fieldIndex.constFind(key);
        if (it == m_fieldIndex.constEnd())
            throw FormulaError(QStringLiteral("unknown field {%1.%2}").arg(node.table, node.name),
                               node.position);
        node.columnIndex = *it;
    }

    void bindFormula(FormulaNode &node) override
    {
        const QString key = node.name.toLower();
        if (!m_formulaTexts.contains(key))
            throw FormulaError(QStringLiteral("unknown formula {@%1}").arg(node.name), node.position);
        if (!m_formulaIndex.contains(key)) {
            const FormulaNesting::Level level(m_binding, 0, node.name);
            const int index = int(m_formulas.size());
            m_formulaIndex.insert(key, index);
            m_formulas.push_back(Formula());
            Formula formula = Formula::parse(m_formulaTexts.value(key));
            formula.bind(*this);
            m_formulas[index] = formula;
        }
        node.formulaIndex = m_formulaIndex.value(key);
    }

    void bindSummary(FormulaNode &node) override
    {
        throw FormulaError(QStringLiteral("summaries need a report"), node.position);
    }

    Value field(const FormulaNode &node) override { return m_fields[node.columnIndex]; }

    Value formula(const FormulaNode &node) override
    {
        const Formula &formula = m_formulas[node.formulaIndex];
        const FormulaNesting::Level level(m_evaluation, formula.depth(), node.name);
        return formula.evaluate(*this);
    }

    Value special(const FormulaNode &node) override
    {
        switch (node.special) {
        case Special::PageNumber:
        case Special::TotalPageCount:
        case Special::RecordNumber:
            return Value(1.0);
        case Special::PrintDate:
        case Special::CurrentDate:
            return Value(QDate::currentDate());
        }
        return {};
    }

    Value summary(const FormulaNode &) override { return {}; }
    const QLocale &locale() const override { return m_locale; }

private:
    QLocale m_locale;
    std::vector<Value> m_fields;
    QHash<QString, int> m_fieldIndex;
    QHash<QString, QString> m_formulaTexts;
    QHash<QString, int> m_formulaIndex;
    std::vector<Formula> m_formulas;
    FormulaNesting m_binding;
    FormulaNesting m_evaluation;
};

} // namespace

Value evaluateFormula(const QString &text, const QHash<QString, QVariant> &fields,
                      const QHash<QString, QString> &formulas, const QLocale &locale)
{
    StandaloneEnvironment environment(fields, formulas, locale);
    Formula formula = Formula::parse(text);
    formula.bind(environment);
    return formula.evaluate(environment);
}

} // namespace report
