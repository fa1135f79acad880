#include "db/sqlscan_p.h"

#include <QStringList>
#include <functional>
#include <vector>

namespace db::detail {

namespace {

struct SqlToken {
    enum Type { Word, Quoted, String, Number, Punct, Param };
    Type type;
    QString text; // Quoted: without its quotes
    qsizetype pos;
    int depth;
};

std::vector<SqlToken> tokenize(const QString &s)
{
    std::vector<SqlToken> tokens;
    int depth = 0;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('-') && s.mid(i, 2) == QLatin1String("--")) {
            while (i < s.size() && s.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && s.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? s.size() : end + 2;
        } else if (c == QLatin1Char('\'')) {
            const qsizetype start = i++;
            while (i < s.size()) {
                if (s.at(i) == QLatin1Char('\'')) {
                    if (i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\'')) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            tokens.push_back({SqlToken::String, s.mid(start, i - start), start, depth});
        } else if (c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`')) {
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            const qsizetype start = i;
            qsizetype end = s.indexOf(close, i + 1);
            if (end < 0)
                end = s.size();
            tokens.push_back({SqlToken::Quoted, s.mid(start + 1, end - start - 1), start, depth});
            i = end + 1;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = i;
            while (i < s.size() &&
                   (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_') || s.at(i) == QLatin1Char('$')))
                ++i;
            tokens.push_back({SqlToken::Word, s.mid(start, i - start), start, depth});
        } else if (c.isDigit()) {
            const qsizetype start = i;
            while (i < s.size() && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('.')))
                ++i;
            tokens.push_back({SqlToken::Number, s.mid(start, i - start), start, depth});
        } else {
            if (c == QLatin1Char(')'))
                --depth;
            tokens.push_back(
                {c == QLatin1Char('?') ? SqlToken::Param : SqlToken::Punct, QString(c), i, depth});
            if (c == QLatin1Char('('))
                ++depth;
            ++i;
        }
    }
    return tokens;
}

bool isWord(const SqlToken &t, const char *word)
{
    return t.type == SqlToken::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool isAnyWord(const SqlToken &t, const QStringList &words)
{
    return t.type == SqlToken::Word && words.contains(t.text, Qt::CaseInsensitive);
}

bool isName(const SqlToken &t)
{
    return t.type == SqlToken::Word || t.type == SqlToken::Quoted;
}

SelectItem readItem(const std::vector<SqlToken> &t, bool *aggregate)
{
    static const QStringList aggregates = {
        QStringLiteral("COUNT"),        QStringLiteral("SUM"),        QStringLiteral("AVG"),
        QStringLiteral("MIN"),          QStringLiteral("MAX"),        QStringLiteral("FIRST"),
        QStringLiteral("LAST"),         QStringLiteral("STDEV"),      QStringLiteral("VAR"),
        QStringLiteral("GROUP_CONCAT"), QStringLiteral("STRING_AGG"), QStringLiteral("OVER")};
    for (size_t i = 0; i < t.size(); ++i) {
        if (isAnyWord(t[i], aggregates) && i + 1 < t.size() && t[i + 1].text == QLatin1String("("))
            *aggregate = true;
        if (isWord(t[i], "OVER"))
            *aggregate = true;
    }
    SelectItem item;
    // Split off "[AS] alias".
    size_t n = t.size();
    QString alias;
    if (isWord(t[n - 1], "END")) {
        // CASE ... END has no alias
    } else if (n >= 2 && isName(t[n - 1]) && isWord(t[n - 2], "AS")) {
        alias = t[n - 1].text;
        n -= 2;
    } else if (n >= 2 && isName(t[n - 1]) && (isName(t[n - 2]) || t[n - 2].type == SqlToken::Punct) &&
               t[n - 2].text != QLatin1String(".") && t[n - 2].text != QLatin1String("(") &&
               t[n - 2].text != QLatin1String(",")) {
        // "expr alias" without AS; the previous token ends an expression.
        if (t[n - 2].type != SqlToken::Punct || t[n - 2].text == QLatin1String(")")) {
            alias = t[n - 1].text;
            n -= 1;
        }
    }
    if (n == 1 && t[0].text == QLatin1String("*") && alias.isEmpty()) {
        item.kind = SelectItem::Star;
    } else if (n == 3 && isName(t[0]) && t[1].text == QLatin1String(".") && t[2].text == QLatin1String("*")) {
        item.kind = SelectItem::Star;
        item.qualifier = t[0].text;
    } else if (n == 1 && isName(t[0])) {
        item.kind = SelectItem::Column;
        item.column = t[0].text;
    } else if (n == 3 && isName(t[0]) && t[1].text == QLatin1String(".") && isName(t[2])) {
        item.kind = SelectItem::Column;
        item.column = t[2].text;
        item.qualifier = t[0].text;
    }
    item.resultName = !alias.isEmpty() ? alias : item.column;
    return item;
}

} // namespace

SelectShape analyzeSelect(const QString &sql)
{
    SelectShape shape;
    const std::vector<SqlToken> t = tokenize(sql);
    if (t.empty() || !isWord(t[0], "SELECT"))
        return shape;
    shape.isSelect = true;
    size_t from = 0;
    for (size_t i = 1; i < t.size(); ++i) {
        if (t[i].depth == 0 && isWord(t[i], "FROM")) {
            from = i;
            break;
        }
    }
    if (from == 0)
        return shape;
    shape.fromPos = t[from].pos;

    bool single = !(isWord(t[1], "DISTINCT") || isWord(t[1], "DISTINCTROW") || isWord(t[1], "TOP") ||
                    isWord(t[1], "ALL"));
    bool aggregate = false;
    std::vector<SqlToken> current;
    for (size_t i = 1; i <= from; ++i) {
        if (i == from || (t[i].depth == 0 && t[i].text == QLatin1String(","))) {
            if (!current.empty())
                shape.items.append(readItem(current, &aggregate));
            current.clear();
        } else {
            current.push_back(t[i]);
        }
    }
    single = single && !aggregate;

    size_t i = from + 1;
    if (i < t.size() && isName(t[i]) && !(i + 1 < t.size() && t[i + 1].text == QLatin1String("."))) {
        shape.table = t[i].text;
        shape.tableRef = t[i].type == SqlToken::Quoted ? sql.mid(t[i].pos, t[i].text.size() + 2) : t[i].text;
        ++i;
        static const QStringList clauses = {QStringLiteral("WHERE"), QStringLiteral("ORDER"),
                                            QStringLiteral("LIMIT")};
        if (i < t.size() && isWord(t[i], "AS") && i + 1 < t.size() && isName(t[i + 1])) {
            shape.tableRef = t[i + 1].type == SqlToken::Quoted
                                 ? sql.mid(t[i + 1].pos, t[i + 1].text.size() + 2)
                                 : t[i + 1].text;
            i += 2;
        } else if (i < t.size() && isName(t[i]) && !isAnyWord(t[i], clauses) && !isWord(t[i], "JOIN") &&
                   !isWord(t[i], "INNER") && !isWord(t[i], "LEFT") && !isWord(t[i], "RIGHT") &&
                   !isWord(t[i], "FULL") && !isWord(t[i], "CROSS") && !isWord(t[i], "NATURAL") &&
                   !isWord(t[i], "GROUP") && !isWord(t[i], "UNION")) {
            shape.tableRef =
                t[i].type == SqlToken::Quoted ? sql.mid(t[i].pos, t[i].text.size() + 2) : t[i].text;
            ++i;
        }
        // A left join of one other table, before the clauses.
        size_t j = i;
        if (single && j < t.size() && isWord(t[j], "LEFT")) {
            ++j;
            if (j < t.size() && isWord(t[j], "OUTER"))
                ++j;
            if (j + 1 < t.size() && isWord(t[j], "JOIN") && isName(t[j + 1]) &&
                !(j + 2 < t.size() && t[j + 2].text == QLatin1String("."))) {
                const SqlToken &other = t[j + 1];
                QString ref =
                    other.type == SqlToken::Quoted ? sql.mid(other.pos, other.text.size() + 2) : other.text;
                j += 2;
                if (j + 1 < t.size() && isWord(t[j], "AS") && isName(t[j + 1])) {
                    ref = t[j + 1].type == SqlToken::Quoted ? sql.mid(t[j + 1].pos, t[j + 1].text.size() + 2)
                                                            : t[j + 1].text;
                    j += 2;
                } else if (j < t.size() && isName(t[j]) && !isWord(t[j], "ON")) {
                    ref = t[j].type == SqlToken::Quoted ? sql.mid(t[j].pos, t[j].text.size() + 2) : t[j].text;
                    ++j;
                }
                if (j < t.size() && isWord(t[j], "ON")) {
                    ++j;
                    const size_t on = j;
                    while (j < t.size() && !(t[j].depth == 0 &&
                                             (isAnyWord(t[j], clauses) || t[j].text == QLatin1String(";"))))
                        ++j;
                    // "a.x = b.y": the column on the other table's side.
                    if (j - on == 7 && isName(t[on]) && t[on + 1].text == QLatin1String(".") &&
                        isName(t[on + 2]) && t[on + 3].text == QLatin1String("=") && isName(t[on + 4]) &&
                        t[on + 5].text == QLatin1String(".") && isName(t[on + 6])) {
                        const auto ofOther = [&](const SqlToken &q) {
                            const QString written =
                                q.type == SqlToken::Quoted ? sql.mid(q.pos, q.text.size() + 2) : q.text;
                            return q.text.compare(other.text, Qt::CaseInsensitive) == 0 ||
                                   written.compare(ref, Qt::CaseInsensitive) == 0;
                        };
                        if (ofOther(t[on]) && !ofOther(t[on + 4]))
                            shape.joinedColumn = t[on + 2].text;
                        else if (ofOther(t[on + 4]) && !ofOther(t[on]))
                            shape.joinedColumn = t[on + 6].text;
                    }
                    shape.joinWhere = j < t.size() && isWord(t[j], "WHERE");
                    shape.joinPos = t[i].pos;
                    shape.leftJoin = true;
                    shape.joinedTable = other.text;
                    shape.joinedRef = ref;
                }
            }
        }
        if (i < t.size() && !isAnyWord(t[i], clauses) && t[i].text != QLatin1String(";"))
            single = false;
    } else {
        single = false;
    }
    static const QStringList spoilers = {QStringLiteral("JOIN"),      QStringLiteral("GROUP"),
                                         QStringLiteral("HAVING"),    QStringLiteral("UNION"),
                                         QStringLiteral("INTERSECT"), QStringLiteral("EXCEPT"),
                                         QStringLiteral("DISTINCT")};
    for (; i < t.size() && single; ++i) {
        if (t[i].depth == 0 && isAnyWord(t[i], spoilers))
            single = false;
    }
    shape.singleTable = single;
    // The join spoils nothing else: no second join, grouping or set operation after it.
    if (shape.leftJoin) {
        bool other = false;
        int joins = 0;
        for (size_t k = from + 1; k < t.size(); ++k) {
            if (t[k].depth != 0)
                continue;
            if (isWord(t[k], "JOIN"))
                ++joins;
            else if (isAnyWord(t[k], spoilers))
                other = true;
        }
        shape.leftJoin = !other && joins == 1 && !aggregate &&
                         !(isWord(t[1], "DISTINCT") || isWord(t[1], "DISTINCTROW") || isWord(t[1], "TOP"));
    }

    shape.endPos = sql.size();
    if (!t.empty() && t.back().depth == 0 && t.back().text == QLatin1String(";"))
        shape.endPos = t.back().pos;
    size_t order = 0;
    for (size_t k = from + 1; k < t.size(); ++k) {
        if (t[k].depth != 0)
            continue;
        if (isWord(t[k], "LIMIT") || isWord(t[k], "OFFSET") || isWord(t[k], "FETCH"))
            shape.hasLimit = true;
        if (isWord(t[k], "ORDER") && k + 1 < t.size() && isWord(t[k + 1], "BY") && order == 0)
            order = k;
    }
    for (size_t k = from + 1; k < (order > 0 ? order : t.size()); ++k) {
        if (t[k].pos >= shape.endPos)
            break;
        if (shape.wherePos < 0) {
            if (t[k].depth == 0 && isWord(t[k], "WHERE"))
                shape.wherePos = t[k].pos;
        } else if (t[k].type == SqlToken::Word || t[k].type == SqlToken::Quoted) {
            shape.whereNames.append(t[k].text.toLower());
        }
    }
    if (order > 0) {
        shape.orderPos = t[order].pos;
        shape.orderPlain = true;
        std::vector<SqlToken> term;
        const auto endTerm = [&] {
            size_t n = term.size();
            bool descending = false;
            if (n >= 2 && (isWord(term[n - 1], "ASC") || isWord(term[n - 1], "DESC"))) {
                descending = isWord(term[n - 1], "DESC");
                --n;
            }
            if (n == 1 && isName(term[0]))
                shape.orderColumns.append(term[0].text);
            else if (n == 3 && isName(term[0]) && term[1].text == QLatin1String(".") && isName(term[2]))
                shape.orderColumns.append(term[2].text);
            else
                shape.orderPlain = false;
            shape.orderDescending.append(descending);
            term.clear();
        };
        for (size_t k = order + 2; k < t.size(); ++k) {
            if (t[k].pos >= shape.endPos ||
                (t[k].depth == 0 && isAnyWord(t[k], {QStringLiteral("LIMIT"), QStringLiteral("OFFSET")})))
                break;
            if (t[k].depth == 0 && t[k].text == QLatin1String(","))
                endTerm();
            else
                term.push_back(t[k]);
        }
        endTerm();
    }
    return shape;
}

QString withNullsAsSqlite(const QString &sql, const std::function<bool(const QString &)> &required)
{
    const std::vector<SqlToken> t = tokenize(sql);
    if (t.empty() || !isWord(t[0], "SELECT"))
        return sql;
    // The outer ORDER BY: the last one at depth 0 (a set operation's order comes last).
    size_t order = 0;
    for (size_t k = 0; k + 1 < t.size(); ++k) {
        if (t[k].depth == 0 && isWord(t[k], "ORDER") && isWord(t[k + 1], "BY"))
            order = k;
    }
    if (order == 0)
        return sql;
    // Where each term ends, and whether it says NULLS itself and runs descending.
    struct End {
        qsizetype pos;
        bool descending;
    };
    QList<End> ends;
    bool nulls = false, descending = false;
    qsizetype termEnd = -1;
    std::vector<SqlToken> term;
    size_t k = order + 2;
    const auto close = [&] {
        // A column that holds no null orders alike either way (and as its plain index).
        size_t n = term.size();
        if (n >= 2 && (isWord(term[n - 1], "ASC") || isWord(term[n - 1], "DESC")))
            --n;
        QString column;
        if (n == 1 && isName(term[0]))
            column = term[0].text;
        else if (n == 3 && isName(term[0]) && term[1].text == QLatin1String(".") && isName(term[2]))
            column = term[2].text;
        const bool notNull = !column.isEmpty() && required && required(column);
        if (termEnd >= 0 && !nulls && !notNull)
            ends.append({termEnd, descending});
        nulls = descending = false;
        termEnd = -1;
        term.clear();
    };
    for (; k < t.size(); ++k) {
        const SqlToken &tok = t[k];
        if (tok.depth == 0 && (isAnyWord(tok, {QStringLiteral("LIMIT"), QStringLiteral("OFFSET"),
                                                QStringLiteral("FETCH"), QStringLiteral("FOR")}) ||
                               tok.text == QLatin1String(";")))
            break;
        if (tok.depth == 0 && tok.text == QLatin1String(",")) {
            close();
            continue;
        }
        if (tok.depth == 0 && isWord(tok, "NULLS"))
            nulls = true;
        if (tok.depth == 0 && isWord(tok, "DESC"))
            descending = true;
        termEnd = tok.pos + tok.text.size() + (tok.type == SqlToken::Quoted ? 2 : 0);
        term.push_back(tok);
    }
    close();
    QString out = sql;
    for (qsizetype i = ends.size() - 1; i >= 0; --i)
        out.insert(ends.at(i).pos, ends.at(i).descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    return out;
}

QString withParamsWritten(const QString &sql, const std::function<QString(int)> &literal, int *count)
{
    QString out;
    qsizetype from = 0;
    int n = 0;
    for (const SqlToken &t : tokenize(sql)) {
        if (t.type != SqlToken::Param)
            continue;
        out += QStringView(sql).mid(from, t.pos - from);
        out += literal(n++);
        from = t.pos + 1;
    }
    out += QStringView(sql).mid(from);
    if (count)
        *count = n;
    return out;
}

bool onlyReads(const QString &sql)
{
    const std::vector<SqlToken> t = tokenize(sql);
    if (t.empty() || t.front().type != SqlToken::Word)
        return false;
    const SqlToken &first = t.front();
    if (isAnyWord(first, {QStringLiteral("FETCH"), QStringLiteral("MOVE"), QStringLiteral("CLOSE"),
                          QStringLiteral("SHOW"), QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE")}))
        return true;
    if (isWord(first, "ROLLBACK"))
        return t.size() > 1 && isWord(t.at(1), "TO");
    size_t start = 0;
    if (isWord(first, "DECLARE")) {
        // A cursor reads as its query does.
        while (start < t.size() && !isWord(t.at(start), "SELECT"))
            ++start;
        if (start == t.size())
            return false;
    } else if (!isWord(first, "SELECT")) {
        return false;
    }
    for (size_t i = start + 1; i + 1 < t.size(); ++i) {
        if (isWord(t.at(i), "FOR") &&
            isAnyWord(t.at(i + 1), {QStringLiteral("UPDATE"), QStringLiteral("SHARE"), QStringLiteral("NO"),
                                    QStringLiteral("KEY")}))
            return false;
        if (isWord(t.at(i), "INTO"))
            return false; // SELECT ... INTO makes a table
    }
    return true;
}

bool mayChangeStructure(const QString &sql)
{
    using namespace Qt::StringLiterals;
    qsizetype from = 0;
    while (from < sql.size() && sql.at(from).isSpace())
        ++from;
    qsizetype to = from;
    while (to < sql.size() && sql.at(to).isLetter())
        ++to;
    const QStringView head = QStringView(sql).mid(from, to - from);
    const auto is = [&](QLatin1StringView word) { return head.compare(word, Qt::CaseInsensitive) == 0; };
    if (is("SELECT"_L1) || is("WITH"_L1) || is("VALUES"_L1)) {
        // INTO as a word of its own (not in a name such as PointOrigine), without an INSERT.
        const auto wordChar = [&](qsizetype i) {
            return i >= 0 && i < sql.size() && (sql.at(i).isLetterOrNumber() || sql.at(i) == u'_');
        };
        for (qsizetype at = sql.indexOf("INTO"_L1, 0, Qt::CaseInsensitive); at >= 0;
             at = sql.indexOf("INTO"_L1, at + 4, Qt::CaseInsensitive)) {
            if (!wordChar(at - 1) && !wordChar(at + 4))
                return !sql.contains("INSERT"_L1, Qt::CaseInsensitive);
        }
        return false;
    }
    for (const QLatin1StringView word :
         {"INSERT"_L1, "UPDATE"_L1, "DELETE"_L1, "REPLACE"_L1, "BEGIN"_L1, "COMMIT"_L1, "END"_L1,
          "ROLLBACK"_L1, "SAVEPOINT"_L1, "RELEASE"_L1, "DECLARE"_L1, "FETCH"_L1, "MOVE"_L1, "CLOSE"_L1,
          "SHOW"_L1, "SET"_L1, "LOCK"_L1, "PRAGMA"_L1, "EXPLAIN"_L1}) {
        if (is(word))
            return false;
    }
    return true;
}

} // namespace db::detail
