#include "db/tabledefs.h"

#include "db/database.h"
#include "db/database_p.h"
#include "db/sqlquote.h"

#include <QRegularExpression>
#include <QSqlError>
#include <algorithm>

namespace db {

using namespace detail;

namespace {

bool lessNoCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

// The spelling kept in a comment, when it is the same name.
QString spelled(const QString &physical, const QVariant &comment)
{
    const QString c = comment.toString();
    return c.compare(physical, Qt::CaseInsensitive) == 0 ? c : physical;
}

QString logicalIndexName(const QString &table, const QString &physical)
{
    const QString prefix = table + QLatin1Char('_');
    if (physical.startsWith(prefix, Qt::CaseInsensitive) && physical.size() > prefix.size())
        return physical.mid(prefix.size());
    return physical;
}

QString spelledColumn(const TableDef &def, const QString &name)
{
    const ColumnDef *c = def.column(name);
    return c ? c->name : name;
}

TableDef readSqlite(Database::Private *d, const QString &name)
{
    QSqlQuery q =
        d->run(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name = ? "
                              "COLLATE NOCASE"),
               {name}, false);
    if (!q.next())
        throw DbError(ErrItemNotFound, QStringLiteral("Table %1 not found").arg(name));
    TableDef def;
    def.name = q.value(0).toString();
    const bool autoincrement =
        q.value(1).toString().contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive);
    q.finish();

    q = d->run(QStringLiteral(
                   "SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(?) ORDER BY cid"),
               {def.name}, false);
    QList<QPair<int, QString>> pk;
    while (q.next()) {
        ColumnDef c;
        c.name = q.value(0).toString();
        c.type = sqliteType(q.value(1).toString(), &c.size);
        const int pkPos = q.value(4).toInt();
        c.required = q.value(2).toInt() != 0 || pkPos > 0;
        if (!q.isNull(3)) {
            c.defaultValue = parseDefault(c.type, q.value(3).toString());
            c.defaultComputed = !constantDefault(c.type, q.value(3).toString());
        }
        if (pkPos > 0)
            pk.append({pkPos, c.name});
        def.columns.append(c);
    }
    q.finish();
    std::sort(pk.begin(), pk.end());
    for (const auto &p : pk)
        def.primaryKey.append(p.second);
    if (autoincrement && def.primaryKey.size() == 1) {
        for (ColumnDef &c : def.columns) {
            if (c.name == def.primaryKey.front() && c.type == FieldType::Long)
                c.type = FieldType::Counter;
        }
    }

    q = d->run(QStringLiteral(
                   "SELECT sql FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ? COLLATE NOCASE"),
               {def.name}, false);
    static const QRegularExpression insert(QStringLiteral("\\bINSERT\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    while (q.next())
        def.insertTriggers = def.insertTriggers || insert.match(q.value(0).toString()).hasMatch();
    q.finish();

    q = d->run(QStringLiteral("SELECT name, \"unique\", origin FROM pragma_index_list(?)"), {def.name},
               false);
    QList<QPair<QString, bool>> indexes;
    while (q.next()) {
        if (q.value(2).toString() != QLatin1String("pk"))
            indexes.append({q.value(0).toString(), q.value(1).toInt() != 0});
    }
    q.finish();
    for (const auto &[physical, unique] : indexes) {
        IndexDef index;
        index.name = logicalIndexName(def.name, physical);
        index.unique = unique;
        QSqlQuery cols =
            d->run(QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {physical}, false);
        while (cols.next())
            index.columns.append(spelledColumn(def, cols.value(0).toString()));
        def.indexes.append(index);
    }
    std::sort(def.indexes.begin(), def.indexes.end(),
              [](const IndexDef &a, const IndexDef &b) { return lessNoCase(a.name, b.name); });
    return def;
}

TableDef readPostgres(Database::Private *d, const QString &name)
{
    QSqlQuery q =
        d->run(QStringLiteral("SELECT c.oid, c.relname, obj_description(c.oid, 'pg_class') FROM pg_class c "
                              "JOIN pg_namespace n ON n.oid = c.relnamespace "
                              "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p') "
                              "AND c.relname = ?"),
               {name.toLower()}, false);
    if (!q.next())
        throw DbError(ErrItemNotFound, QStringLiteral("Table %1 not found").arg(name));
    const qlonglong oid = q.value(0).toLongLong();
    TableDef def;
    def.name = spelled(q.value(1).toString(), q.value(2));

    q = d->run(
        QStringLiteral("SELECT a.attname, format_type(a.atttypid, a.atttypmod), a.attnotnull, "
                       "pg_get_expr(ad.adbin, ad.adrelid), col_description(a.attrelid, a.attnum) "
                       "FROM pg_attribute a LEFT JOIN pg_attrdef ad "
                       "ON ad.adrelid = a.attrelid AND ad.adnum = a.attnum "
                       "WHERE a.attrelid = ? AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"),
        {oid}, false);
    while (q.next()) {
        ColumnDef c;
        const QString physical = q.value(0).toString();
        const QString defaultExpr = q.value(3).toString();
        QString commentName;
        if (parsePgColumnComment(q.value(4).toString(), &c.type, &c.size, &commentName) &&
            commentName.compare(physical, Qt::CaseInsensitive) == 0) {
            c.name = commentName;
        } else {
            c.name = physical;
            c.type = pgType(q.value(1).toString(), defaultExpr, &c.size);
        }
        c.required = q.value(2).toBool();
        if (c.type != FieldType::Counter && !q.isNull(3)) {
            c.defaultValue = parseDefault(c.type, defaultExpr);
            c.defaultComputed = !constantDefault(c.type, defaultExpr);
        }
        def.columns.append(c);
    }

    q = d->run(QStringLiteral(
                   "SELECT ic.relname, i.indisunique, i.indisprimary, obj_description(ic.oid, 'pg_class'), "
                   "a.attname FROM pg_index i JOIN pg_class ic ON ic.oid = i.indexrelid "
                   "CROSS JOIN LATERAL unnest(i.indkey::int2[]) WITH ORDINALITY AS k(attnum, ord) "
                   "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum "
                   "WHERE i.indrelid = ? ORDER BY ic.relname, k.ord"),
               {oid}, false);
    QString current;
    QList<int> ownColumns; // per index, from its comment; -1: all
    while (q.next()) {
        const QString physical = q.value(0).toString();
        const QString column = spelledColumn(def, q.value(4).toString());
        if (q.value(2).toBool()) {
            def.primaryKey.append(column);
            continue;
        }
        if (physical != current) {
            current = physical;
            IndexDef index;
            const QString comment = q.value(3).toString();
            index.name = comment.isEmpty() ? logicalIndexName(def.name, physical)
                                           : comment.section(QLatin1Char(';'), 0, 0);
            bool counted = false;
            const int own = comment.section(QLatin1Char(';'), 1, 1).toInt(&counted);
            ownColumns.append(counted ? own : -1);
            index.unique = q.value(1).toBool();
            def.indexes.append(index);
        }
        def.indexes.back().columns.append(column);
    }
    for (int i = 0; i < def.indexes.size(); ++i) {
        if (ownColumns.at(i) >= 0)
            def.indexes[i].columns = def.indexes.at(i).columns.mid(0, ownColumns.at(i));
    }
    for (ColumnDef &c : def.columns) {
        if (def.primaryKey.contains(c.name))
            c.required = true;
    }
    std::sort(def.indexes.begin(), def.indexes.end(),
              [](const IndexDef &a, const IndexDef &b) { return lessNoCase(a.name, b.name); });
    return def;
}

// On PostgreSQL an index that allows duplicates carries the primary key after its own columns:
// the table-type cursor orders ties by it, and finds the next row with one index range. SQLite
// indexes end with the row id, which serves the same way. Null sorts first on both.
QString indexSql(Database::Private *d, const TableDef &def, const IndexDef &index)
{
    const QString &table = def.name;
    const QStringList &primaryKey = def.primaryKey;
    // Nulls first, as on SQLite and in the lists' orders (which leave a column without nulls as
    // it is: so is it here).
    QStringList cols;
    for (const QString &c : index.columns) {
        const ColumnDef *column = def.column(c);
        const bool nullable =
            !(column && column->required) && !primaryKey.contains(c, Qt::CaseInsensitive);
        cols.append(d->ident(c) + (d->engine == Engine::PostgreSQL && nullable ? QStringLiteral(" NULLS FIRST")
                                                                                : QString()));
    }
    if (d->engine == Engine::PostgreSQL && !index.unique) {
        for (const QString &k : primaryKey) {
            if (!index.columns.contains(k, Qt::CaseInsensitive))
                cols.append(d->ident(k));
        }
    }
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
             d->ident(table + QLatin1Char('_') + index.name), d->ident(table),
             cols.join(QStringLiteral(", ")));
}

void checkIndex(const TableDef &def, const IndexDef &index)
{
    checkedName(index.name);
    if (index.name.compare(QLatin1String("PrimaryKey"), Qt::CaseInsensitive) == 0)
        throw DbError(ErrBadName,
                      QStringLiteral("The primary key of %1 is made with the table").arg(def.name));
    if (index.columns.isEmpty())
        throw DbError(ErrBadName, QStringLiteral("Index %1 has no column").arg(index.name));
    for (const QString &c : index.columns) {
        if (!def.column(c))
            throw DbError(ErrItemNotFound,
                          QStringLiteral("Index %1: no field %2 in %3").arg(index.name, c, def.name));
    }
}

// The comment keeps the index's name as spelled and how many of its columns are its own.
void commentIndex(Database::Private *d, const QString &table, const IndexDef &index)
{
    if (d->engine == Engine::PostgreSQL)
        d->run(QStringLiteral("COMMENT ON INDEX %1 IS %2")
                   .arg(d->ident(table + QLatin1Char('_') + index.name),
                        sqlQuote(index.name + QLatin1Char(';') + QString::number(index.columns.size()))));
}

void commentColumn(Database::Private *d, const QString &table, const ColumnDef &column)
{
    if (d->engine == Engine::PostgreSQL)
        d->run(QStringLiteral("COMMENT ON COLUMN %1.%2 IS %3")
                   .arg(d->ident(table), d->ident(column.name), sqlQuote(pgColumnComment(column))));
}

} // namespace

TableDefs::TableDefs(Database &database)
    : m_db(database)
{
}

QStringList TableDefs::tables() const
{
    Database::Private *d = m_db.d_func();
    d->requireOpen();
    if (d->tablesKnown)
        return d->tables;
    QStringList names;
    if (d->engine == Engine::SQLite) {
        QSqlQuery q = d->run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"),
                             {}, false);
        while (q.next())
            names.append(q.value(0).toString());
    } else {
        QSqlQuery q =
            d->run(QStringLiteral("SELECT c.relname, obj_description(c.oid, 'pg_class') FROM pg_class c "
                                  "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                  "WHERE n.nspname = current_schema() AND c.relkind IN ('r', 'p')"),
                   {}, false);
        while (q.next())
            names.append(spelled(q.value(0).toString(), q.value(1)));
    }
    std::sort(names.begin(), names.end(), lessNoCase);
    d->tables = names;
    d->tablesKnown = true;
    return names;
}

bool TableDefs::exists(const QString &table) const
{
    return tables().contains(table, Qt::CaseInsensitive);
}

TableDef TableDefs::table(const QString &name) const
{
    Database::Private *d = m_db.d_func();
    d->requireOpen();
    const QString key = name.toLower();
    auto it = d->defs.constFind(key);
    if (it != d->defs.constEnd())
        return it.value();
    checkedName(name);
    TableDef def = d->engine == Engine::SQLite ? readSqlite(d, name) : readPostgres(d, name);
    d->defs.insert(key, def);
    return def;
}

bool TableDefs::hasColumn(const QString &table, const QString &column) const
{
    if (!exists(table))
        return false;
    return this->table(table).column(column) != nullptr;
}

void TableDefs::createTable(const TableDef &def)
{
    Database::Private *d = m_db.d_func();
    checkedName(def.name);
    if (def.columns.isEmpty())
        throw DbError(ErrBadName, QStringLiteral("Table %1 has no field").arg(def.name));
    for (const QString &k : def.primaryKey) {
        if (!def.column(k))
            throw DbError(ErrItemNotFound, QStringLiteral("Primary key of %1: no field %2").arg(def.name, k));
    }
    for (const IndexDef &index : def.indexes)
        checkIndex(def, index);

    QStringList parts;
    bool counterKey = false;
    for (const ColumnDef &c : def.columns) {
        const bool inKey = def.primaryKey.contains(c.name, Qt::CaseInsensitive);
        if (c.type == FieldType::Counter) {
            if (!inKey || def.primaryKey.size() != 1)
                throw DbError(ErrBadName,
                              QStringLiteral("Counter field %1 must be the single-column primary key of %2")
                                  .arg(c.name, def.name));
            counterKey = d->engine == Engine::SQLite;
        }
        parts.append(columnSql(d->engine, c, inKey));
    }
    if (!def.primaryKey.isEmpty() && !counterKey) {
        QStringList keys;
        for (const QString &k : def.primaryKey)
            keys.append(d->ident(k));
        parts.append(QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", "))));
    }

    Transaction t(m_db);
    d->run(QStringLiteral("CREATE TABLE %1 (%2)").arg(d->ident(def.name), parts.join(QStringLiteral(", "))));
    if (d->engine == Engine::PostgreSQL) {
        d->run(QStringLiteral("COMMENT ON TABLE %1 IS %2").arg(d->ident(def.name), sqlQuote(def.name)));
        for (const ColumnDef &c : def.columns)
            commentColumn(d, def.name, c);
    }
    for (const IndexDef &index : def.indexes) {
        d->run(indexSql(d, def, index));
        commentIndex(d, def.name, index);
    }
    t.commit();
    d->invalidate();
}

void TableDefs::addColumn(const QString &table, const ColumnDef &column)
{
    Database::Private *d = m_db.d_func();
    const TableDef def = this->table(table);
    Transaction t(m_db);
    d->run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
               .arg(d->ident(def.name), columnSql(d->engine, column, false)));
    commentColumn(d, def.name, column);
    t.commit();
    d->invalidate();
}

void TableDefs::createIndex(const QString &table, const IndexDef &index)
{
    Database::Private *d = m_db.d_func();
    const TableDef def = this->table(table);
    checkIndex(def, index);
    Transaction t(m_db);
    d->run(indexSql(d, def, index));
    commentIndex(d, def.name, index);
    t.commit();
    d->invalidate();
}

void TableDefs::dropTable(const QString &table)
{
    Database::Private *d = m_db.d_func();
    const TableDef def = this->table(table);
    d->beforeWrite();
    d->run(QStringLiteral("DROP TABLE %1").arg(d->ident(def.name)));
    d->invalidate();
}

void TableDefs::rebuildTable(const TableDef &def, const std::function<void()> &afterCopy)
{
    Database::Private *d = m_db.d_func();
    const TableDef old = this->table(def.name);
    if (def.primaryKey.isEmpty())
        throw DbError(ErrBadName, QStringLiteral("Table %1: no primary key to give").arg(def.name));
    for (const QString &k : def.primaryKey) {
        if (!def.column(k))
            throw DbError(ErrItemNotFound, QStringLiteral("Primary key of %1: no field %2").arg(def.name, k));
    }

    // The table as it is, its key columns taking the definition's type (a counter), the key
    // columns it lacks put first.
    TableDef made;
    made.name = old.name;
    made.indexes = old.indexes;
    for (const QString &k : def.primaryKey)
        made.primaryKey.append(old.column(k) ? old.column(k)->name : def.column(k)->name);
    for (const QString &k : def.primaryKey) {
        if (!old.column(k))
            made.columns.append(*def.column(k));
    }
    for (ColumnDef c : old.columns) {
        if (def.primaryKey.contains(c.name, Qt::CaseInsensitive)) {
            const QString spelling = c.name;
            c = *def.column(spelling);
            c.name = spelling;
        }
        made.columns.append(c);
    }

    d->beforeWrite();
    Transaction t(m_db);
    if (d->engine == Engine::SQLite) {
        TableDef fresh = made;
        fresh.name = old.name + QStringLiteral("_VSKNEW");
        fresh.indexes.clear();
        if (exists(fresh.name))
            dropTable(fresh.name);
        createTable(fresh);
        QStringList cols;
        for (const ColumnDef &c : old.columns)
            cols.append(d->ident(c.name));
        const QString list = cols.join(QStringLiteral(", "));
        // In the order the rows were written, so that a new counter numbers them so.
        d->run(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                   .arg(d->ident(fresh.name), list, d->ident(old.name)));
        if (afterCopy)
            afterCopy();
        const qlonglong before =
            m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(d->ident(old.name))).toLongLong();
        const qlonglong after =
            m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(d->ident(fresh.name))).toLongLong();
        if (before != after)
            throw DbError(ErrBadName, QStringLiteral("Table %1: %2 rows copied of %3")
                                          .arg(old.name, QString::number(after), QString::number(before)));
        d->run(QStringLiteral("DROP TABLE %1").arg(d->ident(old.name)));
        d->run(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(d->ident(fresh.name), d->ident(old.name)));
        for (const IndexDef &index : made.indexes)
            d->run(indexSql(d, made, index));
    } else {
        for (const QString &k : def.primaryKey) {
            const ColumnDef &wanted = *def.column(k);
            const ColumnDef *present = old.column(k);
            if (!present) {
                d->run(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                           .arg(d->ident(old.name), columnSql(d->engine, wanted, true)));
            } else if (wanted.type == FieldType::Counter && present->type != FieldType::Counter) {
                // The column numbers on from its highest value; rows without one are numbered.
                const QString sequence =
                    d->ident(old.name + QLatin1Char('_') + present->name + QStringLiteral("_seq"));
                const QString column = d->ident(present->name);
                d->run(QStringLiteral("CREATE SEQUENCE %1 OWNED BY %2.%3")
                           .arg(sequence, d->ident(old.name), column));
                d->run(QStringLiteral("SELECT setval(%1, COALESCE(MAX(%2), 0) + 1, false) FROM %3")
                           .arg(sqlQuote(sequence), column, d->ident(old.name)));
                d->run(QStringLiteral("UPDATE %1 SET %2 = nextval(%3) WHERE %2 IS NULL")
                           .arg(d->ident(old.name), column, sqlQuote(sequence)));
                d->run(QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 SET DEFAULT nextval(%3)")
                           .arg(d->ident(old.name), column, sqlQuote(sequence)));
            }
        }
        for (const QString &k : made.primaryKey) {
            const ColumnDef *c = made.column(k);
            commentColumn(d, made.name, *c);
        }
        if (afterCopy)
            afterCopy();
        QStringList keys;
        for (const QString &k : made.primaryKey)
            keys.append(d->ident(k));
        d->run(QStringLiteral("ALTER TABLE %1 ADD PRIMARY KEY (%2)")
                   .arg(d->ident(made.name), keys.join(QStringLiteral(", "))));
        // The indexes that allow duplicates carry the key after their own columns.
        for (const IndexDef &index : made.indexes) {
            if (index.unique)
                continue;
            d->run(QStringLiteral("DROP INDEX %1").arg(d->ident(made.name + QLatin1Char('_') + index.name)));
            d->run(indexSql(d, made, index));
            commentIndex(d, made.name, index);
        }
    }
    t.commit();
    d->invalidate();
}

void TableDefs::refresh()
{
    m_db.d_func()->invalidate();
}

void copyTable(Database &source, const QString &table, Database &target, const QString &targetName)
{
    Database::Private *sd = source.d_func();
    Database::Private *td = target.d_func();
    const TableDef def = source.tableDefs().table(table);
    TableDef copy;
    copy.name = targetName.isEmpty() ? def.name : targetName;
    copy.columns = def.columns;
    for (ColumnDef &c : copy.columns) {
        // Without its primary key a Counter is a plain number.
        if (c.type == FieldType::Counter)
            c.type = FieldType::Long;
    }

    QStringList sourceCols, targetCols, marks;
    for (const ColumnDef &c : def.columns) {
        sourceCols.append(sd->ident(c.name));
        targetCols.append(td->ident(c.name));
        marks.append(QStringLiteral("?"));
    }
    QString select =
        QStringLiteral("SELECT %1 FROM %2").arg(sourceCols.join(QStringLiteral(", ")), sd->ident(def.name));
    if (!def.primaryKey.isEmpty()) {
        QStringList keys;
        for (const QString &k : def.primaryKey)
            keys.append(sd->ident(k));
        select += QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
    }

    Transaction t(target);
    target.tableDefs().createTable(copy);
    QSqlQuery rows = sd->run(select, {}, false);
    QSqlQuery insert(td->conn);
    if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(td->ident(copy.name), targetCols.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")))))
        throw errorOf(td->engine, insert.lastError());
    const int n = int(def.columns.size());
    while (rows.next()) {
        for (int i = 0; i < n; ++i) {
            const QVariant v =
                rows.isNull(i) ? QVariant() : fromEngine(def.columns.at(i).type, rows.value(i));
            insert.bindValue(i, toParam(td->engine, v));
        }
        if (!insert.exec())
            throw errorOf(td->engine, insert.lastError());
    }
    if (rows.lastError().isValid())
        throw errorOf(sd->engine, rows.lastError());
    rows.finish();
    insert.finish();
    t.commit();
}

} // namespace db
