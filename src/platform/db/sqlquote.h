#pragma once

#include <QString>

namespace db {

class Database;

// The one quoting helper for the rare literal that cannot be a bound parameter:
// the text between single quotes with every single quote doubled.
QString sqlQuote(const QString &text);

// Whether a text is a plain identifier: a letter or underscore, then letters, digits, underscores
// (ASCII only).
bool isPlainName(const QString &name);

// Checks that a table, column, index or schema name is a plain identifier (isPlainName); throws
// DbError(ErrBadName) otherwise. Names reach SQL text only after this check.
QString checkedName(const QString &name);

// The end (excluded) of the range of texts that begin with `prefix`, so that a prefix test can
// be answered by an index: `column >= prefix AND column < end`. With `foldCase` for SQLite's
// case-blind texts, which fold the ASCII capitals to small letters before comparing bytes; without,
// for bytes compared as they are. Empty for an empty prefix or one holding more than ASCII,
// which such a range does not bound.
QString prefixRangeEnd(const QString &prefix, bool foldCase);

// " FOR UPDATE" on PostgreSQL, for a read inside a transaction that must hold its rows to the
// commit; empty on SQLite, whose write transaction holds the whole file already.
QString lockClause(const Database &base);

} // namespace db
