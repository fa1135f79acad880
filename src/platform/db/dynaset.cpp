#include "db/recordset_p.h"
#include "db/sqlscan_p.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QTimer>
#include <limits>

namespace db {

namespace detail {

namespace {
qint64 runs = 0; // each reading of a dynaset's rows, for its bookmarks
} // namespace

void Dynaset::start()
{
    generation = ++runs;
    headPending_ = false;
    headEnd = 0;
    headShift = 0;
    Database::Private *d = requireDb();
    dropReader();
    complete = false;
    fetchError.reset();
    cursorAt = 0;
    cursorMoved = false;
    paused = false;
    segmentEnd = NoEnd;
    readerBase = 0;
    sqlite3 *handle = d->engine == Engine::SQLite ? SqliteCursor::handleOf(d->conn) : nullptr;
    if (handle) {
        auto query = std::make_unique<SqliteCursor>(handle, d->readStatements);
        d->attempt(true, [&](QSqlError *failure) { return query->exec(sql, params, failure); });
        raw = std::move(query);
    } else if (d->engine == Engine::PostgreSQL) {
        // The rows come a page at a time from a cursor of the server, the first one a screen
        // of a list and the row that tells whether more follow; a statement no cursor takes is
        // read whole (and gives its own error).
        const QString name = QStringLiteral("vsk_c%1").arg(generation);
        bool declared = false;
        QSqlQuery page;
        bool fetched = false;
        try {
            // Outside a transaction: the reading one, the cursor and its first page in one round trip.
            fetched = d->declareAndFetch(name, sql, params, firstChunk, &page);
            if (!fetched)
                d->declareCursor(name, sql, params);
            declared = true;
        } catch (const DbError &) {
        }
        if (fetched) {
            serverCursor = name;
            cursor.emplace(std::move(page));
            lastPage = cursor->size() < int(firstChunk);
        } else if (declared) {
            serverCursor = name;
            try {
                fetchPage(firstChunk);
            } catch (...) {
                dropReader();
                throw;
            }
        } else {
            cursor.emplace(d->run(sql, params));
        }
    } else {
        cursor.emplace(d->run(sql, params));
    }
    touched = false;
    windowEnd = false;
    scheduleIdleFetch(); // the fields are known when it runs
}

Dynaset::~Dynaset()
{
    // A server cursor would otherwise stay open, and with it the reading transaction.
    dropReader();
}

void Dynaset::dropReader(bool closing)
{
    if (raw) {
        raw->finish();
        raw.reset();
    }
    if (cursor) {
        cursor->finish();
        cursor.reset();
    }
    if (!serverCursor.isEmpty()) {
        if (!closing && db)
            db->closeCursor(serverCursor);
        serverCursor.clear();
    }
    lastPage = false;
}

void Dynaset::fetchPage(size_t count)
{
    Database::Private *d = requireDb();
    if (cursor) {
        cursor->finish();
        cursor.reset();
    }
    if (cursorMoved) {
        d->runOnCursor(QStringLiteral("MOVE ABSOLUTE %1 IN ").arg(cursorAt) + serverCursor).finish();
        cursorMoved = false;
    }
    cursor.emplace(d->runOnCursor(QStringLiteral("FETCH FORWARD %1 FROM ").arg(count) + serverCursor));
    lastPage = cursor->size() < int(count);
}

void Dynaset::finishCursor()
{
    dropReader();
    paused = false;
    segmentEnd = NoEnd;
    if (!complete) {
        complete = true;
        // Places the engine said were there and the query did not give (another workstation's
        // change in between) go.
        if (!fetchError && rows.size() > cursorAt) {
            rows.resize(cursorAt);
            if (pos == Pos::Row && size_t(index) >= cursorAt)
                pos = Pos::Eof;
        }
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

QList<Dynaset::ResultColumn> Dynaset::resultShape() const
{
    QList<ResultColumn> shape;
    if (raw) {
        for (int c = 0; c < raw->columnCount(); ++c)
            shape.append({raw->columnName(c), raw->columnMetaType(c)});
    } else if (cursor) {
        const QSqlRecord record = cursor->record();
        for (int c = 0; c < record.count(); ++c)
            shape.append({record.fieldName(c), record.field(c).metaType().id()});
    }
    return shape;
}

namespace {

QVariant typedOf(const QSqlQuery &query, int column, FieldType type)
{
    return fromEngineDeferred(type, query.value(column));
}

QVariant typedOf(const SqliteCursor &query, int column, FieldType type)
{
    return query.typedValue(column, type);
}

template <typename Query>
void readValues(const Query &query, const QList<Recordset::Private::Field> &fields, const QList<int> &columns,
                QVariantList *values)
{
    values->reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        const int c = columns.at(i);
        if (query.isNull(c))
            values->append(QVariant());
        else if (fields.at(i).typed)
            values->append(typedOf(query, c, fields.at(i).type));
        else
            values->append(normalizeRaw(query.value(c)));
    }
}

} // namespace

Dynaset::Row Dynaset::readRow(const QSqlQuery &query) const
{
    Row r;
    readValues(query, fields, resultColumns, &r.values);
    return r;
}

Dynaset::Row Dynaset::readRow(const SqliteCursor &query) const
{
    Row r;
    readValues(query, fields, resultColumns, &r.values);
    return r;
}

void Dynaset::fetchOne()
{
    if (!reading() && (!paused || !resumeReading())) {
        finishCursor();
        return;
    }
    QSqlError error;
    bool ok;
    if (raw) {
        ok = raw->next(&error);
    } else if (!serverCursor.isEmpty()) {
        try {
            if (cursorMoved)
                fetchPage(256);
            ok = cursor->next();
            if (!ok && !lastPage) {
                // Later pages are larger: the rest is read in a few round trips.
                fetchPage(cursorAt < 1024 ? 256 : 2048);
                ok = cursor->next();
            }
            if (!ok)
                error = cursor->lastError();
        } catch (const DbError &e) {
            fetchError = e;
            finishCursor();
            throw;
        }
    } else {
        ok = cursorMoved ? cursor->seek(int(cursorAt - readerBase)) : cursor->next();
        if (!ok)
            error = cursor->lastError();
    }
    cursorMoved = false;
    if (!ok && !error.isValid() && segmentEnd != NoEnd) {
        // A segment of a resumed reading ended: the places it did not fill held rows gone since
        // they were counted. The next segment starts after the rows read about them.
        for (; cursorAt < segmentEnd; ++cursorAt) {
            Row &slot = rows[cursorAt];
            slot.values = QVariantList(fields.size());
            slot.loaded = slot.deleted = slot.gone = true;
            ++deletedCount;
        }
        dropReader();
        return;
    }
    if (!ok) {
        finishCursor();
        if (error.isValid()) {
            fetchError = errorOf(db->engine, error);
            throw *fetchError;
        }
        return;
    }
    Row r = raw ? readRow(*raw) : readRow(*cursor);
    // A resumed reading sees the rows this record set added since: they are last already.
    if (paused && !addedKeys.isEmpty() && addedKeys.contains(keyText(keyOf(r.values))))
        return;
    const size_t at = cursorAt++;
    if (at < rows.size()) {
        // A place known already: read now unless it was read from the engine before.
        Row &slot = rows[at];
        if (!slot.loaded) {
            slot.values = std::move(r.values);
            slot.loaded = true;
        }
        return;
    }
    // A row this record set added itself may show up in the rest of the query: it is last already.
    if (!addedKeys.isEmpty() && addedKeys.contains(keyText(keyOf(r.values))))
        return;
    r.id = int(rows.size());
    append(std::move(r));
}

void Dynaset::loadWindow(size_t from, size_t count)
{
    Database::Private *d = requireDb();
    if (paused) {
        // The query's own state is gone: the rows are read on in order, up to the window.
        while (!complete && cursorAt < from + count)
            fetchOne();
        return;
    }
    const auto put = [this](size_t i, Row r) {
        if (i < rows.size()) {
            if (!rows[i].loaded) {
                rows[i].values = std::move(r.values);
                rows[i].loaded = true;
            }
        } else {
            r.id = int(rows.size());
            append(std::move(r));
        }
    };
    size_t read = 0;
    if (!serverCursor.isEmpty()) {
        // The cursor reads from the place asked (the snapshot it was declared on); the next
        // page of the rows in order is read from where they stand.
        try {
            d->runOnCursor(QStringLiteral("MOVE ABSOLUTE %1 IN ").arg(from) + serverCursor).finish();
            cursorMoved = true;
            QSqlQuery q = d->runOnCursor(QStringLiteral("FETCH FORWARD %1 FROM ").arg(count) + serverCursor);
            while (from + read <= rows.size() && q.next()) {
                put(from + read, readRow(q));
                ++read;
            }
            q.finish();
        } catch (const DbError &e) {
            // The cursor is gone with its transaction.
            fetchError = e;
            finishCursor();
            throw;
        }
    } else if (d->engine == Engine::PostgreSQL) {
        // The whole result is at hand: any row of it can be read.
        const size_t total = size_t(std::max(cursor->size(), 0));
        for (size_t i = from; i < from + count && i < total && i <= rows.size(); ++i, ++read) {
            if (i < rows.size() && rows[i].loaded)
                continue;
            if (!cursor->seek(int(i)))
                break;
            cursorMoved = true;
            put(i, readRow(*cursor));
        }
    } else {
        // The cursor still reads the query, so the file holds what it held when it began.
        QVariantList all = params;
        all << qlonglong(count) << qlonglong(from);
        readRows(windowSql, all, [&](Row r) {
            if (from + read > rows.size())
                return;
            put(from + read, std::move(r));
            ++read;
        });
    }
    if (read < count && from + read >= rows.size())
        windowEnd = true;
}

void Dynaset::readRows(const QString &sql, const QVariantList &all, const std::function<void(Row)> &each)
{
    Database::Private *d = requireDb();
    SqliteCursor q(SqliteCursor::handleOf(d->conn), d->readStatements);
    d->attempt(false, [&](QSqlError *failure) { return q.exec(sql, all, failure); });
    QSqlError error;
    while (q.next(&error))
        each(readRow(q));
    q.finish();
    if (error.isValid())
        throw errorOf(d->engine, error);
}

void Dynaset::loadAround(size_t at, const QVariantList &key)
{
    constexpr int Around = 128; // a screen or two each side of it
    QStringList order, reversed;
    for (int j = 0; j < orderTerms.size(); ++j) {
        const QString column = QStringLiteral("vsk_o%1").arg(j);
        order.append(column + (orderTerms.at(j).descending ? QStringLiteral(" DESC") : QString()));
        reversed.append(column + (orderTerms.at(j).descending ? QString() : QStringLiteral(" DESC")));
    }
    // The row found and those after it: the key or beyond, spelt as comparisons the engine seeks
    // by its index (it scans for "NOT (before)").
    QVariantList bound, all;
    const QString fromKey = keyBound(key, false, &bound, true);
    const QString after = boundSource(fromKey, bound, &all);
    all << Around;
    size_t i = at;
    readRows(QStringLiteral("SELECT * FROM ") + after + QStringLiteral(" ORDER BY ") +
                 order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT ?"),
             all, [&](Row r) {
                 if (i > rows.size())
                     return;
                 if (i == rows.size()) {
                     r.id = int(rows.size());
                     append(std::move(r));
                 } else if (!rows[i].loaded) {
                     rows[i].values = std::move(r.values);
                     rows[i].loaded = true;
                 }
                 ++i;
             });
    if (i < at + Around)
        windowEnd = true;
    // Those before it, nearest first.
    bound.clear();
    const QString before = boundSource(keyBound(key, true, &bound), bound, &all);
    all << Around;
    i = at;
    readRows(QStringLiteral("SELECT * FROM ") + before + QStringLiteral(" ORDER BY ") +
                 reversed.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT ?"),
             all, [&](Row r) {
                 if (i == 0)
                     return;
                 --i;
                 if (!rows[i].loaded) {
                     rows[i].values = std::move(r.values);
                     rows[i].loaded = true;
                 }
             });
}

void Dynaset::load(size_t i)
{
    if (rows[i].loaded)
        return;
    if (i < headEnd) {
        loadHead(i);
        if (!rows[i].loaded)
            throw DbError(ErrNoCurrentRecord, QStringLiteral("The record is no longer in the query"));
        return;
    }
    // Close ahead of the cursor (a search going through the rows): the cursor reads them.
    constexpr size_t Near = 256;
    if (i >= cursorAt && i - cursorAt < Near) {
        while (!complete && !rows[i].loaded)
            fetchOne();
        if (rows[i].loaded)
            return;
    }
    constexpr size_t Around = 128; // a screen or two each side of it
    const size_t from = i > Around ? i - Around : 0;
    loadWindow(from, i - from + Around);
    if (!rows[i].loaded)
        throw DbError(ErrNoCurrentRecord, QStringLiteral("The record is no longer in the query"));
}

const QVariantList &Dynaset::valuesAt(size_t i)
{
    load(i);
    return rows[i].values;
}

bool Dynaset::findInEngine(Criterion &crit, FindFrom from, bool *found)
{
    if (complete || touched || deletedCount > 0 || !added.empty() || !reading())
        return false;
    Database::Private *d = requireDb();
    prepareFind();
    if (positionSql.isEmpty())
        return false;
    QVariantList all = params;
    std::optional<QString> condition;
    try {
        condition = crit.toSql(
            d->engine,
            [this, d](int i) -> std::optional<Criterion::SqlField> {
                if (i < 0 || i >= visibleCount)
                    return std::nullopt;
                return Criterion::SqlField{d->ident(fields.at(i).name), fields.at(i).type};
            },
            &all);
    } catch (const DbError &) {
        return false; // a field name that is no plain name
    }
    if (!condition)
        return false;
    // The row the match must follow (forwards) or precede (backwards); -1: from an end.
    bool backwards = false;
    int bound = -1;
    switch (from) {
    case FindFrom::Start:
        break;
    case FindFrom::AfterCurrent:
        if (pos == Pos::Eof) {
            *found = false;
            return true;
        }
        if (pos != Pos::Bof)
            bound = index;
        break;
    case FindFrom::End:
        backwards = true;
        break;
    case FindFrom::BeforeCurrent:
        backwards = true;
        if (pos == Pos::Bof) {
            *found = false;
            return true;
        }
        if (pos != Pos::Eof)
            bound = index;
        break;
    }
    if (!orderTerms.isEmpty())
        return findByCount(crit, *condition, all, backwards, bound, found);

    QString sql = positionSql + *condition;
    if (bound >= 0) {
        sql += backwards ? QStringLiteral(" AND vsk_n <= ?") : QStringLiteral(" AND vsk_n > ?");
        all << qlonglong(backwards ? bound : bound + 1);
    }
    sql += backwards ? QStringLiteral(" ORDER BY vsk_n DESC LIMIT 1")
                     : QStringLiteral(" ORDER BY vsk_n LIMIT 1");
    qint64 number = 0;
    try {
        QSqlQuery q = d->run(sql, all);
        const bool any = q.next();
        const QSqlError error = q.lastError();
        if (any)
            number = q.value(0).toLongLong();
        q.finish();
        if (error.isValid())
            return false;
        if (!any) {
            *found = false;
            return true;
        }
    } catch (const DbError &) {
        return false; // the engine could not run it: the rows are searched instead
    }
    if (!placeFound(crit, number - 1, nullptr))
        return false;
    *found = true;
    return true;
}

namespace {

// (o0 < k0) OR (o0 = k0 AND o1 < k1) OR ..., each comparison turned for a descending column;
// inclusive, the last comparison takes the key's own row too (<= or >=).
QString keyComparison(const QList<Dynaset::OrderTerm> &terms, const std::function<QString(int)> &column,
                      const QVariantList &key, bool before, QVariantList *out, bool inclusive)
{
    QStringList alternatives;
    for (int j = 0; j < terms.size(); ++j) {
        QStringList parts;
        for (int i = 0; i < j; ++i) {
            parts.append(column(i) + QStringLiteral(" = ?"));
            out->append(key.at(i));
        }
        const bool less = before != terms.at(j).descending;
        const QString op = QString(less ? QLatin1Char('<') : QLatin1Char('>')) +
                           (inclusive && j == terms.size() - 1 ? QStringLiteral("=") : QString());
        parts.append(column(j) + QLatin1Char(' ') + op + QStringLiteral(" ?"));
        out->append(key.at(j));
        alternatives.append(QLatin1Char('(') + parts.join(QStringLiteral(" AND ")) + QLatin1Char(')'));
    }
    return alternatives.join(QStringLiteral(" OR "));
}

} // namespace

QString Dynaset::keyBound(const QVariantList &key, bool before, QVariantList *out, bool inclusive) const
{
    return keyComparison(
        orderTerms, [this](int j) { return orderExprs.at(j); }, key, before, out, inclusive);
}

QString Dynaset::boundSource(const QString &condition, const QVariantList &conditionParams, QVariantList *all,
                             bool count) const
{
    *all = params.mid(0, paramsBeforeWhere);
    *all += conditionParams;
    *all += params.mid(paramsBeforeWhere);
    QString source = QLatin1Char('(') + (count ? countHead : boundHead) + QStringLiteral(" WHERE (") +
                     condition + QLatin1Char(')');
    if (!boundWhere.isEmpty())
        source += QStringLiteral(" AND (") + boundWhere + QLatin1Char(')');
    return source + QStringLiteral(") vsk_r");
}

QString Dynaset::keyCondition(const QVariantList &key, bool before, QVariantList *out, bool inclusive) const
{
    return keyComparison(
        orderTerms, [](int j) { return QStringLiteral("vsk_o%1").arg(j); }, key, before, out, inclusive);
}

bool Dynaset::findByCount(Criterion &crit, const QString &condition, QVariantList all, bool backwards,
                          int bound, bool *found)
{
    Database::Private *d = requireDb();
    QStringList columns, order;
    for (int j = 0; j < orderTerms.size(); ++j) {
        columns.append(QStringLiteral("vsk_o%1").arg(j));
        order.append(columns.last() +
                     (orderTerms.at(j).descending != backwards ? QStringLiteral(" DESC") : QString()));
    }
    QString sql = QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
                  orderSource + QStringLiteral(" WHERE (") + condition + QLatin1Char(')');
    if (bound >= 0) {
        QVariantList current;
        for (const OrderTerm &t : orderTerms)
            current.append(rows[size_t(bound)].values.at(t.field));
        sql += QStringLiteral(" AND (") + keyCondition(current, backwards, &all) + QLatin1Char(')');
    }
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", ")) + QStringLiteral(" LIMIT 1");
    QVariantList key;
    qint64 before = 0;
    try {
        QSqlQuery q = d->run(sql, all);
        const bool any = q.next();
        QSqlError error = q.lastError();
        for (int j = 0; any && j < orderTerms.size(); ++j)
            key.append(q.value(j));
        q.finish();
        if (error.isValid())
            return false;
        if (!any) {
            *found = false;
            return true;
        }
        QVariantList bound, countParams;
        const QString rowsBefore = boundSource(keyBound(key, true, &bound), bound, &countParams, true);
        QSqlQuery count = d->run(QStringLiteral("SELECT COUNT(*) FROM ") + rowsBefore, countParams);
        const bool counted = count.next();
        error = count.lastError();
        if (counted)
            before = count.value(0).toLongLong();
        count.finish();
        if (!counted || error.isValid())
            return false;
    } catch (const DbError &) {
        return false; // the engine could not run it: the rows are searched instead
    }
    if (!placeFound(crit, before, &key))
        return false;
    *found = true;
    return true;
}

bool Dynaset::placeFound(Criterion &crit, qint64 at, const QVariantList *key)
{
    Database::Private *d = requireDb();
    if (at < 0 || at > std::numeric_limits<int>::max() - 1 ||
        (d->engine == Engine::PostgreSQL && serverCursor.isEmpty() && at >= cursor->size()))
        return false;
    // Room for the places at once, still growing geometrically over successive finds.
    if (rows.capacity() <= size_t(at))
        rows.reserve(std::max(size_t(at) + 1, rows.capacity() * 2));
    while (rows.size() <= size_t(at)) {
        Row place;
        place.id = int(rows.size());
        place.loaded = false;
        rows.push_back(std::move(place));
    }
    try {
        if (key && d->engine == Engine::SQLite && !rows[size_t(at)].loaded) {
            try {
                loadAround(size_t(at), *key);
            } catch (const DbError &) {
                // read from its place below
            }
        }
        // The row the engine found must match here too, and hold the order values it gave.
        const QVariantList &values = valuesAt(size_t(at));
        if (!crit.matches(values))
            return false;
        for (int j = 0; key && j < orderTerms.size(); ++j) {
            if (toParam(d->engine, values.at(orderTerms.at(j).field)).toString() !=
                toParam(d->engine, key->at(j)).toString())
                return false;
        }
    } catch (const DbError &) {
        return false;
    }
    place(int(at));
    return true;
}

void Dynaset::fetchUntil(size_t count)
{
    if (fetchError)
        throw *fetchError;
    if (complete || rows.size() >= count)
        return;
    requireDb();
    if (cursorAt < rows.size() && count != std::numeric_limits<size_t>::max()) {
        // Rows found in the engine lie ahead of the cursor: the next ones come from there too.
        if (!windowEnd)
            loadWindow(rows.size(), std::max<size_t>(count - rows.size(), 256));
        return;
    }
    // Read ahead by whole chunks: a query of a few rows is then read to its end at once, and
    // on SQLite a statement read to its end holds no lock. The first chunk is the first screen
    // of a list and the row that tells whether more follow.
    constexpr size_t LaterChunk = 256;
    const size_t Chunk = cursorAt == 0 ? firstChunk : LaterChunk;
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
    if (complete || (db->engine != Engine::SQLite && serverCursor.isEmpty()) || !QCoreApplication::instance())
        return;
    if (!idleContext)
        idleContext = std::make_unique<QObject>();
    QTimer::singleShot(0, idleContext.get(), [this] {
        // A paused reading holds no lock: it reads on when its rows are needed (and then here).
        if (complete || !db || fetchError || (paused && !reading()))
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
    // A paused reading holds nothing: it reads on when its rows are needed (after a rollback,
    // from what the rollback left).
    if (paused && !reading())
        return;
    try {
        if (!complete && db)
            fetchAll();
    } catch (const DbError &) {
        // kept in fetchError, thrown at the next move
    }
}

void Dynaset::prepareFind()
{
    if (enginePrepared)
        return;
    enginePrepared = true;
    try {
        prepareEngineFind(*requireDb()->tableDefs, *this);
    } catch (const DbError &) {
        positionSql.clear(); // the structure could not be read: the rows are searched
        orderTerms.clear();
    }
}

// Reading a long list to its end before each write cost as much as the list is long. A query
// whose order the engine gives again from a row's order values lets its reader go instead (on
// SQLite its read lock, on PostgreSQL a cursor of the transaction ending), and reads the rest
// when it is needed, from the tables as they then stand.
void Dynaset::pauseReading()
{
    if (complete || !db || fetchError || !reading() ||
        (db->engine == Engine::PostgreSQL && serverCursor.isEmpty())) {
        finishReading(); // nothing held, or a whole result at hand: read from memory
        return;
    }
    try {
        prepareFind();
    } catch (const DbError &) {
    }
    if (orderTerms.isEmpty()) {
        finishReading();
        return;
    }
    dropReader();
    paused = true;
    segmentEnd = NoEnd;
}

QVariantList Dynaset::orderValuesOf(const Row &row) const
{
    QVariantList key;
    for (const OrderTerm &t : orderTerms)
        key.append(row.values.at(t.field));
    return key;
}

bool Dynaset::resumeReading()
{
    Database::Private *d = requireDb();
    // Past the rows read already about a place found; the rows before cursorAt are all read.
    while (cursorAt < rows.size() && rows[cursorAt].loaded)
        ++cursorAt;
    segmentEnd = NoEnd;
    for (size_t i = cursorAt; i < rows.size() && segmentEnd == NoEnd; ++i) {
        if (rows[i].loaded)
            segmentEnd = i;
    }
    QStringList order, conditions;
    for (int j = 0; j < orderTerms.size(); ++j)
        order.append(QStringLiteral("vsk_o%1").arg(j) +
                     (orderTerms.at(j).descending ? QStringLiteral(" DESC") : QString()));
    QVariantList bound, all;
    // After the last row read (a place left by a gone row holds no values).
    for (size_t i = cursorAt; i > 0; --i) {
        if (!rows[i - 1].gone) {
            conditions.append(QLatin1Char('(') + keyBound(orderValuesOf(rows[i - 1]), false, &bound) +
                              QLatin1Char(')'));
            break;
        }
    }
    if (segmentEnd != NoEnd)
        conditions.append(QLatin1Char('(') + keyBound(orderValuesOf(rows[segmentEnd]), true, &bound) +
                          QLatin1Char(')'));
    QString sql = QStringLiteral("SELECT * FROM ") +
                  (conditions.isEmpty() ? orderSource
                                        : boundSource(conditions.join(QStringLiteral(" AND ")), bound, &all));
    if (conditions.isEmpty())
        all = params;
    sql += QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
    if (segmentEnd != NoEnd) {
        sql += QStringLiteral(" LIMIT ?");
        all << qlonglong(segmentEnd - cursorAt);
    }
    try {
        if (sqlite3 *handle = d->engine == Engine::SQLite ? SqliteCursor::handleOf(d->conn) : nullptr) {
            auto query = std::make_unique<SqliteCursor>(handle, d->readStatements);
            d->attempt(true, [&](QSqlError *failure) { return query->exec(sql, all, failure); });
            raw = std::move(query);
        } else {
            cursor.emplace(d->run(sql, all));
            readerBase = cursorAt;
        }
    } catch (const DbError &e) {
        fetchError = e;
        throw;
    }
    cursorMoved = false;
    // On SQLite the resumed statement holds the read lock again: the rest is read in the
    // background, as at the start.
    scheduleIdleFetch();
    return true;
}

void Dynaset::databaseClosing()
{
    dropReader(true);
    complete = true;
    db = nullptr;
}

void Dynaset::close()
{
    dropReader();
    complete = true;
    paused = false;
    headPending_ = false;
    headEnd = 0;
    if (db)
        db->recordsets.remove(this);
    db = nullptr;
    rows.clear();
    added.clear();
    undo.clear();
    pos = Pos::Eof;
}

int Dynaset::nextLive(int from)
{
    for (int i = std::max(from, 0);; ++i) {
        fetchUntil(size_t(i) + 1);
        if (i >= int(rows.size()))
            return -1;
        // A place a paused reading has not filled may hold a row gone since.
        if (paused && !rows[size_t(i)].loaded)
            load(size_t(i));
        if (!rows[size_t(i)].deleted)
            return i;
    }
}

int Dynaset::prevLive(int from)
{
    for (int i = std::min(from, int(rows.size()) - 1); i >= 0; --i) {
        if (paused && !rows[size_t(i)].loaded)
            load(size_t(i));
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
    load(size_t(i));
    pos = Pos::Row;
    index = i;
    bofFlag = eofFlag = false;
}

void Dynaset::moveFirst()
{
    countBefore();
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
    if (headPending_ && (pos != Pos::Row || index == 0))
        countBefore();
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
    countBefore();
    fetchAll();
    return int(rows.size()) - deletedCount;
}

int Dynaset::countRecords()
{
    if (fetchError)
        throw *fetchError;
    countBefore();
    // Read to its end, or changed by this record set: its own rows are the count. Otherwise the
    // engine counts, whichever reader (the C API on SQLite, the driver else) has the query.
    if (complete || touched || deletedCount > 0 || !added.empty() || !reading())
        return recordCount();
    Database::Private *d = requireDb();
    int count = -1;
    if (d->engine == Engine::PostgreSQL && serverCursor.isEmpty()) {
        count = cursor->size(); // the whole result is at hand
    } else {
        // On SQLite the cursor still reads the query, so the file holds what it held when it
        // began; on PostgreSQL the count is the rows committed now (the cursor's may differ
        // by what another workstation committed since its declaration).
        const SelectShape shape = analyzeSelect(sql);
        if (shape.isSelect && shape.endPos > 0) {
            // The order does not change the count (unless a limit follows it).
            const qsizetype end = shape.orderPos >= 0 && !shape.hasLimit ? shape.orderPos : shape.endPos;
            QString countSql = QStringLiteral("SELECT COUNT(*) FROM (") + sql.left(end).trimmed() +
                               QStringLiteral(") vsk_c");
            try {
                // A left join on the other table's primary key, without condition, gives one row
                // for each row of the first table: that table is counted alone.
                if (shape.leftJoin && !shape.joinWhere && !shape.hasLimit && !shape.joinedColumn.isEmpty() &&
                    shape.fromPos >= 0 && shape.joinPos > shape.fromPos &&
                    d->tableDefs->exists(shape.joinedTable)) {
                    const QStringList key = d->tableDefs->table(shape.joinedTable).primaryKey;
                    if (key.size() == 1 && key.front().compare(shape.joinedColumn, Qt::CaseInsensitive) == 0)
                        countSql = QStringLiteral("SELECT COUNT(*) ") +
                                   sql.mid(shape.fromPos, shape.joinPos - shape.fromPos).trimmed();
                }
                QSqlQuery q = d->run(countSql, params, false);
                if (q.next() && !q.lastError().isValid())
                    count = q.value(0).toInt();
                q.finish();
            } catch (const DbError &) {
                count = -1; // the engine could not count it: the rows are read instead
            }
        }
    }
    if (count < 0)
        return recordCount();
    return std::max(count, int(rows.size()));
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
    // The places counted before the rows read from a key are never gone ones.
    if (position >= 0 && deletedCount == 0 && (!paused || size_t(position) < headEnd)) {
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
            if (paused && !rows[size_t(i)].loaded && size_t(i) >= headEnd)
                load(size_t(i));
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
    // Taken before the rows ahead are counted: marked, to be moved by them.
    if (headPending_)
        return {QVariant(generation), QVariant(rows[size_t(index)].id), QVariant(true)};
    return {QVariant(generation), QVariant(rows[size_t(index)].id)};
}

int Dynaset::placeOf(const Bookmark &bookmark)
{
    int i = -1;
    if (bookmark.size() == 3 && bookmark.front().toLongLong() == generation && bookmark.at(1).toInt() >= 0) {
        i = bookmark.at(1).toInt() + (headPending_ ? 0 : headShift);
    } else if (bookmark.size() == 2 && bookmark.front().toLongLong() == generation) {
        i = bookmark.back().toInt();
        if (i < 0) {
            fetchAll();
            const int k = -i - 1;
            i = k < addedPlaces.size() ? addedPlaces.at(k) : -1;
        }
    }
    return i < 0 || i >= int(rows.size()) || rows[size_t(i)].deleted ? -1 : i;
}

void Dynaset::setBookmark(const Bookmark &bookmark)
{
    const int i = placeOf(bookmark);
    if (i < 0)
        throw DbError(ErrInvalidBookmark, QStringLiteral("Not a bookmark of this record set"));
    place(i);
}

bool Dynaset::queryGives(const QList<Bookmark> &expected)
{
    Database::Private *d = requireDb();
    sqlite3 *handle = d->engine == Engine::SQLite ? SqliteCursor::handleOf(d->conn) : nullptr;
    if (!handle || keyPositions.isEmpty() || headPending_)
        return false;
    std::vector<size_t> places; // a place found may read rows on: its index is kept, not the row
    places.reserve(size_t(expected.size()));
    for (const Bookmark &b : expected) {
        const int i = placeOf(b);
        if (i < 0 || !rows[size_t(i)].loaded)
            return false;
        places.push_back(size_t(i));
    }
    // Only the key of each row is read, as the record set types it.
    SqliteCursor q(handle, d->readStatements);
    d->attempt(false, [&](QSqlError *failure) { return q.exec(sql, params, failure); });
    QSqlError error;
    size_t n = 0;
    bool same = true;
    while (same && q.next(&error)) {
        if (n == places.size()) {
            same = false;
            break;
        }
        const QVariantList &row = rows[places[n++]].values;
        for (int k = 0; same && k < keyPositions.size(); ++k) {
            const int field = keyPositions.at(k);
            const int c = resultColumns.at(field);
            const QVariant v = q.isNull(c)              ? QVariant()
                               : fields.at(field).typed ? q.typedValue(c, fields.at(field).type)
                                                        : normalizeRaw(q.value(c));
            const QVariant &held = row.at(field);
            same = v.isNull() == held.isNull() && v == held;
        }
    }
    q.finish();
    if (error.isValid())
        throw errorOf(d->engine, error);
    return same && n == places.size();
}

void Dynaset::requery()
{
    requireDb();
    dropReader();
    rows.clear();
    added.clear();
    addedKeys.clear();
    addedPlaces.clear();
    undo.clear();
    deletedCount = 0;
    editMode = EditMode::None;
    start();
    moveFirst();
}

bool Dynaset::find(Criterion &crit, FindFrom from)
{
    countBefore();
    bool found = false;
    if (findInEngine(crit, from, &found))
        return found;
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
            if (crit.matches(valuesAt(size_t(i)))) {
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
            if (crit.matches(valuesAt(size_t(i)))) {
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
    countBefore();
    beginEdit(EditMode::Edit, rows[size_t(index)].values);
}

void Dynaset::inserted(const QVariantList &tableRow)
{
    touched = true;
    Row r;
    r.values = layoutRow(tableRow, nullptr);
    if (complete) {
        r.id = int(rows.size());
        lastModified = {QVariant(generation), QVariant(r.id)};
        keepUndo(Undo::Kind::Added, rows.size());
        append(std::move(r));
    } else {
        r.id = -int(added.size()) - 1;
        lastModified = {QVariant(generation), QVariant(r.id)};
        addedKeys.insert(keyText(keyOf(r.values)));
        keepUndo(Undo::Kind::AddedLate, added.size());
        added.push_back(std::move(r));
    }
}

void Dynaset::updated(const QVariantList &tableRow)
{
    touched = true;
    Row &r = rows[size_t(index)];
    keepUndo(Undo::Kind::Changed, size_t(index), r.values);
    r.values = layoutRow(tableRow, &r.values);
    lastModified = {QVariant(generation), QVariant(r.id)};
}

void Dynaset::removed()
{
    touched = true;
    keepUndo(Undo::Kind::Removed, size_t(index));
    rows[size_t(index)].deleted = true;
    ++deletedCount;
    pos = Pos::Deleted;
}

void Dynaset::keepUndo(Undo::Kind kind, size_t at, QVariantList values)
{
    if (db && db->depth > 0)
        undo.push_back({kind, db->depth, at, std::move(values)});
}

void Dynaset::levelEnded(int level, bool committed)
{
    if (committed) {
        // The level around it takes them; none is left once the outermost commits.
        if (level <= 1)
            undo.clear();
        for (auto it = undo.rbegin(); it != undo.rend() && it->level >= level; ++it)
            it->level = level - 1;
        return;
    }
    while (!undo.empty() && undo.back().level >= level) {
        Undo u = std::move(undo.back());
        undo.pop_back();
        switch (u.kind) {
        case Undo::Kind::Added:
            if (u.at < rows.size() && !rows[u.at].deleted) {
                rows[u.at].deleted = true;
                ++deletedCount;
            }
            break;
        case Undo::Kind::AddedLate: {
            const int k = int(u.at);
            if (k < addedPlaces.size()) {
                // Placed after the rows read since.
                Row &r = rows[size_t(addedPlaces.at(k))];
                if (!r.deleted) {
                    r.deleted = true;
                    ++deletedCount;
                }
            } else if (u.at + 1 == added.size()) {
                addedKeys.remove(keyText(keyOf(added.back().values)));
                added.pop_back();
            }
            break;
        }
        case Undo::Kind::Changed:
            if (u.at < rows.size())
                rows[u.at].values = std::move(u.values);
            break;
        case Undo::Kind::Removed:
            if (u.at < rows.size() && rows[u.at].deleted && !rows[u.at].gone) {
                rows[u.at].deleted = false;
                --deletedCount;
            }
            break;
        }
    }
}

void Dynaset::eachRow(const QString &sql, const QVariantList &all, const std::function<void(Row)> &each)
{
    Database::Private *d = requireDb();
    if (d->engine == Engine::SQLite && SqliteCursor::handleOf(d->conn)) {
        readRows(sql, all, each);
        return;
    }
    QSqlQuery q = d->run(sql, all);
    while (q.next())
        each(readRow(q));
    const QSqlError error = q.lastError();
    q.finish();
    if (error.isValid())
        throw errorOf(d->engine, error);
}

QString Dynaset::orderOnSource(bool reversed) const
{
    QStringList order;
    for (int j = 0; j < orderTerms.size(); ++j)
        order.append(QStringLiteral("vsk_o%1").arg(j) +
                     (orderTerms.at(j).descending != reversed ? QStringLiteral(" DESC") : QString()));
    return order.join(QStringLiteral(", "));
}

// A list opened at a customer's code in the middle of 50,000 would otherwise count the 25,000
// before it (no engine here keeps a row's rank) before showing a screen: it reads the screen
// from the key, one index seek, and counts the rows before it afterwards.
bool Dynaset::startAt(const QString &field, const QVariant &value)
{
    if (!db || touched || deletedCount > 0 || !added.empty() || fetchError || headPending_)
        return false;
    try {
        prepareFind();
    } catch (const DbError &) {
        return false;
    }
    const int f = fieldIndex(field);
    // Nulls come first (as SQLite orders them): after the key only in a descending order.
    if (orderTerms.isEmpty() || f < 0 || orderTerms.front().field != f ||
        (orderTerms.front().descending && orderTerms.front().nullable) || isNullValue(value))
        return false;
    // At or after the key in the list's order.
    QVariantList bound{value}, all;
    const QString source =
        boundSource(orderExprs.front() +
                        (orderTerms.front().descending ? QStringLiteral(" <= ?") : QStringLiteral(" >= ?")),
                    bound, &all);
    all << qlonglong(firstChunk);
    std::vector<Row> read;
    eachRow(QStringLiteral("SELECT * FROM ") + source + QStringLiteral(" ORDER BY ") + orderOnSource(false) +
                QStringLiteral(" LIMIT ?"),
            all, [&](Row r) { read.push_back(std::move(r)); });
    if (read.empty())
        return false;
    // The query's own reading goes: the rows after these are read on from the last of them, as
    // a paused reading's are.
    dropReader();
    generation = ++runs;
    rows = std::move(read);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].id = int(i);
    complete = false;
    cursorAt = rows.size();
    cursorMoved = false;
    paused = true;
    segmentEnd = NoEnd;
    readerBase = 0;
    windowEnd = false;
    addedPlaces.clear();
    headPending_ = true;
    headEnd = 0;
    headShift = 0;
    place(0);
    if (QCoreApplication::instance()) {
        if (!idleContext)
            idleContext = std::make_unique<QObject>();
        QTimer::singleShot(0, idleContext.get(), [this] {
            if (!headPending_ || !db || fetchError)
                return;
            try {
                countBefore();
            } catch (const DbError &) {
                // counted at the next use that needs it
            }
        });
    }
    return true;
}

int Dynaset::countBefore()
{
    if (!headPending_)
        return 0;
    Database::Private *d = requireDb();
    QVariantList bound, all;
    const QString before =
        boundSource(keyBound(orderValuesOf(rows.front()), true, &bound), bound, &all, true);
    QSqlQuery q = d->run(QStringLiteral("SELECT COUNT(*) FROM ") + before, all);
    const bool counted = q.next();
    const QSqlError error = q.lastError();
    const qint64 n = counted ? q.value(0).toLongLong() : -1;
    q.finish();
    if (error.isValid())
        throw errorOf(d->engine, error);
    if (n < 0 || n > std::numeric_limits<int>::max() - qint64(rows.size()))
        throw DbError(ErrNoCurrentRecord, QStringLiteral("The rows before the key could not be counted"));
    Row place;
    place.loaded = false;
    rows.insert(rows.begin(), size_t(n), place);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].id = int(i);
    if (pos == Pos::Row || pos == Pos::Deleted)
        index += int(n);
    cursorAt += size_t(n);
    if (segmentEnd != NoEnd)
        segmentEnd += size_t(n);
    readerBase += size_t(n);
    headEnd = size_t(n);
    headShift = int(n);
    headPending_ = false;
    if (headCounted)
        headCounted(int(n));
    return int(n);
}

void Dynaset::loadHead(size_t i)
{
    constexpr size_t Around = 128; // a screen or two each side of it
    // The unread places about i: after the row k (or from the first place) and before j.
    size_t k = i;
    bool fromRow = false;
    while (k > 0 && !fromRow) {
        --k;
        fromRow = rows[k].loaded && !rows[k].gone;
    }
    const size_t first = fromRow ? k + 1 : 0;
    size_t j = i + 1;
    while (j < rows.size() && !rows[j].loaded)
        ++j;
    const auto put = [this](size_t at, Row r) {
        if (!rows[at].loaded) {
            rows[at].values = std::move(r.values);
            rows[at].loaded = true;
        }
    };
    QVariantList bound, all;
    if (j < rows.size() && !rows[j].gone && j - i <= Around && j - i < i - first) {
        // Backwards from the row after them, nearest first (a move up from it).
        const QString source = boundSource(keyBound(orderValuesOf(rows[j]), true, &bound), bound, &all);
        all << qlonglong(std::min(j - first, j - i + Around));
        size_t at = j;
        eachRow(QStringLiteral("SELECT * FROM ") + source + QStringLiteral(" ORDER BY ") +
                    orderOnSource(true) + QStringLiteral(" LIMIT ?"),
                all, [&](Row r) {
                    if (at > first)
                        put(--at, std::move(r));
                });
        return;
    }
    // Forwards from the row before them, or from the first row, skipping to about i.
    const size_t skip = i - first > Around ? i - first - Around : 0;
    const size_t count = std::min(j - first - skip, 2 * Around);
    QString source = orderSource;
    if (fromRow)
        source = boundSource(keyBound(orderValuesOf(rows[k]), false, &bound), bound, &all);
    else
        all = params;
    all << qlonglong(count) << qlonglong(skip);
    size_t at = first + skip;
    eachRow(QStringLiteral("SELECT * FROM ") + source + QStringLiteral(" ORDER BY ") + orderOnSource(false) +
                QStringLiteral(" LIMIT ? OFFSET ?"),
            all, [&](Row r) {
                if (at < j)
                    put(at++, std::move(r));
            });
}

} // namespace detail

} // namespace db
