#pragma once

namespace db {
class Database;
}

namespace core {

// Demo invoices numbered in the year's form, in two sequences (sequence 2 from 50000), dated
// this year, so that a new invoice of the demo continues a series.
void demoFacturesNumerotees(db::Database &appli);

} // namespace core
