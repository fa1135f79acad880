#pragma once

// Reading a job's calculation workbook back into its forecast bill of materials (TNOM) and its
// labour routing (TAFFGAM), without the window: the marked rows of the active sheet are read and
// checked first, every message gathered, then all the lines are written in one transaction.

#include "jobs/devis.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

namespace db {
class Database;
}
namespace excel {
class Sheet;
class Workbook;
} // namespace excel

namespace jobs {

// The check boxes of a calculation sheet as the read-back consults them.
struct CasesFeuille {
    // Some box of the sheet has a name beginning "CHK_" (in any case): only then are boxes asked.
    bool Feuille_Avec_Cases = false;
    // Ticked state of each box, by its name in capitals (the first box of a name counts).
    QHash<QString, bool> cochees;
};
CasesFeuille casesFeuille(const excel::Sheet &feuille);

// Boxes are named after the last three digits of their row ("CHK_012" for row 12), so they
// govern rows 1 to 999 only: from row 1000 on, "#" alone marks a row. A box counts as ticked
// unless it is cleared (a mixed box is not 0). False on a sheet without boxes, and for a row
// without a box.
bool Ligne_Cochee(const CasesFeuille &cases, int ligne);

// The unit price of the price-list row keyed "*", the supplier and the article (as the
// supplier's reference); 0 when there is none. Throws core::AppError without the purchasing
// database.
double Prix_Tarif_Fourn(db::Database *achats, const QString &fournisseur, const QString &article);

// The columns of the sheet, found through the workbook's names on their header cells; 0 when the
// workbook lacks the name. Any column of the sheet, not only A to Z.
struct ColonnesCalcul {
    int codart = 0, qte = 0, codfourn = 0, prixach = 0, longueur = 0, largeur = 0, nombre = 0;
    int libart[9] = {};    // LIBART1 to LIBART9
    int premiereLigne = 0; // the row of CODART's header cell, the first row examined

    // CODART, QTE and LIBART1 are all named.
    bool deBase() const { return codart > 0 && qte > 0 && libart[0] > 0; }
};
ColonnesCalcul colonnesCalcul(const excel::Workbook &classeur);

// A materials line of the read-back: the TNOM fields the import writes, the dimensions with them.
struct LigneCalculNom {
    LigneNom ligne;
    QVariant lon, larHau, nbrPieces; // Null unless the dimension rule holds
};

// What the read-back found, before anything is written. Table numbers are counted from 1 for the
// sheet's first block; the write puts them after the job's own.
struct LectureCalcul {
    bool colonnesDeBase = false; // false: nothing was read (the base-column message is given)
    bool Feuille_Avec_Cases = false;
    std::vector<LigneCalculNom> matieres; // in sheet order, exploded articles in their place
    std::vector<LigneGam> mo;             // labour lines and routings of exploded articles, in sheet order
    int blocs = 0;                        // table numbers used, empty blocks included
    double heures = 0;                    // the labour lines' hours (explosions' routings never count)
    QStringList messages;                 // the cells' first, then the look-ups'; each names its cell or code
};

// Reads the marked rows of the workbook's active sheet ("#" in column A, or a ticked box) from
// the header row of CODART to the last used row. A run of marked rows is a block: its own table
// number, and as father label the first 20 characters of the LIBART1 cell just above it. "MO*"
// codes give labour lines of their section (nothing without the planning module; an unknown
// section is said); stock articles made without a manufacturing order of their own are exploded;
// others give "S" or "A" lines. A number that cannot be read counts 0 and its message names the
// cell; a quantity of 0 skips the row. Writes nothing.
LectureCalcul Lire_Calcul(const excel::Workbook &classeur, Nomenclatures &n, db::Database *achats,
                          const QString &numAff);

// Appends the lines read to the job, in one transaction: the blocks take table numbers after the
// highest of the job's TNOM lines, and the labour hours, when not 0, go to TAFF_TmpsPrev (added to
// it when the job already had labour, else in its place). Nothing changes when any write fails
// (the error goes to the caller). Returns the job's new forecast time when it changed.
std::optional<double> Ecrire_Calcul(db::Database &appli, const QString &numAff, const LectureCalcul &lecture);

} // namespace jobs
