#pragma once

#include <QString>

namespace db {
class Database;
}

namespace demo {

// Demo rows of the job vehicles: free fields of each type (one checked against a table of the
// look-up base VELMORIC.db made in the data folder) and a check box, vehicles with their periodic work, a job of three units, and the certificate module routed.
void demoVehicules(db::Database &appli, db::Database &routing, const QString &data);

} // namespace demo
