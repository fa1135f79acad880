#pragma once

#include <QString>

namespace db {
class Database;
}

namespace demo {

// The import/export definitions an office sets up, with the saved queries they read: the file of
// customers for the accounting program (";"-separated lines from TCLI), the accounting file of
// the sales ledger (fixed-width lines from TEXPV) and the import of the
// accounting program's chart of sales accounts into the imputations. Their files lie in
// `export/` of the family folder.
void demoExports(db::Database &appli, const QString &family);

} // namespace demo
