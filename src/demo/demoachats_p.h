#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Demo rows of the supplier orders and permanent bills of materials: the purchasing parameters
// (automatic tariffs on), VAT codes, a delivery address and a supplier-order counter for each
// year letter of the program's counter (purchasing), and manufactured heads with dated links,
// variants and a sub-assembly (stock).
void demoAchats(schema::Base base, db::Database &module);

} // namespace demo
