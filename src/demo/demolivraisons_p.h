#pragma once

#include "schema/catalogue.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace db {
class Database;
}

namespace standard_jobs {
class EtatReservation;
}

namespace demo {

// One line of a demo note as the user leaves it in the window: the article and the quantity
// typed over what the job proposes; a price only for a line typed by hand.
struct LigneNoteDemo {
    QString codart, libelle;
    double qte = 0;
    double prix = 0;                         // a line typed by hand only; a job line keeps its own
    QList<std::pair<int, double>> lots = {}; // the batches the user takes the exit from, if asked
    bool horsAffaire = false;                // typed by hand: no job line
};

// Saves a new note of job `numAff` dated `jour` through the delivery-note save, as the window
// makes it: each line takes the first line of the job with the article that is still to deliver
// (one not on hold first), with its price, discount, unit, order number and dates as the
// window's proposal gives them; the header's fields (TBLI_...) as given, the job's site. An own
// `numero` is kept, else the year's next is taken. Returns the note's number; throws when the
// save does not record it.
QString demoNouveauBL(const QString &numAff, const QDate &jour, const QMap<QString, QVariant> &entete,
                      const QList<LigneNoteDemo> &lignes, const QString &numero = {});

// The stock articles of the notes' harness and wedge jobs: one with a weight, one without.
void demoArticlesLivraison(schema::Base base, db::Database &d);

// The delivery notes of the demo's standard jobs, once the jobs are saved, in the run context of
// their save and through the delivery-note save: last year's and this year's, one "Non
// facturable", with carriers and shipping modes, one without carrier, one of a job deleted since
// (its lines typed by hand, the job then deleted as its window does), the note BL0142 carried
// over from before the yearly numbering, a job line over three notes with a return entered on
// the last, and the tail lifts taken from two batches. Each note's exits are imputed to it and
// its job's customer, its job lines delivered and their reservations released. Throws on a
// failure.
void demoBonsLivraison(standard_jobs::EtatReservation &etat);

// Once the invoices are numbered: the notes of one customer invoiced by its latest product
// invoice, as the product invoicing marks them (the note's invoice number, its delivered lines
// marked invoiced).
void demoFacturationBL(db::Database &appli);

} // namespace demo
