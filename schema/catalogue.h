#pragma once

#include "db/tabledef.h"

#include <QList>
#include <QString>
#include <functional>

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

// One thing a database lacks of the catalogue of its base.
struct Addition {
    enum class Kind {
        Table,       // a table, made with its key and indexes
        Rebuild,     // an existing table given the key (or counter) it lacks, its rows kept
        Column,      // a column, never required, with its catalogue default
        Index,       // an index of an existing table
        ServerIndex, // on PostgreSQL, an index of serverIndexes()
        Relation,    // a relation of relations(); the table is its parent
    };
    Kind kind = Kind::Table;
    QString table; // as the database spells it; the catalogue's for a table to make
    QString name;  // the column, index or relation; the table's for a table or a rebuild
};

// What `database` lacks of the catalogue of `base`, in the catalogue's order: for each table,
// the table itself, or its rebuild, then the columns and indexes it lacks; then the server
// indexes, then the relations. Names compare without regard to case. Nothing is ever to remove, rename or retype.
// The one comparison of a database with the catalogue: the structure upgrade, the demo install
// and the local work database all go through it.
QList<Addition> missingFrom(db::Database &database, Base base);
// Makes one addition. `afterCopy` is called in a rebuild once the rows are copied.
void add(db::Database &database, Base base, const Addition &addition,
         const std::function<void()> &afterCopy = {});

// Brings `database` to the catalogue of `base`, every addition in one transaction; returns the
// names of the tables made.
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
QList<Table> exchangeTables();
db::TableDef signetsTable();

// An index on an expression, made on PostgreSQL only beside a table's own indexes, for a
// statement whose condition a column index cannot serve there. The table definitions read from
// the server do not list it.
struct ServerIndex {
    Base base;
    QString table;
    QString name;       // the physical name: the table's, "_" and the index's
    QString expression; // what is indexed, as the statements served spell it
};
const QList<ServerIndex> &serverIndexes();

// A parent table and its child rows: deleting a parent row deletes the child rows whose column
// holds its key. Made on both engines as a trigger on the parent, not as a foreign key, so that
// child rows still without a parent (an empty key) may be written and rows of older databases
// need no check.
struct Relation {
    Base base;
    QString name; // the trigger's (and on PostgreSQL its function's)
    QString parent;
    QString parentColumn;
    QString child;
    QString childColumn;
};
const QList<Relation> &relations();

} // namespace schema
