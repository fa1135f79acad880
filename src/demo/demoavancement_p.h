#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Demo rows of the progress report in a module database: two supplier orders of the job A0105,
// the first settled, the second still open with a line to deliver.
void demoAvancement(schema::Base base, db::Database &module);

} // namespace demo
