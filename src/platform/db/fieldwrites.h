#pragma once

// A row written from its fields by name: the names are checked, the values bound.

#include <QMap>
#include <QString>
#include <QVariant>

namespace db {

class Database;

// INSERT into `table` (its prefix included, as the caller reaches it) of the fields holding a
// value: the table's defaults stand for the Null ones.
void insertFields(Database &base, const QString &table, const QMap<QString, QVariant> &fields);

// UPDATE of every field but `key` on the rows whose `key` is `keyValue`; the number of rows
// changed, 1 when no field is left to change.
int updateFields(Database &base, const QString &table, const QMap<QString, QVariant> &fields,
                 const QString &key, const QVariant &keyValue);

} // namespace db
