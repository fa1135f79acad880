#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Demo rows of a job's expenses and of one month's compared expenses (May 2024): the new build
// A0112 of two units, invoiced with a credit note, with exits of each kind (priced, at 0, out
// and back, a unit's, a "FOR" article), two orders (a line at 0, a line received in full, a line
// received in three deliveries), hours at two rates and the quote's three amounts; the repair
// job A0113, invoiced, with its hours and an exit.
void demoDepenses(schema::Base base, db::Database &module);

} // namespace demo
