#pragma once

#include "schema/catalogue.h"

namespace db {
class Database;
}

namespace standard_jobs {
class EtatReservation;
}

namespace demo {

// The stock articles of the notes' harness and wedge jobs: one with a weight, one without.
void demoArticlesLivraison(schema::Base base, db::Database &d);

// The delivery notes of the demo's standard jobs, once the jobs are saved, in the run context of
// their save: last year's and this year's, one "Non facturable", with carriers
// and shipping modes, one without carrier, one of a job since deleted, and the note that the
// jobs' partly delivered line names. Each note's lines deliver job lines: the job line's
// delivered quantity and delivery reference follow, and its reservation is released through the
// stock engine for what the note delivers (the stock exits come with the save of the notes).
// The yearly counters of the notes are left at the last number given. Throws on a failure.
void demoBonsLivraison(standard_jobs::EtatReservation &etat);

// Once the invoices are numbered: the notes of one customer invoiced by its latest product
// invoice, as the product invoicing marks them (the note's invoice number, its delivered lines
// marked invoiced).
void demoFacturationBL(db::Database &appli);

} // namespace demo
