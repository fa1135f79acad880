#pragma once

// Verifying a pre-invoice: the job's passage to "V" with its cut-off date.

#include <QDate>
#include <QString>

namespace db {
class Database;
}

namespace preinvoice {

// The job goes to "V" with `dateArrete` (the pre-invoice date) as its cut-off date, and a
// history row "V" dated `jour`, in one transaction. Throws DbError with nothing written when
// the job is gone or the engine refuses a write.
void Passer_Affaire_Verifiee(db::Database &appli, const QString &numAff, const QDate &dateArrete,
                             const QDate &jour);

} // namespace preinvoice
