#pragma once

#include "db/database.h"

namespace db {

// A dynaset for a list whose first screen needs `firstRows` rows (its shown rows and the one
// that tells whether more follow): its first reading takes those, later ones read ahead as
// Database::openRecordset's do. `firstRows` 0: openRecordset's own first reading.
std::unique_ptr<Recordset> openList(Database &database, const QString &sql, const QVariantList &params,
                                    OpenMode mode, int firstRows);
// The same from a key, as Database::openRecordsetAt.
std::unique_ptr<Recordset> openListAt(Database &database, const QString &sql, const QVariantList &params,
                                      OpenMode mode, const QString &field, const QVariant &value,
                                      bool *started, int firstRows);

} // namespace db
