#pragma once

namespace db {
class Database;
}

namespace demo {

// Demo invoices numbered in the year's form, in two sequences (sequence 2 from 50000): direct
// sales dated this year, so that a new invoice of the demo, of any kind, continues a series.
void demoFacturesNumerotees(db::Database &appli);

} // namespace demo
