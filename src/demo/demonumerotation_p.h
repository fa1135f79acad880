#pragma once

#include <QHash>
#include <QString>

namespace db {
class Database;
}

namespace demo {

// The numbers the story's invoices and credit notes received, by the key the story wrote them
// under ("F24001" -> "202400002").
using NumerosDemo = QHash<QString, QString>;

// Gives every invoice and credit note of the story (every TFAC row but the pre-invoices) the
// number the program's numbering gives it, in the order of their dates: each yearly series of
// each sequence is then one continuous run, as a real year leaves it. A row whose key is a number
// of the rule stays in that number's sequence; any other key takes the first sequence. The lines,
// the credit notes' references, the units, the down payments and the receipts follow the new
// number. Runs in one transaction on each database.
NumerosDemo numeroterFactures(db::Database &appli, db::Database &encaissement);

// The document file of an invoice or credit note in the documents' folders, by its number
// (its last seven characters, as the edition names it).
QString nomDocumentFacture(const QString &numero);

} // namespace demo
