#include "db/recordset.h"

#include "db/recordset_p.h"
#include "db/sqlscan_p.h"
#include "db/tabledefs.h"

#include <QCoreApplication>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QTimer>
#include <limits>

namespace db {

using namespace detail;

namespace {

[[noreturn]] void noCurrentRecord()
{
    throw DbError(ErrNoCurrentRecord, QStringLiteral("No current record"));
}

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

// ---- what both kinds share ----

Recordset::Private::~Private()
{
    if (db)
        db->recordsets.remove(this);
}

Database::Private *Recordset::Private::requireDb() const
{
    if (!db)
        throw DbError(ErrCannotOpen, QStringLiteral("The record set is closed"));
    db->requireOpen();
    return db;
}

void Recordset::Private::registerWith(Database::Private *database)
{
    db = database;
    db->recordsets.insert(this);
}

void Recordset::Private::databaseClosing()
{
    db = nullptr;
}

void Recordset::Private::indexFields()
{
    byName.clear();
    for (int i = visibleCount - 1; i >= 0; --i) // the first of two equal names wins
        byName.insert(fields.at(i).name.toLower(), i);
}

int Recordset::Private::fieldIndex(const QString &name) const
{
    auto it = byName.constFind(name.toLower());
    if (it != byName.constEnd())
        return it.value();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        return byName.value(name.mid(dot + 1).toLower(), -1);
    return -1;
}

QString Recordset::Private::columnSql(int tableColumn) const
{
    if (tableColumn == rowIdColumn())
        return rowIdExpr;
    return db->ident(table.columns.at(tableColumn).name);
}

QVariantList Recordset::Private::keyOf(const QVariantList &r) const
{
    QVariantList key;
    for (int p : keyPositions)
        key.append(r.value(p));
    return key;
}

QString Recordset::Private::keyWhere(const QVariantList &key, QVariantList *params) const
{
    QStringList parts;
    for (int i = 0; i < keyColumns.size(); ++i) {
        parts.append(columnSql(keyColumns.at(i)) + QStringLiteral(" = ?"));
        params->append(key.value(i));
    }
    return parts.join(QStringLiteral(" AND "));
}

QString Recordset::Private::returningSql() const
{
    QStringList cols;
    for (int c = 0; c < table.columns.size(); ++c)
        cols.append(columnSql(c));
    if (!rowIdExpr.isEmpty())
        cols.append(rowIdExpr);
    return cols.join(QStringLiteral(", "));
}

QVariantList Recordset::Private::readTableRow(const QSqlQuery &query, int first) const
{
    QVariantList r;
    const int n = int(table.columns.size());
    r.reserve(n + 1);
    for (int c = 0; c < n; ++c)
        r.append(query.isNull(first + c)
                     ? QVariant()
                     : fromEngineDeferred(table.columns.at(c).type, query.value(first + c)));
    if (!rowIdExpr.isEmpty())
        r.append(normalizeRaw(query.value(first + n)));
    return r;
}

QVariantList Recordset::Private::layoutRow(const QVariantList &tableRow, const QVariantList *previous) const
{
    QVariantList r;
    r.reserve(fields.size());
    for (int i = 0; i < fields.size(); ++i) {
        const int c = fields.at(i).tableColumn;
        r.append(c >= 0 ? tableRow.value(c) : (previous ? previous->value(i) : QVariant()));
    }
    return r;
}

Criterion &Recordset::Private::criterionFor(const QString &text, const QVariantList &params)
{
    if (!criterion || criterion->text() != text)
        criterion = std::make_unique<Criterion>(text, [this](const QString &name) {
            const int i = fieldIndex(name);
            return Criterion::FieldRef{i, i >= 0 && fields.at(i).type == FieldType::Date};
        });
    criterion->bind(params);
    return *criterion;
}

void Recordset::Private::requireWritable() const
{
    requireDb();
    if (!writable)
        throw DbError(ErrReadOnly, QStringLiteral("The record set cannot be updated"));
    if (writeGuard)
        writeGuard();
}

void Recordset::Private::beginEdit(EditMode mode, const QVariantList &r)
{
    editMode = mode;
    buffer = r;
    original = r;
    changed = QList<bool>(fields.size(), false);
}

QVariantList Recordset::Private::insertRow()
{
    Database::Private *d = requireDb();
    QStringList cols, marks;
    QVariantList params;
    for (int c = 0; c < table.columns.size(); ++c) {
        const ColumnDef &col = table.columns.at(c);
        int at = -1;
        for (int i = 0; i < visibleCount && at < 0; ++i) {
            if (fields.at(i).tableColumn == c && changed.at(i))
                at = i;
        }
        const bool set = at >= 0;
        const QVariant v = set ? buffer.at(at) : QVariant();
        if (col.required && col.type != FieldType::Counter && isNullValue(v) &&
            (set || isNullValue(col.defaultValue)))
            throw DbError(ErrRequired,
                          QStringLiteral("Field %1.%2 cannot be Null").arg(table.name, col.name));
        if (set) {
            cols.append(d->ident(col.name));
            marks.append(QStringLiteral("?"));
            params.append(v);
        }
    }
    QString sql = QStringLiteral("INSERT INTO ") + d->ident(table.name);
    if (cols.isEmpty())
        sql += QStringLiteral(" DEFAULT VALUES");
    else
        sql += QStringLiteral(" (%1) VALUES (%2)")
                   .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    sql += QStringLiteral(" RETURNING ") + returningSql();
    d->beforeWrite();
    QSqlQuery q = d->run(sql, params);
    if (!q.next())
        throw errorOf(d->engine, q.lastError());
    const QVariantList r = readTableRow(q);
    q.finish();
    return r;
}

QVariantList Recordset::Private::updateRow()
{
    Database::Private *d = requireDb();
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < visibleCount; ++i) {
        if (!changed.at(i))
            continue;
        const ColumnDef &col = table.columns.at(fields.at(i).tableColumn);
        if (col.required && isNullValue(buffer.at(i)))
            throw DbError(ErrRequired,
                          QStringLiteral("Field %1.%2 cannot be Null").arg(table.name, col.name));
        sets.append(d->ident(col.name) + QStringLiteral(" = ?"));
        params.append(buffer.at(i));
    }
    const QString where = keyWhere(keyOf(original), &params);
    const QString sql =
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4")
            .arg(d->ident(table.name), sets.join(QStringLiteral(", ")), where, returningSql());
    d->beforeWrite();
    QSqlQuery q = d->run(sql, params);
    if (!q.next()) {
        if (q.lastError().isValid())
            throw errorOf(d->engine, q.lastError());
        throw DbError(ErrNoCurrentRecord, QStringLiteral("The record was deleted meanwhile"));
    }
    const QVariantList r = readTableRow(q);
    q.finish();
    return r;
}

void Recordset::Private::deleteRow(const QVariantList &key)
{
    Database::Private *d = requireDb();
    QVariantList params;
    const QString where = keyWhere(key, &params);
    d->beforeWrite();
    d->run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(d->ident(table.name), where), params).finish();
}

// ---- table-type ----

namespace detail {

void TableCursor::close()
{
    if (db)
        db->recordsets.remove(this);
    db = nullptr;
    pos = Pos::Eof;
}

QString TableCursor::selectSql() const
{
    return QStringLiteral("SELECT ") + returningSql() + QStringLiteral(" FROM ") + db->ident(table.name);
}

QString TableCursor::orderSql(bool descending) const
{
    QStringList parts;
    for (int i = 0; i < orderColumns.size(); ++i) {
        QString p = columnSql(orderColumns.at(i));
        if (descending)
            p += QStringLiteral(" DESC");
        // SQLite sorts Null first already; PostgreSQL is told to.
        if (db->engine == Engine::PostgreSQL && orderNullable.at(i))
            p += descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
        parts.append(p);
    }
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

// Null sorts lowest. Without Null in the way one row-value comparison does; otherwise each
// "equal up to column i, then beyond on column i" is a range of its own, the longest
// prefix first, since its rows are the nearest.
QList<TableCursor::Range> TableCursor::ranges(int count, const QVariantList &values, const QString &op) const
{
    auto col = [&](int i) -> QString { return columnSql(orderColumns.at(i)); };
    auto equalUpTo = [&](int n, Range *r) {
        QStringList parts;
        for (int i = 0; i < n; ++i) {
            if (isNullValue(values.at(i))) {
                parts.append(col(i) + QStringLiteral(" IS NULL"));
            } else {
                parts.append(col(i) + QStringLiteral(" = ?"));
                r->params.append(values.at(i));
            }
        }
        return parts;
    };
    if (op == QLatin1String("=")) {
        Range r;
        r.where = equalUpTo(count, &r).join(QStringLiteral(" AND "));
        return {r};
    }
    const bool greater = op.startsWith(QLatin1Char('>'));
    const bool inclusive = op.endsWith(QLatin1Char('='));
    bool anyNull = false, anyNullable = false;
    for (int i = 0; i < count; ++i) {
        anyNull = anyNull || isNullValue(values.at(i));
        anyNullable = anyNullable || orderNullable.at(i);
    }
    if (!anyNull && (greater || !anyNullable)) {
        // A row with Null in a column compares as unknown and drops out, which is right when
        // looking upwards: it sorts below.
        Range r;
        QStringList cols, marks;
        for (int i = 0; i < count; ++i) {
            cols.append(col(i));
            marks.append(QStringLiteral("?"));
            r.params.append(values.at(i));
        }
        r.where = count == 1
                      ? cols.front() + QLatin1Char(' ') + op + QStringLiteral(" ?")
                      : QStringLiteral("(%1) %2 (%3)")
                            .arg(cols.join(QStringLiteral(", ")), op, marks.join(QStringLiteral(", ")));
        return {r};
    }
    QList<Range> result;
    if (inclusive) {
        Range r;
        r.where = equalUpTo(count, &r).join(QStringLiteral(" AND "));
        result.append(r);
    }
    for (int i = count - 1; i >= 0; --i) {
        const bool null = isNullValue(values.at(i));
        if (!greater && null)
            continue; // nothing sorts below Null
        Range r;
        QStringList parts = equalUpTo(i, &r);
        if (null) {
            parts.append(col(i) + QStringLiteral(" IS NOT NULL"));
        } else {
            r.params.append(values.at(i));
            if (greater || !orderNullable.at(i))
                parts.append(col(i) + (greater ? QStringLiteral(" > ?") : QStringLiteral(" < ?")));
            else
                parts.append(QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(col(i)));
        }
        r.where = parts.join(QStringLiteral(" AND "));
        result.append(r);
    }
    if (result.isEmpty())
        result.append({QStringLiteral("1 = 0"), {}});
    return result;
}

std::vector<QVariantList> TableCursor::fetch(const QList<Range> &list, bool descending, int limit)
{
    std::vector<QVariantList> rows;
    for (const Range &r : list) {
        auto more = fetch(r.where, r.params, descending, limit - int(rows.size()));
        for (auto &row : more)
            rows.push_back(std::move(row));
        if (int(rows.size()) >= limit)
            break;
    }
    return rows;
}

std::vector<QVariantList> TableCursor::fetch(const QString &where, const QVariantList &params,
                                             bool descending, int limit, int offset)
{
    Database::Private *d = requireDb();
    QString sql = selectSql();
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    sql += orderSql(descending) + QStringLiteral(" LIMIT ? OFFSET ?");
    QSqlQuery &q = d->statement(sql);
    int i = 0;
    for (const QVariant &p : params)
        q.bindValue(i++, toParam(d->engine, p));
    q.bindValue(i++, limit);
    q.bindValue(i, offset);
    std::vector<QVariantList> result;
    const bool ok = q.exec();
    while (ok && q.next())
        result.push_back(readTableRow(q));
    const QSqlError error = q.lastError();
    q.finish();
    if (!ok || error.isValid())
        throw errorOf(d->engine, error);
    return result;
}

int TableCursor::count(const QString &where, const QVariantList &params)
{
    Database::Private *d = requireDb();
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + d->ident(table.name);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    QSqlQuery &q = d->statement(sql);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, toParam(d->engine, params.at(i)));
    const bool ok = q.exec() && q.next();
    const int n = ok ? q.value(0).toInt() : 0;
    const QSqlError error = q.lastError();
    q.finish();
    if (!ok)
        throw errorOf(d->engine, error);
    return n;
}

QVariantList TableCursor::orderKeyOf(const QVariantList &r) const
{
    QVariantList key;
    for (int c : orderColumns)
        key.append(r.value(c));
    return key;
}

void TableCursor::place(const QVariantList &r)
{
    row = r;
    orderKey = orderKeyOf(r);
    pos = Pos::Row;
    bofFlag = eofFlag = false;
}

void TableCursor::noRow(bool atEnd)
{
    pos = atEnd ? Pos::Eof : Pos::Bof;
    bofFlag = !atEnd;
    eofFlag = atEnd;
    if (fetch(QString(), {}, false, 1).empty())
        bofFlag = eofFlag = true;
}

bool TableCursor::step(bool forward)
{
    const QList<Range> list =
        pos == Pos::Row || pos == Pos::Deleted
            ? ranges(int(orderColumns.size()), orderKey, forward ? QStringLiteral(">") : QStringLiteral("<"))
            : QList<Range>{Range()};
    const auto r = fetch(list, !forward, 1);
    if (r.empty()) {
        noRow(forward);
        return false;
    }
    place(r.front());
    return true;
}

void TableCursor::moveFirst()
{
    pos = Pos::Bof;
    step(true);
}

void TableCursor::moveLast()
{
    pos = Pos::Eof;
    step(false);
}

void TableCursor::moveNext()
{
    if (pos == Pos::Eof)
        noCurrentRecord();
    step(true);
}

void TableCursor::movePrevious()
{
    if (pos == Pos::Bof)
        noCurrentRecord();
    step(false);
}

int TableCursor::recordCount()
{
    return count(QString(), {});
}

int TableCursor::absolutePosition()
{
    if (pos != Pos::Row)
        return -1;
    QStringList where;
    QVariantList params;
    for (const Range &r : ranges(int(orderColumns.size()), orderKey, QStringLiteral("<"))) {
        where.append(QLatin1Char('(') + r.where + QLatin1Char(')'));
        params += r.params;
    }
    return count(where.join(QStringLiteral(" OR ")), params);
}

void TableCursor::setAbsolutePosition(int position)
{
    const auto r = position < 0 ? std::vector<QVariantList>() : fetch(QString(), {}, false, 1, position);
    if (r.empty())
        throw DbError(ErrNoCurrentRecord, QStringLiteral("No record at position %1").arg(position));
    place(r.front());
}

Bookmark TableCursor::bookmark() const
{
    if (pos != Pos::Row)
        noCurrentRecord();
    return keyOf(row);
}

void TableCursor::setBookmark(const Bookmark &bookmark)
{
    if (bookmark.size() != keyColumns.size())
        throw DbError(ErrInvalidBookmark, QStringLiteral("Not a bookmark of %1").arg(table.name));
    QVariantList params;
    const QString where = keyWhere(bookmark, &params);
    const auto r = fetch(where, params, false, 1);
    if (r.empty())
        throw DbError(ErrInvalidBookmark,
                      QStringLiteral("The bookmarked record of %1 is gone").arg(table.name));
    place(r.front());
}

void TableCursor::requery()
{
    if (pos != Pos::Row) {
        requireDb();
        return;
    }
    QVariantList params;
    const QString where = keyWhere(keyOf(row), &params);
    const auto r = fetch(where, params, false, 1);
    if (r.empty())
        pos = Pos::Deleted;
    else
        place(r.front());
}

bool TableCursor::find(Criterion &crit, FindFrom from)
{
    const bool forward = from == FindFrom::Start || from == FindFrom::AfterCurrent;
    QVariantList after;
    bool fromKey = false;
    if (from == FindFrom::AfterCurrent || from == FindFrom::BeforeCurrent) {
        if (pos == Pos::Row || pos == Pos::Deleted) {
            after = orderKey;
            fromKey = true;
        } else if ((pos == Pos::Eof) == forward) {
            return false; // nothing beyond this end
        }
    }
    constexpr int Batch = 200;
    for (;;) {
        const QList<Range> list = fromKey ? ranges(int(orderColumns.size()), after,
                                                   forward ? QStringLiteral(">") : QStringLiteral("<"))
                                          : QList<Range>{Range()};
        const auto rows = fetch(list, !forward, Batch);
        for (const QVariantList &r : rows) {
            if (crit.matches(r)) {
                place(r);
                return true;
            }
        }
        if (int(rows.size()) < Batch)
            return false;
        after = orderKeyOf(rows.back());
        fromKey = true;
    }
}

void TableCursor::setIndex(const QString &name)
{
    requireDb();
    QList<int> cols;
    QString spelled;
    if (name.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0) {
        spelled = QStringLiteral("PrimaryKey");
        if (table.primaryKey.isEmpty())
            throw DbError(ErrItemNotFound, QStringLiteral("Table %1 has no primary key").arg(table.name));
        cols = keyColumns;
    } else {
        const IndexDef *index = table.index(name);
        if (!index)
            throw DbError(ErrItemNotFound, QStringLiteral("No index %1 on %2").arg(name, table.name));
        spelled = index->name;
        for (const QString &c : index->columns) {
            for (int i = 0; i < table.columns.size(); ++i) {
                if (table.columns.at(i).name.compare(c, Qt::CaseInsensitive) == 0)
                    cols.append(i);
            }
        }
    }
    indexName = spelled;
    indexColumnCount = int(cols.size());
    orderColumns = cols;
    // Ties are broken by what each index holds after its columns: the row id on SQLite, the
    // primary key on PostgreSQL (whose indexes are made with it).
    const QList<int> tieBreak = db->engine == Engine::SQLite ? QList<int>{rowIdColumn()} : keyColumns;
    for (int k : tieBreak) {
        if (!orderColumns.contains(k))
            orderColumns.append(k);
    }
    orderNullable.clear();
    for (int c : orderColumns) {
        const bool key = keyColumns.contains(c);
        orderNullable.append(!key && c < rowIdColumn() && !table.columns.at(c).required);
    }
    moveFirst();
}

bool TableCursor::seek(const QString &op, const QVariantList &keys)
{
    static const QStringList ops = {QStringLiteral("="), QStringLiteral(">="), QStringLiteral(">"),
                                    QStringLiteral("<="), QStringLiteral("<")};
    const QString o = op.trimmed();
    if (!ops.contains(o))
        throw DbError(ErrSql, QStringLiteral("Seek: '%1' is not a comparison").arg(op));
    if (keys.isEmpty() || keys.size() > indexColumnCount)
        throw DbError(ErrSql, QStringLiteral("Seek: %1 key values for index %2 of %3 columns")
                                  .arg(keys.size())
                                  .arg(indexName)
                                  .arg(indexColumnCount));
    if (editMode != EditMode::None)
        editMode = EditMode::None;
    QVariantList values;
    for (int i = 0; i < keys.size(); ++i) {
        const int c = orderColumns.at(i);
        values.append(c < rowIdColumn()
                          ? coerce(table.columns.at(c).type, keys.at(i), table.columns.at(c).name)
                          : keys.at(i));
    }
    const bool descending = o.startsWith(QLatin1Char('<'));
    const auto r = fetch(ranges(int(keys.size()), values, o), descending, 1);
    noMatch = r.empty();
    if (noMatch) {
        pos = descending ? Pos::Bof : Pos::Eof;
        bofFlag = descending;
        eofFlag = !descending;
        return false;
    }
    place(r.front());
    return true;
}

void TableCursor::edit()
{
    if (pos != Pos::Row)
        noCurrentRecord();
    // Edit starts from what the database holds now.
    requery();
    if (pos != Pos::Row)
        throw DbError(ErrNoCurrentRecord, QStringLiteral("The record was deleted meanwhile"));
    beginEdit(EditMode::Edit, row);
}

void TableCursor::inserted(const QVariantList &tableRow)
{
    lastModified = keyOf(tableRow);
}

void TableCursor::updated(const QVariantList &tableRow)
{
    place(tableRow);
    lastModified = keyOf(tableRow);
}

void TableCursor::removed()
{
    pos = Pos::Deleted;
}

// ---- dynaset ----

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

// ---- opening ----

std::unique_ptr<Recordset> openTableRecordset(Database &database, const QString &tableName, OpenMode mode)
{
    Database::Private *d = database.d_func();
    d->requireOpen();
    auto p = std::make_unique<TableCursor>();
    p->type = RecordsetType::Table;
    p->table = database.tableDefs().table(tableName);
    p->writable = mode == OpenMode::ReadWrite && d->mode == OpenMode::ReadWrite;
    for (int c = 0; c < p->table.columns.size(); ++c) {
        const ColumnDef &col = p->table.columns.at(c);
        p->fields.append({col.name, col.type, c, true});
        if (p->table.primaryKey.contains(col.name, Qt::CaseInsensitive))
            p->keyColumns.append(c);
    }
    p->visibleCount = int(p->fields.size());
    // Key columns in key order.
    QList<int> ordered;
    for (const QString &k : p->table.primaryKey) {
        for (int c : p->keyColumns) {
            if (p->table.columns.at(c).name.compare(k, Qt::CaseInsensitive) == 0)
                ordered.append(c);
        }
    }
    p->keyColumns = ordered;
    // Known limit: a PostgreSQL table without primary key is keyed by ctid, which an update
    // changes; a bookmark of such a row holds until the row is written (lastModified() then
    // gives the new one).
    if (d->engine == Engine::SQLite || p->keyColumns.isEmpty()) {
        p->rowIdExpr = d->engine == Engine::SQLite ? QStringLiteral("rowid") : QStringLiteral("ctid");
        p->fields.append({QStringLiteral("vsk_rowid"), FieldType::Long, p->rowIdColumn(), false});
    }
    if (p->keyColumns.isEmpty())
        p->keyColumns.append(p->rowIdColumn());
    p->keyPositions = p->keyColumns; // a table row is laid out as the table
    p->indexFields();
    p->registerWith(d);
    if (!p->table.primaryKey.isEmpty()) {
        p->setIndex(QStringLiteral("PrimaryKey"));
    } else {
        // No primary key: the engine's row order stands in for one.
        p->orderColumns = p->keyColumns;
        p->orderNullable = {false};
        p->moveFirst();
    }
    return std::unique_ptr<Recordset>(new Recordset(std::move(p)));
}

std::unique_ptr<Recordset> openDynaset(Database &database, const QString &sql, const QVariantList &params,
                                       OpenMode mode)
{
    Database::Private *d = database.d_func();
    d->requireOpen();
    auto p = std::make_unique<Dynaset>();
    p->type = RecordsetType::Dynaset;
    p->params = params;
    p->registerWith(d);

    const SelectShape shape = analyzeSelect(sql);
    bool candidate = shape.singleTable && mode == OpenMode::ReadWrite && d->mode == OpenMode::ReadWrite &&
                     database.tableDefs().exists(shape.table);
    // What each result column should be, when the query reads one table.
    struct Expected {
        QString name;
        int tableColumn;
    };
    QList<Expected> expected;
    QString runSql = sql;
    QList<int> hiddenColumns;
    if (candidate) {
        p->table = database.tableDefs().table(shape.table);
        const TableDef &t = p->table;
        for (const SelectItem &item : shape.items) {
            if (item.kind == SelectItem::Star) {
                for (int c = 0; c < t.columns.size(); ++c)
                    expected.append({t.columns.at(c).name, c});
            } else {
                int c = -1;
                if (item.kind == SelectItem::Column) {
                    for (int k = 0; k < t.columns.size() && c < 0; ++k) {
                        if (t.columns.at(k).name.compare(item.column, Qt::CaseInsensitive) == 0)
                            c = k;
                    }
                }
                expected.append({c >= 0 && item.resultName.compare(item.column, Qt::CaseInsensitive) == 0
                                     ? t.columns.at(c).name
                                     : item.resultName,
                                 c});
            }
        }
        for (const QString &k : t.primaryKey) {
            for (int c = 0; c < t.columns.size(); ++c) {
                if (t.columns.at(c).name.compare(k, Qt::CaseInsensitive) == 0)
                    p->keyColumns.append(c);
            }
        }
        if (p->keyColumns.isEmpty()) {
            p->rowIdExpr = d->engine == Engine::SQLite ? QStringLiteral("rowid") : QStringLiteral("ctid");
            p->keyColumns.append(p->rowIdColumn());
        }
        QString hidden;
        for (int k : p->keyColumns) {
            int at = -1;
            for (int e = 0; e < expected.size() && at < 0; ++e) {
                if (expected.at(e).tableColumn == k)
                    at = e;
            }
            if (at >= 0) {
                p->keyPositions.append(at);
            } else {
                p->keyPositions.append(int(expected.size() + hiddenColumns.size()));
                hidden += QStringLiteral(", %1.%2 AS vsk_key%3 ")
                              .arg(shape.tableRef, p->columnSql(k))
                              .arg(hiddenColumns.size());
                hiddenColumns.append(k);
            }
        }
        if (!hidden.isEmpty())
            runSql = sql.left(shape.fromPos) + hidden + sql.mid(shape.fromPos);
    }

    p->sql = runSql;
    try {
        p->start();
    } catch (const DbError &) {
        if (runSql == sql)
            throw;
        // The added key columns did not fit the query: read it as written, not updatable.
        candidate = false;
        p->sql = sql;
        p->start();
    }

    const QSqlRecord record = p->cursor->record();
    const int visible = candidate ? int(record.count() - hiddenColumns.size()) : int(record.count());
    if (candidate && visible != expected.size())
        candidate = false;
    for (int i = 0; i < visible; ++i) {
        Recordset::Private::Field f;
        f.name = record.fieldName(i);
        if (candidate && expected.at(i).tableColumn >= 0) {
            const ColumnDef &col = p->table.columns.at(expected.at(i).tableColumn);
            f.tableColumn = expected.at(i).tableColumn;
            f.type = col.type;
            if (f.name.compare(expected.at(i).name, Qt::CaseInsensitive) == 0)
                f.name = expected.at(i).name;
        } else if (const ColumnInfo *c = d->findColumn(f.name)) {
            f.type = c->type;
            f.name = c->name;
        } else {
            f.typed = false;
            f.type = fieldTypeOfMeta(record.field(i).metaType().id());
            if (i < shape.items.size() &&
                shape.items.at(i).resultName.compare(f.name, Qt::CaseInsensitive) == 0)
                f.name = shape.items.at(i).resultName;
        }
        p->fields.append(f);
        p->resultColumns.append(i);
    }
    p->visibleCount = visible;
    if (candidate) {
        for (int h = 0; h < hiddenColumns.size(); ++h) {
            const int k = hiddenColumns.at(h);
            const bool rowId = k == p->rowIdColumn();
            p->fields.append({record.fieldName(visible + h),
                              rowId ? FieldType::Long : p->table.columns.at(k).type, k, !rowId});
            p->resultColumns.append(visible + h);
        }
        p->writable = true;
    } else {
        p->table = TableDef();
        p->keyColumns.clear();
        p->keyPositions.clear();
        p->rowIdExpr.clear();
        // Result columns beyond the visible ones (added keys of a query that turned out not
        // updatable) stay out of the fields.
    }
    p->indexFields();
    p->moveFirst();
    return std::unique_ptr<Recordset>(new Recordset(std::move(p)));
}

} // namespace detail

// ---- Recordset ----

Recordset::Recordset(std::unique_ptr<Private> d)
    : d(std::move(d))
{
}

Recordset::~Recordset() = default;

RecordsetType Recordset::type() const
{
    return d->type;
}

bool Recordset::updatable() const
{
    return d->writable && d->db;
}

void Recordset::close()
{
    d->editMode = EditMode::None;
    d->close();
}

bool Recordset::bof() const
{
    d->requireDb();
    return d->bofFlag;
}

bool Recordset::eof() const
{
    d->requireDb();
    return d->eofFlag;
}

void Recordset::moveFirst()
{
    d->requireDb();
    d->editMode = EditMode::None;
    d->moveFirst();
}

void Recordset::moveLast()
{
    d->requireDb();
    d->editMode = EditMode::None;
    d->moveLast();
}

void Recordset::moveNext()
{
    d->requireDb();
    d->editMode = EditMode::None;
    d->moveNext();
}

void Recordset::movePrevious()
{
    d->requireDb();
    d->editMode = EditMode::None;
    d->movePrevious();
}

int Recordset::recordCount()
{
    d->requireDb();
    return d->recordCount();
}

int Recordset::absolutePosition()
{
    d->requireDb();
    return d->absolutePosition();
}

void Recordset::setAbsolutePosition(int position)
{
    d->requireDb();
    d->editMode = EditMode::None;
    d->setAbsolutePosition(position);
}

Bookmark Recordset::bookmark() const
{
    d->requireDb();
    return d->bookmark();
}

void Recordset::setBookmark(const Bookmark &bookmark)
{
    d->requireDb();
    d->editMode = EditMode::None;
    d->setBookmark(bookmark);
}

Bookmark Recordset::lastModified() const
{
    if (d->lastModified.isEmpty())
        noCurrentRecord();
    return d->lastModified;
}

void Recordset::requery()
{
    d->requireDb();
    d->editMode = EditMode::None;
    d->requery();
}

bool Recordset::findFirst(const QString &criterion, const QVariantList &params)
{
    d->requireDb();
    Criterion &c = d->criterionFor(criterion, params);
    d->noMatch = !d->find(c, Private::FindFrom::Start);
    return !d->noMatch;
}

bool Recordset::findNext(const QString &criterion, const QVariantList &params)
{
    d->requireDb();
    Criterion &c = d->criterionFor(criterion, params);
    d->noMatch = !d->find(c, Private::FindFrom::AfterCurrent);
    return !d->noMatch;
}

bool Recordset::findPrevious(const QString &criterion, const QVariantList &params)
{
    d->requireDb();
    Criterion &c = d->criterionFor(criterion, params);
    d->noMatch = !d->find(c, Private::FindFrom::BeforeCurrent);
    return !d->noMatch;
}

bool Recordset::findLast(const QString &criterion, const QVariantList &params)
{
    d->requireDb();
    Criterion &c = d->criterionFor(criterion, params);
    d->noMatch = !d->find(c, Private::FindFrom::End);
    return !d->noMatch;
}

bool Recordset::noMatch() const
{
    return d->noMatch;
}

void Recordset::setIndex(const QString &indexName)
{
    if (d->type != RecordsetType::Table)
        throw DbError(ErrNotTableType, QStringLiteral("Index is for table-type record sets"));
    d->editMode = EditMode::None;
    static_cast<TableCursor *>(d.get())->setIndex(indexName);
}

QString Recordset::index() const
{
    if (d->type != RecordsetType::Table)
        throw DbError(ErrNotTableType, QStringLiteral("Index is for table-type record sets"));
    return static_cast<const TableCursor *>(d.get())->indexName;
}

bool Recordset::seek(const QString &op, const QVariantList &keys)
{
    if (d->type != RecordsetType::Table)
        throw DbError(ErrNotTableType, QStringLiteral("Seek is for table-type record sets"));
    d->requireDb();
    return static_cast<TableCursor *>(d.get())->seek(op, keys);
}

int Recordset::fieldCount() const
{
    return d->visibleCount;
}

QString Recordset::fieldName(int index) const
{
    if (index < 0 || index >= d->visibleCount)
        throw DbError(ErrItemNotFound, QStringLiteral("No field %1").arg(index));
    return d->fields.at(index).name;
}

int Recordset::fieldIndex(const QString &name) const
{
    return d->fieldIndex(name);
}

FieldType Recordset::fieldType(int index) const
{
    if (index < 0 || index >= d->visibleCount)
        throw DbError(ErrItemNotFound, QStringLiteral("No field %1").arg(index));
    return d->fields.at(index).type;
}

QVariant Recordset::value(int index) const
{
    if (index < 0 || index >= d->visibleCount)
        throw DbError(ErrItemNotFound, QStringLiteral("No field %1").arg(index));
    QVariantList *row =
        d->editMode != EditMode::None ? &d->buffer : const_cast<QVariantList *>(d->currentRow());
    if (!row)
        noCurrentRecord();
    QVariant &slot = (*row)[index];
    const FieldType type = d->fields.at(index).type;
    if (type == FieldType::Date && slot.typeId() == QMetaType::QString)
        slot = fromEngine(type, slot); // once, when first read
    return slot;
}

QVariant Recordset::value(const QString &name) const
{
    const int i = d->fieldIndex(name);
    if (i < 0)
        throw DbError(ErrItemNotFound, QStringLiteral("No field %1 in this record set").arg(name));
    return value(i);
}

bool Recordset::isNull(const QString &name) const
{
    return isNullValue(value(name));
}

QString Recordset::text(const QString &name) const
{
    const QVariant v = value(name);
    if (isNullValue(v))
        return QString();
    if (v.typeId() == QMetaType::QDateTime) {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd")) : dateText(dt);
    }
    return v.toString();
}

qint64 Recordset::toInt(const QString &name) const
{
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::Double)
        return qRound64(v.toDouble());
    return v.toLongLong();
}

double Recordset::toDouble(const QString &name) const
{
    return value(name).toDouble();
}

bool Recordset::toBool(const QString &name) const
{
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double n = v.toString().toDouble(&ok);
        return ok ? n != 0 : v.toBool();
    }
    return v.toBool();
}

QDate Recordset::toDate(const QString &name) const
{
    return toDateTime(name).date();
}

QDateTime Recordset::toDateTime(const QString &name) const
{
    const QVariant v = value(name);
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.typeId() == QMetaType::QString)
        return parseDateText(v.toString());
    return QDateTime();
}

void Recordset::addNew()
{
    d->requireWritable();
    QVariantList row;
    for (int i = 0; i < d->fields.size(); ++i) {
        const int c = d->fields.at(i).tableColumn;
        row.append(c >= 0 && c < d->rowIdColumn() ? d->table.columns.at(c).defaultValue : QVariant());
    }
    d->beginEdit(EditMode::Add, row);
}

void Recordset::edit()
{
    d->requireWritable();
    d->editMode = EditMode::None;
    d->edit();
}

void Recordset::setValue(const QString &name, const QVariant &value)
{
    const int i = d->fieldIndex(name);
    if (i < 0)
        throw DbError(ErrItemNotFound, QStringLiteral("No field %1 in this record set").arg(name));
    setValue(i, value);
}

void Recordset::setValue(int index, const QVariant &value)
{
    if (d->editMode == EditMode::None)
        throw DbError(ErrNotEditing, QStringLiteral("setValue without Edit or AddNew"));
    if (index < 0 || index >= d->visibleCount)
        throw DbError(ErrItemNotFound, QStringLiteral("No field %1").arg(index));
    const Private::Field &f = d->fields.at(index);
    if (f.tableColumn < 0 || f.tableColumn >= d->rowIdColumn())
        throw DbError(ErrReadOnly, QStringLiteral("Field %1 cannot be updated").arg(f.name));
    if (f.type == FieldType::Counter && d->editMode == EditMode::Edit)
        throw DbError(ErrReadOnly, QStringLiteral("Counter field %1 cannot be changed").arg(f.name));
    d->buffer[index] = coerce(f.type, value, f.name);
    d->changed[index] = true;
    // The same column shown twice stays the same.
    for (int i = 0; i < d->visibleCount; ++i) {
        if (i != index && d->fields.at(i).tableColumn == f.tableColumn)
            d->buffer[i] = d->buffer[index];
    }
}

void Recordset::update()
{
    if (d->editMode == EditMode::None)
        throw DbError(ErrNotEditing, QStringLiteral("Update without Edit or AddNew"));
    d->requireWritable();
    if (d->editMode == EditMode::Add) {
        const QVariantList row = d->insertRow();
        d->editMode = EditMode::None;
        d->inserted(row);
        return;
    }
    if (!d->changed.contains(true)) {
        d->editMode = EditMode::None;
        d->lastModified = d->bookmark();
        return;
    }
    const QVariantList row = d->updateRow();
    d->editMode = EditMode::None;
    d->updated(row);
}

void Recordset::cancelUpdate()
{
    if (d->editMode == EditMode::None)
        throw DbError(ErrNotEditing, QStringLiteral("CancelUpdate without Edit or AddNew"));
    d->editMode = EditMode::None;
}

EditMode Recordset::editMode() const
{
    return d->editMode;
}

void Recordset::setWriteGuard(std::function<void()> guard)
{
    d->writeGuard = std::move(guard);
}

void Recordset::remove()
{
    d->requireWritable();
    d->editMode = EditMode::None;
    const QVariantList *row = d->currentRow();
    if (!row)
        noCurrentRecord();
    d->deleteRow(d->keyOf(*row));
    d->removed();
}

} // namespace db
