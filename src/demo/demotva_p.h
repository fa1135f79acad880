#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Demo rows of the VAT statement in the purchasing module, dated from the day of the install:
// the accounts of its VAT codes with a code for fixed assets, and the supplier invoices of the
// current and previous months (an order split exactly by its receptions, one a cent off, the
// overheads of no order and a machine bought as a fixed asset).
void demoTVA(schema::Base base, db::Database &module);

} // namespace demo
