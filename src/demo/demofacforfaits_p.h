#pragma once

namespace db {
class Database;
}

namespace demo {

// An invoice whose detail table shows every kind of row (F24160, job A0139 of CARRO01): parts and
// labour with discounts, a subtotal, two packages of the "FOR-CAD" article in a row, a note, an
// escompte and two VAT codes; detail and valued print set.
void demoFactureForfaits(db::Database &appli);

} // namespace demo
