#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Demo rows for the pre-invoice imports: job A0122 of three units whose first step was verified
// (unit 1 invoiced, the stop date set), with issues of the job and of each unit on both sides of
// that date, a return and a package article; orders with and without supplier reference; and
// hours of the job and of the units under an operation with its own rates and in a section
// missing from the sections' table.
void demoImportsPrefacture(schema::Base base, db::Database &module);

} // namespace demo
