#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Demo rows of the standard-job lines: hinges sold by packs of 6 with two price bands and a floor
// price (stock, program); standard job 5002 of a garage with a manufactured article under a
// manufacturing order, one without, and the hinges (program), and that manufacturing order
// (planning).
void demoLignesStandard(schema::Base base, db::Database &module);

} // namespace demo
