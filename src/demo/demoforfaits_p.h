#pragma once

#include <QString>

namespace demo {

// Demo package articles sold at their catalogue price and exploded on pre-invoices, once the
// stock and planning databases are filled: a rear door with its components (one link to an
// article no longer in the stock file) and a routing of two operations, and a leak test whose
// first section has no hourly sale rate.
void demoForfaits(const QString &data);

} // namespace demo
