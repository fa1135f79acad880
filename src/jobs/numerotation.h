#pragma once

// The yearly number of a custom job: the letter of the year in TSEQ followed by the last four
// digits of the year's custom-job counter, taken under the lock of the year's row in the same
// transaction as the job row that carries it (the yearly-number rule of reference/numeroannuel.h).

#include "core/errors.h"
#include "reference/numeroannuel.h"

#include <QDate>
#include <QString>
#include <functional>

namespace db {
class Database;
}

namespace jobs {

// The letter followed by the last four characters of "0000" and the counter in decimal:
// B and 7 give B0007, 12345 gives B2345.
QString Numero_Affaire(const QString &lettre, qint64 compteur);

// Why no number can be given (reference::RefusNumerotation).
using reference::RefusNumerotation;

// The first counter value that is no longer a custom-job number: 10000 (four digits), or the
// first number of the year's standard-job series when it is above 0.
qint64 finTrancheSurMesure(int numMinAffSTD);

// Takes the next custom-job number of the year of `jour` inside the caller's transaction on
// `appli` (the program's database): the year's TSEQ row is locked by the increment of its
// counter and stays locked until the caller commits, so the job row written before the commit
// lands with its number, and a rollback gives the number back. A number that a job holds
// already is passed over. Throws RefusNumerotation (the
// counter left as it was) when the year has no row or its range is used up, db::DbError with
// db::ErrLocked when another workstation holds the row beyond the lock timeout, and
// db::DbError(ErrTransaction) when called outside a transaction.
QString Prendre_Numero_Affaire(db::Database &appli, const QDate &jour, int numMinAffSTD);

// How a save ended, and what the window does next.
enum class IssueEnregistrement {
    Enregistree,        // every write committed (a new job with its number)
    Annulee,            // a row stayed locked and the user cancelled: cancel ending
    SequenceAbsente,    // no TSEQ row for the year (message shown): number emptied, cancel ending
    DepassementTranche, // the year's numbers are used up (message shown): cancel ending
    ErreurSequence,     // the counter could not be read (message shown): cancel ending
    ErreurEcriture      // a write failed (message shown): the entry stays pending for the user
};
struct ResultatEnregistrement {
    IssueEnregistrement issue = IssueEnregistrement::Annulee;
    QString numero; // the new job's number once Enregistree
};

// Where a lock stopped the save: the counter row, or a row the save writes.
enum class EtapeVerrou { Numero, Ecriture };
// The Retry/Cancel question on a lock error; true for Retry. For the counter: "(<number>) : Une
// affaire est en train de s'enregistrer sur un autre poste" and the two lines after it; for a
// written row: "<number>: <description>", and on Cancel "ATTENTION: Votre affaire n'a pas été
// enregistrée.".
bool Repeter_Verrou(EtapeVerrou etape, const core::ErrInfo &erreur);
using QuestionVerrou = std::function<bool(EtapeVerrou, const core::ErrInfo &)>;

// The save of a new job, called with no transaction open on `appli`: one transaction that takes
// the number, runs `ecrire` with it (the job row, its units, its links: anything written through
// `appli`, the planning database attached to it included) and commits. On a lock error the
// transaction is rolled back before `repeter` asks; Retry runs it all again with a fresh counter.
// Refusals and failures show their message (the counter's failure "Erreur à la lecture de la
// table des séquences", a write's failure "<number>: <description>" and " (modifiez ou annulez
// votre saisie)"). Nothing is written and the counter is unchanged on every path but Enregistree.
ResultatEnregistrement Enregistrer_Nouvelle_Affaire(db::Database &appli, const QDate &jour, int numMinAffSTD,
                                                    const std::function<void(const QString &)> &ecrire,
                                                    const QuestionVerrou &repeter = Repeter_Verrou);

// The save of an existing job, likewise: one transaction running `ecrire` (the history row, the
// job row, its units, the closing of its hours), with the same answer to a lock or a failure.
IssueEnregistrement Enregistrer_Affaire(db::Database &appli, const std::function<void()> &ecrire,
                                        const QuestionVerrou &repeter = Repeter_Verrou);

} // namespace jobs
