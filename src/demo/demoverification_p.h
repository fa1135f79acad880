#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Pre-invoices to verify and print: a job without site (A0126) and a job of three units
// (A0127) whose last situation stopped on 31/03/2024, with hours recorded inside and outside
// the period of its pre-invoice of 30/06/2024 and hours of one of its units.
void demoVerificationPrefacture(schema::Base base, db::Database &module);

} // namespace demo
