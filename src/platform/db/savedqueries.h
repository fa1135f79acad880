#pragma once

#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

namespace db {

// The saved queries of a database: named SQL texts kept in a table of the database itself, which
// definitions and windows open by name. Names compare without regard to case. A query is kept
// only when it is one statement that reads and nothing else (see checkReadOnlySelect), and it is
// checked again each time it is opened, since the table may have been written by anyone.
inline constexpr auto SavedQueriesTableName = "VSK_QUERIES";
// Query_Name (text of up to 64 characters, the key) and Query_Sql (memo).
TableDef savedQueriesTable();
inline constexpr int SavedQueryNameSize = 64;
// Bound on the text of one query, as stored or given.
inline constexpr int SavedQueryMaxLength = 64 * 1024;

// The names of the saved queries, sorted without regard to case; none when the database has no
// table of saved queries.
QStringList queryNames(Database &database);
// The SQL text of a saved query; DbError(ErrItemNotFound) when there is no query of that name.
QString querySql(Database &database, const QString &name);
// Stores a new query (the table made when the database has none); DbError(ErrDuplicateKey) when
// the name is taken, DbError(ErrBadName) for an empty or too long name, DbError(ErrSql) for a text
// checkReadOnlySelect refuses.
void createQuery(Database &database, const QString &name, const QString &sql);
// Replaces the text of an existing query, checked as createQuery checks it;
// DbError(ErrItemNotFound) when there is no query of that name.
void setQuerySql(Database &database, const QString &name, const QString &sql);

// Throws DbError(ErrSql, "Erreur expression SQL: " and why, in French) unless `sql` is one SELECT statement
// that the engine prepares as reading only: SQLite's read-only statement test on the text itself; PostgreSQL
// runs it, without rows, as a subquery in a read-only transaction (rolled back), so that a second statement,
// a write, a row lock or a change of structure is refused.
void checkReadOnlySelect(Database &database, const QString &sql);

// A column of a saved query: its name, its type, its size (texts of a table's column) and the
// table it comes from when the layer finds one (empty for a computed column).
struct QueryColumn {
    QString name;
    FieldType type = FieldType::Memo;
    int size = 0;
    QString sourceTable;
};
QList<QueryColumn> queryColumns(Database &database, const QString &name);

// A saved query opened as a dynaset, checked first; updatable where the layer's dynaset is (one
// table, or its left join). DbError(ErrItemNotFound) for an unknown name.
std::unique_ptr<Recordset> openQuery(Database &database, const QString &name,
                                     OpenMode mode = OpenMode::ReadWrite);

} // namespace db
