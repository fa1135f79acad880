#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Demo rows of the invoice save: A0129, a verified job of three units with its pre-invoice
// PF-A0129 (two units carry it) to take over; A0130, a verified single-unit job whose
// pre-invoice PF-A0130 of three lines may be invoiced in part; A0131, a job to invoice directly.
// The pre-invoices are dated today, so that their numbers come after the year's invoices.
void demoEnregistrementFactures(schema::Base base, db::Database &module);

} // namespace demo
