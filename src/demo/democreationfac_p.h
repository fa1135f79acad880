#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Demo rows of the invoices still to create: A0119, a verified job of three units for the
// Belgian customer with its pre-invoice PF-A0119 (a package block among its lines), beside the
// verified single-unit PF-A0115; and a down payment received for job A0115 (receipt 1004) beside
// CARRO01's down payment for any job.
void demoCreationFactures(schema::Base base, db::Database &module);

} // namespace demo
