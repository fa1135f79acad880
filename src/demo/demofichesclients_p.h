#pragma once

#include <QStringList>
#include <QVariantList>

namespace db {
class Database;
}

namespace demo {

// Writes a customer as the customer file's save does: the record checks on the fields its record
// page would show (a code of the category, rating, terms and payment mode tables shows its
// label), then the row in the save's transaction, with the IBAN placeholder for a validated
// customer saved without an IBAN. `colonnes` names TCLI's columns, TCLI_Code among them, in the
// order of `valeurs`. A customer the checks refuse stops the demo: core::AppError with the
// check's message.
void enregistrerFicheClient(db::Database &appli, const QStringList &colonnes, const QVariantList &valeurs);

} // namespace demo
