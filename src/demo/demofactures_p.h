#pragma once

#include <QString>

namespace db {
class Database;
}

namespace demo {

// Demo invoices as the custom-job invoice window shows them: the custom-job invoices marked so,
// one edited (its document in the documents folder of the data folder), one exported, and the
// verified pre-invoice of job A0105 with subtotal lines.
void demoFacturesAffaires(db::Database &appli, const QString &data);

} // namespace demo
