#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Demo payments of custom-job invoices: job A0123 with its down-payment invoice F24110, a down
// payment not billed yet and its final invoice F24111 unpaid; job A0124 with F24112 paid more
// than its total; job A0125 with F24113 sent to a billing address other than its customer's.
void demoReglements(schema::Base base, db::Database &appli);

} // namespace demo
