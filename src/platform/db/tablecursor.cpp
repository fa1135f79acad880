#include "db/recordset_p.h"

#include <QSqlError>

namespace db {

namespace detail {

void TableCursor::close()
{
    if (db)
        db->recordsets.remove(this);
    db = nullptr;
    pos = Pos::Eof;
    firstPending = false;
}

void TableCursor::settle()
{
    if (!firstPending)
        return;
    requireDb();
    firstPending = false;
    pos = Pos::Bof;
    step(true);
}

QString TableCursor::selectSql() const
{
    return QStringLiteral("SELECT ") + returningSql() + QStringLiteral(" FROM ") + tableSql();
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
    // A single row's limit is written in the text: PostgreSQL would plan a statement with an
    // unknown limit again at every run rather than keep one plan for it.
    sql += orderSql(descending) + (limit == 1 ? QStringLiteral(" LIMIT 1") : QStringLiteral(" LIMIT ?"));
    if (offset != 0)
        sql += QStringLiteral(" OFFSET ?");
    std::vector<QVariantList> result;
    if (d->sqliteHandle()) {
        // Through the C API, the statement kept: the driver would name every value it binds and
        // read the result's shape again at each run (a seek is a statement of a row at most).
        QVariantList all = params;
        if (limit != 1)
            all.append(limit);
        if (offset != 0)
            all.append(offset);
        SqliteCursor &q = d->runCursor(sql, all, &table);
        QSqlError error;
        while (q.next(&error))
            result.push_back(readTableRow(q));
        q.finish();
        if (error.isValid())
            throw errorOf(d->engine, error);
        return result;
    }
    QSqlQuery &q = d->statement(sql);
    int i = 0;
    for (const QVariant &p : params)
        q.bindValue(i++, toParam(d->engine, p));
    if (limit != 1)
        q.bindValue(i++, limit);
    if (offset != 0)
        q.bindValue(i, offset);
    const bool ok = d->execStatement(q);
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
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + tableSql();
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where;
    QSqlQuery &q = d->statement(sql);
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, toParam(d->engine, params.at(i)));
    const bool ok = d->execStatement(q) && q.next();
    const int n = ok ? q.value(0).toInt() : 0;
    const QSqlError error = q.lastError();
    q.finish();
    if (!ok)
        throw errorOf(d->engine, error);
    return n;
}

bool TableCursor::isEmpty()
{
    Database::Private *d = requireDb();
    const QString sql = QStringLiteral("SELECT 1 FROM ") + tableSql() + QStringLiteral(" LIMIT 1");
    if (d->sqliteHandle()) {
        SqliteCursor &q = d->runCursor(sql, {}, &table);
        QSqlError error;
        const bool any = q.next(&error);
        q.finish();
        if (error.isValid())
            throw errorOf(d->engine, error);
        return !any;
    }
    QSqlQuery &q = d->statement(sql);
    const bool ok = d->execStatement(q);
    const bool any = ok && q.next();
    const QSqlError error = q.lastError();
    q.finish();
    if (!ok || error.isValid())
        throw errorOf(d->engine, error);
    return !any;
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
    firstPending = false;
    lockedEdit = false;
    row = r;
    orderKey = orderKeyOf(r);
    pos = Pos::Row;
    bofFlag = eofFlag = false;
}

void TableCursor::noRow(bool atEnd)
{
    firstPending = false;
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
    firstPending = false;
    pos = Pos::Bof;
    step(true);
}

void TableCursor::moveLast()
{
    firstPending = false;
    pos = Pos::Eof;
    step(false);
}

void TableCursor::moveNext()
{
    settle();
    if (pos == Pos::Eof)
        noCurrentRecord();
    step(true);
}

void TableCursor::movePrevious()
{
    settle();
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
    settle();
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
    const_cast<TableCursor *>(this)->settle();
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
    settle();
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
        settle();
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
    // On its first row, read when the position is first used.
    editMode = EditMode::None;
    pos = Pos::Bof;
    firstPending = true;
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
        firstPending = false;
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
    settle();
    if (pos != Pos::Row)
        noCurrentRecord();
    // Edit starts from what the database holds now. Inside a transaction the row is locked as it
    // is read, so that nobody changes it before the update: PostgreSQL locks the row (waiting at
    // most the lock timeout); SQLite's write transaction holds the database's lock already.
    Database::Private *d = requireDb();
    if (d->depth > 0 && d->engine == Engine::PostgreSQL) {
        QVariantList params;
        const QString where = keyWhere(keyOf(row), &params);
        QSqlQuery &q = d->runKept(
            selectSql() + QStringLiteral(" WHERE ") + where + QStringLiteral(" FOR UPDATE"), params);
        const bool found = q.next();
        const QVariantList r = found ? readTableRow(q) : QVariantList();
        q.finish();
        if (found)
            place(r);
        else
            pos = Pos::Deleted;
        lockedEdit = found;
        lockedIn = d->lockPeriod;
    } else {
        requery();
    }
    if (pos != Pos::Row)
        throw DbError(ErrRecordDeleted, QStringLiteral("The record was deleted by another user"));
    beginEdit(EditMode::Edit, row);
}

const QVariantList *TableCursor::lockedRow() const
{
    if (!lockedEdit || pos != Pos::Row || !db || db->depth == 0 || db->lockPeriod != lockedIn)
        return nullptr;
    return &row;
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

} // namespace detail

} // namespace db
