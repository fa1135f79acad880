#pragma once

#include <QString>
#include <QStringList>

namespace reference {

// Issues from stock the stock-article lines of the job's pre-invoice ("PF-" + job) still marked
// to issue, one exit per line through ST_OUTO (first imputation the job, second `imputation2`,
// the given site, today's date), and clears the mark of each issued line. After the user's OK
// the exits and the marks are one transaction over the stock and the program's databases: the
// program's database is attached to Db_Stock for it, so Db_Stock must have no transaction open.
// True: nothing to issue, every line issued, or the user chose to issue by hand (Cancel).
// False after its messages: the stock module did not open, a line was refused (nothing of the
// issue stays), an error occurred or the transaction could not be ended (everything undone).
bool destocker(const QString &numAff, const QString &imputation2, const QString &site);

// Deletes, through Rs_TARTIS, the lots at 0 of the article (exact code) among those up to 32000,
// the highest of them excepted. Opens no transaction; a failure shows its message and ends the
// walk, the lots already deleted staying so within the caller's transaction. The message goes
// into `messages` when given (shown by the caller once its transaction has ended).
void DELETE_LOT0(const QString &codart, QStringList *messages = nullptr);

} // namespace reference
