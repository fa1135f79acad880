#include "schema/catalogue.h"

#include "db/database.h"
#include "db/sqlquote.h"
#include "db/tabledefs.h"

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

QStringList createMissingTables(db::Database &database, Base base)
{
    QStringList made;
    db::TableDefs &defs = database.tableDefs();
    for (const db::TableDef &def : tablesOf(base)) {
        if (defs.exists(def.name))
            continue;
        defs.createTable(def);
        made.append(def.name);
    }
    if (database.engine() == db::Engine::PostgreSQL) {
        for (const ServerIndex &index : serverIndexes()) {
            if (index.base == base && defs.exists(index.table))
                database.execute(
                    QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
                        .arg(db::checkedName(index.name), db::checkedName(index.table), index.expression));
        }
    }
    return made;
}

const QList<ServerIndex> &serverIndexes()
{
    // The texts of these columns ignore case and follow the server's collation, under which
    // the values that begin with a job number need not lie together: the stock check reads the
    // job's imputations as a range of their bytes, the hours of a job are found by their
    // trimmed number.
    static const QList<ServerIndex> all = {
        {Base::Stock, QStringLiteral("TMVTS"), QStringLiteral("TMVTS_IMP1_OCTETS"),
         QStringLiteral("(CAST(TMVTS_IMP1 AS TEXT) COLLATE \"C\")")},
        {Base::Planning, QStringLiteral("THEU"), QStringLiteral("THEU_NUMAFF_NET"),
         QStringLiteral("(UPPER(TRIM(THEU_NumAff)))")},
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
