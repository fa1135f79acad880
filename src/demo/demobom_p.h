#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Demo rows of the forecast bill of materials in a module database of the demo family: the
// lines of job A0101 (program's database), article weights, units, places and two more articles
// (stock), suppliers and tariffs of bought articles (purchasing).
void demoNomenclature(schema::Base base, db::Database &module);

} // namespace demo
