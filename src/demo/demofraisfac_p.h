#pragma once

namespace db {
class Database;
}

namespace demo {

// The invoicing fee of the demo: CARRO01 is charged it, TRANS02 is not; a fee amount beside the
// threshold the customer file set.
void demoFraisFacturation(db::Database &appli);

} // namespace demo
