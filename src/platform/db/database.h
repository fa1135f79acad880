#pragma once

#include "db/dberror.h"
#include "db/tabledef.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QSqlDatabase;

namespace db {

class Recordset;
class TableDefs;

enum class Engine { SQLite, PostgreSQL };
enum class OpenMode { ReadWrite, ReadOnly };

// The rows of a small result read whole (Database::readRows), typed as a record set types its
// fields.
class ResultRows
{
public:
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const QStringList &columns() const { return m_columns; }
    // Row `row`'s value of the column named `name`, found without regard to case. Throws
    // DbError(ErrItemNotFound) for a column the result lacks, as a record set's field does.
    QVariant value(int row, const QString &name) const;
    QVariant value(int row, int column) const;

private:
    friend class Database;
    QStringList m_columns;
    QHash<QString, int> m_byName; // as spelt
    QList<QVariantList> m_rows;
};

// One open module database.
//
// A module database is named by a folder and a file name, as the routing table gives them.
// An ordinary folder names an SQLite file: the path is folder + file joined directly (a folder
// without its final separator therefore names another file). A folder of the form
// "postgresql://host[:port]/database/" names a server database, and the file name names the
// module's schema in it. Credentials come only from libpq's own means (PGUSER, PGPASSWORD,
// PGPASSFILE, PGSERVICE), never from the folder.
//
// Text comparisons and text keys ignore case on both engines. SQLite connections wait for a
// lock (busy timeout) instead of failing at once; write transactions take the write lock when
// they begin, so two workstations never deadlock on a lock upgrade. A lock that cannot be had
// is always DbError(ErrLocked) with a French description, so that a caller offering Retry and
// Cancel can tell it from any other failure.
class Database
{
public:
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    // Opens an existing database; throws DbError(ErrFileNotFound) when the file or schema is
    // missing, DbError(ErrCannotOpen) when it cannot be opened.
    static std::unique_ptr<Database> open(const QString &folder, const QString &file,
                                          OpenMode mode = OpenMode::ReadWrite);
    // Creates a new, empty database and opens it; throws DbError(ErrDatabaseExists) when it
    // exists already.
    static std::unique_ptr<Database> create(const QString &folder, const QString &file);
    // Whether the database exists (the file, or the schema on the server); throws
    // DbError(ErrCannotOpen) when the server cannot be reached, rather than answer "no".
    static bool exists(const QString &folder, const QString &file);
    static bool isServerFolder(const QString &folder);

    // PostgreSQL: makes the extension of the text type the tables use (citext) in the server
    // database when it is missing, as the creation of a schema does; a server that refuses it
    // (the account may not create extensions there) gives DbError(ErrCannotOpen) saying in
    // French what its administrator must run. Nothing on SQLite.
    void ensureServerExtensions();

    void close();
    bool isOpen() const;
    Engine engine() const;
    QString folder() const;
    QString fileName() const;
    // SQLite: the file's path; PostgreSQL: the schema name.
    QString path() const;
    // The engine's version text, as "3.40.1" or "15.18".
    QString version() const;

    // Runs one statement with '?' placeholders bound in order; returns the rows affected.
    // A QVariant() parameter binds Null; bool, QDate and QDateTime are stored per engine.
    int execute(const QString &sql, const QVariantList &params = {});
    // First column of the first row, or QVariant() when there is no row.
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    // Every row of the result, read at once in one statement (kept prepared as scalar's): for
    // small reads (a parameters' row, a code table), where a record set's cursor and bookkeeping
    // would cost more than the rows. A list to scroll through is a record set's.
    ResultRows readRows(const QString &sql, const QVariantList &params = {});

    // Table-type record set on a table, on its "PrimaryKey" index until setIndex is called.
    std::unique_ptr<Recordset> openTable(const QString &table, OpenMode mode = OpenMode::ReadWrite);
    // Dynaset on an SQL query with '?' placeholders.
    std::unique_ptr<Recordset> openRecordset(const QString &sql, const QVariantList &params = {},
                                             OpenMode mode = OpenMode::ReadWrite);
    // The same, read from its first row whose `field` is `value` or after it when the query allows
    // it (Recordset::startAt: `*started` then holds), from its first row else; the rows before
    // that one are read neither first nor at all.
    std::unique_ptr<Recordset> openRecordsetAt(const QString &sql, const QVariantList &params, OpenMode mode,
                                               const QString &field, const QVariant &value, bool *started);

    // Transactions nest: the outermost begin starts one, inner ones are savepoints.
    void beginTrans();
    void commitTrans();
    void rollback();
    int transactionDepth() const;

    // SQLite: how long, in all, the start of a transaction, its commit or a statement outside
    // one waits for another connection's lock (trying again after short random pauses) before
    // it fails with DbError(ErrLocked); a statement inside a transaction waits as long in the
    // engine. 10 seconds unless set. PostgreSQL: how long a statement waits for a row or table
    // lock (the server's lock_timeout of the connection).
    void setLockTimeout(int ms);
    int lockTimeout() const;

    // SQLite: a database made again at every start (a workstation's local work file) need not
    // outlive a crash of the system: its commits then stop waiting for the disk, and stay
    // atomic. Durable unless set; nothing changes on PostgreSQL.
    void setDurable(bool durable);

    // Upkeep of an SQLite file, for the compaction tool; on PostgreSQL, where the server keeps
    // its own files, each throws DbError(ErrNotForEngine). None may run inside a transaction.
    //
    // Takes the file's exclusive lock and holds it until unlockExclusive() or close(): every
    // other connection then waits, and fails after its own lock timeout. Waits this database's
    // lock timeout for the others' reads and writes to end, then throws DbError(ErrLocked).
    void lockExclusive();
    void unlockExclusive();
    // Copies the whole database into the file `target` through the engine's backup interface:
    // written under a temporary name beside it and renamed over `target` only once complete, so
    // that an older `target` stays whole until then.
    void copyTo(const QString &target);
    // Replaces the whole content of this database by that of the SQLite file `source`, in one
    // step of the engine (through its journal).
    void copyFrom(const QString &source);
    // Rebuilds the file in place (VACUUM), through the engine's journal.
    void vacuum();
    // The first problem the engine's integrity check reports; empty when it finds none.
    QString integrityProblem();

    TableDefs &tableDefs();

    // Locked read-and-increment: adds `step` to `column` of the rows of `table` matching
    // `where` (an SQL condition with '?' placeholders) and returns the new value. `table` may
    // be "alias.TABLE", a table of a database attached under that prefix.
    // Runs inside the current transaction, or in one of its own when none is open, so the
    // number and the row that uses it land together. Throws DbError(ErrNoCurrentRecord) when
    // no row matches, DbError(ErrLocked) when the lock cannot be had.
    qint64 incrementCounter(const QString &table, const QString &column, const QString &where,
                            const QVariantList &params = {}, qint64 step = 1);
    // The same, giving after the new value those of `returning`, expressions over the row as
    // written, read in the same statement (as the engine gives them, untyped).
    QVariantList incrementCounter(const QString &table, const QString &column, const QString &where,
                                  const QVariantList &params, const QStringList &returning, qint64 step = 1);

    // Makes the tables of `other` reachable from statements of this database as alias.TABLE,
    // so that one transaction can span both: SQLite attaches the other file, PostgreSQL
    // requires both to be schemas of one server database (DbError(ErrCannotShare) otherwise).
    // Returns the prefix to use ("alias."). Work that spans databases goes through
    // db::Attachments, which detaches on every path out.
    QString attach(const Database &other, const QString &alias);
    void detach(const QString &alias);
    // Whether a database is attached under `alias` now.
    bool isAttached(const QString &alias) const;

    // The underlying connection, for layers that build Qt models on it.
    QSqlDatabase connection() const;

    // Internal: used by Recordset and TableDefs.
    struct Private;
    Private *d_func() const { return d.get(); }

private:
    Database();
    std::unique_ptr<Private> d;
};

// Rolls back unless committed: every save is written as "open, write, commit".
class Transaction
{
public:
    // Guarded: on PostgreSQL each statement runs under a savepoint of its own, so that a failed
    // statement leaves the transaction usable, as on SQLite. Whole: the statements of this level
    // go without one (fewer round trips while rows are locked); a failure is for the whole level,
    // which its owner then rolls back, never carrying on after it.
    enum class Mode { Guarded, Whole };
    explicit Transaction(Database &database, Mode mode = Mode::Guarded);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Database &m_db;
    int m_depth = 0; // the database's depth once this level began
    int m_previousWhole = 0;
    bool m_done = false;
};

} // namespace db
