#pragma once

// The workshop load planning of a job, without the window: the free hours of each section on
// each working day, the rows of the planning grid, the choice of the start and end days, the
// spreading of the job's hours between them, the recording of the result as planned hours of
// the planning module with the job's fabrication dates, and the reading of a recorded planning.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace db {
class Database;
}

namespace routing {

// Columns of the planning grid DBG_Planif.
enum ColonnePlanif { PL_DATE = 1, PL_SECTION, PL_DISPO, PL_AFFECTE, PL_NB_COLONNES = PL_AFFECTE };

// A working day of the planning calendar and its activity rate.
struct JourOuvre {
    QDate date;
    double taux = 0;
};
// The working days from `depuis` on (rate not 0), in order.
QList<JourOuvre> joursOuvres(db::Database &planning, const QDate &depuis);

// A workshop section of TSEC.
struct SectionPlanif {
    QString libelle;
    double capa = 0;
};
// Every section, keyed by its case-folded code.
QHash<QString, SectionPlanif> sectionsPlanif(db::Database &planning);

// The open load of each section and day from `debut` to `fin`, in one grouped read: the planned
// hours of the rows neither closed nor of unknown closure, Null hours counting nothing, leaving
// out the rows of job `sauf` (its own planning is replaced when the new one is recorded). Keyed
// by chargeCle.
QHash<QString, double> chargeOuverte(db::Database &planning, const QDate &debut, const QDate &fin,
                                     const QString &sauf);
QString chargeCle(const QString &section, const QDate &date);

// A line of the routing as the planning reads it.
struct LignePlanifGamme {
    QString section;
    double heures = 0;       // per unit made
    bool sousTraitee = false;
};

// A row of the planning grid: one per working day and routing line.
struct LignePlanif {
    QDate date;           // the day of the row
    bool premier = false; // first row of its day: the only one that shows the date
    QString section;      // the line's section code
    QString texteSection; // "code : label"
    double dispo = 0;     // the section's free hours that day
    double affecte = 0;
};
// The rows of the grid: day by day, and within a day one row per routing line in its order.
QList<LignePlanif> lignesPlanif(const QList<JourOuvre> &jours, const QList<LignePlanifGamme> &gamme,
                                const QHash<QString, SectionPlanif> &sections, const QHash<QString, double> &charge);
// "code : label", the code padded to three characters; nothing after " : " for a section TSEC
// lacks. Longer codes are kept whole, so that two sections never read alike.
QString texteSection(const QString &code, const QString &libelle);

// The day markers of the grid: the marked rows (at most two, in grid order) and the two boxes.
struct Marqueurs {
    QList<int> lignes; // row numbers from 1, ascending
    QDate debut, fin;  // CTX_DATDEB and CTX_DATFIN; invalid when empty
};
// A row-header click on row `ligne`. `dates` holds, for each row from 1, its date when it is
// the first row of its day and an invalid date otherwise.
Marqueurs cliquerJour(const Marqueurs &m, const QList<QDate> &dates, int ligne);
// The prompt of the markers: which day to click next, or nothing.
QString consigne(const QDate &debut, const QDate &fin);

// The spreading of the routing's hours between the marked days: each day takes at most the
// daily quota (total ÷ days, rounded to 2 decimals), the lines served in routing order; the
// hours left over by the rounding go to the last row that received some.
struct Etalement {
    QList<double> affecte; // per grid row
    int derniere = -1;     // index of the last row that received hours; -1 for none
    double complement = 0; // the hours the rounding left, included in that row
    double total = 0;
    double quota = 0;
};
// `debut` is the index of the start row, `fin` the end date; `qteFab` multiplies the hours.
Etalement etaler(const QList<LignePlanif> &lignes, int debut, const QDate &fin, const QList<LignePlanifGamme> &gamme,
                 int qteFab);

// What recording writes.
struct Enregistrement {
    enum Refus { Aucun, SansHeures, TotalDifferent };
    Refus refus = Aucun;
    QDate debut, fin;
    struct Heures {
        QDate date;
        QString section;
        double heures = 0;
    };
    QList<Heures> lignes; // one per day and section, with the sum of its rows
};
// Checks and gathers the grid's rows: without dates chosen, the first and last days that carry
// hours; the rows of the range must hold the total within 0.001.
Enregistrement preparerEnregistrement(const QList<LignePlanif> &lignes, const QDate &debut, const QDate &fin,
                                      double total);

// Records the planning of job `numAff` in one transaction over the program's and the planning
// databases: the job's rows without realised hours go, the others are closed, then each day and
// section takes its planned hours (a row kept for its realised hours takes them and is open
// again) and the job its fabrication dates. `apresSuppression` runs after the deletion (tests
// inject failures there). Any failure is thrown and leaves everything as it was.
void enregistrerPlanning(db::Database &appli, db::Database &planning, const QString &numAff,
                         const Enregistrement &e, const std::function<void()> &apresSuppression = {});

// A planned row of a recorded planning, in order of day then section.
struct HeuresPlanifiees {
    QDate date;
    QString section, libelle;
    double capa = 0; // 0 for a section TSEC lacks
    double heures = 0;
};
QList<HeuresPlanifiees> planningEnregistre(db::Database &planning, const QString &numAff);

// A planning of a job whose fabrication is over: invoiced, or with an exit date.
bool planningObsolete(db::Database &appli, const QString &numAff);

} // namespace routing
