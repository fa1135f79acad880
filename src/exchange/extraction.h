#pragma once

// The sales-ledger extraction run: the invoices of a period not yet exported posted into TEXPV,
// the accounting file and the file of customers changed in the period written by their
// definitions, and the invoices marked exported together with the accounting file.

#include <QDate>
#include <QString>

namespace db {
class Database;
}

namespace exchange {

struct Parametres_Extraction {
    QDate debut, fin;       // the period, both days included
    QString sequence;       // "1", "2", "3", or anything else for every sequence
    qint16 defFactures = 0; // the accounting file's definition; 0 when none is chosen
    qint16 defClients = 0;  // the customer file's definition
    bool force = false;     // invoices already exported posted again
};

struct Resultat_Extraction {
    // The first missing input, in the order they are asked: "CTX_DATDEB", "CTX_DATFIN",
    // "DBC_Factures", "DBC_Client"; empty when every input is there. Nothing was done then.
    QString manque;
    bool termine = false;    // the run went to its end ("Traitement terminé." shown)
    int traitees = -1;       // the invoices posted, -1 when the run stopped before counting them
    QString fichierFactures; // the accounting file written, empty when none
    int marquees = 0;        // the invoices marked exported
};

// Whether invoice number `numFact` belongs to sequence `sequence` by the numeric value of its last
// five characters and the bounds of the general parameters; every number does while `seqFac2` is 0
// or the sequence is none of "1", "2", "3".
bool Dans_Sequence(const QString &numFact, const QString &sequence, qint32 seqFac2, qint32 seqFac3);

// The run on the program's database, its messages shown. One run at a time per program database
// (another gets "Une extraction est déjà en cours sur un autre poste."). TEXPV is emptied and
// filled in one transaction with the marking: a refused invoice or a failure leaves TEXPV, the
// marks and the accounting file as they were. The accounting file takes its name just before the
// marking commits; the earlier file of that name is put back when the commit fails.
Resultat_Extraction Extraction_Ventes(db::Database &appli, const Parametres_Extraction &p);

namespace testing {
// For the tests of this run: the accounting file's rename refused, as a full or read-only folder
// refuses it.
void refuserRenommage(bool refuser);
} // namespace testing

} // namespace exchange
