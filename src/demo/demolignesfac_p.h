#pragma once

namespace db {
class Database;
}

namespace demo {

// Gives every invoice and credit note of the story written without lines the one line its
// header amounts to (the products before tax at the header's VAT code), so that each numbered
// invoice's lines add up to its header as the invoice window makes them.
void completerLignesFactures(db::Database &appli);

} // namespace demo
