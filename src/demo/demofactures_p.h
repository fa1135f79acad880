#pragma once

#include <QHash>
#include <QString>

namespace db {
class Database;
}

namespace demo {

// Demo invoices as the custom-job invoice window shows them: the custom-job invoices marked so,
// one exported, and the verified pre-invoice of job A0105 with subtotal lines.
void demoFacturesAffaires(db::Database &appli);
// The documents made of F24001 and of the credit note A24002, in the documents folder of the
// data folder under their numbers.
void demoDocumentsFactures(const QString &data, const QHash<QString, QString> &numeros);

} // namespace demo
