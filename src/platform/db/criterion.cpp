#include "db/criterion_p.h"

#include "db/dberror.h"
#include "db/engine_p.h"

#include <QDateTime>
#include <optional>

namespace db::detail {

namespace {

enum CompareOp { Eq = 1, Ne, Lt, Gt, Le, Ge };

[[noreturn]] void bad(const QString &text, const QString &why)
{
    throw DbError(ErrBadCriterion, QStringLiteral("Criterion \"%1\": %2").arg(text, why));
}

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

QVariant normalized(const QVariant &v)
{
    if (isNull(v))
        return QVariant();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QChar:
        return v.toString();
    default:
        return normalizeRaw(v);
    }
}

bool isNumber(const QVariant &v)
{
    const int t = v.typeId();
    return t == QMetaType::LongLong || t == QMetaType::Double || t == QMetaType::Bool;
}

QDateTime dateLiteral(const QString &text)
{
    const QDateTime iso = parseDateText(text);
    if (iso.isValid())
        return iso;
    static const char *const formats[] = {"M/d/yyyy H:mm:ss", "M/d/yyyy H:mm", "M/d/yyyy"};
    for (const char *f : formats) {
        const QDateTime dt = QDateTime::fromString(text, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    return {};
}

QString asText(const QVariant &v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return dateText(v.toDateTime());
    return v.toString();
}

template <typename T> int sign(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Jet's rules, simplified: numbers with numbers, dates with dates (a text that reads as a
// date or number counts as one), everything else as text without regard to case.
std::optional<int> compareValues(const QVariant &a, const QVariant &b)
{
    if (isNull(a) || isNull(b))
        return std::nullopt;
    const int ta = a.typeId(), tb = b.typeId();
    if (isNumber(a) && isNumber(b)) {
        if ((ta == QMetaType::Bool) != (tb == QMetaType::Bool)) // True is any number but 0
            return sign(int(a.toDouble() != 0), int(b.toDouble() != 0));
        if (ta == QMetaType::LongLong && tb == QMetaType::LongLong)
            return sign(a.toLongLong(), b.toLongLong());
        return sign(a.toDouble(), b.toDouble());
    }
    if (ta == QMetaType::QDateTime && tb == QMetaType::QDateTime)
        return sign(a.toDateTime(), b.toDateTime());
    if (ta == QMetaType::QDateTime || tb == QMetaType::QDateTime) {
        const QVariant &other = ta == QMetaType::QDateTime ? b : a;
        const QDateTime dt =
            other.typeId() == QMetaType::QString ? dateLiteral(other.toString().trimmed()) : QDateTime();
        if (dt.isValid())
            return ta == QMetaType::QDateTime ? sign(a.toDateTime(), dt) : sign(dt, b.toDateTime());
    } else if (isNumber(a) != isNumber(b)) {
        const QVariant &text = isNumber(a) ? b : a;
        bool ok = false;
        const double d = text.toString().trimmed().toDouble(&ok);
        if (ok)
            return isNumber(a) ? sign(a.toDouble(), d) : sign(d, b.toDouble());
    }
    const int c = asText(a).compare(asText(b), Qt::CaseInsensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QVariant truth(std::optional<bool> b)
{
    return b ? QVariant(*b) : QVariant();
}

std::optional<bool> truthOf(const QVariant &v)
{
    if (isNull(v))
        return std::nullopt;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    return false;
}

// One character of the pattern as a literal of the regular expression. Everything but ASCII
// letters and digits is written as its code point, so that no character (a bracket, a
// backslash, one outside the BMP) can change the expression or make it invalid.
QString regexLiteral(char32_t c)
{
    if ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9'))
        return QString(QChar(char16_t(c)));
    return QStringLiteral("\\x{%1}").arg(uint(c), 0, 16);
}

// The pattern read by code point: "?" and a bracketed set stand for one character, whether it
// is one UTF-16 unit or a surrogate pair.
QString likeToRegex(const QString &pattern)
{
    const QList<uint> chars = pattern.toUcs4();
    const qsizetype n = chars.size();
    QString re;
    for (qsizetype i = 0; i < n; ++i) {
        const char32_t c = chars.at(i);
        if (c == U'*' || c == U'%') {
            re += QLatin1String(".*");
        } else if (c == U'?' || c == U'_') {
            re += QLatin1Char('.');
        } else if (c == U'[') {
            qsizetype close = i + 1;
            while (close < n && chars.at(close) != U']')
                ++close;
            if (close >= n) {
                re += regexLiteral(c);
                continue;
            }
            const qsizetype first = i + 1;
            i = close;
            if (first == close)
                continue;
            QString cls = QStringLiteral("[");
            qsizetype k = first;
            if (chars.at(k) == U'!' && k + 1 < close) {
                cls += QLatin1Char('^');
                ++k;
            }
            for (; k < close; ++k) {
                const char32_t s = chars.at(k);
                if (s == U'-' && k > first && k + 1 < close)
                    cls += QLatin1Char('-');
                else
                    cls += regexLiteral(s);
            }
            re += cls + QLatin1Char(']');
        } else {
            re += regexLiteral(c);
        }
    }
    return QRegularExpression::anchoredPattern(re);
}

} // namespace

struct Criterion::Token {
    enum Type { End, Name, String, Number, Date, Op, LParen, RParen, Comma, Param, Dot };
    Type type = End;
    QString text;
    QVariant value;
};

class Criterion::Parser
{
public:
    Parser(Criterion &c, const Resolver &resolve)
        : m_c(c)
        , m_resolve(resolve)
    {
        tokenize();
    }

    int parse()
    {
        const int root = parseOr();
        if (peek().type != Token::End)
            bad(m_c.m_text, QStringLiteral("unexpected '%1'").arg(peek().text));
        return root;
    }

private:
    void tokenize()
    {
        const QString &s = m_c.m_text;
        qsizetype i = 0;
        while (i < s.size()) {
            const QChar c = s.at(i);
            if (c.isSpace()) {
                ++i;
                continue;
            }
            Token t;
            if (c.isLetter() || c == QLatin1Char('_')) {
                const qsizetype start = i;
                while (i < s.size() && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_')))
                    ++i;
                t.type = Token::Name;
                t.text = s.mid(start, i - start);
                t.value = QStringLiteral("plain");
            } else if (c == QLatin1Char('[')) {
                const qsizetype close = s.indexOf(QLatin1Char(']'), i + 1);
                if (close < 0)
                    bad(s, QStringLiteral("missing ']'"));
                t.type = Token::Name;
                t.text = s.mid(i + 1, close - i - 1);
                i = close + 1;
            } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
                t.type = Token::String;
                QString text;
                ++i;
                for (;;) {
                    if (i >= s.size())
                        bad(s, QStringLiteral("unterminated text"));
                    if (s.at(i) == c) {
                        if (i + 1 < s.size() && s.at(i + 1) == c) {
                            text += c;
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    text += s.at(i++);
                }
                t.text = text;
                t.value = text;
            } else if (c == QLatin1Char('#')) {
                const qsizetype close = s.indexOf(QLatin1Char('#'), i + 1);
                if (close < 0)
                    bad(s, QStringLiteral("missing '#'"));
                t.type = Token::Date;
                t.text = s.mid(i + 1, close - i - 1).trimmed();
                const QDateTime dt = dateLiteral(t.text);
                if (!dt.isValid())
                    bad(s, QStringLiteral("#%1# is not a date").arg(t.text));
                t.value = dt;
                i = close + 1;
            } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < s.size() && s.at(i + 1).isDigit())) {
                const qsizetype start = i;
                bool real = false;
                while (i < s.size() && s.at(i).isDigit())
                    ++i;
                if (i < s.size() && s.at(i) == QLatin1Char('.')) {
                    real = true;
                    ++i;
                    while (i < s.size() && s.at(i).isDigit())
                        ++i;
                }
                if (i < s.size() && (s.at(i) == QLatin1Char('e') || s.at(i) == QLatin1Char('E'))) {
                    qsizetype j = i + 1;
                    if (j < s.size() && (s.at(j) == QLatin1Char('+') || s.at(j) == QLatin1Char('-')))
                        ++j;
                    if (j < s.size() && s.at(j).isDigit()) {
                        real = true;
                        i = j;
                        while (i < s.size() && s.at(i).isDigit())
                            ++i;
                    }
                }
                t.type = Token::Number;
                t.text = s.mid(start, i - start);
                bool ok = false;
                if (!real) {
                    const qlonglong n = t.text.toLongLong(&ok);
                    if (ok)
                        t.value = n;
                }
                if (!ok)
                    t.value = t.text.toDouble();
            } else {
                static const char *const twoChar[] = {"<>", "<=", ">=", "!="};
                t.type = Token::Op;
                for (const char *op : twoChar) {
                    if (s.mid(i, 2) == QLatin1String(op))
                        t.text = QLatin1String(op);
                }
                if (t.text.isEmpty()) {
                    t.text = QString(c);
                    if (c == QLatin1Char('('))
                        t.type = Token::LParen;
                    else if (c == QLatin1Char(')'))
                        t.type = Token::RParen;
                    else if (c == QLatin1Char(','))
                        t.type = Token::Comma;
                    else if (c == QLatin1Char('?'))
                        t.type = Token::Param;
                    else if (c == QLatin1Char('.'))
                        t.type = Token::Dot;
                    else if (!QStringLiteral("=<>+-*/&").contains(c))
                        bad(s, QStringLiteral("unexpected '%1'").arg(c));
                }
                i += t.text.size();
            }
            m_tokens.push_back(t);
        }
        m_tokens.push_back(Token());
    }

    const Token &peek(int ahead = 0) const
    {
        const size_t at = std::min(m_pos + size_t(ahead), m_tokens.size() - 1);
        return m_tokens[at];
    }
    Token next() { return m_tokens[std::min(m_pos++, m_tokens.size() - 1)]; }

    bool isKeyword(const Token &t, const char *word) const
    {
        return t.type == Token::Name && t.value.isValid() &&
               t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool acceptKeyword(const char *word)
    {
        if (!isKeyword(peek(), word))
            return false;
        ++m_pos;
        return true;
    }
    bool acceptOp(const char *op)
    {
        if (peek().type != Token::Op || peek().text != QLatin1String(op))
            return false;
        ++m_pos;
        return true;
    }
    void expect(Token::Type type, const char *what)
    {
        if (peek().type != type)
            bad(m_c.m_text, QStringLiteral("expected %1").arg(QLatin1String(what)));
        ++m_pos;
    }

    int add(Node node)
    {
        m_c.m_nodes.push_back(std::move(node));
        return int(m_c.m_nodes.size()) - 1;
    }
    int add(Kind kind, std::vector<int> children, int op = 0, bool negated = false)
    {
        Node n;
        n.kind = kind;
        n.children = std::move(children);
        n.op = op;
        n.negated = negated;
        return add(std::move(n));
    }

    int parseOr()
    {
        int left = parseAnd();
        while (acceptKeyword("OR"))
            left = add(Kind::Or, {left, parseAnd()});
        return left;
    }
    int parseAnd()
    {
        int left = parseNot();
        while (acceptKeyword("AND"))
            left = add(Kind::And, {left, parseNot()});
        return left;
    }
    int parseNot()
    {
        if (acceptKeyword("NOT"))
            return add(Kind::Not, {parseNot()});
        return parsePredicate();
    }
    int parsePredicate()
    {
        const int left = parseAdditive();
        static const struct {
            const char *text;
            int op;
        } ops[] = {{"=", Eq}, {"<>", Ne}, {"!=", Ne}, {"<", Lt}, {">", Gt}, {"<=", Le}, {">=", Ge}};
        for (const auto &o : ops) {
            if (acceptOp(o.text))
                return add(Kind::Compare, {left, parseAdditive()}, o.op);
        }
        if (acceptKeyword("IS")) {
            const bool negated = acceptKeyword("NOT");
            if (!acceptKeyword("NULL"))
                bad(m_c.m_text, QStringLiteral("expected NULL after IS"));
            return add(Kind::IsNull, {left}, 0, negated);
        }
        bool negated = false;
        if (isKeyword(peek(), "NOT") &&
            (isKeyword(peek(1), "LIKE") || isKeyword(peek(1), "IN") || isKeyword(peek(1), "BETWEEN"))) {
            ++m_pos;
            negated = true;
        }
        if (acceptKeyword("LIKE"))
            return add(Kind::Like, {left, parseAdditive()}, 0, negated);
        if (acceptKeyword("IN")) {
            expect(Token::LParen, "'(' after IN");
            std::vector<int> children{left};
            do {
                children.push_back(parseAdditive());
            } while (peek().type == Token::Comma && (++m_pos, true));
            expect(Token::RParen, "')'");
            return add(Kind::In, std::move(children), 0, negated);
        }
        if (acceptKeyword("BETWEEN")) {
            const int low = parseAdditive();
            if (!acceptKeyword("AND"))
                bad(m_c.m_text, QStringLiteral("expected AND in BETWEEN"));
            return add(Kind::Between, {left, low, parseAdditive()}, 0, negated);
        }
        return left;
    }
    int parseAdditive()
    {
        int left = parseMultiplicative();
        for (;;) {
            if (acceptOp("+"))
                left = add(Kind::Arith, {left, parseMultiplicative()}, '+');
            else if (acceptOp("-"))
                left = add(Kind::Arith, {left, parseMultiplicative()}, '-');
            else if (acceptOp("&"))
                left = add(Kind::Arith, {left, parseMultiplicative()}, '&');
            else
                return left;
        }
    }
    int parseMultiplicative()
    {
        int left = parseUnary();
        for (;;) {
            if (acceptOp("*"))
                left = add(Kind::Arith, {left, parseUnary()}, '*');
            else if (acceptOp("/"))
                left = add(Kind::Arith, {left, parseUnary()}, '/');
            else
                return left;
        }
    }
    int parseUnary()
    {
        if (acceptOp("-"))
            return add(Kind::Negate, {parseUnary()});
        if (acceptOp("+"))
            return parseUnary();
        return parsePrimary();
    }
    int literal(const QVariant &v)
    {
        Node n;
        n.kind = Kind::Literal;
        n.value = v;
        return add(std::move(n));
    }
    int parsePrimary()
    {
        const Token t = next();
        switch (t.type) {
        case Token::Number:
        case Token::String:
        case Token::Date:
            return literal(t.value);
        case Token::Param: {
            Node n;
            n.kind = Kind::Param;
            n.index = m_c.m_paramCount++;
            return add(std::move(n));
        }
        case Token::LParen: {
            const int inner = parseOr();
            expect(Token::RParen, "')'");
            return inner;
        }
        case Token::Name: {
            if (isKeyword(t, "TRUE"))
                return literal(true);
            if (isKeyword(t, "FALSE"))
                return literal(false);
            if (isKeyword(t, "NULL"))
                return literal(QVariant());
            static const char *const reserved[] = {"AND", "OR", "NOT", "LIKE", "IN", "BETWEEN", "IS"};
            for (const char *word : reserved) {
                if (isKeyword(t, word))
                    bad(m_c.m_text, QStringLiteral("unexpected %1").arg(t.text));
            }
            // TABLE.FIELD names the field.
            QString name = t.text;
            while (peek().type == Token::Dot && peek(1).type == Token::Name) {
                ++m_pos;
                name = next().text;
            }
            Node n;
            n.kind = Kind::Field;
            const FieldRef field = m_resolve(name);
            n.index = field.index;
            n.date = field.date;
            if (n.index < 0)
                bad(m_c.m_text, QStringLiteral("no field %1").arg(name));
            return add(std::move(n));
        }
        case Token::End:
            bad(m_c.m_text, QStringLiteral("incomplete"));
        default:
            bad(m_c.m_text, QStringLiteral("unexpected '%1'").arg(t.text));
        }
    }

    Criterion &m_c;
    const Resolver &m_resolve;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

Criterion::Criterion(const QString &text, const Resolver &resolve)
    : m_text(text)
{
    if (text.trimmed().isEmpty())
        bad(text, QStringLiteral("empty"));
    Parser parser(*this, resolve);
    m_root = parser.parse();
}

void Criterion::bind(const QVariantList &params)
{
    if (params.size() < m_paramCount)
        bad(m_text, QStringLiteral("%1 parameters expected, %2 given").arg(m_paramCount).arg(params.size()));
    m_params.clear();
    for (const QVariant &p : params)
        m_params.append(normalized(p));
}

bool Criterion::matches(const QVariantList &row) const
{
    return truthOf(eval(m_root, row)).value_or(false);
}

bool Criterion::like(const Node &node, const QVariant &value, const QVariant &pattern) const
{
    const QString p = asText(pattern);
    if (node.likeSource != p || !node.likeRegex.isValid() || node.likeRegex.pattern().isEmpty()) {
        node.likeSource = p;
        node.likeRegex =
            QRegularExpression(likeToRegex(p), QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::DotMatchesEverythingOption);
        // A range out of order ("[z-a]") is the only way left to an invalid expression.
        if (!node.likeRegex.isValid())
            bad(p, QStringLiteral("invalid LIKE pattern"));
    }
    return node.likeRegex.match(asText(value)).hasMatch();
}

QVariant Criterion::eval(int index, const QVariantList &row) const
{
    const Node &n = m_nodes[size_t(index)];
    switch (n.kind) {
    case Kind::Literal:
        return n.value;
    case Kind::Field: {
        const QVariant v = n.index < row.size() ? row.at(n.index) : QVariant();
        return n.date ? typedField(FieldType::Date, v) : v;
    }
    case Kind::Param:
        return n.index < m_params.size() ? m_params.at(n.index) : QVariant();
    case Kind::Not: {
        const auto b = truthOf(eval(n.children[0], row));
        return truth(b ? std::optional<bool>(!*b) : std::nullopt);
    }
    case Kind::And: {
        const auto a = truthOf(eval(n.children[0], row));
        if (a && !*a)
            return false;
        const auto b = truthOf(eval(n.children[1], row));
        if (b && !*b)
            return false;
        return (a && b) ? QVariant(true) : QVariant();
    }
    case Kind::Or: {
        const auto a = truthOf(eval(n.children[0], row));
        if (a && *a)
            return true;
        const auto b = truthOf(eval(n.children[1], row));
        if (b && *b)
            return true;
        return (a && b) ? QVariant(false) : QVariant();
    }
    case Kind::Compare: {
        const auto c = compareValues(eval(n.children[0], row), eval(n.children[1], row));
        if (!c)
            return QVariant();
        switch (n.op) {
        case Eq:
            return *c == 0;
        case Ne:
            return *c != 0;
        case Lt:
            return *c < 0;
        case Gt:
            return *c > 0;
        case Le:
            return *c <= 0;
        default:
            return *c >= 0;
        }
    }
    case Kind::Like: {
        const QVariant v = eval(n.children[0], row), p = eval(n.children[1], row);
        if (isNull(v) || isNull(p))
            return QVariant();
        return like(n, v, p) != n.negated;
    }
    case Kind::IsNull:
        return isNull(eval(n.children[0], row)) != n.negated;
    case Kind::In: {
        const QVariant v = eval(n.children[0], row);
        bool unknown = false;
        for (size_t i = 1; i < n.children.size(); ++i) {
            const auto c = compareValues(v, eval(n.children[i], row));
            if (!c)
                unknown = true;
            else if (*c == 0)
                return !n.negated;
        }
        return unknown ? QVariant() : QVariant(n.negated);
    }
    case Kind::Between: {
        const QVariant v = eval(n.children[0], row);
        const auto low = compareValues(v, eval(n.children[1], row));
        const auto high = compareValues(v, eval(n.children[2], row));
        if ((low && *low < 0) || (high && *high > 0))
            return n.negated;
        if (!low || !high)
            return QVariant();
        return !n.negated;
    }
    case Kind::Negate: {
        const QVariant v = eval(n.children[0], row);
        if (isNull(v))
            return QVariant();
        if (v.typeId() == QMetaType::LongLong)
            return -v.toLongLong();
        return -v.toDouble();
    }
    case Kind::Arith: {
        const QVariant a = eval(n.children[0], row), b = eval(n.children[1], row);
        if (n.op == '&')
            return QString(asText(a) + asText(b)); // Null joins as nothing
        if (isNull(a) || isNull(b))
            return QVariant();
        if (n.op == '+' && !isNumber(a) && !isNumber(b))
            return QString(asText(a) + asText(b));
        bool okA = true, okB = true;
        const double x = isNumber(a) ? a.toDouble() : a.toString().toDouble(&okA);
        const double y = isNumber(b) ? b.toDouble() : b.toString().toDouble(&okB);
        if (!okA || !okB)
            return QVariant();
        const bool integral = a.typeId() == QMetaType::LongLong && b.typeId() == QMetaType::LongLong;
        switch (n.op) {
        case '+':
            return integral ? QVariant(a.toLongLong() + b.toLongLong()) : QVariant(x + y);
        case '-':
            return integral ? QVariant(a.toLongLong() - b.toLongLong()) : QVariant(x - y);
        case '*':
            return integral ? QVariant(a.toLongLong() * b.toLongLong()) : QVariant(x * y);
        default:
            return y == 0 ? QVariant() : QVariant(x / y);
        }
    }
    }
    return QVariant();
}

} // namespace db::detail
