#pragma once

// The number of a TFAC row other than a pre-invoice: yearly, the year followed by a five-digit
// counter in up to three sequences, or monthly, the year and month followed by 001 to 999 then
// A00 to Z99. Each series is one continuous, chronological sequence: the number is taken under
// the lock of TFAC's number space in the transaction that writes the row, so no number is given
// twice or skipped, and a date before the series' previous number is refused.

#include "core/errors.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace db {
class Database;
}

namespace invoicing {

// The general parameters of the numbering (ParamG_NumContinue, ParamG_SeqFac2, ParamG_SeqFac3).
struct ParametresNumFact {
    bool numContinue = true; // yearly numbering; monthly when false
    qint32 seqFac2 = 0;      // first counter of sequence 2; 0: a single sequence
    qint32 seqFac3 = 0;      // first counter of sequence 3; 0: no third sequence
    static ParametresNumFact duContexte();
};

// The sequence panel's state: hidden (the year's numbers are continued whatever their
// sequence), or shown with option 1, 2 or 3 selected, or none (option 0).
struct ChoixSequence {
    bool panneauVisible = false;
    int option = 0;
};

// A range of keys of one series, both ends included ("202650000" to "202699999").
struct SerieNumFact {
    QString premier, dernier;
};

// Why no number can be given; the message is translated, ready to show.
class RefusNumFact : public core::AppError
{
public:
    enum Motif {
        DateIncorrecte,   // the date is no date
        Depassement,      // the series' numbers are used up
        CalculImpossible, // the panel shown without an option, an option with no sequence, a key unread
        Chronologie       // the date does not fit between the series' neighbours of the number
    };
    RefusNumFact(Motif motif, const QString &message);
    Motif motif() const { return m_motif; }

private:
    Motif m_motif;
};

// The invoice date as given (a date, or a text or field holding one); nothing when it is none.
std::optional<QDate> Date_Facture(const QVariant &date);

// The sequence of a yearly number by its counter (its last five characters): 1 below
// seqFac2, 3 from seqFac3 on when there is a third sequence, 2 otherwise.
int Sequence_Du_Numero(const QString &numero, const ParametresNumFact &parametres);
// The series a number belongs to: its year's sequence (the whole year with a single sequence),
// or its month.
SerieNumFact Serie_Du_Numero(const QString &numero, const ParametresNumFact &parametres);

// A number of the series next to another one, and its date (null when the row has none).
struct VoisinNumFact {
    QString numero;
    QDate date;
};

// The date rule: `date` fits `numero` when it lies in the number's year (its month, monthly)
// and is neither before the date of the series' previous number nor after that of its next
// one. The refusal names the neighbour and its date.
std::optional<RefusNumFact> Controle_Date_NumFact(const QString &numero, const QDate &date, bool mensuel,
                                                  const std::optional<VoisinNumFact> &precedent,
                                                  const std::optional<VoisinNumFact> &suivant);
// The same for a number that TFAC holds (an invoice whose date changes), its neighbours read
// in its series; `prefixe` names the program's database where `base` reaches it attached
// ("alias."), empty on the program's own connection.
std::optional<RefusNumFact> Controle_Date_NumFact(db::Database &base, const QString &prefixe,
                                                  const QString &numero, const QDate &date,
                                                  const ParametresNumFact &parametres);

// Takes the next number of the series of `date` and `sequence` inside the caller's transaction
// on `base`: the lock row of the number space is increased first and stays locked by the engine
// until the caller commits, then the highest key of the series is read by the key's index, so
// the row written before the commit lands with its number and a rollback gives it back.
// `prefixe` as above. Throws RefusNumFact (nothing changed but the lock), db::DbError with
// db::ErrLocked when another workstation holds the lock beyond the lock timeout (left to the
// caller's Retry/Cancel), and db::DbError(ErrTransaction) outside a transaction.
QString Calcul_NumFact(db::Database &base, const QString &prefixe, const QVariant &date,
                       const ChoixSequence &sequence, const ParametresNumFact &parametres);

// How the save of a newly numbered row ended.
enum class IssueNumFact {
    Enregistree, // the row committed with its number
    Annulee,     // the lock stayed held and the user cancelled
    Refusee,     // no number (its message shown): nothing written
    Echec        // a write failed (`erreur`): nothing written, the caller shows its message
};
struct ResultatNumFact {
    IssueNumFact issue = IssueNumFact::Annulee;
    QString numero; // once Enregistree
    core::ErrInfo erreur;
};

// The Retry/Cancel question on a lock error; true for Retry. `numero` tells whether the lock
// stopped the numbering (the number space held by another workstation) or a row written.
bool Repeter_Verrou_Facture(bool numero, const core::ErrInfo &erreur);
using QuestionVerrouFacture = std::function<bool(bool numero, const core::ErrInfo &)>;

// The one save of a newly numbered TFAC row, called with no transaction open on `base`: one
// transaction that takes the number, runs `ecrire` with it (the row, its lines, whatever goes
// with it through `base`) and commits. A lock error rolls back before `repeter` asks (Retry runs
// it all again); a duplicate key, which only a writer outside this numbering can cause, is
// retried with a fresh number at most three times, then ends as Echec; a refusal shows its
// message after the rollback. Nothing is written on every path but Enregistree.
ResultatNumFact Enregistrer_Numero_Facture(db::Database &base, const QString &prefixe, const QVariant &date,
                                           const ChoixSequence &sequence, const ParametresNumFact &parametres,
                                           const std::function<void(const QString &)> &ecrire,
                                           const QuestionVerrouFacture &repeter = Repeter_Verrou_Facture);

} // namespace invoicing
