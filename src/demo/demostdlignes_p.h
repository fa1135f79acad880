#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Demo rows of the standard-job lines: hinges sold by packs of 6 with two price bands, a floor
// price and a discount class at 0 % for the carriers (stock, program); standard job 5002 of a
// garage with a manufactured article under a manufacturing order, one without, and the hinges
// (program), and that manufacturing order (planning).
void demoLignesStandard(schema::Base base, db::Database &module);

} // namespace demo
