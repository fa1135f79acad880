#pragma once

// The import/export definitions stored in TIMEX and TIMEX_DETAIL of the program's database, and
// the saved queries they read.

#include "exchange/format.h"

#include <optional>

namespace db {
class Database;
}

namespace exchange {

// The definition numbered `numDef` with its fields in the reading order (record number, then
// position); none when TIMEX has no such row. Empty texts read as empty; a field row's empty
// number reads as 0 and `*incomplet` (when given) is set.
std::optional<Definition> Lire_Definition(db::Database &base, qint16 numDef, bool *incomplet = nullptr);

// Stores a definition as a whole, in one transaction: its TIMEX row created or replaced, its
// fields replaced by `def.champs`, and its saved query created, or given `sql` as its text, when
// `sql` is not empty (the query's checks apply: db::checkReadOnlySelect). Throws db::DbError.
void Enregistrer_Definition(db::Database &base, const Definition &def, const QString &sql = {});

// Deletes a definition and its fields (its saved query stays, other definitions may read it).
void Supprimer_Definition(db::Database &base, qint16 numDef);

} // namespace exchange
