#pragma once

#include <QString>

namespace db {
class Database;
}

namespace demo {

// Demo invoices for their Word documents: A0133 insured (F24125, with carriage and the valued
// print), A0134 whose quote text is printed (F24126, its quote document DEV00000134 beside the
// quotes database), A0135 of three units (F24127).
void demoFacturesDocuments(db::Database &appli, const QString &data);

} // namespace demo
