#pragma once

#include "demo/demonumerotation_p.h"

namespace db {
class Database;
}

namespace demo {

// An invoice of TRANS02 taken over from the office's former invoicing, settled, numbered "R"
// and the last seven characters of the number F24136 received: the two share one document (the
// edition names a document by those seven characters), as the invoice list's batch panel shows.
void demoFactureReprise(db::Database &appli, const NumerosDemo &numeros);

} // namespace demo
