#pragma once

namespace db {
class Database;
}

namespace demo {

// The customers' account at the time the demo is made: six custom jobs (A0170 to A0175)
// invoiced over the last hundred days, every date counted back from today, so that the invoice
// lists and the outstanding invoices show what an office's follow-up meets: invoices overdue
// (one with no paid amount recorded), due today and not yet due, one settled with its carriage
// and its fee, transfers short by 15 and by 5 cents (either side of the outstanding list's
// threshold), one whose customer paid everything but its carriage's VAT, one with no fee
// recorded. The terms table gets "45 jours fin de mois" beside "30 jours FDM le 10".
void demoEncoursClients(db::Database &appli);

} // namespace demo
