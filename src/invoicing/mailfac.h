#pragma once

// Mailing invoices and composing the grouped document of a customer's invoices: the stored
// document of an invoice, its recipient, the invoices listed for a grouped run, and the
// grouped document itself.

#include "office/gword.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace invoicing {

// The stored document of an invoice: the last 7 characters of its number and ".FAC", beside the
// program's database, else in the documents folder (ui::Rech_Doc). Empty for a name Rech_Doc
// refuses.
QString Document_Facture(const QString &numFact);
// Whether that document exists: the invoice has been edited.
bool Facture_Editee(const QString &numFact);

// Opens a stored document again in a new Word application put in `word`, shown, at the start of
// the document: for editing, or, when `lecture` is set, a write-protected copy of it, so that what
// a read-only user changes never reaches the stored file. False, with nothing started, when that
// copy cannot be made; a Word that cannot be started or shown raises core::AppError.
bool Revoir_Document(office::WordObject &word, const QString &fichier, bool lecture);

// The address an invoice is mailed to: the customer's billing address when not empty, else its
// general one (Null counts as empty).
QString Destinataire_Facture(const QVariant &emailFact, const QVariant &email);
// The same for a customer code read from TCLI; empty when the customer is unknown.
QString Destinataire_Client(db::Database &db, const QString &codeCli);

// Mails edited invoices in one message: every document checked first ("L'édition de la facture
// n'a pas été effectuée." stops at the first missing one), invoices of more than one customer
// refused, the PDFs made beside their documents in one LibreOffice run, then one message
// "Factures " to the customer with the PDFs in the order given. A failed export is thrown
// (word::WordError) and nothing is mailed.
void Envoyer_Factures(db::Database &db, const QStringList &numeros);

// One invoice of the grouped edition's list.
struct FactureMult {
    QString numFact;
    QVariant datFact;
    QVariant numAff;
    double mtHT = 0;
    bool editee = false;
};

// The customer's custom-job invoices of a positive amount, pre-invoices and direct sales left
// out, between the dates given (an invalid date leaves that side open), newest first.
QList<FactureMult> Liste_Factures_Mult(db::Database &db, const QString &codeCli, const QDate &debut,
                                       const QDate &fin);

// The grouped document's invoice set: the customer's custom-job invoices with their job's fields
// (a missing job leaves them Null), pre-invoices left out, dates applied only when both are valid,
// in number order. With `retenues` given (ticked-list mode), only those invoices.
std::unique_ptr<db::Recordset> Factures_Regroupees(db::Database &db, const QString &codeCli,
                                                   const QDate &debut, const QDate &fin,
                                                   const QStringList *retenues);

// The column bookmarks of the grouped document's detail table, in their fixed order: the ten of
// every template, then the invoice's own terms and due date, which a template may carry.
const QStringList &Signets_Colonnes_Mult();

// An invoice's payment terms as its document prints them: its condition's label, " par " and its
// payment mode's label (the customer's mode `modeClient` when the invoice has none). The
// condition is the invoice's own, the one its due date comes from.
QString Conditions_Mult(const db::Recordset &facture, const QString &modeClient);
// The due date of an invoice row: its own condition applied to its own date.
QDate Echeance_Mult(const db::Recordset &facture);

// A detail cell of the grouped document for the invoice row (TFAC joined with TAFF) and column
// bookmark; the amounts through "## ### ##0.00" with their leading blanks.
QString Cellule_Mult(const db::Recordset &row, const QString &signet, const QString &modeClient = {});
// The invoice's amount excluding VAT as stored (the cash discount is taken off in it).
double MtHT_Mult(const db::Recordset &row);

// The grouped document's six sums.
struct SommesMult {
    double ht = 0, tva = 0, port = 0, tvaPort = 0, frais = 0, tvaFrais = 0;
    void ajouter(const db::Recordset &row);
    double total() const { return ht + tva + port + tvaPort + frais + tvaFrais; }
};

// The grouped document's file name: "MULT_", the customer code and the date and time, every
// character other than a letter, a digit, "-" or "_" replaced by "_", then ".docx"; from the
// second `rang` on, "_" and the rank before ".docx" (a second document in the same second).
QString Nom_Document_Mult(const QString &codeCli, const QDateTime &quand, int rang = 1);

// Fills the detail table of the grouped document open in `objWord`: the column map from the
// bookmarks, room made for the invoices, one row each. False when the template holds none of
// the column bookmarks (nothing written).
bool Remplir_Tableau_Mult(office::WordObject &objWord, db::Recordset &factures, SommesMult &sommes,
                          const QString &modeClient = {});
// The bookmarks after the table: customer's free fields and notes, VAT number, the sums, the
// payment condition text and the due date.
void Remplir_Totaux_Mult(office::WordObject &objWord, db::Recordset &client, const SommesMult &sommes,
                         const QString &condition, const QDate &echeance);

} // namespace invoicing
