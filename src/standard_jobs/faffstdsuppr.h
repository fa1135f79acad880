#pragma once

// The deletion of a standard job: its lines' reservations given back, its lines and its row
// removed, all in one transaction; refused while a line of it has been delivered.

#include <QString>

namespace standard_jobs {

class EtatReservation;

// Whether a line of the job, as the database holds them all, carries a delivery-note number.
bool lignesLivrees(const QString &numAff);

// Deletes the job: every line with a reserved quantity is released through the reservation
// (its purchase request follows), then the job's TAFS_DETAIL rows and its TAFS row go, in one
// transaction on the stock database with the program's and purchasing databases attached
// (on the program's database alone without the stock module). The articles are checked before
// the transaction opens; any failure inside rolls all of it back and is thrown. The caller holds
// the write right.
void supprimerAffaireStandard(EtatReservation &etat, const QString &numAff);

} // namespace standard_jobs
