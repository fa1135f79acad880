#pragma once

// The yearly number of a custom job: the letter of the year in TSEQ followed by the last four
// digits of the year's custom-job counter, taken under the lock of the year's row in the same
// transaction as the job row that carries it.

#include "core/errors.h"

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

// Why no number can be given; the message is translated, ready to show.
class RefusNumerotation : public core::AppError
{
public:
    enum Motif {
        SequenceAbsente,   // no TSEQ row (or no letter) for the year
        DepassementTranche // the year's custom-job numbers are used up
    };
    RefusNumerotation(Motif motif, const QString &message);
    Motif motif() const { return m_motif; }

private:
    Motif m_motif;
};

// The first counter value that is no longer a custom-job number: 10000 (four digits), or the
// first number of the year's standard-job series when it is above 0.
qint64 finTrancheSurMesure(int numMinAffSTD);

// Takes the next custom-job number of the year of `jour` inside the caller's transaction on
// `appli` (the program's database): the year's TSEQ row is locked by the increment of its
// counter and stays locked until the caller commits, so the job row written before the commit
// lands with its number, and a rollback gives the number back. Throws RefusNumerotation (the
// counter left as it was) when the year has no row or its range is used up, db::DbError with
// db::ErrLocked when another workstation holds the row beyond the lock timeout, and
// db::DbError(ErrTransaction) when called outside a transaction.
QString Prendre_Numero_Affaire(db::Database &appli, const QDate &jour, int numMinAffSTD);

// How the save of a new job with its number ended.
enum class IssueNumerotation {
    Enregistree,       // the number was taken and every write committed
    Annulee,           // the row stayed locked by another workstation and the user cancelled
    SequenceAbsente,   // refused: no TSEQ row for the year (message shown)
    DepassementTranche // refused: the year's numbers are used up (message shown)
};
struct ResultatNumerotation {
    IssueNumerotation issue = IssueNumerotation::Annulee;
    QString numero; // the job's number once Enregistree
};

// The lock message with Retry and Cancel for a lock error `numero`; true for Retry.
bool Repeter_Verrou_Numerotation(int numero);

// The write of a new job, called with no transaction open on `appli`: one transaction on `appli` that takes
// the number, runs `ecrire` with it (the job row, its units, its links: anything written through `appli`, the
// planning database attached to it included) and commits. When the counter row or a row `ecrire` writes is
// held by another workstation, the transaction is rolled back before `repeter` asks (by default the
// Retry/Cancel message); Retry runs it all again with a fresh counter. A refusal shows its message; nothing
// is written and the counter is unchanged on every path but Enregistree. Any other failure (of `ecrire`
// included) rolls back and is thrown to the caller.
ResultatNumerotation Enregistrer_Nouvelle_Affaire(
    db::Database &appli, const QDate &jour, int numMinAffSTD,
    const std::function<void(const QString &)> &ecrire,
    const std::function<bool(int numeroErreur)> &repeter = Repeter_Verrou_Numerotation);

} // namespace jobs
