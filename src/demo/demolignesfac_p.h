#pragma once

namespace db {
class Database;
}

namespace demo {

// Gives every invoice and credit note of the story written without lines the one line its
// header amounts to (the products before tax at the header's VAT code), so that each numbered
// invoice's lines add up to its header as the invoice window makes them.
void completerLignesFactures(db::Database &appli);

// Gives the invoices, credit notes and pre-invoices of the story what the invoice window's save
// writes of the fields their rows leave empty: an escompte of 0, the parameters' accounts for the
// carriage and the fee they carry, a discount of 0 and the default account on every priced line,
// a sale without job as a direct sale. The sales ledger then posts each of them.
void completerSaisieFactures(db::Database &appli);

} // namespace demo
