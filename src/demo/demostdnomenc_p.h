#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Demo rows of the stock bill-of-materials import into a standard job (stock): a tail-lift kit
// whose first level holds a subcontracted cylinder, bought rivets, stock hinges, the fixing kit
// (itself manufactured), the lift followed by batches, and a seal left off the kit since mid-2024.
void demoNomenclatureStandard(schema::Base base, db::Database &module);

} // namespace demo
