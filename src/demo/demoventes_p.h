#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace demo {

// Demo rows of the sales side: invoices, a credit note and a pre-invoice with its stock lines in
// the program's database, down payments in the receipts database, the weekday rates of the
// planning database.
void demoFactures(db::Database &appli);
void demoEncaissements(db::Database &encaissement);
// Catalogue, floor prices and second labels of stock articles; the pre-invoice's lines priced,
// with a supply line and a subtotal line.
void demoPrixArticles(db::Database &stock);
// The sale prices of the articles made by the later steps of the stock module.
void demoPrixCatalogue(schema::Base base, db::Database &stock);
void demoLignesPrefacture(db::Database &appli);
void demoPlanning(db::Database &planning);

} // namespace demo
