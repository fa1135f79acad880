#pragma once

#include <QString>

namespace db {

// The one quoting helper for the rare literal that cannot be a bound parameter:
// the text between single quotes with every single quote doubled.
QString sqlQuote(const QString &text);

// Checks that a table, column, index or schema name is a plain identifier
// (letter or underscore, then letters, digits, underscores); throws DbError(ErrBadName) otherwise.
// Names reach SQL text only after this check.
QString checkedName(const QString &name);

} // namespace db
