#pragma once

// The stock file of the bill-of-materials fuzz targets, and the links of an input written into it.

#include <QByteArray>

namespace db {
class Database;
}

namespace bomfuzz {

// A stock file made once: manufactured articles F0 to F9 (made without an order of their own),
// bought articles A0 to A9; its links are those of the last input written.
db::Database &stock();
// Replaces the links by those of the input's lines "parent;component;quantity" (at most 300).
// Returns the first parent, or "F0".
QString ecrireLiens(const QByteArray &input);

} // namespace bomfuzz
