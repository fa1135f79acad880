#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Demo rows of the standard jobs' reservations: rivets bought by a purchase unit "UN" of 10
// (stock), a subcontracted cylinder with a lead time, its usual supplier's tariff without delay
// and the purchase request standard job 5001 made for it (purchasing).
void demoReservationsStandard(schema::Base base, db::Database &module);

} // namespace demo
