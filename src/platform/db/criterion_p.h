#pragma once

#include "db/database.h"
#include "db/tabledef.h"

#include <QRegularExpression>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

namespace db::detail {

// A Find criterion, read once and evaluated over the rows of a record set in C++:
// comparisons, LIKE (* ? % _ and [..]), IS [NOT] NULL, [NOT] IN, [NOT] BETWEEN, AND, OR, NOT,
// + - * / &, literals ('text', "text", numbers, #date#, True, False, Null) and '?' parameters.
// Text compares without regard to case; Null makes a comparison unknown, which does not match.
class Criterion
{
public:
    // A field of the row: its index (-1 when there is none) and whether it holds dates, which a
    // row may keep as text until they are read.
    struct FieldRef {
        int index = -1;
        bool date = false;
    };
    using Resolver = std::function<FieldRef(const QString &)>;

    // Throws DbError(ErrBadCriterion) for a text that cannot be read or names an unknown field.
    Criterion(const QString &text, const Resolver &resolve);

    const QString &text() const { return m_text; }
    // Binds the '?' parameters, in order; throws DbError(ErrBadCriterion) when they are too few.
    void bind(const QVariantList &params);
    bool matches(const QVariantList &row) const;

    // A field as it is named in SQL, with its type.
    struct SqlField {
        QString sql;
        FieldType type = FieldType::Memo;
    };
    // The criterion (once bound) as an SQL condition of `engine` over the fields that `column`
    // names, its values appended to `params`; nothing when the engine might answer otherwise
    // than matches(): arithmetic, a field against a field or a value of another kind, a
    // bracketed LIKE set, a text beyond ASCII on SQLite (whose case rules stop there).
    std::optional<QString> toSql(Engine engine, const std::function<std::optional<SqlField>(int)> &column,
                                 QVariantList *params) const;

private:
    enum class Kind {
        Literal,
        Field,
        Param,
        Not,
        And,
        Or,
        Compare,
        Like,
        IsNull,
        In,
        Between,
        Arith,
        Negate
    };
    struct Node {
        Kind kind = Kind::Literal;
        int op = 0; // comparison or arithmetic operator
        bool negated = false;
        bool date = false; // a field of dates
        QVariant value;    // literal
        int index = -1;    // field or parameter
        std::vector<int> children;
        mutable QString likeSource; // the pattern `likeRegex` was made from
        mutable QRegularExpression likeRegex;
    };
    struct Token;
    class Parser;

    QVariant eval(int node, const QVariantList &row) const;
    std::optional<QString> sql(int node, Engine engine,
                               const std::function<std::optional<SqlField>(int)> &column,
                               QVariantList *params) const;
    // A literal or a bound parameter; nothing for any other node.
    std::optional<QVariant> valueOf(int node) const;
    bool like(const Node &node, const QVariant &value, const QVariant &pattern) const;

    QString m_text;
    std::vector<Node> m_nodes;
    int m_root = -1;
    int m_paramCount = 0;
    QVariantList m_params;
};

} // namespace db::detail
