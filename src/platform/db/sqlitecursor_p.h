#pragma once

#include "db/tabledef.h"

#include <QByteArray>
#include <QMultiHash>
#include <QSqlError>
#include <QString>
#include <QVariant>
#include <memory>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace db::detail {

// Prepared statements of the record sets that have stopped reading, by their text, for the next
// record set of the same text on the same connection (a list read again, a window opened again):
// preparing a list's query was a tenth of a list window's opening. Each is reset and holds no
// value; the connection finalizes them with its other statements (clear) before it closes.
class StatementPool
{
public:
    StatementPool() = default;
    ~StatementPool();
    StatementPool(const StatementPool &) = delete;
    StatementPool &operator=(const StatementPool &) = delete;

    // A kept statement of `sql`, taken out of the pool; null when none is kept.
    sqlite3_stmt *take(const QString &sql);
    // Keeps `stmt` of `sql`, or finalizes it when the pool is full or closed.
    void give(const QString &sql, sqlite3_stmt *stmt);
    // Finalizes every kept statement; `closing`: and every one given afterwards.
    void clear(bool closing = false);

private:
    QMultiHash<QString, sqlite3_stmt *> m_idle;
    bool m_closed = false;
};

// A query read through the sqlite3 C API on the Qt connection's own handle. The Qt driver makes
// a QVariant of every column of a row as it steps, its texts converted to UTF-16 by the engine,
// which costs more than everything else a list's first screen needs; here each value is read
// once, as its field wants it. Names, types and values are those the Qt driver gives.
class SqliteCursor
{
public:
    // The handle of an open SQLite connection; null when the driver gives none.
    static sqlite3 *handleOf(const QSqlDatabase &connection);

    // With `pool`, the statement is taken from it when it holds one of the text, and given back
    // to it instead of being finalized.
    explicit SqliteCursor(sqlite3 *handle, std::shared_ptr<StatementPool> pool = nullptr);
    ~SqliteCursor();
    SqliteCursor(const SqliteCursor &) = delete;
    SqliteCursor &operator=(const SqliteCursor &) = delete;

    // Prepares `sql` (once), binds the engine's parameters (see toParam) and reads up to the
    // first row. False with `*failure` set as the Qt driver would set it; it can be tried again.
    bool exec(const QString &sql, const QVariantList &params, QSqlError *failure);
    // The next row (the first one after exec); false at the end, or with `*failure` set.
    bool next(QSqlError *failure);
    // Ends the reading, releasing the engine's read lock; next() then gives no row.
    void finish();

    // The rows the last finished write changed, as the Qt driver counts them.
    int changes() const;

    int columnCount() const;
    // The name and the value type of a result column, as the Qt driver's record has them.
    QString columnName(int column) const;
    int columnMetaType(int column) const;

    // Of the current row.
    bool isNull(int column) const;
    // As the Qt driver gives it: qlonglong, double, QString or QByteArray.
    QVariant value(int column) const;
    // The same through fromEngineDeferred(type, ...), made straight from the engine's value.
    QVariant typedValue(int column, FieldType type) const;

private:
    QString text(int column) const;
    QSqlError error(const QString &what) const;
    void release(); // the statement back to the pool, or finalized

    sqlite3 *m_handle;
    std::shared_ptr<StatementPool> m_pool;
    sqlite3_stmt *m_stmt = nullptr;
    QString m_sql;
    bool m_pending = false; // exec read a row that next() has not given yet
    bool m_hadRow = false;  // the query gave a row (the types of unnamed columns come from it)
    QList<int> m_firstTypes;
    // The texts and blobs bound, which the engine reads in place; each buffer is written again by
    // a later binding, so that a statement run row after row allocates none.
    QList<QByteArray> m_bound;
};

} // namespace db::detail
