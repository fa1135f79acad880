#pragma once

#include "db/database.h"
#include "db/engine_p.h"
#include "db/pgstatement_p.h"
#include "db/recordset.h"
#include "db/sqlitecursor_p.h"
#include "db/sqlscan_p.h"
#include "db/tabledefs.h"

#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace db {

namespace detail {

// A column of some table of the database, found by its name.
struct ColumnInfo {
    QString table;
    QString name; // as the definition spells it
    FieldType type = FieldType::Memo;
};

// The failure of a field looked for by a name the record set or result lacks.
inline DbError noSuchField(const QString &name)
{
    return DbError(ErrItemNotFound, QStringLiteral("No field %1 in this record set").arg(name));
}

// What the database tells its open record sets.
class RecordsetLink
{
public:
    virtual ~RecordsetLink() = default;
    // The connection goes away: drop every query on it.
    virtual void databaseClosing() = 0;
    // This connection is about to take the write lock: an SQLite statement that is still being
    // read holds a read lock that would keep another writer waiting while it waits for us.
    virtual void finishReading() = 0;
    // The same before a write or a commit, where a reader may instead let its query go and read
    // the rest later from where it stopped (see Dynaset::pauseReading).
    virtual void pauseReading() { finishReading(); }
    // The transaction level `level` (1 the outermost) ended. Rolled back, what the record set did
    // to the rows it keeps since that level began is undone, so that they are the tables' rows
    // again; committed, that belongs to the level around it.
    virtual void levelEnded(int /*level*/, bool /*committed*/) {}
};

} // namespace detail

// SQLite waits this long, in all, for another connection's lock before giving up.
constexpr int DefaultLockTimeoutMs = 10000;
// The longest column name a table can have (the file format's 64 characters; 63 on the server).
constexpr int MaxColumnNameLength = 64;

struct Database::Private {
    Engine engine = Engine::SQLite;
    OpenMode mode = OpenMode::ReadWrite;
    QString folder;
    QString file;
    QString path; // SQLite file or PostgreSQL schema
    QString host; // PostgreSQL server
    int port = -1;
    QString serverDatabase;
    QString connectionName;
    QSqlDatabase conn;
    int depth = 0;
    // Tells every record set of the end of transaction level `level` (RecordsetLink::levelEnded).
    void levelEnded(int level, bool committed)
    {
        const auto sets = recordsets;
        for (detail::RecordsetLink *link : sets)
            link->levelEnded(level, committed);
    }
    // Changes whenever row locks taken may have been let go: a transaction begun or ended, a
    // savepoint rolled back to.
    quint64 lockPeriod = 0;
    // The transaction level whose statements run without a savepoint each (Transaction::Whole).
    int wholeLevel = 0;
    // SQLite: how long a statement may wait for another connection's lock in all, and how long
    // the engine waits for a lock now: its busy handler, set once per connection (installBusy),
    // reads this value, so that changing it sends nothing to the engine.
    int lockTimeoutMs = DefaultLockTimeoutMs;
    int busyMs = DefaultLockTimeoutMs;
    std::unique_ptr<TableDefs> tableDefs;

    // Structure read from the engine, until a change or refresh().
    bool tablesKnown = false;
    QStringList tables;
    QHash<QString, TableDef> defs; // by lower-case name
    bool columnsKnown = false;
    bool readingStructure = false; // columnMap() being made (see knowStructure)
    QHash<QString, detail::ColumnInfo> columns;                  // by lower-case column name
    QHash<QString, QHash<QString, detail::ColumnInfo>> attached; // by lower-case alias

    QSet<detail::RecordsetLink *> recordsets;

    // Prepared statements of the table-type cursors, kept while the structure stands. A caller
    // binds, executes, reads everything and finishes before anything else runs the same text.
    // Statements run by execute(), scalar() and incrementCounter() are kept here too, so that
    // each text is prepared once for the connection's life.
    QHash<QString, QSqlQuery> statements;
    // SQLite: the statements of execute() and scalar() with parameters, run through the C API on
    // the connection's own handle (the Qt driver formats a placeholder name for every value it
    // binds); kept and dropped with `statements`, and always before the connection closes.
    QHash<QString, std::shared_ptr<detail::SqliteCursor>> cursors;
    // SQLite: the statements of the dynasets' queries that have stopped reading, for the next
    // dynaset of the same text; emptied with `cursors`, and closed with the connection.
    std::shared_ptr<detail::StatementPool> readStatements = std::make_shared<detail::StatementPool>();
    // The connection's handle for them, null on PostgreSQL or when the driver gives none.
    sqlite3 *sqliteHandle() const;
    // PostgreSQL: what the kept statements share (the driver's libpq handle), null on SQLite or
    // when the driver gives no handle, where the driver's own statements are kept instead.
    std::shared_ptr<detail::PgSession> pg;
    // A statement prepared to be kept: on PostgreSQL one of the connection's own, run through
    // the extended protocol with its values bound (see PgStatement). False with the engine's
    // error in `failure`.
    bool prepareKept(const QString &sql, QSqlQuery *query, QSqlError *failure);
    QSqlQuery &statement(const QString &sql);
    // Runs a statement of statement() once; in the reading transaction under a savepoint, so
    // that its failure leaves the transaction (and the cursors in it) usable.
    bool execStatement(QSqlQuery &query);
    // PostgreSQL: runs `statement`, one kept statement, with the statement savepoint sent beside
    // it and its release (see PgSession::savepoint). True when the savepoint is left open for the
    // caller to end (taken before a first preparation, or kept for the rollback of a failure);
    // a refused savepoint, the statement not run, throws the statement's error (`failure`).
    bool withSentSavepoint(const std::function<void()> &statement, const std::function<QSqlError()> &failure);
    // Ends a statement savepoint left open: rolled back to first when the statement failed.
    void endSavepoint(bool failed);
    QSqlQuery &prepared(const QString &sql);

    void requireOpen() const;
    // A query on the connection; forward-only on SQLite, where the driver would otherwise keep
    // its own copy of the rows. PostgreSQL keeps scrollable results: a forward-only one streams
    // and is lost as soon as another statement runs on the connection.
    QSqlQuery newQuery() const;
    // Runs a statement with '?' parameters. `guarded`: on PostgreSQL inside a transaction the
    // statement runs under a savepoint, so that its failure leaves the transaction usable, as on
    // SQLite.
    QSqlQuery run(const QString &sql, const QVariantList &params = {}, bool guarded = true);
    // The same with a statement prepared once and kept (see `statements`): its caller reads
    // and finishes the query before anything else runs the same text.
    // A write of a row of `table` says its refusal with the table's fields (writeErrorOf).
    QSqlQuery &runKept(const QString &sql, const QVariantList &params, bool guarded = true,
                       const TableDef *table = nullptr);
    // The same on SQLite through a kept cursor (see `cursors`), read up to its first row.
    // A write of a row of `table` says its refusal with the table's fields, as runKept.
    detail::SqliteCursor &runCursor(const QString &sql, const QVariantList &params,
                                    const TableDef *table = nullptr);
    // SQLite with other files attached: the connection's structure read now, before a statement
    // holds one file's read lock. Read while such a statement is open, it would wait for the main
    // file, which a workstation committing across the same files holds while it waits for that
    // read lock to go: neither would get its lock before the timeout.
    void knowStructure();
    // One statement's tries (see run): `once` makes one, giving the engine's error on failure.
    // `kept`: `once` runs one kept statement, whose savepoint on PostgreSQL goes to the server with
    // it and its release, in one round trip (see PgSession::savepoint).
    void attempt(bool guarded, const std::function<bool(QSqlError *)> &once, const TableDef *table = nullptr,
                 bool kept = false);
    // A statement without parameters or rows (transaction control, DDL).
    void exec(const QString &sql);
    // The same, tried again while SQLite finds the file busy even inside a transaction: for a
    // COMMIT, which leaves the transaction as it was when it fails so.
    void execRetrying(const QString &sql, bool retry);
    // SQLite: how long the engine waits for a lock from now on.
    void setBusy(int ms);
    // SQLite: the connection's busy handler, which waits as long as busyMs says, and its update
    // hook, which counts the rows written (rowWritten).
    void installBusy();
    // SQLite: the rows of each table this connection wrote, by the table's lower-case name, as
    // its update hook tells them; every row it told; and how many times what was read of the
    // structure went (a rollback, a structure change: see invalidate). See WriteStamp.
    std::unordered_map<std::string, qint64> rowWrites;
    qint64 rowsSeen = 0;
    quint64 era = 0;
    // The table the hook told last, as the engine spells it, and its count.
    std::string lastWritten;
    qint64 *lastWrites = nullptr;
    void rowWritten(const char *table);
    // SQLite: the stamp of table `table` now (none: no table's rows counted); none on PostgreSQL
    // or without the engine's handle.
    std::optional<WriteStamp> writeStamp(const QString &table);
    // `start` with table `table`'s count, when nothing was written on this connection since it
    // was taken (none otherwise): see Recordset::writeStampFrom.
    std::optional<WriteStamp> writeStampFrom(const WriteStamp &start, const QString &table) const;
    // Before a write: see RecordsetLink::finishReading. On PostgreSQL the readers holding a
    // cursor read their rows to the end, and the reading transaction ends.
    void beforeWrite();
    // PostgreSQL: a cursor lives in a transaction. Outside the caller's own, the dynasets'
    // cursors are declared in one opened for them (`readingTx`, its statements each under a
    // savepoint so that a failure leaves it usable), ended when the last cursor closes and
    // before any statement that may write or lock (see beforeStatement).
    bool readingTx = false;
    int serverCursors = 0;
    // Declares the scrollable cursor `name` for `sql`, its parameters written as literals by the
    // driver (a cursor's statement cannot be prepared).
    void declareCursor(const QString &name, const QString &sql, const QVariantList &params);
    // The same as the reading transaction's first cursor, its first `count` rows read into
    // `page` in the same round trip (BEGIN, DECLARE and FETCH sent as one statement text). False,
    // nothing left open, when the connection is in a transaction or holds cursors already, or
    // when the server refused any of the three: the caller declares and fetches apart, which
    // gives the error or the fallback as before.
    // The DECLARE statement of the cursor `name` for `sql` with its parameters written.
    QString declareText(const QString &name, const QString &sql, const QVariantList &params) const;
    bool declareAndFetch(const QString &name, const QString &sql, const QVariantList &params, size_t count,
                         QSqlQuery *page);
    // Closes it (an error is left unsaid: the transaction may be gone already).
    void closeCursor(const QString &name);
    // A statement on a cursor (FETCH, MOVE): without the savepoint when it is the reading
    // transaction's only cursor, whose failure ends that transaction with it.
    QSqlQuery runOnCursor(const QString &sql);
    bool soleCursorStatement = false;
    // Before `sql` runs in the reading transaction: unless it only reads, the readers finish.
    void beforeStatement(const QString &sql);
    // Every reader holding a cursor reads its rows to the end (before the transaction that holds
    // the cursors ends); `pause`: or lets its cursor go, to read the rest later (pauseReading).
    void finishServerReading(bool pause = false);
    void endReadingTx();
    // Forgets what was read of the structure and the statements prepared on it, after a
    // structure change (counted in `structureChanges`).
    void invalidate();
    // Forgets the prepared statements only (and ends the write stamps taken: see `era`).
    void forgetStatements();
    // Structure changes made and forgotten on this connection, and their count when each open
    // transaction level began: a rollback forgets the structure only when the level it undoes
    // changed it, so that one that only read keeps what was read of the tables.
    quint64 structureChanges = 0;
    std::vector<quint64> levelStructure;
    // Counts `sql` as a structure change when it may be one inside a transaction: a statement
    // run without invalidate() after it (or one whose invalidate() a failure skipped) is
    // undone by the rollback with whatever was read of the structure it made.
    void noteStatement(const QString &sql)
    {
        if (depth > 0 && detail::mayChangeStructure(sql))
            ++structureChanges;
    }

    QString ident(const QString &name) const { return detail::ident(engine, name); }
    const QHash<QString, detail::ColumnInfo> &columnMap();
    // A column of this database's tables (or of an attached one) by its name.
    const detail::ColumnInfo *findColumn(const QString &name);
    // The value of a result column, typed by the column of that name when there is one.
    QVariant typedValue(const QSqlQuery &query, int index, const QString &name);
    // The same for a value the engine gave under result column `name`, not Null.
    QVariant typedRaw(const QVariant &raw, const QString &name);
    // The same for a value of query `sql`: a query of one table types it by that table's
    // column, reading that table's definition only (not the whole structure).
    QVariant typedRaw(const QVariant &raw, const QString &name, const QString &sql);
    // The types typedRaw gives the result columns `names` of query `sql` (none: untyped); each
    // name found is spelt as its column's definition spells it.
    QList<std::optional<FieldType>> resultTypes(const QString &sql, QStringList *names);
    // The one table query `sql` reads, empty when none or several (see queryTables).
    QString queryTable(const QString &sql);
    // The one table each query given to typedRaw reads (empty: none, or several).
    QHash<QString, QString> queryTables;
};

} // namespace db
