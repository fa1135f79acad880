#pragma once

// The rules of a job's labour routing, without the window: the forecast total of the routing
// grid's lines, the job's progress, the hours recorded against the job in the planning module,
// the section look-up, and the import of an article's standard routing scaled to the job.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Database;
}

namespace routing {

// Columns of the routing grid DBG_GAM.
enum ColonneGamme {
    COL_SECTION = 1,
    COL_LIBELLE,
    COL_HEURES,
    COL_AFFECTE,
    COL_NUMAFF,
    COL_STT,
    COL_PRIX,
    COL_JOURS,
    COL_CDEOK,
    COL_ORDRE,
    NB_COLONNES = COL_ORDRE
};

// A line of the routing grid as the forecast total reads it.
struct LigneTotal {
    QString section;
    double heures = 0; // an empty cell counts 0
    QString sousTraitant;
};

// The workshop hours per unit made: the hours of the internal lines (no subcontractor) from the
// first line down to the first line without section, which ends the walk.
double totalPrevu(const QList<LigneTotal> &lignes);

// The progress in percent as CTX_TXAV shows it: the integer part of realised ÷ forecast ÷ units
// × 100, empty when a box is empty, the forecast total is 0 or the units are 0.
QString avancement(const QString &prevu, const QString &realise, int qteFab);

// The hours recorded against the job itself (imputation equal to the job number, trimmed and
// without regard to case; a unit's hours are not the job's), summed by day and section, in order
// of day then section, with the section's label (empty when TSEC lacks the section).
struct HeuresJour {
    QDate date;
    QString section;
    QString libelle;
    double heures = 0;
};
QList<HeuresJour> heuresRealisees(db::Database &planning, const QString &numAff);

// The label of a workshop section; nothing when TSEC lacks it.
std::optional<QString> libelleSection(db::Database &planning, const QString &codSec);

// The quantity of a standard-routing import, typed: empty counts 1; the number is rounded to a
// whole one, halves going to the even neighbour; nothing when the text is no number or the
// result is outside a 16-bit integer.
std::optional<qint16> quantiteImport(const QString &texte);

// An operation of a standard routing (TGAM of the planning module).
struct OperationStandard {
    QString section, libelle, sousTraitant;
    double preparation = 0, piece = 0; // empty times count 0
};
// The article's operations, in order of operation number (a routing written before operations
// were numbered keeps the order of its key); none when it has no routing.
QList<OperationStandard> gammeStandard(db::Database &planning, const QString &codArt);

// A routing line made from an operation for the job.
struct LigneImportee {
    QString section, libelle, sousTraitant;
    double heures = 0; // per unit made
    QVariant prix;     // subcontracted operation on a section with its sale rate; Null otherwise
};
// The job's lines of a standard routing: the hours of the whole job, preparation + piece time
// × units, times the quantity chosen, brought back to one unit made (units below 1 count as 1),
// as every line of the routing holds hours per unit; a subcontracted line's price is the
// section's sale rate × those hours.
QList<LigneImportee> lignesImportees(db::Database &planning, const QList<OperationStandard> &operations,
                                     int qteFab, qint16 quantite);

// The query of the import list on the stock database: the manufactured articles that have a
// standard routing, the planning tables reached under `prefixePlanning`.
QString sourceArticlesGamme(const QString &prefixePlanning);

} // namespace routing
