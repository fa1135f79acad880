#pragma once

namespace db {
class Database;
}

namespace standard_jobs {
class EtatReservation;
}

namespace demo {

// The work in progress of the standard jobs: this year's job of VOLTRANS "Équipement des
// plateaux", saved by the standard jobs' own save, delivered by one note (its bolts, its rivets
// and part of its sheets), its rest on hold with a line whose article is gone from the stock and
// a line at a negative price; and a job of CARRO01 without lines. Runs in the run context of the
// demo's standard jobs, after their notes; throws on a failure.
void demoEnCoursStandard(standard_jobs::EtatReservation &etat);

// Once the invoices are numbered and the notes of VOLTRANS invoiced: the lines of that invoice
// name the note lines they invoice, its total unchanged: the bolts of "Équipement des plateaux"
// on two invoice lines, its rivets beyond what was delivered, part of its sheets, the notes of
// "Visserie des ridelles" and "Tôles de ridelles", the rest as sundry supplies.
void demoFacturationEnCours(db::Database &appli);

} // namespace demo
