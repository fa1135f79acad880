#pragma once

// Taking stored lines off a delivery note, or the whole note away: each line's goods come back
// into stock (a return line's go out again), imputed to the note and the job's customer, and its
// job line's reservation, delivered quantity and delivery reference are recomputed, all in one
// transaction on the stock database with the program's database attached.

#include <QList>
#include <QString>

namespace delivery {

// A job line's reservation once a stored line of quantity `q` no longer counts among its
// deliveries: `commandee` is its ordered quantity, `reservee` its reservation now, `livreeApres`
// what the lines that remain deliver. A delivered line (q > 0) gives q back to the reservation,
// up to the ordered quantity. A return line (q < 0), whose goods go out again, never raises it:
// the reservation becomes the smaller of itself and what remains to deliver. The article's stock
// reservation moves by the result less `reservee`, exactly as the job line's.
double reservation_reprise(double commandee, double reservee, double livreeApres, double q);

enum class IssueSuppression {
    Faite,   // written, or nothing was left to take off (the note or its lines gone meanwhile)
    Refusee, // nothing written, after the message that says why
};

// Takes the stored lines `numLigs` of note `numBL` off it: for each one not invoiced, its goods
// back into stock (or out again for a return), its job line recomputed, its row deleted. The lot
// split of an exit is asked first; then one transaction on Db_Stock with the program's database
// attached holds the job lines, the reservations, the movements and the rows. A refusal of the
// stock engine, an article gone from the stock or the note invoiced meanwhile refuses it all,
// after its message; any other failure is thrown to the caller, with nothing written.
IssueSuppression supprimer_lignes_bl(const QString &numBL, const QList<qint64> &numLigs);

// Deletes note `numBL` with all its lines, each stored line reversed as above, in one
// transaction; an invoiced note is refused with its message. The note's document is left.
IssueSuppression supprimer_bl(const QString &numBL);

} // namespace delivery
