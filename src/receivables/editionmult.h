#pragma once

// The rules of the invoice list's batch panel: the invoices of a customer and a period whose
// document exists, and what a batch prints or mails of the rows ticked in the panel.

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace receivables {

// An invoice the panel lists, with its document's full path.
struct FactureEditee {
    QString numFact;
    QDate datFact;
    QString numAff;
    double mtHT = 0;
    QString codCli;
    QString document;
};

// Every invoice but the pre-invoices (a number beginning with "PF", whatever its case): of the
// customer when `codeCli` is not empty, from `debut` and up to `fin` when they are valid
// (both bound values), the most recent first; only those whose document (invoicing::
// Document_Facture) exists. Two numbers sharing their last 7 characters share one document.
QList<FactureEditee> Liste_Edition_Mult(db::Database &db, const QString &codeCli, const QDate &debut,
                                        const QDate &fin);

// A row of the panel as the batch commands read it.
struct LigneMult {
    QString numFact;
    bool coche = false;  // column 1, the user's tick
    bool editee = false; // column 6, the document found when listed
    QString document;    // column 8
};

// The documents to print, in row order: the ticked rows listed as edited with a document.
QStringList Documents_A_Imprimer(const QList<LigneMult> &lignes);

// The invoices to mail, in row order: the ticked rows listed as edited; the ticked ones that
// are not go to `nonEditees`, in row order.
QStringList Factures_A_Envoyer(const QList<LigneMult> &lignes, QStringList *nonEditees);

} // namespace receivables
