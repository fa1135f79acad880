#include "db/listopen.h"
#include "db/recordset_p.h"
#include "db/sqlscan_p.h"
#include "db/tabledefs.h"

#include <QHash>
#include <QSqlError>

namespace db {

namespace detail {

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
    // The statement's text made now: a column the engine's text cannot name is refused at the
    // opening, though the first row is read later.
    (void)p->selectSql();
    if (!p->table.primaryKey.isEmpty()) {
        p->setIndex(QStringLiteral("PrimaryKey"));
    } else {
        // No primary key: the engine's row order stands in for one.
        p->orderColumns = p->keyColumns;
        p->orderNullable = {false};
        p->pos = TableCursor::Pos::Bof;
        p->firstPending = true;
    }
    return std::unique_ptr<Recordset>(new Recordset(std::move(p)));
}

namespace {

bool namedIn(const QStringList &names, const QString &name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

// Whether ordering by `columns` puts the table's rows in one order only: they hold its primary
// key, or a unique index of required columns.
bool orderIsTotal(const TableDef &table, const QStringList &columns)
{
    const auto covered = [&](const QStringList &key) {
        if (key.isEmpty())
            return false;
        for (const QString &k : key) {
            if (!namedIn(columns, k))
                return false;
        }
        return true;
    };
    if (covered(table.primaryKey))
        return true;
    for (const IndexDef &index : table.indexes) {
        if (!index.unique || !covered(index.columns))
            continue;
        bool required = true;
        for (const QString &k : index.columns) {
            for (const ColumnDef &c : table.columns) {
                if (c.name.compare(k, Qt::CaseInsensitive) == 0 && !c.required)
                    required = false;
            }
        }
        if (required)
            return true;
    }
    return false;
}

} // namespace

// The queries a dynaset finds rows with in the engine (see Dynaset::positionSql).
void prepareEngineFind(TableDefs &defs, Dynaset &p)
{
    const SelectShape shape = analyzeSelect(p.sql);
    // A left join on the other table's primary key gives each row of the first table once: its
    // rows are those of the first table too, found by that table's order.
    bool joined = false;
    if (!shape.singleTable && shape.leftJoin && !shape.joinedColumn.isEmpty() &&
        defs.exists(shape.joinedTable)) {
        const QStringList key = defs.table(shape.joinedTable).primaryKey;
        joined = key.size() == 1 && key.front().compare(shape.joinedColumn, Qt::CaseInsensitive) == 0;
    }
    if ((!shape.singleTable && !joined) || shape.hasLimit || !shape.orderPlain ||
        shape.orderPos < shape.fromPos || !defs.exists(shape.table))
        return;
    const TableDef table = defs.table(shape.table);
    const TableDef other = joined ? defs.table(shape.joinedTable) : TableDef();
    if (joined) {
        // The criterion names the fields of the result: each name must be one column only.
        QStringList names;
        for (int i = 0; i < p.visibleCount; ++i) {
            if (namedIn(names, p.fields.at(i).name))
                return;
            names.append(p.fields.at(i).name);
        }
    }
    for (const QString &c : shape.orderColumns) {
        bool column = false;
        for (const ColumnDef &def : table.columns)
            column = column || def.name.compare(c, Qt::CaseInsensitive) == 0;
        // A name both tables hold may be the other table's column.
        if (!column || other.column(c))
            return;
        // An alias of the same name would order the query by something else than the column.
        for (const SelectItem &item : shape.items) {
            if (item.resultName.compare(c, Qt::CaseInsensitive) == 0 &&
                !(item.kind == SelectItem::Column && item.column.compare(c, Qt::CaseInsensitive) == 0))
                return;
        }
    }
    if (!orderIsTotal(table, shape.orderColumns))
        return;
    const QString order = p.sql.mid(shape.orderPos, shape.endPos - shape.orderPos).trimmed();
    p.positionSql = QStringLiteral("SELECT vsk_n FROM (") + p.sql.left(shape.fromPos).trimmed() +
                    QStringLiteral(", ROW_NUMBER() OVER (") + order + QStringLiteral(") AS vsk_n ") +
                    p.sql.mid(shape.fromPos, shape.orderPos - shape.fromPos).trimmed() +
                    QStringLiteral(") vsk_r WHERE ");
    p.windowSql = p.sql.left(shape.endPos).trimmed() + QStringLiteral(" LIMIT ? OFFSET ?");

    QList<Dynaset::OrderTerm> terms;
    QStringList exprs;
    QString keys;
    for (int j = 0; j < shape.orderColumns.size(); ++j) {
        const ColumnDef *def = table.column(shape.orderColumns.at(j));
        int field = -1;
        for (int i = 0; def && i < p.visibleCount && field < 0; ++i) {
            if (p.fields.at(i).name.compare(def->name, Qt::CaseInsensitive) == 0)
                field = i;
        }
        switch (def ? def->type : FieldType::Date) {
        case FieldType::Text:
        case FieldType::Memo:
        case FieldType::Byte:
        case FieldType::Integer:
        case FieldType::Long:
        case FieldType::Counter:
            break;
        default:
            field = -1;
        }
        if (field < 0)
            return;
        terms.append(
            {field, shape.orderDescending.value(j), !def->required && !namedIn(table.primaryKey, def->name)});
        exprs.append(QStringLiteral("%1.%2").arg(shape.tableRef, p.db->ident(def->name)));
        keys += QStringLiteral(", %1 AS vsk_o%2").arg(exprs.last()).arg(j);
    }
    p.orderTerms = terms;
    p.orderExprs = exprs;
    p.orderSource = QStringLiteral("(") + p.sql.left(shape.fromPos).trimmed() + keys + QLatin1Char(' ') +
                    p.sql.mid(shape.fromPos, shape.orderPos - shape.fromPos).trimmed() +
                    QStringLiteral(") vsk_r");
    // The same query with a condition of the order columns put first in its WHERE: SQLite seeks
    // by the first bound written of a column, and a bound of the query's own (a prefix's range)
    // would otherwise have it read every row of that range.
    const qsizetype headEnd = shape.wherePos >= 0 ? shape.wherePos : shape.orderPos;
    p.boundHead = p.sql.left(shape.fromPos).trimmed() + keys + QLatin1Char(' ') +
                  p.sql.mid(shape.fromPos, headEnd - shape.fromPos).trimmed();
    p.boundWhere = shape.wherePos >= 0
                       ? p.sql.mid(shape.wherePos + 5, shape.orderPos - shape.wherePos - 5).trimmed()
                       : QString();
    int before = 0;
    withParamsWritten(
        p.sql.left(headEnd), [](int) { return QString(); }, &before);
    p.paramsBeforeWhere = before;
    p.countHead = p.boundHead;
    // A count needs no column of the joined table: the join goes when nothing else names it (a
    // row of the first table has one row of the join at most).
    if (joined && before == 0) {
        QStringList names = {shape.joinedTable.toLower(), shape.joinedRef.toLower()};
        if (shape.joinedRef.startsWith(QLatin1Char('"')))
            names.append(shape.joinedRef.mid(1, shape.joinedRef.size() - 2).toLower());
        for (const ColumnDef &def : other.columns)
            names.append(def.name.toLower());
        bool named = false;
        for (const QString &n : shape.whereNames)
            named = named || names.contains(n);
        if (!named)
            p.countHead = QStringLiteral("SELECT ") + keys.mid(2) + QLatin1Char(' ') +
                          p.sql.mid(shape.fromPos, shape.joinPos - shape.fromPos).trimmed();
    }
}

QString listSql(Database &database, const QString &sql)
{
    if (database.d_func()->engine != Engine::PostgreSQL)
        return sql;
    // Nulls come where SQLite puts them, and where the indexes hold them.
    const SelectShape shape = analyzeSelect(sql);
    return withNullsAsSqlite(sql, [&](const QString &column) {
        for (const QString &name : {shape.table, shape.joinedTable}) {
            if (name.isEmpty() || !database.tableDefs().exists(name))
                continue;
            const TableDef def = database.tableDefs().table(name);
            const ColumnDef *c = def.column(column);
            if (c && (c->required || def.primaryKey.contains(c->name, Qt::CaseInsensitive)))
                return true;
        }
        return false;
    });
}

std::unique_ptr<Recordset> openDynaset(Database &database, const QString &written, const QVariantList &params,
                                       OpenMode mode, StartKey *at, int firstRows)
{
    Database::Private *d = database.d_func();
    d->requireOpen();
    const QString sql = listSql(database, written);
    auto p = std::make_unique<Dynaset>();
    p->type = RecordsetType::Dynaset;
    if (firstRows > 0)
        p->firstChunk = size_t(firstRows);
    p->params = params;
    p->registerWith(d);

    const SelectShape shape = analyzeSelect(sql);
    const bool writing = mode == OpenMode::ReadWrite && d->mode == OpenMode::ReadWrite;
    bool candidate = shape.singleTable && writing && database.tableDefs().exists(shape.table);
    // A left join writes its first table when every column is named by its table: the other
    // table's columns are read only.
    const auto names = [](const QString &qualifier, const QString &table, const QString &ref) {
        return qualifier.compare(table, Qt::CaseInsensitive) == 0 ||
               qualifier.compare(ref, Qt::CaseInsensitive) == 0;
    };
    bool joined = !candidate && shape.leftJoin && writing && database.tableDefs().exists(shape.table) &&
                  database.tableDefs().exists(shape.joinedTable);
    for (const SelectItem &item : shape.items) {
        if (!joined)
            break;
        const bool first = names(item.qualifier, shape.table, shape.tableRef);
        const bool second = names(item.qualifier, shape.joinedTable, shape.joinedRef);
        if (item.kind != SelectItem::Expression && !first && !second)
            joined = false;
    }
    candidate = candidate || joined;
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
        const TableDef other = joined ? database.tableDefs().table(shape.joinedTable) : TableDef();
        for (const SelectItem &item : shape.items) {
            const bool ofOther = joined && names(item.qualifier, shape.joinedTable, shape.joinedRef);
            if (item.kind == SelectItem::Star && ofOther) {
                for (const ColumnDef &col : other.columns)
                    expected.append({col.name, -1});
            } else if (ofOther) {
                expected.append({item.resultName, -1});
            } else if (item.kind == SelectItem::Star) {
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

    // A query of one table that is not written through types its fields by that table's columns
    // first: finding a column among all the tables reads the whole structure, which costs more
    // than the query itself when it is the connection's first.
    TableDef ownTable;
    if (!candidate && shape.singleTable) {
        try {
            if (database.tableDefs().exists(shape.table))
                ownTable = database.tableDefs().table(shape.table);
        } catch (const DbError &) {
            // typed through the whole structure below
        }
    }
    // Its columns by name, found once each: a table of a few hundred columns read whole would
    // otherwise compare every field with every column.
    QHash<QString, int> ownColumns;
    ownColumns.reserve(ownTable.columns.size());
    for (int k = 0; k < ownTable.columns.size(); ++k)
        ownColumns.insert(ownTable.columns.at(k).name.toLower(), k);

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

    const QList<Dynaset::ResultColumn> record = p->resultShape();
    const int visible = candidate ? int(record.size() - hiddenColumns.size()) : int(record.size());
    if (candidate && visible != expected.size())
        candidate = false;
    for (int i = 0; i < visible; ++i) {
        Recordset::Private::Field f;
        f.name = record.at(i).name;
        if (candidate && expected.at(i).tableColumn >= 0) {
            const ColumnDef &col = p->table.columns.at(expected.at(i).tableColumn);
            f.tableColumn = expected.at(i).tableColumn;
            f.type = col.type;
            if (f.name.compare(expected.at(i).name, Qt::CaseInsensitive) == 0)
                f.name = expected.at(i).name;
        } else if (const int own = ownColumns.value(f.name.toLower(), -1); own >= 0) {
            f.type = ownTable.columns.at(own).type;
            f.name = ownTable.columns.at(own).name;
        } else if (const ColumnInfo *c = d->findColumn(f.name)) {
            f.type = c->type;
            f.name = c->name;
        } else {
            f.typed = false;
            f.type = fieldTypeOfMeta(record.at(i).metaType);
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
            p->fields.append({record.at(visible + h).name,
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
    if (at)
        at->started = p->startAt(at->field, at->value);
    if (!at || !at->started)
        p->moveFirst();
    return std::unique_ptr<Recordset>(new Recordset(std::move(p)));
}

} // namespace detail

std::unique_ptr<Recordset> openList(Database &database, const QString &sql, const QVariantList &params,
                                    OpenMode mode, int firstRows)
{
    return detail::openDynaset(database, sql, params, mode, nullptr, firstRows);
}

std::unique_ptr<Recordset> openListAt(Database &database, const QString &sql, const QVariantList &params,
                                      OpenMode mode, const QString &field, const QVariant &value,
                                      bool *started, int firstRows)
{
    detail::StartKey at{field, value};
    auto opened = detail::openDynaset(database, sql, params, mode, &at, firstRows);
    *started = at.started;
    return opened;
}

} // namespace db
