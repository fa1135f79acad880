#pragma once

namespace db {
class Database;
}

namespace core {

// Demo rows of the sales side: invoices, a credit note and a pre-invoice with its stock lines in
// the program's database, down payments in the receipts database, the weekday rates of the
// planning database.
void demoFactures(db::Database &appli);
void demoEncaissements(db::Database &encaissement);
void demoPlanning(db::Database &planning);

} // namespace core
