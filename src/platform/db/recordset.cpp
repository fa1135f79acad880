#include "db/recordset.h"

#include "db/recordset_p.h"

#include <QSqlError>
#include <optional>
#include <sqlite3.h>

namespace db {

using namespace detail;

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
    byExact.clear();
    byName.reserve(visibleCount);
    byExact.reserve(visibleCount);
    // Each name lower-cased once (a query of a whole table has a hundred fields and more).
    QStringList lower;
    lower.reserve(visibleCount);
    for (int i = 0; i < visibleCount; ++i)
        lower.append(fields.at(i).name.toLower());
    for (int i = visibleCount - 1; i >= 0; --i) // the first of two equal names wins
        byName.insert(lower.at(i), i);
    for (int i = 0; i < visibleCount; ++i)
        byExact.insert(fields.at(i).name, byName.value(lower.at(i)));
}

int Recordset::Private::fieldIndex(const QString &name) const
{
    // Most callers spell the name as the field does: no lower-case copy made for them.
    auto exact = byExact.constFind(name);
    if (exact != byExact.constEnd())
        return exact.value();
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
    if (columnIdents.size() != table.columns.size()) {
        columnIdents.clear();
        for (const ColumnDef &c : table.columns)
            columnIdents.append(db->ident(c.name));
    }
    return columnIdents.at(tableColumn);
}

QString Recordset::Private::tableSql() const
{
    if (tableIdent.isEmpty())
        tableIdent = db->ident(table.name);
    return tableIdent;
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
    if (returningText.isEmpty()) {
        QStringList cols;
        for (int c = 0; c < table.columns.size(); ++c)
            cols.append(columnSql(c));
        if (!rowIdExpr.isEmpty())
            cols.append(rowIdExpr);
        returningText = cols.join(QStringLiteral(", "));
    }
    return returningText;
}

namespace {
// The columns read back by a write that needs only some of the row: `columns` then the key's.
QString readBackSql(const Recordset::Private &p, QList<int> *columns)
{
    for (int c : p.keyColumns)
        if (!columns->contains(c))
            columns->append(c);
    QStringList parts;
    for (int c : std::as_const(*columns))
        parts.append(p.columnSql(c));
    return parts.join(QStringLiteral(", "));
}
} // namespace

namespace {

QVariant typedColumn(const QSqlQuery &query, int i, FieldType type)
{
    return fromEngineDeferred(type, query.value(i));
}

QVariant typedColumn(const detail::SqliteCursor &query, int i, FieldType type)
{
    return query.typedValue(i, type);
}

template <typename Query>
void readBackFrom(const Recordset::Private &p, const Query &query, const QList<int> &columns,
                  QVariantList *row)
{
    for (int i = 0; i < columns.size(); ++i) {
        const int c = columns.at(i);
        QVariant v;
        if (!query.isNull(i))
            v = c == p.rowIdColumn() ? normalizeRaw(query.value(i))
                                     : typedColumn(query, i, p.table.columns.at(c).type);
        (*row)[c] = v;
    }
}

template <typename Query> QVariantList readRowFrom(const Recordset::Private &p, const Query &query, int first)
{
    QVariantList r;
    const int n = int(p.table.columns.size());
    r.reserve(n + 1);
    for (int c = 0; c < n; ++c)
        r.append(query.isNull(first + c) ? QVariant()
                                         : typedColumn(query, first + c, p.table.columns.at(c).type));
    if (!p.rowIdExpr.isEmpty())
        r.append(normalizeRaw(query.value(first + n)));
    return r;
}

} // namespace

void Recordset::Private::readBack(const QSqlQuery &query, const QList<int> &columns, QVariantList *row) const
{
    readBackFrom(*this, query, columns, row);
}

void Recordset::Private::readBack(const detail::SqliteCursor &query, const QList<int> &columns,
                                  QVariantList *row) const
{
    readBackFrom(*this, query, columns, row);
}

QVariantList Recordset::Private::readTableRow(const QSqlQuery &query, int first) const
{
    return readRowFrom(*this, query, first);
}

QVariantList Recordset::Private::readTableRow(const detail::SqliteCursor &query) const
{
    return readRowFrom(*this, query, 0);
}

bool Recordset::Private::writeReturning(const QString &sql, const QVariantList &params,
                                        const QList<int> &back, const QVariantList &base, QVariantList *row)
{
    Database::Private *d = requireDb();
    d->beforeWrite();
    if (d->sqliteHandle()) {
        // Through the C API on the connection's handle, the statement kept: the driver would
        // name every value it binds and copy the row it gives into its own values.
        detail::SqliteCursor &q = d->runCursor(sql, params, &table);
        QSqlError error;
        const bool any = q.next(&error);
        if (any) {
            if (back.isEmpty()) {
                *row = readTableRow(q);
            } else {
                *row = base;
                readBack(q, back, row);
            }
        }
        q.finish();
        if (error.isValid())
            throw writeErrorOf(d->engine, error, table);
        return any;
    }
    QSqlQuery &q = d->runKept(sql, params, true, &table);
    if (!q.next()) {
        const QSqlError error = q.lastError();
        q.finish();
        if (error.isValid())
            throw writeErrorOf(d->engine, error, table);
        return false;
    }
    if (back.isEmpty()) {
        *row = readTableRow(q);
    } else {
        *row = base;
        readBack(q, back, row);
    }
    q.finish();
    return true;
}

QVariantList Recordset::Private::layoutRow(const QVariantList &tableRow, const QVariantList *previous) const
{
    // Fields that are the table's columns in their order (a whole row read) share the row given.
    bool inOrder = tableRow.size() >= fields.size();
    for (int i = 0; inOrder && i < fields.size(); ++i)
        inOrder = fields.at(i).tableColumn == i;
    if (inOrder)
        return tableRow.size() == fields.size() ? tableRow : tableRow.first(fields.size());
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
    if (changed.size() == fields.size())
        changed.fill(false);
    else
        changed = QList<bool>(fields.size(), false);
    if (asSet.size() == fields.size())
        asSet.fill(false);
    else
        asSet = QList<bool>(fields.size(), false);
}

namespace {
// A text longer than its field is refused alike on both engines (SQLite would keep it).
void checkLength(const TableDef &table, const ColumnDef &col, const QVariant &v)
{
    if (col.type == FieldType::Text && col.size > 0 && v.typeId() == QMetaType::QString &&
        v.toString().size() > col.size)
        throw DbError(ErrTooLong, tooLongText(table.name, col.name, col.size));
}
} // namespace

namespace {
// Whether the engine stores `v` in a column of type `type` as it is bound, so that the row added
// holds it as read back: texts, whole numbers, doubles and Booleans given as such.
bool storedAsBound(FieldType type, const QVariant &v)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return v.typeId() == QMetaType::QString;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        return v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong;
    case FieldType::Double:
    case FieldType::Currency:
        return v.typeId() == QMetaType::Double;
    case FieldType::Boolean:
        return v.typeId() == QMetaType::Bool;
    default:
        return false;
    }
}
// Whether coerce gives `v` back unchanged for a field of type `type`, and the engine stores it
// as bound: a text for a text, a double for a double or a currency, a qlonglong for a whole
// number, a Boolean for a Boolean.
bool keptAsGiven(FieldType type, const QVariant &v)
{
    return storedAsBound(type, v) && v.typeId() != QMetaType::Int;
}
// A value storedAsBound gives as the engine reads it back (what fromEngine makes of what
// toParam binds): the text itself, never a null one; a whole number as qlonglong; a Boolean as
// bool, bound as 1 or 0 on SQLite.
// Taken by value, so that a value given up (moved) is kept without a copy when it is unchanged.
QVariant asStored(FieldType type, QVariant v)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
        return v.toString().isNull() ? QVariant(QString(QLatin1String(""))) : v;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        return v.typeId() == QMetaType::LongLong ? v : QVariant(v.toLongLong());
    default:
        return v;
    }
}
// The value a column not given takes in the row added, when the definition tells it: Null, or
// a constant default of a type stored as written.
std::optional<QVariant> givenByDefault(const ColumnDef &col)
{
    if (col.defaultComputed || col.type == FieldType::Counter)
        return std::nullopt;
    if (isNullValue(col.defaultValue))
        return QVariant();
    try {
        const QVariant v = coerce(col.type, col.defaultValue, col.name);
        if (!storedAsBound(col.type, v))
            return std::nullopt;
        return asStored(col.type, v);
    } catch (const DbError &) {
        return std::nullopt;
    }
}
} // namespace

const std::vector<Recordset::Private::InsertColumn> &Recordset::Private::insertPlan()
{
    if (!insertColumns.empty() || table.columns.isEmpty())
        return insertColumns;
    insertColumns.resize(size_t(table.columns.size()));
    for (int i = 0; i < visibleCount; ++i) {
        const int c = fields.at(i).tableColumn;
        if (c < 0 || c >= int(table.columns.size()))
            continue;
        InsertColumn &column = insertColumns[size_t(c)];
        if (column.field < 0)
            column.field = i;
        else
            column.moreFields = true;
    }
    for (int c = 0; c < table.columns.size(); ++c) {
        InsertColumn &column = insertColumns[size_t(c)];
        column.key = keyColumns.contains(c);
        column.byDefault = givenByDefault(table.columns.at(c));
    }
    return insertColumns;
}

QVariantList Recordset::Private::insertRow()
{
    Database::Private *d = requireDb();
    const std::vector<InsertColumn> &plan = insertPlan();
    // The statement's values, the columns given and their fields: kept from one insert to the
    // next, so that a batch of rows allocates them once.
    QVariantList &params = insertScratch.params;
    params.clear();
    params.reserve(table.columns.size());
    const bool whole = wantsInsertedRow();
    // The row added, as far as what is bound says it: the rest is read back.
    QVariantList r(rowIdColumn() + (rowIdExpr.isEmpty() ? 0 : 1));
    // Each column: '0' not given, '1' given and read back, '2' given and stored as bound.
    QByteArray &set = insertScratch.set;
    set.fill('0', table.columns.size());
    // Each column's field in the edit buffer when it is given, else -1.
    QList<int> &givenAt = insertScratch.givenAt;
    givenAt.fill(-1, table.columns.size());
    for (int c = 0; c < table.columns.size(); ++c) {
        const ColumnDef &col = table.columns.at(c);
        const InsertColumn &column = plan[size_t(c)];
        int &at = givenAt[c];
        if (column.field >= 0 && changed.at(column.field))
            at = column.field;
        for (int i = column.field + 1; column.moreFields && i < visibleCount && at < 0; ++i) {
            if (fields.at(i).tableColumn == c && changed.at(i))
                at = i;
        }
        static const QVariant none;
        const QVariant &v = at >= 0 ? buffer.at(at) : none;
        if (col.required && col.type != FieldType::Counter && isNullValue(v) &&
            (at >= 0 || isNullValue(col.defaultValue)))
            throw DbError(ErrRequired, requiredText(table.name, col.name));
        if (at >= 0) {
            checkLength(table, col, v);
            params.append(v);
            const bool asBound = whole && !column.key && storedAsBound(col.type, v);
            set[c] = asBound ? '2' : '1';
        }
    }
    // The values stored as bound, as the row added holds them: taken from the statement's own
    // values once it has run on SQLite (below), copied before on the way that reads back.
    const auto storedValues = [&](bool move) {
        for (int c = 0, k = 0; c < table.columns.size(); ++c) {
            if (set.at(c) == '0')
                continue;
            QVariant &v = params[k++];
            if (set.at(c) != '2')
                continue;
            const FieldType type = table.columns.at(c).type;
            r[c] = move ? asStored(type, std::move(v)) : asStored(type, v);
        }
    };
    // The fields whose value the row added holds as given: the one that gave its column, stored
    // as bound.
    for (int i = 0; i < visibleCount; ++i) {
        const int c = fields.at(i).tableColumn;
        if (asSet.at(i))
            asSet[i] = c >= 0 && c < table.columns.size() && set.at(c) == '2' && givenAt.at(c) == i;
    }
    // SQLite: the row added is completed here when nothing of it needs the engine (no trigger
    // acting on it): the key given and stored as bound, or the row id the engine numbered it
    // with (a counter is the row id), and the defaults of the columns not given; the statement
    // then reads nothing back, which cost the engine more than the insert itself.
    sqlite3 *handle = d->sqliteHandle();
    bool local = handle && !table.insertTriggers;
    int rowIdAt = -1; // where the row id goes in the row
    if (!rowIdExpr.isEmpty())
        rowIdAt = rowIdColumn();
    for (int c = 0; local && c < table.columns.size(); ++c) {
        const ColumnDef &col = table.columns.at(c);
        const InsertColumn &column = plan[size_t(c)];
        if (set.at(c) == '2' || (!whole && !column.key))
            continue;
        if (set.at(c) == '1') {
            // Given, and read back: a key stored as bound is known still.
            const QVariant &v = buffer.at(givenAt.at(c));
            local = column.key && storedAsBound(col.type, v);
            if (local)
                r[c] = asStored(col.type, v);
        } else if (col.type == FieldType::Counter && keyColumns.size() == 1 && column.key) {
            rowIdAt = c;
        } else if (column.byDefault) {
            r[c] = *column.byDefault;
        } else {
            local = false;
        }
    }
    if (local) {
        QString &sql = localInsertTexts[set];
        if (sql.isEmpty())
            sql = insertSql(set);
        d->beforeWrite();
        detail::SqliteCursor &q = d->runCursor(sql, params, &table);
        q.finish();
        storedValues(true);
        if (rowIdAt >= 0)
            r[rowIdAt] = rowIdAt == rowIdColumn()
                             ? QVariant(qlonglong(sqlite3_last_insert_rowid(handle)))
                             : fromEngineDeferred(table.columns.at(rowIdAt).type,
                                                  qlonglong(sqlite3_last_insert_rowid(handle)));
        if (whole)
            return r;
        // Only the key is wanted: the rest stays Null, as read back it would.
        QVariantList key(r.size());
        for (int c : keyColumns)
            key[c] = r.at(c);
        return key;
    }
    // What is read back: the whole row but the values stored as bound, or only the key when
    // only the key is wanted of the row added.
    QList<int> back;
    for (int c = 0; whole && c < table.columns.size(); ++c) {
        if (set.at(c) != '2')
            back.append(c);
    }
    if (whole && !rowIdExpr.isEmpty())
        back.append(rowIdColumn());
    storedValues(false);
    const QString returning = readBackSql(*this, &back);
    // The statement's text, made once for each set of columns given (a grid's rows give the same).
    QString &sql = insertTexts[set];
    if (sql.isEmpty())
        sql = insertSql(set) + QStringLiteral(" RETURNING ") + returning;
    QVariantList row;
    if (!writeReturning(sql, params, back, r, &row))
        throw writeErrorOf(d->engine, QSqlError(), table);
    return row;
}

QString Recordset::Private::insertSql(const QByteArray &set) const
{
    QStringList cols, marks;
    for (int c = 0; c < table.columns.size(); ++c) {
        if (set.at(c) != '0') {
            cols.append(columnSql(c));
            marks.append(QStringLiteral("?"));
        }
    }
    QString sql = QStringLiteral("INSERT INTO ") + tableSql();
    if (cols.isEmpty())
        return sql + QStringLiteral(" DEFAULT VALUES");
    return sql + QStringLiteral(" (%1) VALUES (%2)")
                     .arg(cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

QVariantList Recordset::Private::updateRow()
{
    requireDb();
    QStringList sets;
    QVariantList params;
    QList<int> back; // the columns set, read back as stored
    for (int i = 0; i < visibleCount; ++i) {
        if (!changed.at(i))
            continue;
        back.append(fields.at(i).tableColumn);
        const ColumnDef &col = table.columns.at(fields.at(i).tableColumn);
        if (col.required && isNullValue(buffer.at(i)))
            throw DbError(ErrRequired, requiredText(table.name, col.name));
        checkLength(table, col, buffer.at(i));
        sets.append(columnSql(fields.at(i).tableColumn) + QStringLiteral(" = ?"));
        params.append(buffer.at(i));
    }
    const QString where = keyWhere(keyOf(original), &params);
    // A row read under the lock held since is the rest of the row: only what is set comes back.
    const QVariantList *locked = lockedRow();
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 RETURNING %4")
                            .arg(tableSql(), sets.join(QStringLiteral(", ")), where,
                                 locked ? readBackSql(*this, &back) : returningSql());
    QVariantList r;
    if (!writeReturning(sql, params, locked ? back : QList<int>(), locked ? *locked : QVariantList(), &r))
        throw DbError(ErrRecordDeleted, QStringLiteral("The record was deleted by another user"));
    return r;
}

void Recordset::Private::deleteRow(const QVariantList &key)
{
    Database::Private *d = requireDb();
    QVariantList params;
    const QString where = keyWhere(key, &params);
    d->beforeWrite();
    d->run(QStringLiteral("DELETE FROM %1 WHERE %2").arg(tableSql(), where), params).finish();
}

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
    d->settle();
    return d->bofFlag;
}

bool Recordset::eof() const
{
    d->requireDb();
    d->settle();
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

int Recordset::countRecords()
{
    d->requireDb();
    return d->countRecords();
}

bool Recordset::isEmpty()
{
    d->requireDb();
    return d->isEmpty();
}

bool Recordset::allRead() const
{
    return d->allRead();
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

std::optional<WriteStamp> writeStamp(Database &database)
{
    return database.d_func()->writeStamp(QString());
}

std::optional<WriteStamp> Recordset::writeStamp()
{
    if (d->type != RecordsetType::Dynaset || !d->writable || !d->db || d->table.name.isEmpty())
        return std::nullopt;
    return d->db->writeStamp(d->table.name);
}

std::optional<WriteStamp> Recordset::writeStampFrom(const WriteStamp &start)
{
    if (d->type != RecordsetType::Dynaset || !d->writable || !d->db || d->table.name.isEmpty())
        return std::nullopt;
    return d->db->writeStampFrom(start, d->table.name);
}

bool Recordset::queryGives(const QList<Bookmark> &rows)
{
    return d->db && d->queryGives(rows);
}

void Recordset::requery()
{
    d->requireDb();
    d->editMode = EditMode::None;
    d->requery();
}

bool Recordset::startAt(const QString &field, const QVariant &value)
{
    d->requireDb();
    if (d->editMode != EditMode::None)
        return false;
    return d->startAt(field, value);
}

bool Recordset::headPending() const
{
    return d->headPending();
}

int Recordset::countBefore()
{
    d->requireDb();
    return d->countBefore();
}

void Recordset::setHeadCounted(std::function<void(int)> listener)
{
    d->headCounted = std::move(listener);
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
        throw noSuchField(name);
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
    d->beforeWrite();
    d->settle(); // the position an added row leaves current, as it was before it
    // The fields' defaults, made at the first addition (the fields are those of the opening).
    QVariantList &row = d->addedDefaults;
    if (row.size() != d->fields.size()) {
        row.clear();
        row.reserve(d->fields.size());
        for (int i = 0; i < d->fields.size(); ++i) {
            const int c = d->fields.at(i).tableColumn;
            row.append(c >= 0 && c < d->rowIdColumn() ? d->table.columns.at(c).defaultValue : QVariant());
        }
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
        throw noSuchField(name);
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
    d->asSet[index] = keptAsGiven(f.type, value);
    // The same column shown twice stays the same.
    if (!d->insertPlan()[size_t(f.tableColumn)].moreFields)
        return;
    for (int i = 0; i < d->visibleCount; ++i) {
        if (i != index && d->fields.at(i).tableColumn == f.tableColumn) {
            d->buffer[i] = d->buffer[index];
            d->asSet[i] = false; // no longer the value it was given
        }
    }
}

bool Recordset::fieldUpdatable(int index) const
{
    if (!d->writable || index < 0 || index >= d->visibleCount)
        return false;
    const Private::Field &f = d->fields.at(index);
    return f.tableColumn >= 0 && f.tableColumn < d->rowIdColumn();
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
    d->asSet.fill(false);
    if (!d->changed.contains(true)) {
        d->editMode = EditMode::None;
        d->lastModified = d->bookmark();
        return;
    }
    const QVariantList row = d->updateRow();
    d->editMode = EditMode::None;
    d->updated(row);
}

bool Recordset::storedAsSet(int index) const
{
    return d->editMode == EditMode::None && index >= 0 && index < d->asSet.size() && d->asSet.at(index);
}

void Recordset::cancelUpdate()
{
    if (d->editMode == EditMode::None)
        throw DbError(ErrNotEditing, QStringLiteral("CancelUpdate without Edit or AddNew"));
    d->editMode = EditMode::None;
    d->asSet.fill(false);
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
    d->beforeWrite();
    d->editMode = EditMode::None;
    const QVariantList *row = d->currentRow();
    if (!row)
        noCurrentRecord();
    d->deleteRow(d->keyOf(*row));
    d->removed();
}

} // namespace db
