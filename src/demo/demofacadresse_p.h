#pragma once

namespace db {
class Database;
}

namespace demo {

// An invoice made out to a billing name and address of its own (F24120, its customer's leasing
// company) for a job of another customer (A0132, TRANS02's), invoiced, with its composition
// options set.
void demoFactureAdresse(db::Database &appli);

} // namespace demo
