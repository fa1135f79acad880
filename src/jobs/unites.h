#pragma once

// The units of a custom job: one unit kept in the job record, or several in the unit grid
// DBG_Detail (TAFF_DETAIL rows). The rules here take the grid's visible rows and the job's
// single-vehicle fields as texts; the window reads them from its controls and applies the result.

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace db {
class Database;
}

namespace jobs {

// The columns of the unit grid (Col_Detail).
enum ColonneUnite {
    ColNumSeq = 1,
    ColIdent = 2,
    ColComplIdent = 3,
    ColDateDepot = 4,
    ColDatLivrPrev = 5,
    ColDatSortieEff = 6,
    ColNumFact = 7,
    ColNumaff = 8
};

// The greatest number of units of a job: a unit's number has two digits wherever it is written
// (stock imputations, hours, certificates).
inline constexpr int kUnitesMax = 99;

// One visible row of the unit grid, as texts.
struct LigneGrilleUnite {
    QString numSeq, ident, complIdent, dateDepot, datLivrPrev, datSortieEff, numFact;
};

// The single-vehicle fields of the job record, and the last invoice shown.
struct ChampsVehicule {
    QString immatr, complIdent, datDepot, datLivrPrev, datSortieEff;
    QString numFact; // CTX_NumFact
};

struct ChangementQuantite {
    enum Issue {
        Obligatoire, // "La quantité est obligatoire": nothing changes
        Incorrecte,  // "Quantité incorrecte": nothing changes
        Annulee,     // the loss was not confirmed: the field shows the old quantity again
        Appliquee
    } issue = Appliquee;
    QString message; // translated, for the first two
    int mode = 1;    // what Affiche_Mode_Vehicule shows
};

// The quantity field left with `texte`. `ancienne` is the stored quantity (1 while a job is
// added). The rows that go are removed from `lignes` (the window hides them until the save);
// `confirmer` asks a loss of rows (OK true, Cancel false).
ChangementQuantite changerQuantite(const QString &texte, int ancienne, QList<LigneGrilleUnite> &lignes,
                                   ChampsVehicule &champs,
                                   const std::function<bool(const QString &)> &confirmer);

// The check of a date cell left (the window's date-message flag in `signale`): true when the
// move may go on, false with `message` (translated) when the cell stays active. Only the
// planned-delivery column checks for Sundays.
bool controlerDateUnite(int colonne, const QString &texte, bool &signale, QString *message);

// The unit designation outside the job: the job number, "-" and the unit on two digits.
QString designationUnite(const QString &numAff, int numSeq);

} // namespace jobs
