#pragma once

#include <QString>

namespace stock {

// Issues from stock the stock-article lines of the job's pre-invoice ("PF-" + job) still marked
// to issue, one exit per line through ST_OUTO (first imputation the job, second `imputation2`,
// the given site, today's date), and clears the mark of each issued line. After the user's OK
// the exits and the marks are one transaction over the stock and the program's databases: the
// program's database is attached to Db_Stock for it, so Db_Stock must have no transaction open.
// True: nothing to issue, every line issued, or the user chose to issue by hand (Cancel).
// False after its messages: the stock module did not open, a line was refused (nothing of the
// issue stays), an error occurred or the transaction could not be ended (everything undone).
bool destocker(const QString &numAff, const QString &imputation2, const QString &site);

} // namespace stock

namespace reference {
// The name the custom jobs and the pre-invoices call it by.
using stock::destocker;
} // namespace reference
