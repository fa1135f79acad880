// Reading a formula: the text cut into tokens, and the tree built from them by recursive
// descent.
#include "report/formula.h"

#include <algorithm>

namespace report {

namespace {

using Node = FormulaNode;
using NodePtr = std::unique_ptr<FormulaNode>;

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
                    throw FormulaError(QStringLiteral("caractère inattendu '%1'").arg(c), m_pos);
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
                throw FormulaError(QStringLiteral("texte sans son guillemet fermant"), start);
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
            throw FormulaError(QStringLiteral("nombre mal formé"), start);
        return value;
    }

    // {TABLE.FIELD} or {@NAME}.
    void braced(Token &token)
    {
        const int start = m_pos;
        const int end = m_text.indexOf(u'}', m_pos);
        if (end < 0)
            throw FormulaError(QStringLiteral("'{' sans son '}' fermant"), start);
        const QString inside = m_text.mid(m_pos + 1, end - m_pos - 1).trimmed();
        m_pos = end + 1;
        if (inside.startsWith(u'@')) {
            token.type = Token::Type::FormulaRef;
            token.text = inside.mid(1).trimmed();
            if (token.text.isEmpty())
                throw FormulaError(QStringLiteral("référence de formule sans nom"), start);
        } else if (inside.startsWith(u'?')) {
            throw FormulaError(QStringLiteral("les champs de paramètre {?...} ne sont pas pris en charge"),
                               start);
        } else {
            const int dot = inside.indexOf(u'.');
            if (dot <= 0 || dot == inside.size() - 1)
                throw FormulaError(
                    QStringLiteral("la référence de champ {%1} n'est pas de la forme {TABLE.CHAMP}")
                        .arg(inside),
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
            throw FormulaError(QStringLiteral("'%1' inattendu").arg(tokenText(current())),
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
            throw FormulaError(QStringLiteral("'%1' attendu").arg(symbol), current().position);
        ++m_pos;
    }

    void expectKeyword(QStringView keyword)
    {
        if (!isKeyword(keyword))
            throw FormulaError(QStringLiteral("'%1' attendu").arg(keyword), current().position);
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
        throw FormulaError(
            QStringLiteral("la formule s'imbrique sur plus de %1 niveaux").arg(maxFormulaDepth), position);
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
            throw FormulaError(QStringLiteral("fin inattendue de la formule"), token.position);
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
            throw FormulaError(QStringLiteral("'%1' inattendu").arg(token.text), token.position);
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
            throw FormulaError(QStringLiteral("nom inconnu '%1'").arg(token.text), token.position);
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
                                         : QStringLiteral("%1 à %2").arg(info->minArgs).arg(info->maxArgs);
            throw FormulaError(
                QStringLiteral("%1 prend %2 arguments, pas %3").arg(token.text, expected).arg(count),
                token.position);
        }
        if (node->isSummary() && count == 2) {
            const Node::Type groupType = node->children[1]->type;
            if (groupType != Node::Type::Field && groupType != Node::Type::Formula)
                throw FormulaError(
                    QStringLiteral("le groupe de %1 doit être un champ ou une formule").arg(token.text),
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

} // namespace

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

} // namespace report
