#pragma once

// What differs between the two engines: column types, literals, value conversion, error numbers.

#include "db/database.h"
#include "db/dberror.h"
#include "db/tabledef.h"

#include <QDateTime>
#include <QString>
#include <QVariant>

class QSqlError;

namespace db::detail {

// A name as it goes into SQL text: checked, then quoted. PostgreSQL folds unquoted names to lower
// case, so the quoted form is the lower-case name there; SQLite names ignore case when quoted.
QString ident(Engine engine, const QString &name);

// "YYYY-MM-DD HH:MM:SS", the stored form of a date on SQLite and the literal bound on PostgreSQL.
QString dateText(const QDateTime &dateTime);
// A local date and time. The C library reads the zone again for every local time it makes
// (a system call per value unless TZ is set), so the values made are kept and copied: a list
// holds few distinct dates. The kept values are those of the zone at the time they were made.
QDateTime localDateTime(QDate date, QTime time);
// Reads "YYYY-MM-DD", "YYYY-MM-DD HH:MM[:SS[.fff]]" (or with 'T'); invalid when it is neither.
QDateTime parseDateText(QStringView text);
bool splitDateText(QStringView text, QDate *date, QTime *time);

// A caller's value as a bound parameter of the engine.
QVariant toParam(Engine engine, const QVariant &value);
// A value read from the engine (not Null) typed by the column.
QVariant fromEngine(FieldType type, const QVariant &raw);
// The same, except that a date stored as text stays text until it is read: making a local
// QDateTime costs more than everything else a row needs. `typedField` finishes the job.
QVariant fromEngineDeferred(FieldType type, const QVariant &raw);
// A field's value as callers see it (a deferred date made a QDateTime).
inline QVariant typedField(FieldType type, const QVariant &value)
{
    if (type == FieldType::Date && value.typeId() == QMetaType::QString)
        return fromEngine(type, value);
    return value;
}
// A value read through a result column of unknown type: numbers as qlonglong or double.
QVariant normalizeRaw(const QVariant &raw);
// A value given by a caller for a column of `type`: converted, range-checked; Null stays Null,
// an empty text is Null for a column that is not text. Throws DbError(ErrTypeMismatch).
QVariant coerce(FieldType type, const QVariant &value, const QString &fieldName);
// The field type a driver's value type suggests, for result columns that are no table column.
FieldType fieldTypeOfMeta(int metaTypeId);

// The column's declaration in CREATE TABLE / ADD COLUMN (name included).
QString columnSql(Engine engine, const ColumnDef &column, bool primaryKeyColumn);
// DEFAULT literal of a column, empty when it has none.
QString defaultLiteral(Engine engine, const ColumnDef &column);
// The default read back from the engine's text of it.
QVariant parseDefault(FieldType type, const QString &expression);
// Whether the engine's text of a default is a constant it stores in a column of `type` as
// parseDefault reads it (a quoted text, a whole number, a number, a Boolean or Null, bracketed or
// cast), rather than an expression it works out at each insert or a value it may convert.
bool constantDefault(FieldType type, const QString &expression);

// SQLite's declared type back to the catalogue's type; `size` is set for Text.
FieldType sqliteType(const QString &declared, int *size);
// PostgreSQL keeps the catalogue type in the column comment ("Text(50);Name"); the server type
// is the fallback for columns made by someone else.
QString pgColumnComment(const ColumnDef &column);
bool parsePgColumnComment(const QString &comment, FieldType *type, int *size, QString *name);
FieldType pgType(const QString &formattedType, const QString &defaultExpr, int *size);

// The DbError for a failed statement, in French: a duplicate key, a missing required value, a
// text too long (PostgreSQL) and a lock that could not be had get the layer's own texts, naming
// the table and fields the engine named; other refusals keep the engine's text.
DbError errorOf(Engine engine, const QSqlError &error);
// The same for a refused write of a row of `table`, with its fields named as the catalogue
// spells them.
DbError writeErrorOf(Engine engine, const QSqlError &error, const TableDef &table);
// SQLite: the statement found the file busy (another connection's lock), so running it again
// later may succeed; a lock within the connection itself (SQLITE_LOCKED) is not.
bool isBusy(Engine engine, const QSqlError &error);

} // namespace db::detail
