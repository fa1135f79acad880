#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

// Column types of the catalogue; each engine maps them to its own types.
enum class FieldType {
    Text,     // text of at most `size` characters, compared without regard to case
    Memo,     // long text, compared without regard to case
    Byte,     // 0..255
    Integer,  // 16-bit
    Long,     // 32-bit
    Counter,  // 32-bit, numbered by the engine on insert; must be the table's single-column primary key
    Single,
    Double,
    Currency, // stored as a double, rounded by the callers
    Boolean,
    Date,     // date and time of day
};

struct ColumnDef {
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;            // Text only
    bool required = false;   // NOT NULL; read back true for primary key columns
    QVariant defaultValue;   // null: no default
    // Read from a database: the default is not a constant stored as defaultValue holds it (an
    // expression the engine works out at each insert, a value its column converts, a date).
    bool defaultComputed = false;
};

// The index named "PrimaryKey" is the primary key of the table.
struct IndexDef {
    QString name;
    QStringList columns;
    bool unique = false;
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QStringList primaryKey;   // column names, in key order
    QList<IndexDef> indexes;  // further indexes, "PrimaryKey" excluded
    // Read from an SQLite file: a trigger of the table may act on an insert (or names one).
    bool insertTriggers = false;

    // Case-insensitive lookups; nullptr when absent.
    const ColumnDef *column(const QString &columnName) const;
    const IndexDef *index(const QString &indexName) const;
};

QString fieldTypeName(FieldType type);

} // namespace db
