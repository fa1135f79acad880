#pragma once

namespace db {
class Database;
}

namespace core {

// Demo rows of the custom jobs: jobs in each fixed state and a user state with their state
// history, a warranty job, a job of two units, and the links of the invoices to their jobs.
void demoAffaires(db::Database &appli);

} // namespace core
