// Upkeep of SQLite files: the exclusive lock, whole-file copies through the engine's backup
// interface, VACUUM and the integrity check.
#include "db/database.h"
#include "db/database_p.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <sqlite3.h>

namespace db {

namespace {

[[noreturn]] void refuse(int code, const QString &text, const QString &what)
{
    const int primary = code & 0xff;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        throw DbError(ErrLocked, lockedText());
    throw DbError(ErrSql, what + QStringLiteral(": ") + text);
}

[[noreturn]] void refuse(int code, sqlite3 *handle, const QString &what)
{
    refuse(code, handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(code)),
           what);
}

void run(sqlite3 *handle, const char *sql, const QString &what)
{
    const int rc = sqlite3_exec(handle, sql, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        refuse(rc, handle, what);
}

// A connection of its own on another file, closed on every path out.
struct OtherFile {
    sqlite3 *handle = nullptr;
    OtherFile(const QString &path, int flags)
    {
        const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, flags, nullptr);
        if (rc != SQLITE_OK) {
            const QString text =
                handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
            sqlite3_close(handle);
            handle = nullptr;
            throw DbError(ErrCannotOpen, QStringLiteral("Cannot open %1: %2").arg(path, text));
        }
    }
    ~OtherFile() { sqlite3_close(handle); }
    OtherFile(const OtherFile &) = delete;
    OtherFile &operator=(const OtherFile &) = delete;
};

// Copies the whole of `from` into `to` in one step.
void backup(sqlite3 *to, sqlite3 *from, sqlite3 *errors, const QString &what)
{
    sqlite3_backup *b = sqlite3_backup_init(to, "main", from, "main");
    if (!b)
        refuse(sqlite3_errcode(to), to, what);
    const int step = sqlite3_backup_step(b, -1);
    const int finish = sqlite3_backup_finish(b);
    if (step != SQLITE_DONE)
        refuse(step, errors, what);
    if (finish != SQLITE_OK)
        refuse(finish, to, what);
}

} // namespace

namespace {
sqlite3 *upkeepHandle(Database::Private *d, const char *what)
{
    d->requireOpen();
    if (d->engine != Engine::SQLite)
        throw DbError(
            ErrNotForEngine,
            QStringLiteral(
                "%1 ne s'applique pas à une base du serveur : le serveur entretient ses propres fichiers.")
                .arg(QLatin1String(what)));
    if (d->depth > 0)
        throw DbError(ErrTransaction,
                      QStringLiteral("%1 cannot run inside a transaction").arg(QLatin1String(what)));
    sqlite3 *handle = d->sqliteHandle();
    if (!handle)
        throw DbError(ErrCannotOpen, QStringLiteral("No engine handle for %1").arg(d->path));
    // Kept statements would hold the file or block the rebuild: they are prepared again later.
    d->invalidate();
    d->setBusy(d->lockTimeoutMs);
    return handle;
}
} // namespace

void Database::lockExclusive()
{
    sqlite3 *handle = upkeepHandle(d.get(), "Le verrouillage exclusif");
    try {
        // In this mode the lock a write takes is kept after its commit.
        run(handle, "PRAGMA locking_mode = EXCLUSIVE", d->path);
        run(handle, "BEGIN EXCLUSIVE", d->path);
        run(handle, "COMMIT", d->path);
    } catch (...) {
        sqlite3_exec(handle, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_exec(handle, "PRAGMA locking_mode = NORMAL", nullptr, nullptr, nullptr);
        throw;
    }
}

void Database::unlockExclusive()
{
    sqlite3 *handle = upkeepHandle(d.get(), "Le déverrouillage");
    run(handle, "PRAGMA locking_mode = NORMAL", d->path);
    // The lock goes at the next read of the file.
    run(handle, "SELECT COUNT(*) FROM sqlite_master", d->path);
}

void Database::copyTo(const QString &target)
{
    sqlite3 *handle = upkeepHandle(d.get(), "La copie");
    const QString partial = target + QStringLiteral(".partiel");
    QFile::remove(partial);
    try {
        OtherFile copy(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        backup(copy.handle, handle, copy.handle, target);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
    // rename() replaces the older copy in one step.
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(partial);
        throw DbError(ErrSql, QStringLiteral("Cannot rename %1 to %2").arg(partial, target));
    }
}

void Database::copyFrom(const QString &source)
{
    sqlite3 *handle = upkeepHandle(d.get(), "La copie");
    if (!QFileInfo(source).isFile())
        throw DbError(ErrFileNotFound, QStringLiteral("File %1 not found").arg(source));
    {
        OtherFile from(source, SQLITE_OPEN_READONLY);
        backup(handle, from.handle, handle, d->path);
    }
    d->invalidate();
}

void Database::vacuum()
{
    sqlite3 *handle = upkeepHandle(d.get(), "Le compactage");
    run(handle, "VACUUM", d->path);
    d->invalidate();
}

QString Database::integrityProblem()
{
    sqlite3 *handle = upkeepHandle(d.get(), "La vérification");
    sqlite3_stmt *statement = nullptr;
    int rc = sqlite3_prepare_v2(handle, "PRAGMA integrity_check", -1, &statement, nullptr);
    QString problem;
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const QString first =
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            if (first.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
                problem = first;
            rc = SQLITE_OK;
        }
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE)
        problem = QString::fromUtf8(sqlite3_errmsg(handle));
    sqlite3_finalize(statement);
    // A file too damaged for the check to run is a problem the check reports; a lock is not.
    const int primary = rc & 0xff;
    if (rc != SQLITE_OK && rc != SQLITE_DONE && primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB)
        refuse(rc, problem, d->path);
    return problem;
}

} // namespace db
