#pragma once

// The deletion of a standard job: its lines' reservations given back, its lines and its row
// removed, all in one transaction; refused while a delivery note of it exists.

#include <QString>

namespace standard_jobs {

class EtatReservation;

// Whether the job has been delivered: a delivery note of it exists, made of its lines or of free
// lines, or a line of it, as the database holds them all, carries a delivery-note number.
bool affaireLivree(const QString &numAff);

// The refusal's text, as shown: "Des bons de livraison ont été enregistrés pour cette affaire."
// translated, then "Suppression impossible." on a line of its own.
QString texteAffaireLivree();

// Deletes the job: every line with a reserved quantity is released through the reservation
// (its purchase request follows), then the job's TAFS_DETAIL rows and its TAFS row go, in one
// transaction on the stock database with the program's and purchasing databases attached
// (on the program's database alone without the stock module). The articles are checked before
// the transaction opens; any failure inside rolls all of it back and is thrown, a delivery note
// of the job saved meanwhile by another workstation among them (its text texteAffaireLivree).
// The caller holds the write right.
void supprimerAffaireStandard(EtatReservation &etat, const QString &numAff);

} // namespace standard_jobs
