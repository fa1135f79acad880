#pragma once

namespace db {
class Database;
}

namespace demo {

// The bills of the year. CARRO01 pays by bill of exchange per invoice, VOLTRANS on statement and
// TRANS02 by magnetic bill list, each with the bank details its bills print, saved through the
// customer file's save. The autumn's invoices of CARRO01 (one partly paid) and of TRANS02 over two
// months (October's already on a printed list, a credit note in November) take their payment
// mode, terms and bill type from the customer as a new invoice does; every earlier invoice paid
// by bill of exchange then carries its customer's bill type. Runs once every invoice of the story
// is written, before the numbering.
void demoTraites(db::Database &appli);

} // namespace demo
