#pragma once

#include "db/tabledef.h"

#include <QList>
#include <QString>

namespace db {
class Database;
}

// The one catalogue of every table of every database the program creates or reads: the
// structure upgrade, the demo install and the tests create their tables from it.
namespace schema {

// The database a table lives in.
enum class Base {
    Appli,        // the program's own database (module 2)
    Stock,        // module 1
    Planning,     // module 3 (and 6)
    Devis,        // quotes, module 4
    Achats,       // purchasing, module 5
    Encaissement, // receipts, module 7
    Path,         // DBPATH: the routing database of the family folder
    Loc,          // BDLOC: the workstation's local work database
    Trad,         // BDTRAD: the translation database
    Gressal,      // GRESSAL: the document-base database of the family folder
    Evolution,    // EvolutionV95: the revision history of the family's programs
    Signets,      // SIGNETS: the bookmark catalogue of the family folder
};

struct Table {
    Base base;
    db::TableDef def;
};

const QList<Table> &catalogue();
QList<db::TableDef> tablesOf(Base base);
// nullptr when the catalogue has no such table in that database (names compare without case).
const db::TableDef *find(Base base, const QString &table);

// Creates in `database` every catalogue table of `base` that it lacks; returns the names made.
// On PostgreSQL it also makes the server indexes of those tables that are missing.
QStringList createMissingTables(db::Database &database, Base base);

// Builders used by the per-database lists.
db::ColumnDef text(const QString &name, int size, bool required = false);
db::ColumnDef memo(const QString &name);
db::ColumnDef column(const QString &name, db::FieldType type, bool required = false,
                     const QVariant &defaultValue = {});

// Per-database lists, one file each.
QList<Table> appliTables();
QList<Table> referenceTables();
QList<Table> customerTables();
QList<Table> jobTables();
QList<Table> invoiceTables();
QList<Table> documentTables();
QList<Table> moduleTables();
QList<Table> familyTables();
QList<Table> rightsTables();
QList<Table> officeTables();
QList<Table> stockTables();
db::TableDef signetsTable();

// An index on an expression, made on PostgreSQL only beside a table's own indexes, for a
// statement whose condition a column index cannot serve there. The table definitions read from
// the server do not list it.
struct ServerIndex {
    Base base;
    QString table;
    QString name;       // the physical name: the table's, "_" and the index's
    QString expression; // the indexed expression, as the statements served spell it
};
const QList<ServerIndex> &serverIndexes();

} // namespace schema
