#include "db/recordset_p.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QTimer>
#include <limits>

namespace db {

namespace detail {

void Dynaset::start()
{
    static qint64 runs = 0;
    generation = ++runs;
    Database::Private *d = requireDb();
    cursor.emplace(d->run(sql, params));
    complete = false;
    fetchError.reset();
    scheduleIdleFetch(); // the fields are known when it runs
}

void Dynaset::finishCursor()
{
    if (cursor) {
        cursor->finish();
        cursor.reset();
    }
    if (!complete) {
        complete = true;
        for (Row &r : added) {
            addedPlaces.append(int(rows.size()));
            append(std::move(r));
        }
        added.clear();
        addedKeys.clear();
    }
}

QString Dynaset::keyText(const QVariantList &key) const
{
    QStringList parts;
    for (const QVariant &v : key)
        parts.append(toParam(db->engine, v).toString());
    return parts.join(QChar(0x1f));
}

void Dynaset::append(Row row)
{
    rows.push_back(std::move(row));
}

void Dynaset::fetchOne()
{
    if (!cursor->next()) {
        const QSqlError error = cursor->lastError();
        finishCursor();
        if (error.isValid()) {
            fetchError = errorOf(db->engine, error);
            throw *fetchError;
        }
        return;
    }
    Row r;
    r.values.reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        const int c = resultColumns.at(i);
        if (cursor->isNull(c))
            r.values.append(QVariant());
        else if (fields.at(i).typed)
            r.values.append(fromEngineDeferred(fields.at(i).type, cursor->value(c)));
        else
            r.values.append(normalizeRaw(cursor->value(c)));
    }
    // A row this record set added itself may show up in the rest of the query: it is last already.
    if (!addedKeys.isEmpty() && addedKeys.contains(keyText(keyOf(r.values))))
        return;
    r.id = int(rows.size());
    append(std::move(r));
}

void Dynaset::fetchUntil(size_t count)
{
    if (fetchError)
        throw *fetchError;
    if (complete || rows.size() >= count)
        return;
    requireDb();
    // Read ahead by whole chunks: a query of a few rows is then read to its end at once, and
    // on SQLite a statement read to its end holds no lock.
    constexpr size_t Chunk = 256;
    const size_t target =
        count > std::numeric_limits<size_t>::max() - Chunk ? count : (count / Chunk + 1) * Chunk;
    while (!complete && rows.size() < target)
        fetchOne();
}

void Dynaset::fetchAll()
{
    fetchUntil(std::numeric_limits<size_t>::max());
}

// An SQLite statement that is being read holds the file's read lock, which keeps other
// workstations from committing. When an event loop runs, the rest is read in the background,
// a slice at a time, so that the lock goes soon after the first rows are shown.
void Dynaset::scheduleIdleFetch()
{
    if (complete || db->engine != Engine::SQLite || !QCoreApplication::instance())
        return;
    if (!idleContext)
        idleContext = std::make_unique<QObject>();
    QTimer::singleShot(0, idleContext.get(), [this] {
        if (complete || !db || fetchError)
            return;
        try {
            for (int i = 0; i < 2000 && !complete; ++i)
                fetchOne();
        } catch (const DbError &) {
            return; // kept in fetchError, thrown at the next move
        }
        scheduleIdleFetch();
    });
}

void Dynaset::finishReading()
{
    try {
        if (!complete && db)
            fetchAll();
    } catch (const DbError &) {
        // kept in fetchError, thrown at the next move
    }
}

void Dynaset::databaseClosing()
{
    cursor.reset();
    complete = true;
    db = nullptr;
}

void Dynaset::close()
{
    cursor.reset();
    complete = true;
    if (db)
        db->recordsets.remove(this);
    db = nullptr;
    rows.clear();
    added.clear();
    pos = Pos::Eof;
}

int Dynaset::nextLive(int from)
{
    for (int i = std::max(from, 0);; ++i) {
        fetchUntil(size_t(i) + 1);
        if (i >= int(rows.size()))
            return -1;
        if (!rows[size_t(i)].deleted)
            return i;
    }
}

int Dynaset::prevLive(int from)
{
    for (int i = std::min(from, int(rows.size()) - 1); i >= 0; --i) {
        if (!rows[size_t(i)].deleted)
            return i;
    }
    return -1;
}

bool Dynaset::anyLive()
{
    return nextLive(0) >= 0;
}

void Dynaset::place(int i)
{
    pos = Pos::Row;
    index = i;
    bofFlag = eofFlag = false;
}

void Dynaset::moveFirst()
{
    const int i = nextLive(0);
    if (i < 0) {
        pos = Pos::Eof;
        bofFlag = eofFlag = true;
        return;
    }
    place(i);
}

void Dynaset::moveLast()
{
    fetchAll();
    const int i = prevLive(int(rows.size()) - 1);
    if (i < 0) {
        pos = Pos::Eof;
        bofFlag = eofFlag = true;
        return;
    }
    place(i);
}

void Dynaset::moveNext()
{
    if (pos == Pos::Eof)
        noCurrentRecord();
    const int i = nextLive(pos == Pos::Bof ? 0 : index + 1);
    if (i < 0) {
        pos = Pos::Eof;
        eofFlag = true;
        bofFlag = !anyLive();
        return;
    }
    place(i);
}

void Dynaset::movePrevious()
{
    if (pos == Pos::Bof)
        noCurrentRecord();
    if (pos == Pos::Eof)
        fetchAll();
    const int i = prevLive(pos == Pos::Eof ? int(rows.size()) - 1 : index - 1);
    if (i < 0) {
        pos = Pos::Bof;
        bofFlag = true;
        eofFlag = !anyLive();
        return;
    }
    place(i);
}

int Dynaset::recordCount()
{
    fetchAll();
    return int(rows.size()) - deletedCount;
}

int Dynaset::absolutePosition()
{
    if (pos != Pos::Row)
        return -1;
    if (deletedCount == 0)
        return index;
    int live = 0;
    for (int i = 0; i < index; ++i)
        live += rows[size_t(i)].deleted ? 0 : 1;
    return live;
}

void Dynaset::setAbsolutePosition(int position)
{
    if (position >= 0 && deletedCount == 0) {
        // No row deleted: the position is the row's index.
        fetchUntil(size_t(position) + 1);
        if (position < int(rows.size())) {
            place(position);
            return;
        }
    } else if (position >= 0) {
        int live = -1;
        for (int i = 0;; ++i) {
            fetchUntil(size_t(i) + 1);
            if (i >= int(rows.size()))
                break;
            if (!rows[size_t(i)].deleted && ++live == position) {
                place(i);
                return;
            }
        }
    }
    throw DbError(ErrNoCurrentRecord, QStringLiteral("No record at position %1").arg(position));
}

Bookmark Dynaset::bookmark() const
{
    if (pos != Pos::Row)
        noCurrentRecord();
    return {QVariant(generation), QVariant(rows[size_t(index)].id)};
}

void Dynaset::setBookmark(const Bookmark &bookmark)
{
    int i = -1;
    if (bookmark.size() == 2 && bookmark.front().toLongLong() == generation) {
        i = bookmark.back().toInt();
        if (i < 0) {
            fetchAll();
            const int k = -i - 1;
            i = k < addedPlaces.size() ? addedPlaces.at(k) : -1;
        }
    }
    if (i < 0 || i >= int(rows.size()) || rows[size_t(i)].deleted)
        throw DbError(ErrInvalidBookmark, QStringLiteral("Not a bookmark of this record set"));
    place(i);
}

void Dynaset::requery()
{
    requireDb();
    cursor.reset();
    rows.clear();
    added.clear();
    addedKeys.clear();
    addedPlaces.clear();
    deletedCount = 0;
    editMode = EditMode::None;
    start();
    moveFirst();
}

bool Dynaset::find(Criterion &crit, FindFrom from)
{
    switch (from) {
    case FindFrom::Start:
    case FindFrom::AfterCurrent: {
        int i = 0;
        if (from == FindFrom::AfterCurrent) {
            if (pos == Pos::Eof)
                return false;
            i = pos == Pos::Bof ? 0 : index + 1;
        }
        for (;; ++i) {
            i = nextLive(i);
            if (i < 0)
                return false;
            if (crit.matches(rows[size_t(i)].values)) {
                place(i);
                return true;
            }
        }
    }
    case FindFrom::End:
    case FindFrom::BeforeCurrent: {
        int i;
        if (from == FindFrom::End || pos == Pos::Eof) {
            fetchAll();
            i = int(rows.size()) - 1;
        } else if (pos == Pos::Bof) {
            return false;
        } else {
            i = index - 1;
        }
        for (;; --i) {
            i = prevLive(i);
            if (i < 0)
                return false;
            if (crit.matches(rows[size_t(i)].values)) {
                place(i);
                return true;
            }
        }
    }
    }
    return false;
}

void Dynaset::edit()
{
    if (pos != Pos::Row)
        noCurrentRecord();
    beginEdit(EditMode::Edit, rows[size_t(index)].values);
}

void Dynaset::inserted(const QVariantList &tableRow)
{
    Row r;
    r.values = layoutRow(tableRow, nullptr);
    if (complete) {
        r.id = int(rows.size());
        lastModified = {QVariant(generation), QVariant(r.id)};
        append(std::move(r));
    } else {
        r.id = -int(added.size()) - 1;
        lastModified = {QVariant(generation), QVariant(r.id)};
        addedKeys.insert(keyText(keyOf(r.values)));
        added.push_back(std::move(r));
    }
}

void Dynaset::updated(const QVariantList &tableRow)
{
    Row &r = rows[size_t(index)];
    r.values = layoutRow(tableRow, &r.values);
    lastModified = {QVariant(generation), QVariant(r.id)};
}

void Dynaset::removed()
{
    rows[size_t(index)].deleted = true;
    ++deletedCount;
    pos = Pos::Deleted;
}

} // namespace detail

} // namespace db
