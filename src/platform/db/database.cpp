#include "db/database.h"

#include "db/attachments.h"
#include "db/database_p.h"
#include "db/recordset_p.h"
#include "db/sqlquote.h"
#include "db/sqlscan_p.h"
#include "db/tabledefs.h"

#include <QAtomicInt>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace db {

using namespace detail;

namespace {

QString newConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("volskar_db_%1").arg(counter.fetchAndAddRelaxed(1));
}

QString sqlitePath(const QString &folder, const QString &file)
{
    QString path = folder + file;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return path;
}

struct ServerAddress {
    QString host;
    int port = -1;
    QString database;
    QString schema;
};

ServerAddress serverAddress(const QString &folder, const QString &file)
{
    const QUrl url(folder);
    ServerAddress a;
    a.host = url.host();
    a.port = url.port(-1);
    a.database = url.path().section(QLatin1Char('/'), 0, 0, QString::SectionSkipEmpty);
    if (!url.isValid() || a.database.isEmpty())
        throw DbError(ErrCannotOpen, QStringLiteral("'%1' does not name a server database").arg(folder));
    a.schema = checkedName(file).toLower();
    return a;
}

// Opens a server connection under `name`; credentials come from libpq's own means.
QSqlDatabase connectServer(const QString &name, const ServerAddress &a)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    if (!a.host.isEmpty())
        db.setHostName(a.host);
    if (a.port > 0)
        db.setPort(a.port);
    db.setDatabaseName(a.database);
    db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    if (!db.open()) {
        const QString text = db.lastError().text();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        throw DbError(ErrCannotOpen, QStringLiteral("Cannot connect to %1: %2").arg(a.database, text));
    }
    QSqlQuery(db).exec(QStringLiteral("SET client_min_messages TO warning"));
    return db;
}

// The text columns of the server tables are of the citext type, an extension of the server
// database: made where it is missing, or a refusal that tells the administrator what to run.
void makeExtensions(const QSqlDatabase &db, const QString &database)
{
    const auto present = [&] {
        QSqlQuery q(db);
        return q.exec(QStringLiteral("SELECT 1 FROM pg_extension WHERE extname = 'citext'")) && q.next();
    };
    if (present())
        return;
    // Two workstations may race here; what matters is that it exists afterwards.
    QSqlQuery(db).exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS citext SCHEMA public"));
    if (!present())
        throw DbError(ErrCannotOpen,
                      QStringLiteral("L'extension citext du serveur manque dans la base %1 et ce compte "
                                     "ne peut pas la créer.\r\nL'administrateur du serveur doit exécuter "
                                     "dans la base %1 : CREATE EXTENSION citext;")
                          .arg(database));
}

bool schemaExists(const QSqlDatabase &db, const QString &schema)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"));
    q.addBindValue(schema);
    if (!q.exec())
        throw errorOf(Engine::PostgreSQL, q.lastError());
    return q.next();
}

} // namespace

void Database::Private::requireOpen() const
{
    if (!conn.isValid() || !conn.isOpen())
        throw DbError(ErrCannotOpen, QStringLiteral("The database is closed"));
}

QSqlQuery Database::Private::newQuery() const
{
    QSqlQuery q(conn);
    q.setForwardOnly(engine == Engine::SQLite);
    return q;
}

namespace {

// Runs a statement again while SQLite finds the file busy, after a short random pause, until
// the lock timeout is spent (and at most MaxTries times). Each try waits only a short slice
// inside the engine, whose own wait polls ever more rarely: against many workstations, one
// that had waited long would lose every race for the lock to the newcomers and fail after the
// whole timeout. The random pause keeps the waiting connections from trying in step.
class LockRetry
{
public:
    LockRetry(Database::Private &d, bool active)
        : m_d(d)
        , m_active(active && d.engine == Engine::SQLite)
    {
        if (!m_active)
            return;
        m_slice = std::clamp(d.lockTimeoutMs / 8, 10, 50);
        d.setBusy(std::min(m_slice, d.lockTimeoutMs));
        m_clock.start();
    }

    // After a failure: whether to try again (having paused).
    bool again(const QSqlError &error)
    {
        if (!m_active || !isBusy(m_d.engine, error) || ++m_tries >= MaxTries)
            return false;
        const qint64 left = m_d.lockTimeoutMs - m_clock.elapsed();
        if (left <= 0)
            return false;
        const int pause = int(std::min<qint64>(QRandomGenerator::global()->bounded(1, MaxPauseMs + 1), left));
        QThread::msleep(ulong(pause));
        m_d.setBusy(int(std::clamp<qint64>(left - pause, 1, m_slice)));
        return true;
    }

private:
    static constexpr int MaxTries = 5000;
    static constexpr int MaxPauseMs = 10;
    Database::Private &m_d;
    bool m_active;
    int m_slice = 0;
    int m_tries = 0;
    QElapsedTimer m_clock;
};

} // namespace

void Database::Private::setBusy(int ms)
{
    busyMs = std::max(ms, 0);
}

namespace {

// Called by SQLite while another connection holds the lock it needs, `count` times before for
// this wait: it sleeps a little, a few milliseconds at most so that a long wait still polls
// often, and gives up (0) once the connection's busyMs is spent.
int waitWhileBusy(void *data, int count)
{
    thread_local QElapsedTimer clock; // one wait at a time on a thread
    const auto *d = static_cast<const Database::Private *>(data);
    if (count == 0)
        clock.start();
    const qint64 left = d->busyMs - clock.elapsed();
    if (left <= 0)
        return 0;
    const int step = count < 4 ? 1 : count < 16 ? 2 : 5;
    sqlite3_sleep(int(std::min<qint64>(step, left)));
    return 1;
}

} // namespace

namespace {
void rowWrittenHook(void *d, int, const char *, const char *table, sqlite3_int64)
{
    static_cast<Database::Private *>(d)->rowWritten(table);
}
} // namespace

void Database::Private::installBusy()
{
    if (sqlite3 *handle = sqliteHandle()) {
        sqlite3_busy_handler(handle, &waitWhileBusy, this);
        sqlite3_update_hook(handle, &rowWrittenHook, this);
    }
}

void Database::Private::rowWritten(const char *table)
{
    ++rowsSeen;
    // A batch writes one table's rows one after the other: its count is found once.
    if (!lastWrites || lastWritten != table) {
        lastWritten = table;
        lastWrites = &rowWrites[QByteArray(table).toLower().toStdString()];
    }
    ++*lastWrites;
}

std::optional<WriteStamp> Database::Private::writeStamp(const QString &table)
{
    sqlite3 *handle = sqliteHandle();
    if (!handle)
        return std::nullopt;
    WriteStamp stamp;
    const auto version = [&](const QString &file) {
        SqliteCursor &q = runCursor(QStringLiteral("PRAGMA %1.data_version").arg(file), {});
        stamp.others += q.value(0).toLongLong();
        q.finish();
    };
    version(QStringLiteral("main"));
    for (auto it = attached.cbegin(); it != attached.cend(); ++it)
        version(it.key());
    const auto found = rowWrites.find(table.toLower().toStdString());
    stamp.table = found == rowWrites.end() ? 0 : found->second;
    stamp.seen = rowsSeen;
    stamp.counted = sqlite3_total_changes64(handle);
    stamp.era = era;
    return stamp;
}

std::optional<WriteStamp> Database::Private::writeStampFrom(const WriteStamp &start,
                                                            const QString &table) const
{
    sqlite3 *handle = sqliteHandle();
    if (!handle || rowsSeen != start.seen || sqlite3_total_changes64(handle) != start.counted ||
        era != start.era)
        return std::nullopt;
    WriteStamp stamp = start;
    const auto found = rowWrites.find(table.toLower().toStdString());
    stamp.table = found == rowWrites.end() ? 0 : found->second;
    return stamp;
}

void Database::Private::exec(const QString &sql)
{
    execRetrying(sql, depth == 0);
}

void Database::Private::execRetrying(const QString &sql, bool retry)
{
    requireOpen();
    beforeStatement(sql);
    noteStatement(sql);
    if (pg && pg->conn) {
        // Straight on the connection: no driver's query made and read for a BEGIN or a COMMIT.
        QSqlError failure;
        if (!pgExec(*pg, sql, &failure))
            throw errorOf(engine, failure);
        return;
    }
    LockRetry lock(*this, retry);
    for (;;) {
        QSqlQuery q(conn);
        if (q.exec(sql))
            return;
        if (!lock.again(q.lastError()))
            throw errorOf(engine, q.lastError());
    }
}

void Database::Private::knowStructure()
{
    if (columnsKnown || readingStructure || attached.isEmpty() || engine != Engine::SQLite)
        return;
    readingStructure = true;
    const auto done = qScopeGuard([this] { readingStructure = false; });
    columnMap();
}

void Database::Private::attempt(bool guarded, const std::function<bool(QSqlError *)> &once,
                                const TableDef *table, bool kept)
{
    requireOpen();
    knowStructure();
    bool savepoint = engine == Engine::PostgreSQL && ((guarded && depth > 0 && depth != wholeLevel) ||
                                                      (depth == 0 && readingTx && !soleCursorStatement));
    const bool withStatement = savepoint && kept && pg && pg->conn;
    if (savepoint && !withStatement)
        exec(QStringLiteral("SAVEPOINT vsk_stmt"));
    // Outside a transaction a statement that met a busy file did nothing: it can run again.
    LockRetry lock(*this, depth == 0);
    QSqlError failure;
    bool ok;
    const auto tries = [&] {
        ok = once(&failure);
        while (!ok && lock.again(failure)) {
            failure = QSqlError();
            ok = once(&failure);
        }
    };
    if (withStatement)
        savepoint = withSentSavepoint(tries, [&] { return failure; });
    else
        tries();
    if (!ok) {
        const DbError error = table ? writeErrorOf(engine, failure, *table) : errorOf(engine, failure);
        if (savepoint)
            endSavepoint(true);
        throw error;
    }
    if (savepoint)
        exec(QStringLiteral("RELEASE SAVEPOINT vsk_stmt"));
}

bool Database::Private::withSentSavepoint(const std::function<void()> &statement,
                                          const std::function<QSqlError()> &failure)
{
    pg->savepoint = PgSession::Savepoint::Wanted;
    // Whatever happens, no later statement finds the savepoint asked for.
    const auto forget = qScopeGuard([this] { pg->savepoint = PgSession::Savepoint::None; });
    statement();
    // What the statement did of its savepoint: released with it, left open, refused (the
    // statement did not run), or never sent.
    const PgSession::Savepoint state = pg->savepoint;
    if (state == PgSession::Savepoint::Refused)
        throw errorOf(engine, failure());
    return state == PgSession::Savepoint::Taken;
}

void Database::Private::endSavepoint(bool failed)
{
    QSqlQuery end(conn);
    if (failed)
        end.exec(QStringLiteral("ROLLBACK TO SAVEPOINT vsk_stmt"));
    end.exec(QStringLiteral("RELEASE SAVEPOINT vsk_stmt"));
}

QSqlQuery Database::Private::run(const QString &sql, const QVariantList &params, bool guarded)
{
    beforeStatement(sql);
    noteStatement(sql);
    QSqlQuery q;
    attempt(guarded, [&](QSqlError *failure) {
        q = newQuery();
        bool ok;
        if (params.isEmpty()) {
            ok = q.exec(sql);
        } else {
            ok = q.prepare(sql);
            if (ok) {
                for (const QVariant &p : params)
                    q.addBindValue(toParam(engine, p));
                ok = q.exec();
            }
        }
        if (!ok)
            *failure = q.lastError();
        return ok;
    });
    return q;
}

QSqlQuery &Database::Private::runKept(const QString &sql, const QVariantList &params, bool guarded,
                                      const TableDef *table)
{
    beforeStatement(sql);
    noteStatement(sql);
    QSqlQuery *q = nullptr;
    const auto once = [&](QSqlError *failure) {
        auto it = statements.find(sql);
        if (it == statements.end()) {
            QSqlQuery fresh;
            if (!prepareKept(sql, &fresh, failure))
                return false;
            if (statements.size() >= 200)
                statements.clear();
            it = statements.insert(sql, std::move(fresh));
        }
        q = &it.value();
        for (int i = 0; i < params.size(); ++i)
            q->bindValue(i, toParam(engine, params.at(i)));
        if (q->exec())
            return true;
        *failure = q->lastError();
        return false;
    };
    attempt(guarded, once, table, true);
    return *q;
}

sqlite3 *Database::Private::sqliteHandle() const
{
    return engine == Engine::SQLite && conn.isOpen() ? SqliteCursor::handleOf(conn) : nullptr;
}

SqliteCursor &Database::Private::runCursor(const QString &sql, const QVariantList &params,
                                           const TableDef *table)
{
    noteStatement(sql);
    SqliteCursor *cursor = nullptr;
    attempt(
        true,
        [&](QSqlError *failure) {
            auto it = cursors.find(sql);
            if (it == cursors.end()) {
                if (cursors.size() >= 200)
                    cursors.clear();
                it = cursors.insert(sql, std::make_shared<SqliteCursor>(sqliteHandle()));
            }
            cursor = it.value().get();
            return cursor->exec(sql, params, failure);
        },
        table);
    return *cursor;
}

void Database::Private::beforeWrite()
{
    if (engine != Engine::SQLite) {
        finishServerReading(true);
        endReadingTx();
        return;
    }
    const auto sets = recordsets;
    for (RecordsetLink *link : sets)
        link->pauseReading();
}

void Database::Private::finishServerReading(bool pause)
{
    if (serverCursors == 0)
        return;
    const auto sets = recordsets;
    for (RecordsetLink *link : sets) {
        if (pause)
            link->pauseReading();
        else
            link->finishReading();
    }
}

void Database::Private::endReadingTx()
{
    if (!readingTx)
        return;
    readingTx = false;
    // It wrote nothing; a failure (the connection gone) leaves nothing to undo.
    QSqlQuery(conn).exec(QStringLiteral("COMMIT"));
}

void Database::Private::beforeStatement(const QString &sql)
{
    if (readingTx && !onlyReads(sql))
        beforeWrite();
}

QString Database::Private::declareText(const QString &name, const QString &sql, const QVariantList &params) const
{
    int count = 0;
    const QString text = withParamsWritten(
        sql,
        [&](int i) {
            const QVariant v = i < params.size() ? toParam(engine, params.at(i)) : QVariant();
            QSqlField field(QString(), v.metaType());
            field.setValue(v);
            return conn.driver()->formatValue(field);
        },
        &count);
    if (count != params.size())
        throw DbError(ErrSql,
                      QStringLiteral("The query has %1 parameters, %2 given").arg(count).arg(params.size()));
    return QStringLiteral("DECLARE ") + name + QStringLiteral(" SCROLL CURSOR FOR ") + text;
}

bool Database::Private::declareAndFetch(const QString &name, const QString &sql, const QVariantList &params,
                                        size_t count, QSqlQuery *page)
{
    requireOpen();
    if (!pg || !pg->conn || depth != 0 || readingTx || serverCursors != 0)
        return false;
    // The FETCH on a line of its own, out of a comment ending the query's text; its rows or
    // nothing (a statement the text left after it).
    const QString text = QStringLiteral("BEGIN; ") + declareText(name, sql, params) +
                         QStringLiteral("\n; FETCH FORWARD %1 FROM ").arg(count) + name;
    auto *statement = new PgStatement(conn.driver(), pg);
    QSqlQuery query(statement);
    if (!statement->execText(text) || !query.isSelect()) {
        // Whichever of the three failed, nothing stays open (the server may have ended the
        // transaction itself).
        QSqlError ignored;
        if (pgInTransaction(*pg))
            pgExec(*pg, QStringLiteral("ROLLBACK"), &ignored);
        return false;
    }
    readingTx = true;
    ++serverCursors;
    *page = std::move(query);
    return true;
}

void Database::Private::declareCursor(const QString &name, const QString &sql, const QVariantList &params)
{
    requireOpen();
    const QString declare = declareText(name, sql, params);
    if (depth == 0 && !readingTx) {
        // The reading transaction and its first cursor in one round trip.
        try {
            exec(QStringLiteral("BEGIN; ") + declare);
        } catch (...) {
            QSqlQuery(conn).exec(QStringLiteral("ROLLBACK"));
            throw;
        }
        readingTx = true;
    } else {
        run(declare).finish();
    }
    ++serverCursors;
}

QSqlQuery Database::Private::runOnCursor(const QString &sql)
{
    soleCursorStatement = readingTx && depth == 0 && serverCursors <= 1;
    try {
        QSqlQuery q = run(sql);
        soleCursorStatement = false;
        return q;
    } catch (...) {
        soleCursorStatement = false;
        throw;
    }
}

void Database::Private::closeCursor(const QString &name)
{
    if (serverCursors == 0)
        return;
    if (serverCursors == 1 && readingTx) {
        serverCursors = 0;
        endReadingTx(); // which closes it
        return;
    }
    QSqlQuery(conn).exec(QStringLiteral("CLOSE ") + name);
    if (--serverCursors == 0)
        endReadingTx();
}

QSqlQuery &Database::Private::statement(const QString &sql)
{
    requireOpen();
    // Its caller runs it without trying again: the engine waits the whole lock timeout.
    setBusy(lockTimeoutMs);
    return prepared(sql);
}

bool Database::Private::execStatement(QSqlQuery &query)
{
    if (!readingTx || depth > 0)
        return query.exec();
    bool ok = false;
    if (pg && pg->conn) {
        // A kept statement of ours: its savepoint and release go with it.
        if (withSentSavepoint([&] { ok = query.exec(); }, [&] { return query.lastError(); }))
            endSavepoint(!ok);
        return ok;
    }
    exec(QStringLiteral("SAVEPOINT vsk_stmt"));
    ok = query.exec();
    endSavepoint(!ok);
    return ok;
}

QSqlQuery &Database::Private::prepared(const QString &sql)
{
    auto it = statements.find(sql);
    if (it != statements.end())
        return it.value();
    if (statements.size() >= 200)
        statements.clear();
    QSqlQuery q;
    QSqlError failure;
    if (!prepareKept(sql, &q, &failure))
        throw errorOf(engine, failure);
    return statements.insert(sql, q).value();
}

bool Database::Private::prepareKept(const QString &sql, QSqlQuery *query, QSqlError *failure)
{
    if (pg && pg->conn) {
        auto *prepared = new PgStatement(conn.driver(), pg);
        *query = QSqlQuery(prepared);
        if (prepared->prepareText(sql))
            return true;
    } else {
        *query = newQuery();
        if (query->prepare(sql))
            return true;
    }
    *failure = query->lastError();
    *query = QSqlQuery();
    return false;
}

void Database::Private::forgetStatements()
{
    ++era;
    statements.clear();
    cursors.clear();
    readStatements->clear();
}

void Database::Private::invalidate()
{
    ++structureChanges;
    forgetStatements();
    queryTables.clear();
    tablesKnown = false;
    tables.clear();
    defs.clear();
    columnsKnown = false;
    columns.clear();
}

const QHash<QString, ColumnInfo> &Database::Private::columnMap()
{
    if (!columnsKnown) {
        columns.clear();
        for (const QString &table : tableDefs->tables()) {
            const TableDef def = tableDefs->table(table);
            for (const ColumnDef &c : def.columns) {
                const QString key = c.name.toLower();
                if (!columns.contains(key))
                    columns.insert(key, ColumnInfo{def.name, c.name, c.type});
            }
        }
        columnsKnown = true;
    }
    return columns;
}

const ColumnInfo *Database::Private::findColumn(const QString &name)
{
    // A result column named after a long expression is no table's column: spare lowering and
    // hashing its whole text for every value read. Nor is one whose name is no plain name (an
    // expression's text): the structure is not read for it.
    if (name.size() > MaxColumnNameLength)
        return nullptr;
    for (const QChar ch : name) {
        if (!ch.isLetterOrNumber() && ch != QLatin1Char('_'))
            return nullptr;
    }
    const QString key = name.toLower();
    const auto &map = columnMap();
    auto it = map.constFind(key);
    if (it != map.constEnd())
        return &it.value();
    for (auto a = attached.cbegin(); a != attached.cend(); ++a) {
        auto f = a.value().constFind(key);
        if (f != a.value().constEnd())
            return &f.value();
    }
    return nullptr;
}

QVariant Database::Private::typedValue(const QSqlQuery &query, int index, const QString &name)
{
    return query.isNull(index) ? QVariant() : typedRaw(query.value(index), name);
}

QString Database::Private::queryTable(const QString &sql)
{
    auto it = queryTables.constFind(sql);
    if (it == queryTables.constEnd()) {
        QString table;
        try {
            const SelectShape shape = analyzeSelect(sql);
            if (shape.singleTable && tableDefs->exists(shape.table))
                table = shape.table;
        } catch (const DbError &) {
            // typed through the whole structure
        }
        if (queryTables.size() >= 500)
            queryTables.clear();
        it = queryTables.insert(sql, table);
    }
    return *it;
}

QVariant Database::Private::typedRaw(const QVariant &raw, const QString &name, const QString &sql)
{
    const QString table = queryTable(sql);
    if (!table.isEmpty()) {
        const TableDef def = tableDefs->table(table);
        if (const ColumnDef *c = def.column(name))
            return fromEngine(c->type, raw);
    }
    return typedRaw(raw, name);
}

QList<std::optional<FieldType>> Database::Private::resultTypes(const QString &sql, QStringList *names)
{
    // The query's own table first. Its columns are looked for from the one after the last found:
    // a result in the table's order finds each at once.
    TableDef own;
    if (const QString table = queryTable(sql); !table.isEmpty())
        own = tableDefs->table(table);
    const qsizetype count = own.columns.size();
    qsizetype from = 0;
    QList<std::optional<FieldType>> types;
    types.reserve(names->size());
    for (QString &name : *names) {
        qsizetype found = -1;
        for (qsizetype k = 0; k < count && found < 0; ++k) {
            const qsizetype j = (from + k) % count;
            if (own.columns.at(j).name.compare(name, Qt::CaseInsensitive) == 0)
                found = j;
        }
        if (found >= 0) {
            name = own.columns.at(found).name;
            types.append(own.columns.at(found).type);
            from = found + 1;
        } else if (const ColumnInfo *c = findColumn(name)) {
            name = c->name;
            types.append(c->type);
        } else {
            types.append(std::nullopt);
        }
    }
    return types;
}

QVariant Database::Private::typedRaw(const QVariant &raw, const QString &name)
{
    if (const ColumnInfo *c = findColumn(name))
        return fromEngine(c->type, raw);
    return normalizeRaw(raw);
}

Database::Database()
    : d(std::make_unique<Private>())
{
    d->tableDefs = std::make_unique<TableDefs>(*this);
}

Database::~Database()
{
    close();
}

bool Database::isServerFolder(const QString &folder)
{
    return folder.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive);
}

std::unique_ptr<Database> Database::open(const QString &folder, const QString &file, OpenMode mode)
{
    std::unique_ptr<Database> db(new Database);
    Private *d = db->d.get();
    d->folder = folder;
    d->file = file;
    d->mode = mode;
    d->connectionName = newConnectionName();
    if (isServerFolder(folder)) {
        const ServerAddress a = serverAddress(folder, file);
        d->engine = Engine::PostgreSQL;
        d->host = a.host;
        d->port = a.port;
        d->serverDatabase = a.database;
        d->path = a.schema;
        d->conn = connectServer(d->connectionName, a);
        if (!schemaExists(d->conn, a.schema)) {
            db->close();
            throw DbError(ErrFileNotFound, QStringLiteral("Schema %1 not found in %2").arg(a.schema, folder));
        }
        if (PGconn *handle = pgHandleOf(d->conn.driver())) {
            d->pg = std::make_shared<PgSession>();
            d->pg->conn = handle;
        }
        // The schema name is a checked identifier.
        d->exec(QStringLiteral("SET search_path TO %1, public").arg(a.schema));
        // A lock waits as long as on SQLite (setLockTimeout), then fails with ErrLocked.
        d->exec(QStringLiteral("SET lock_timeout = %1").arg(d->lockTimeoutMs));
        if (mode == OpenMode::ReadOnly)
            d->exec(QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
        return db;
    }

    d->engine = Engine::SQLite;
    d->path = sqlitePath(folder, file);
    const QFileInfo info(d->path);
    if (!info.exists() || info.isDir())
        throw DbError(ErrFileNotFound, QStringLiteral("File %1 not found").arg(d->path));
    d->conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), d->connectionName);
    d->conn.setDatabaseName(d->path);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(DefaultLockTimeoutMs);
    if (mode == OpenMode::ReadOnly)
        options += QLatin1String(";QSQLITE_OPEN_READONLY");
    d->conn.setConnectOptions(options);
    if (!d->conn.open()) {
        const QString text = d->conn.lastError().text();
        db->close();
        throw DbError(ErrCannotOpen, QStringLiteral("Cannot open %1: %2").arg(d->path, text));
    }
    d->installBusy();
    // Reading the catalogue tells a database from another file.
    QSqlQuery check(d->conn);
    if (!check.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
        const QString text = check.lastError().text();
        check = QSqlQuery();
        db->close();
        throw DbError(ErrCannotOpen, QStringLiteral("Cannot open %1: %2").arg(d->path, text));
    }
    return db;
}

std::unique_ptr<Database> Database::create(const QString &folder, const QString &file)
{
    if (isServerFolder(folder)) {
        const ServerAddress a = serverAddress(folder, file);
        const QString name = newConnectionName();
        {
            QSqlDatabase conn = connectServer(name, a);
            auto run = [&](const QString &sql) {
                QSqlQuery q(conn);
                if (!q.exec(sql))
                    throw errorOf(Engine::PostgreSQL, q.lastError());
            };
            try {
                if (schemaExists(conn, a.schema))
                    throw DbError(ErrDatabaseExists,
                                  QStringLiteral("Schema %1 exists already").arg(a.schema));
                makeExtensions(conn, a.database);
                run(QStringLiteral("CREATE SCHEMA %1").arg(a.schema));
            } catch (...) {
                conn.close();
                conn = QSqlDatabase();
                QSqlDatabase::removeDatabase(name);
                throw;
            }
            conn.close();
        }
        QSqlDatabase::removeDatabase(name);
        return open(folder, file);
    }

    const QString path = sqlitePath(folder, file);
    if (QFileInfo::exists(path))
        throw DbError(ErrDatabaseExists, QStringLiteral("File %1 exists already").arg(path));
    const QString name = newConnectionName();
    {
        QSqlDatabase conn = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        conn.setDatabaseName(path);
        bool ok = conn.open();
        QString text = conn.lastError().text();
        if (ok) {
            // Writes the file header now, so that the file is a database from the start.
            QSqlQuery q(conn);
            ok = q.exec(QStringLiteral("PRAGMA user_version = 1"));
            if (!ok)
                text = q.lastError().text();
        }
        conn.close();
        if (!ok) {
            conn = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw DbError(ErrCannotOpen, QStringLiteral("Cannot create %1: %2").arg(path, text));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return open(folder, file);
}

bool Database::exists(const QString &folder, const QString &file)
{
    if (!isServerFolder(folder)) {
        const QFileInfo info(sqlitePath(folder, file));
        return info.exists() && !info.isDir();
    }
    const ServerAddress a = serverAddress(folder, file);
    const QString name = newConnectionName();
    bool found = false;
    {
        QSqlDatabase conn = connectServer(name, a);
        try {
            found = schemaExists(conn, a.schema);
        } catch (...) {
            conn.close();
            conn = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw;
        }
        conn.close();
    }
    QSqlDatabase::removeDatabase(name);
    return found;
}

void Database::close()
{
    if (d->connectionName.isEmpty())
        return;
    const auto sets = d->recordsets;
    for (RecordsetLink *link : sets)
        link->databaseClosing();
    d->recordsets.clear();
    if (d->conn.isOpen() && d->depth > 0)
        QSqlQuery(d->conn).exec(QStringLiteral("ROLLBACK"));
    d->serverCursors = 0;
    if (d->conn.isOpen() && d->depth == 0)
        d->endReadingTx();
    d->readingTx = false;
    d->statements.clear(); // released outside a failed transaction
    d->cursors.clear();    // finalized while the connection stands
    d->readStatements->clear(true);
    d->readStatements = std::make_shared<detail::StatementPool>();
    if (d->pg)
        d->pg->conn = nullptr; // its statements end with the connection
    d->pg.reset();
    d->depth = 0;
    d->levelStructure.clear();
    d->conn.close();
    d->conn = QSqlDatabase();
    QSqlDatabase::removeDatabase(d->connectionName);
    d->connectionName.clear();
    d->invalidate();
}

void Database::setDurable(bool durable)
{
    if (d->engine != Engine::SQLite)
        return;
    d->exec(durable ? QStringLiteral("PRAGMA synchronous = FULL")
                    : QStringLiteral("PRAGMA synchronous = OFF"));
}

bool Database::isOpen() const
{
    return d->conn.isValid() && d->conn.isOpen();
}

void Database::ensureServerExtensions()
{
    if (d->engine == Engine::PostgreSQL)
        makeExtensions(d->conn, d->serverDatabase);
}

Engine Database::engine() const
{
    return d->engine;
}

QString Database::folder() const
{
    return d->folder;
}

QString Database::fileName() const
{
    return d->file;
}

QString Database::path() const
{
    return d->path;
}

QString Database::version() const
{
    d->requireOpen();
    QSqlQuery q(d->conn);
    const bool ok = q.exec(d->engine == Engine::SQLite ? QStringLiteral("SELECT sqlite_version()")
                                                       : QStringLiteral("SHOW server_version"));
    if (!ok || !q.next())
        throw errorOf(d->engine, q.lastError());
    return q.value(0).toString().section(QLatin1Char(' '), 0, 0);
}

int Database::execute(const QString &sql, const QVariantList &params)
{
    d->beforeWrite();
    const auto affected = [](QSqlQuery &q) {
        const int rows = q.numRowsAffected();
        q.finish();
        return rows;
    };
    int rows;
    if (params.isEmpty()) {
        QSqlQuery q = d->run(sql);
        rows = affected(q);
    } else if (d->sqliteHandle()) {
        SqliteCursor &cursor = d->runCursor(sql, params);
        rows = cursor.changes();
        cursor.finish();
    } else {
        rows = affected(d->runKept(sql, params));
    }
    const QString head = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    if (head == QLatin1String("CREATE") || head == QLatin1String("DROP") || head == QLatin1String("ALTER"))
        d->invalidate();
    return rows;
}

QVariant Database::scalar(const QString &sql, const QVariantList &params)
{
    const auto first = [this, &sql](QSqlQuery &q) {
        if (!q.next()) {
            const QSqlError error = q.lastError();
            q.finish();
            if (error.isValid())
                throw errorOf(d->engine, error);
            return QVariant();
        }
        const QVariant v = q.isNull(0) ? QVariant() : d->typedRaw(q.value(0), q.record().fieldName(0), sql);
        q.finish();
        return v;
    };
    if (params.isEmpty()) {
        QSqlQuery q = d->run(sql);
        return first(q);
    }
    if (d->sqliteHandle()) {
        SqliteCursor &cursor = d->runCursor(sql, params);
        QSqlError error;
        QVariant v;
        if (cursor.next(&error) && cursor.columnCount() > 0 && !cursor.isNull(0))
            v = d->typedRaw(cursor.value(0), cursor.columnName(0), sql);
        cursor.finish();
        if (error.isValid())
            throw errorOf(d->engine, error);
        return v;
    }
    return first(d->runKept(sql, params));
}

QVariant ResultRows::value(int row, const QString &name) const
{
    // Most callers spell the name as the column's definition does.
    int column = m_byName.value(name, -1);
    for (int c = 0; c < m_columns.size() && column < 0; ++c)
        if (m_columns.at(c).compare(name, Qt::CaseInsensitive) == 0)
            column = c;
    if (column < 0)
        throw noSuchField(name);
    return value(row, column);
}

QVariant ResultRows::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        throw DbError(ErrNoCurrentRecord, QStringLiteral("No row %1").arg(row));
    if (column < 0 || column >= m_columns.size())
        throw DbError(ErrItemNotFound, QStringLiteral("No field %1").arg(column));
    return m_rows.at(row).at(column);
}

ResultRows Database::readRows(const QString &sql, const QVariantList &params)
{
    ResultRows result;
    QList<std::optional<FieldType>> types;
    const auto columns = [&](int count, const auto &nameOf) {
        for (int c = 0; c < count; ++c)
            result.m_columns.append(nameOf(c));
        types = d->resultTypes(sql, &result.m_columns);
        for (int c = 0; c < count; ++c) // the first of a repeated name
            if (!result.m_byName.contains(result.m_columns.at(c)))
                result.m_byName.insert(result.m_columns.at(c), c);
    };
    // The current row of `q`, each value typed by its column by `typed`.
    const auto row = [&](const auto &q, const auto &typed) {
        QVariantList values;
        values.reserve(types.size());
        for (int c = 0; c < types.size(); ++c) {
            if (q.isNull(c))
                values.append(QVariant());
            else if (types.at(c))
                values.append(typed(c, *types.at(c)));
            else
                values.append(normalizeRaw(q.value(c)));
        }
        result.m_rows.append(std::move(values));
    };
    if (d->sqliteHandle()) {
        SqliteCursor &cursor = d->runCursor(sql, params);
        columns(cursor.columnCount(), [&](int c) { return cursor.columnName(c); });
        QSqlError error;
        while (cursor.next(&error))
            row(cursor, [&](int c, FieldType type) { return typedField(type, cursor.typedValue(c, type)); });
        cursor.finish();
        if (error.isValid())
            throw errorOf(d->engine, error);
        return result;
    }
    // Kept even without values: the server then neither parses nor plans it again (a kept
    // statement whose table changed is prepared again).
    QSqlQuery &q = d->runKept(sql, params);
    const QSqlRecord record = q.record();
    columns(record.count(), [&](int c) { return record.fieldName(c); });
    while (q.next())
        row(q, [&](int c, FieldType type) { return fromEngine(type, q.value(c)); });
    const QSqlError error = q.lastError();
    q.finish();
    if (error.isValid())
        throw errorOf(d->engine, error);
    return result;
}

std::unique_ptr<Recordset> Database::openTable(const QString &table, OpenMode mode)
{
    return openTableRecordset(*this, table, mode);
}

std::unique_ptr<Recordset> Database::openRecordset(const QString &sql, const QVariantList &params,
                                                   OpenMode mode)
{
    return openDynaset(*this, sql, params, mode);
}

std::unique_ptr<Recordset> Database::openRecordsetAt(const QString &sql, const QVariantList &params,
                                                     OpenMode mode, const QString &field,
                                                     const QVariant &value, bool *started)
{
    detail::StartKey at{field, value};
    auto opened = openDynaset(*this, sql, params, mode, &at);
    *started = at.started;
    return opened;
}

void Database::beginTrans()
{
    d->requireOpen();
    if (d->depth == 0) {
        ++d->lockPeriod;
        d->beforeWrite();
        const bool immediate = d->engine == Engine::SQLite && d->mode == OpenMode::ReadWrite;
        d->exec(immediate ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        // The write lock is held from here: what runs inside the transaction cannot be tried
        // again on its own, so the engine waits the whole lock timeout for it.
        d->setBusy(d->lockTimeoutMs);
    } else {
        d->exec(QStringLiteral("SAVEPOINT vsk_t%1").arg(d->depth));
    }
    d->levelStructure.push_back(d->structureChanges);
    ++d->depth;
}

void Database::commitTrans()
{
    if (d->depth == 0)
        throw DbError(ErrTransaction, QStringLiteral("Commit without a transaction"));
    if (d->depth == 1) {
        ++d->lockPeriod;
        d->finishServerReading(true); // the cursors declared in the transaction end with it
        try {
            d->execRetrying(QStringLiteral("COMMIT"), true);
        } catch (...) {
            // A commit that fails leaves nothing behind: the whole transaction is undone.
            QSqlQuery(d->conn).exec(QStringLiteral("ROLLBACK"));
            d->depth = 0;
            d->levelStructure.clear();
            d->invalidate();
            d->levelEnded(1, false);
            throw;
        }
    } else {
        d->exec(QStringLiteral("RELEASE SAVEPOINT vsk_t%1").arg(d->depth - 1));
    }
    d->levelEnded(d->depth, true);
    d->levelStructure.pop_back();
    --d->depth;
}

void Database::rollback()
{
    if (d->depth == 0)
        throw DbError(ErrTransaction, QStringLiteral("Rollback without a transaction"));
    // The prepared statements go, and what was read of the structure when the level changed it
    // (the change is undone); PostgreSQL cannot free statements in a transaction that a failed
    // statement aborted, so there they go once the rollback is done.
    const bool statementsAfter = d->engine == Engine::PostgreSQL;
    const bool structureChanged = d->levelStructure.back() != d->structureChanges;
    d->levelStructure.pop_back();
    const auto forget = [&] {
        if (structureChanged)
            d->invalidate();
        else
            d->forgetStatements();
    };
    // The readers finish first, so that each holds the rows of one state of the tables: on
    // PostgreSQL a cursor declared since the savepoint would be closed, on SQLite a statement
    // would go on reading what the rollback leaves.
    if (d->engine == Engine::SQLite) {
        const auto sets = d->recordsets;
        for (RecordsetLink *link : sets)
            link->finishReading();
    } else {
        d->finishServerReading();
    }
    if (!statementsAfter)
        forget();
    ++d->lockPeriod;
    // The record sets' rows are undone whatever the engine answers: the level is gone.
    d->levelEnded(d->depth, false);
    if (d->depth == 1) {
        d->depth = 0;
        d->exec(QStringLiteral("ROLLBACK"));
    } else {
        const QString name = QStringLiteral("vsk_t%1").arg(d->depth - 1);
        --d->depth;
        d->exec(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
        d->exec(QStringLiteral("RELEASE SAVEPOINT ") + name);
    }
    if (statementsAfter)
        forget();
}

int Database::transactionDepth() const
{
    return d->depth;
}

void Database::setLockTimeout(int ms)
{
    d->lockTimeoutMs = std::max(ms, 1);
    if (d->engine == Engine::PostgreSQL)
        d->exec(QStringLiteral("SET lock_timeout = %1").arg(d->lockTimeoutMs));
    else if (d->depth > 0)
        d->setBusy(d->lockTimeoutMs);
}

int Database::lockTimeout() const
{
    return d->lockTimeoutMs;
}

TableDefs &Database::tableDefs()
{
    return *d->tableDefs;
}

qint64 Database::incrementCounter(const QString &table, const QString &column, const QString &where,
                                  const QVariantList &params, qint64 step)
{
    return incrementCounter(table, column, where, params, QStringList(), step).front().toLongLong();
}

QVariantList Database::incrementCounter(const QString &table, const QString &column, const QString &where,
                                        const QVariantList &params, const QStringList &returning, qint64 step)
{
    const QString c = d->ident(column);
    // "alias.TABLE" names a table of an attached database.
    QString target;
    for (const QString &part : table.split(QLatin1Char('.')))
        target += (target.isEmpty() ? QString() : QStringLiteral(".")) + d->ident(part);
    QString sql = QStringLiteral("UPDATE ") + target + QStringLiteral(" SET ") + c +
                  QStringLiteral(" = COALESCE(") + c + QStringLiteral(", 0) + ?");
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += QStringLiteral(" RETURNING ") + c;
    for (const QString &r : returning)
        sql += QStringLiteral(", ") + r;
    QVariantList all{QVariant(qlonglong(step))};
    all += params;

    const bool own = d->depth == 0;
    if (own)
        beginTrans();
    try {
        // No statement savepoint: a failure here ends the caller's transaction anyway, and the
        // row lock is held for every round trip until the commit.
        QSqlQuery &q = d->runKept(sql, all, false);
        if (!q.next()) {
            const QSqlError error = q.lastError();
            q.finish();
            if (error.isValid())
                throw errorOf(d->engine, error);
            throw DbError(ErrNoCurrentRecord, QStringLiteral("No row of %1 to number").arg(table));
        }
        QVariantList values{QVariant(q.value(0).toLongLong())};
        for (int i = 0; i < returning.size(); ++i)
            values.append(q.isNull(i + 1) ? QVariant() : q.value(i + 1));
        q.finish();
        if (own)
            commitTrans();
        return values;
    } catch (...) {
        if (own && d->depth > 0) {
            try {
                rollback();
            } catch (const DbError &) {
            }
        }
        throw;
    }
}

QString Database::attach(const Database &other, const QString &alias)
{
    d->requireOpen();
    const Private *o = other.d.get();
    const QString key = checkedName(alias).toLower();
    if (!Attachments::canShare(*this, other))
        throw DbError(ErrCannotShare, Attachments::refusalText(*this, other));
    if (d->engine == Engine::SQLite) {
        QSqlQuery q = d->run(QStringLiteral("ATTACH DATABASE ? AS ") + alias, {o->path}, false);
        q.finish();
        d->attached.insert(key, const_cast<Private *>(o)->columnMap());
        return alias + QLatin1Char('.');
    }
    d->attached.insert(key, const_cast<Private *>(o)->columnMap());
    return o->path + QLatin1Char('.');
}

void Database::detach(const QString &alias)
{
    const QString key = checkedName(alias).toLower();
    if (d->engine == Engine::SQLite)
        d->exec(QStringLiteral("DETACH DATABASE ") + alias);
    d->attached.remove(key);
}

bool Database::isAttached(const QString &alias) const
{
    return d->attached.contains(alias.toLower());
}

QSqlDatabase Database::connection() const
{
    return d->conn;
}

Transaction::Transaction(Database &database, Mode mode)
    : m_db(database)
{
    m_db.beginTrans();
    m_depth = m_db.transactionDepth();
    m_previousWhole = m_db.d_func()->wholeLevel;
    if (mode == Mode::Whole)
        m_db.d_func()->wholeLevel = m_depth;
}

Transaction::~Transaction()
{
    m_db.d_func()->wholeLevel = m_previousWhole;
    // This level (and any inner one left open), unless somebody ended it already.
    if (m_done)
        return;
    while (m_db.transactionDepth() >= m_depth && m_db.transactionDepth() > 0) {
        try {
            m_db.rollback();
        } catch (const DbError &) {
            break;
        }
    }
}

void Transaction::commit()
{
    if (m_done)
        throw DbError(ErrTransaction, QStringLiteral("Transaction committed twice"));
    m_db.d_func()->wholeLevel = m_previousWhole;
    m_db.commitTrans();
    m_done = true;
}

} // namespace db
