#pragma once

#include <QDate>
#include <QString>

namespace db {
class Database;
}

namespace demo {

// Makes the pre-invoice `prefacture`, whose row and lines are written, the invoice `cle` of
// `jour` as the invoice window's save does (invoicing::Ecrire_Creation): the row renamed with its
// lines, its date, customer and fee set, the job invoiced with its history row of that day and,
// when `unites`, the job's units that carried the pre-invoice linked to the invoice. One
// transaction. The story's key `cle` takes the program's numbering with the others.
void facturerPrefacture(db::Database &appli, const QString &prefacture, const QString &cle, const QDate &jour,
                        bool unites = false);

} // namespace demo
