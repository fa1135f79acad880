#include "schema/catalogue.h"

#include "db/database.h"
#include "db/sqlquote.h"
#include "db/tabledefs.h"

#include <algorithm>

namespace schema {

const QList<Table> &catalogue()
{
    static const QList<Table> all = [] {
        QList<Table> list = appliTables();
        list += referenceTables();
        list += customerTables();
        list += jobTables();
        list += invoiceTables();
        list += documentTables();
        list += moduleTables();
        list += familyTables();
        list += rightsTables();
        list += officeTables();
        list += stockTables();
        list += exchangeTables();
        return list;
    }();
    return all;
}

QList<db::TableDef> tablesOf(Base base)
{
    QList<db::TableDef> result;
    for (const Table &t : catalogue())
        if (t.base == base)
            result.append(t.def);
    return result;
}

const db::TableDef *find(Base base, const QString &table)
{
    for (const Table &t : catalogue())
        if (t.base == base && t.def.name.compare(table, Qt::CaseInsensitive) == 0)
            return &t.def;
    return nullptr;
}

namespace {

bool needsKey(const db::TableDef &wanted, const db::TableDef &present)
{
    if (wanted.primaryKey.isEmpty())
        return false;
    if (present.primaryKey.isEmpty())
        return true;
    // A counter the table holds as a plain number, or lacks, under the same key.
    for (const db::ColumnDef &c : wanted.columns) {
        if (c.type != db::FieldType::Counter)
            continue;
        const db::ColumnDef *p = present.column(c.name);
        return !p || p->type != db::FieldType::Counter;
    }
    return false;
}

bool serverIndexExists(db::Database &database, const ServerIndex &index)
{
    return database
               .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                      "c.relnamespace WHERE n.nspname = current_schema() AND c.relkind = 'i' "
                                      "AND c.relname = ?"),
                       {index.name.toLower()})
               .toInt() > 0;
}

bool relationExists(db::Database &database, const Relation &relation)
{
    if (database.engine() == db::Engine::PostgreSQL)
        return database
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                          "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname = "
                                          "current_schema() AND t.tgname = ?"),
                           {relation.name.toLower()})
                   .toInt() > 0;
    return database
               .scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name = ? "
                                      "COLLATE NOCASE"),
                       {relation.name})
               .toInt() > 0;
}

bool involves(const Relation &relation, const QString &table)
{
    return relation.parent.compare(table, Qt::CaseInsensitive) == 0 ||
           relation.child.compare(table, Qt::CaseInsensitive) == 0;
}

QString quoted(db::Database &database, const QString &name)
{
    db::checkedName(name);
    return QLatin1Char('"') + (database.engine() == db::Engine::PostgreSQL ? name.toLower() : name) +
           QLatin1Char('"');
}

void dropRelation(db::Database &database, const Relation &relation)
{
    if (database.engine() == db::Engine::PostgreSQL)
        database.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2")
                             .arg(quoted(database, relation.name), quoted(database, relation.parent)));
    else
        database.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoted(database, relation.name)));
}

// The trigger that deletes the child rows of a deleted parent row. On PostgreSQL the child table
// is the one of the parent's own schema, whatever the search path of the deleting connection.
void makeRelation(db::Database &database, const Relation &relation)
{
    dropRelation(database, relation);
    const QString name = quoted(database, relation.name);
    const QString parent = quoted(database, relation.parent);
    const QString parentColumn = quoted(database, relation.parentColumn);
    if (database.engine() == db::Engine::PostgreSQL) {
        db::checkedName(relation.child);
        db::checkedName(relation.childColumn);
        database.execute(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                        "BEGIN EXECUTE format('DELETE FROM %I.%I WHERE %I = $1', TG_TABLE_SCHEMA, "
                                        "%2, %3) USING OLD.%4; RETURN OLD; END $$")
                             .arg(name, db::sqlQuote(relation.child.toLower()),
                                  db::sqlQuote(relation.childColumn.toLower()), parentColumn));
        database.execute(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW EXECUTE FUNCTION %1()")
                             .arg(name, parent));
    } else {
        database.execute(QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW BEGIN DELETE FROM %3 "
                                        "WHERE %4 = OLD.%5; END")
                             .arg(name, parent, quoted(database, relation.child),
                                  quoted(database, relation.childColumn), parentColumn));
    }
}

} // namespace

QList<Addition> missingFrom(db::Database &database, Base base)
{
    using Kind = Addition::Kind;
    QList<Addition> result;
    db::TableDefs &defs = database.tableDefs();
    const QStringList tables = defs.tables();
    for (const db::TableDef &wanted : tablesOf(base)) {
        const auto found = std::find_if(tables.begin(), tables.end(), [&](const QString &t) {
            return t.compare(wanted.name, Qt::CaseInsensitive) == 0;
        });
        if (found == tables.end()) {
            result.append({Kind::Table, wanted.name, wanted.name});
            continue;
        }
        const db::TableDef present = defs.table(*found);
        const bool rebuild = needsKey(wanted, present);
        if (rebuild)
            result.append({Kind::Rebuild, present.name, present.name});
        for (const db::ColumnDef &c : wanted.columns) {
            // A rebuild brings the key columns the table lacks.
            if (rebuild && wanted.primaryKey.contains(c.name, Qt::CaseInsensitive))
                continue;
            if (!present.column(c.name))
                result.append({Kind::Column, present.name, c.name});
        }
        for (const db::IndexDef &index : wanted.indexes) {
            if (!present.index(index.name))
                result.append({Kind::Index, present.name, index.name});
        }
    }
    if (database.engine() == db::Engine::PostgreSQL) {
        for (const ServerIndex &index : serverIndexes()) {
            if (index.base == base && !serverIndexExists(database, index))
                result.append({Kind::ServerIndex, index.table, index.name});
        }
    }
    // A table made again drops the triggers on it: its relations are made again after it.
    for (const Relation &relation : relations()) {
        if (relation.base != base)
            continue;
        const bool rebuilt = std::any_of(result.begin(), result.end(), [&](const Addition &a) {
            return a.kind == Kind::Rebuild && involves(relation, a.table);
        });
        if (rebuilt || !relationExists(database, relation))
            result.append({Kind::Relation, relation.parent, relation.name});
    }
    return result;
}

void add(db::Database &database, Base base, const Addition &addition, const std::function<void()> &afterCopy)
{
    using Kind = Addition::Kind;
    db::TableDefs &defs = database.tableDefs();
    const db::TableDef *wanted = find(base, addition.table);
    if (addition.kind == Kind::ServerIndex) {
        for (const ServerIndex &index : serverIndexes()) {
            if (index.base == base && index.name.compare(addition.name, Qt::CaseInsensitive) == 0)
                database.execute(
                    QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                        .arg(db::checkedName(index.name), db::checkedName(index.table), index.expression));
        }
        return;
    }
    if (addition.kind == Kind::Relation) {
        for (const Relation &relation : relations()) {
            if (relation.base == base && relation.name.compare(addition.name, Qt::CaseInsensitive) == 0)
                makeRelation(database, relation);
        }
        return;
    }
    if (!wanted)
        throw db::DbError(db::ErrItemNotFound,
                          QStringLiteral("Table %1 not in the catalogue").arg(addition.table));
    switch (addition.kind) {
    case Kind::Table:
        defs.createTable(*wanted);
        break;
    case Kind::Rebuild:
        // SQLite renames the rebuilt table over the old one only when no trigger names the
        // dropped one; the relations come again after the rebuild.
        for (const Relation &relation : relations()) {
            if (relation.base == base && involves(relation, addition.table))
                dropRelation(database, relation);
        }
        defs.rebuildTable(*wanted, afterCopy);
        break;
    case Kind::Column: {
        db::ColumnDef c = *wanted->column(addition.name);
        // A table with rows takes the column on either engine: never required, a counter only
        // as the key a rebuild gives.
        c.required = false;
        if (c.type == db::FieldType::Counter)
            c.type = db::FieldType::Long;
        defs.addColumn(addition.table, c);
        break;
    }
    case Kind::Index:
        defs.createIndex(addition.table, *wanted->index(addition.name));
        break;
    case Kind::ServerIndex:
    case Kind::Relation:
        break;
    }
}

QStringList createMissingTables(db::Database &database, Base base)
{
    QStringList made;
    db::Transaction t(database);
    for (const Addition &a : missingFrom(database, base)) {
        add(database, base, a);
        if (a.kind == Addition::Kind::Table)
            made.append(a.table);
    }
    t.commit();
    database.tableDefs().refresh();
    return made;
}

const QList<ServerIndex> &serverIndexes()
{
    // The texts of these columns ignore case and follow the server's collation, under which
    // the values that begin with a job number need not lie together: the stock check reads the
    // job's imputations as a range of their bytes, the hours of a job are found by their
    // trimmed number, the pre-invoices by the range of their numbers' bytes (the list's total
    // from the index alone).
    static const QList<ServerIndex> all = {
        {Base::Appli, QStringLiteral("TFAC"), QStringLiteral("TFAC_NUMFACT_OCTETS"),
         QStringLiteral("(CAST(TFAC_NumFact AS TEXT) COLLATE \"C\"), TFAC_MtHT, TFAC_FRAISTRANSP")},
        {Base::Stock, QStringLiteral("TMVTS"), QStringLiteral("TMVTS_IMP1_OCTETS"),
         QStringLiteral("(CAST(TMVTS_IMP1 AS TEXT) COLLATE \"C\")")},
        {Base::Planning, QStringLiteral("THEU"), QStringLiteral("THEU_NUMAFF_NET"),
         QStringLiteral("(UPPER(TRIM(THEU_NumAff)))")},
    };
    return all;
}

const QList<Relation> &relations()
{
    // A delivery note's lines go with it.
    static const QList<Relation> all = {
        {Base::Appli, QStringLiteral("TBLI_SUPPR_DETAIL"), QStringLiteral("TBLI"), QStringLiteral("TBLI_NumBL"),
         QStringLiteral("TBLI_DETAIL"), QStringLiteral("TBLI_DETAIL_NumBL")},
    };
    return all;
}

db::ColumnDef text(const QString &name, int size, bool required)
{
    db::ColumnDef c;
    c.name = name;
    c.type = db::FieldType::Text;
    c.size = size;
    c.required = required;
    return c;
}

db::ColumnDef memo(const QString &name)
{
    db::ColumnDef c;
    c.name = name;
    c.type = db::FieldType::Memo;
    return c;
}

db::ColumnDef column(const QString &name, db::FieldType type, bool required, const QVariant &defaultValue)
{
    db::ColumnDef c;
    c.name = name;
    c.type = type;
    c.required = required;
    c.defaultValue = defaultValue;
    return c;
}

} // namespace schema
