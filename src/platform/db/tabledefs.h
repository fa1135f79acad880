#pragma once

#include "db/tabledef.h"

#include <QStringList>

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
