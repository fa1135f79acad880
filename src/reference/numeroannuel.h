#pragma once

// Yearly numbers: the letter of the year in TSEQ followed by the last digits of one of the year's
// counters, taken under the lock of the year's row in the caller's transaction, so that the row
// carrying the number is written with it and a rollback gives the number back.

#include "core/errors.h"

#include <QDate>
#include <QString>

namespace db {
class Database;
}

namespace reference {

// One series of yearly numbers.
struct SerieAnnuelle {
    QString compteur;          // the counter column of TSEQ, e.g. "TSEQ_NumCourAffFAB"
    qint64 debut = 0, fin = 0; // the counter values of the series: from debut up to fin excluded
    QString table, colonne;    // where the numbers given lie, e.g. TAFF and TAFF_Numaff
    QString prefixe;           // TSEQ and `table` are reached as prefixe + name (empty: on the base itself)
    int chiffres = 4;          // the digits kept of the counter
    QString avant;             // the text before the letter, e.g. "BL" (empty for the jobs)
};

// The letter followed by the last `chiffres` characters of zeros and the counter in decimal:
// B and 7 give B0007, 12345 gives B2345 on four digits.
QString Numero_Annuel(const QString &lettre, qint64 compteur, int chiffres = 4);

// Why no number can be given; the message is translated, ready to show.
class RefusNumerotation : public core::AppError
{
public:
    enum Motif {
        SequenceAbsente,   // no TSEQ row (or no letter) for the year
        DepassementTranche // the year's numbers of the series are used up
    };
    RefusNumerotation(Motif motif, const QString &message);
    Motif motif() const { return m_motif; }

private:
    Motif m_motif;
};

// Takes the next number of the series for the year of `jour` inside the caller's transaction on
// `base` (`avant`, the letter and the digits): the year's TSEQ row is locked by the increment of
// the counter and stays locked until the caller commits. A number that a row of the series'
// table holds already is passed over. Throws RefusNumerotation (the counter left as it was) when
// the year has no row or no letter, or the counter lies outside the series; db::DbError with
// db::ErrLocked when another workstation holds the row beyond the lock timeout;
// db::DbError(ErrTransaction) when called outside a transaction. The names of the series are
// checked (db::checkedName).
QString Prendre_Numero_Annuel(db::Database &base, const QDate &jour, const SerieAnnuelle &serie);

} // namespace reference
