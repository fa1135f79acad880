#pragma once

#include "db/tabledef.h"

#include <QStringList>
#include <functional>

namespace db {

class Database;

// The structure of one database: its tables, their columns and indexes, as the engine holds
// them. Names compare without regard to case.
class TableDefs
{
public:
    explicit TableDefs(Database &database);

    // Table names sorted without regard to case, as their definitions spell them.
    QStringList tables() const;
    bool exists(const QString &table) const;
    // Definition read back from the engine: columns (type, size, required, default), primary
    // key and indexes. DbError(ErrItemNotFound) when absent.
    TableDef table(const QString &name) const;
    bool hasColumn(const QString &table, const QString &column) const;

    // Creates the table with its primary key and indexes in one transaction.
    void createTable(const TableDef &def);
    void addColumn(const QString &table, const ColumnDef &column);
    void createIndex(const QString &table, const IndexDef &index);
    void dropTable(const QString &table);
    // Gives an existing table the primary key (and counter) of `def`, keeping every row and
    // every column it holds. SQLite: a new table with the definition is made, the rows are
    // copied, their count is checked equal, the old table is dropped and the new one renamed,
    // its indexes made again; PostgreSQL: the key and the counter's numbering are added in
    // place and the indexes made again to carry the key. One transaction (nested in the
    // caller's). `afterCopy`, when given, is called once the rows are in the new table.
    void rebuildTable(const TableDef &def, const std::function<void()> &afterCopy = {});
    // Forgets what was read, after a change made by another connection.
    void refresh();

private:
    Database &m_db;
};

// Copies a table's columns and rows into another database (of either engine), without its
// indexes; the copy takes `targetName` (the source name when empty). One transaction.
void copyTable(Database &source, const QString &table, Database &target,
               const QString &targetName = {});

} // namespace db
