#pragma once

namespace db {
class Database;
}

namespace demo {

// Demo down payments: three on job A0108, the first invoiced by its down-payment invoice F24004;
// one not invoiced on A0116, the job of a customer of another country.
void demoAcomptes(db::Database &appli);

} // namespace demo
