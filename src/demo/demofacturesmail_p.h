#pragma once

#include "schema/catalogue.h"

#include <QHash>
#include <QString>

namespace db {
class Database;
}

namespace demo {

// Demo invoices of TRANS02 to mail and to group: F24135 to F24140 over July and August 2024 on
// its jobs A0136 and A0137; F24137 with carriage and an invoicing fee. TRANS02 gets a billing
// address.
void demoFacturesMail(schema::Base base, db::Database &module);
// Their documents once they are numbered: all edited (their .FAC documents beside the program's
// database) but F24140.
void demoDocumentsFacturesMail(const QString &data, const QHash<QString, QString> &numeros);

} // namespace demo
