#pragma once

#include <QList>
#include <QString>
#include <functional>

namespace db::detail {

// One entry of a SELECT list.
struct SelectItem {
    enum Kind { Star, Column, Expression };
    Kind kind = Expression;
    QString column;     // Column: the column named
    QString resultName; // Column or Expression: the alias, or the column; empty when unknown
    QString qualifier;  // Star or Column written "name.*" or "name.column": the name
};

// What a dynaset needs to know of its query.
struct SelectShape {
    bool isSelect = false;
    // One table, no join, grouping, aggregate, DISTINCT or set operation: rows map to table rows.
    bool singleTable = false;
    QString table;    // the table's name, unquoted
    QString tableRef; // the alias, or the table, as written: qualifies added columns
    // "FROM table LEFT [OUTER] JOIN other ON ..." and nothing else that joins, groups or combines:
    // rows map to rows of the first table, the other one's columns ride along.
    bool leftJoin = false;
    QString joinedTable;    // the other table's name, unquoted
    QString joinedRef;      // its alias, or its name, as written
    qsizetype joinPos = -1; // where "LEFT" starts
    // The other table's column when the join's condition is one equality of a column of each
    // table (empty otherwise), and whether a WHERE follows the join.
    QString joinedColumn;
    bool joinWhere = false;
    QList<SelectItem> items;
    qsizetype fromPos = -1; // where the outer FROM starts
    // The outer ORDER BY: where it starts (-1 without one), its terms when each is a plain
    // column with an optional ASC or DESC, and where the query ends (before a final ";").
    // The outer WHERE (after FROM, before the ORDER BY): where it starts (-1 without one), and
    // every name written in it (words and quoted names, as written, lower-case).
    qsizetype wherePos = -1;
    QStringList whereNames;
    qsizetype orderPos = -1;
    QStringList orderColumns;
    QList<bool> orderDescending; // of each of orderColumns
    bool orderPlain = false;
    bool hasLimit = false;
    qsizetype endPos = -1;
};

// Reads the outer level of an SQL query, skipping texts, quoted names, comments and parentheses.
SelectShape analyzeSelect(const QString &sql);

// The query with each term of its outer ORDER BY that says nothing of nulls given the order of
// nulls SQLite has (first ascending, last descending), for PostgreSQL (the opposite by
// default), so that both engines list rows alike and an index made NULLS FIRST answers it. A
// term naming a column that `required` says holds no null is left as it is.
QString withNullsAsSqlite(const QString &sql, const std::function<bool(const QString &)> &required = {});

// The statement with its i-th '?' parameter (outside texts, quoted names and comments) written
// as `literal(i)`; `*count` (when given) receives how many there were.
QString withParamsWritten(const QString &sql, const std::function<QString(int)> &literal, int *count);

// Whether a statement only reads (SELECT without a row lock, a cursor declared for one, FETCH,
// MOVE, CLOSE, SHOW, and the savepoints of a statement): one that may write or lock takes the connection out
// of a reading transaction first.
bool onlyReads(const QString &sql);

// Whether a statement may change the structure: any but a query, a row write and transaction or
// cursor control, told by its first word alone (it runs for every statement in a transaction);
// a query with INTO anywhere counts (SELECT ... INTO makes a table).
bool mayChangeStructure(const QString &sql);

} // namespace db::detail
