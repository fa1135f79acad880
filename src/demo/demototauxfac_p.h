#pragma once

namespace db {
class Database;
}

namespace demo {

// Demo rows for an invoice's customer and statistics fields: YVETOT's payment terms are a code
// the terms table does not hold (WAGNER stays the customer not validated), and a level-3
// statistics code under a level-2 parent beside the one under "*".
void demoTotauxFactures(db::Database &appli);

} // namespace demo
