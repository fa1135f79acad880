#pragma once

// What is left to deliver of the standard jobs: the lines a new delivery note proposes, the
// delivery reference of a job line, and the remaining deliveries of every job.

#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Database;
}

namespace delivery {

// A line of a job still to deliver, as a new note proposes it: its remainder at the job line's
// price and discount. Null texts are empty, Null dates Null.
struct LigneALivrer {
    qint64 numLigAfs = 0;
    QString codArt, libArt, unite, numCmde;
    double qteAfs = 0;   // ordered, Null as 0
    double qteBli = 0;   // delivered on every note, returns negative
    double punit = 0;    // Null as 0
    double pcremise = 0; // Null as 0
    QVariant datCmde, datLivr;

    double reste() const { return qteAfs - qteBli; }
};

// The query of the lines still to deliver of one job (its number bound as the one parameter):
// one row per line not on hold, with QteAfs and QteBli, in the order of job and line.
QString requete_lignes_a_livrer();

// The job's lines whose delivered quantity (every note's lines of the same job line and article,
// returns deducted) is below the ordered one, in the query's order. The job number is bound.
// `enAttente` gives the lines on hold instead, which the window never proposes.
QList<LigneALivrer> lignes_a_livrer(db::Database &appli, const QString &numAff, bool enAttente = false);

// The delivery reference of a job line: counts the note lines of every line of the job that
// carries the article. Without a current note: none gives "", one its note, more "*". With one:
// up to one gives "", two the note of the first row that is not the current one ("" when both
// are), more "*". `prefixe` is what comes before the program's tables on `appli` (empty on the
// program's own database; the attached database's prefix on the stock connection).
QString rech_numbl(db::Database &appli, const QString &numAff, const QString &codArt, const QString &numBL,
                   const QString &prefixe = QString());

// The quantity of a job line delivered over every stored note of the job, invoiced or not:
// the lines of the job's notes with that article and job line, returns negative; 0 when none.
// A sum that cannot be read raises the database's error: it is never taken for a 0. `prefixe`
// reaches the program's tables from another module's connection ("alias." or "schema.").
double maj_qtelivr(db::Database &appli, const QString &numAff, const QString &codArt, qint64 numLigAfs,
                   const QString &prefixe = {});

// Empties TMP_ENCOURS of `loc` and writes in it every line of every standard job whose ordered
// quantity is above its delivered one (an empty quantity counts 0), by requested delivery date
// then customer: its job, customer, order, article with the stock's label, dates and quantities,
// and the physical stock (available plus reserved, an empty one as 0; empty for an article the
// stock does not hold, or with no stock module). One transaction of `loc`; returns the rows.
int remplir_encours(db::Database &appli, db::Database *stock, db::Database &loc);

} // namespace delivery
