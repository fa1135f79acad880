#pragma once

// The Word document of a credit note: its header, the customer's and the job's free texts, the
// reference invoice and the totals, unsigned, with the second currency when the company has one.
// Saved as the credit note's ".FAC" file beside the program's database (or in the documents
// folder), which then stands for the credit note's printed state.

#include "office/gword.h"

#include <QList>
#include <QString>
#include <utility>

class QWidget;

namespace db {
class Database;
class Recordset;
} // namespace db

namespace invoicing {

// A bookmark and the text written over it.
using SignetAvoir = std::pair<QString, QString>;

// The totals bookmarks, from the texts of the amount before tax, the VAT and the VAT rate (read
// with Val_Decimal: a text that is no number raises core::AppError): "SHTNET", "STXTVA",
// "SMTTVA", "STTC" always; with a conversion coefficient other than 0, "DEVISE" (the amount with
// tax converted, not rounded before its format), "DEVISEHT" and "DEVISETVA" (converted and
// rounded to the cent). The amounts without sign, the rate with its own.
QList<SignetAvoir> Signets_Totaux_Avoir(const QString &texteHT, const QString &texteTVA,
                                        const QString &texteTaux, double coeffDevise, const QString &libDev1,
                                        const QString &libDev2);

// The job's bookmarks, `job` on its TAFF row: the free fields and notes followed by one blank
// and left out when Null, the reference invoice's number and date as shown, then the operation,
// sales representative, description, registration and identification (Null gives "").
QList<SignetAvoir> Signets_Affaire_Avoir(const db::Recordset &job, const QString &numFactRef,
                                         const QString &datFactRef);

// The contact of the header: the job's TAFF_Contact when the job number, its blanks trimmed, is
// five characters long and the job exists; else empty.
QString Contact_Avoir(db::Database &db, const QString &numAff);

// What the credit-note window gives to the composition: its boxes as shown.
struct SourceAvoir {
    QWidget *form = nullptr; // read by name by the header fill
    QString numFact, codCli, numAff, numFactRef, datFactRef;
    QString ht, tva, taux;
};

// Composes the credit note's document in a new Word application put in `word`: the question
// when the document exists, the customer, the template "AVOIR", the bookmarks, the header, then
// the save under the credit note's file name. True when the document was saved (and is shown);
// false after the refusal, message or failure that stopped it, the file on disk as it was.
// Database and number-reading failures go to the caller.
bool Composer_Avoir(office::WordObject &word, const SourceAvoir &src);

} // namespace invoicing
