#pragma once

// The workshop job sheets: for one job or a range of jobs, the labour routing by section and the
// forecast bill of materials, once per job or once per unit, written into the work table
// TMP_FTRAV of the local work database, their sub-assembly headings and stock units looked up,
// then printed with a layout "IMPFTRAV".

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace db {
class Database;
} // namespace db

namespace office {
struct RequeteRpt;
} // namespace office

namespace reports {

// One line of TMP_FTRAV, its columns in the table's order.
struct LigneFTRAV {
    QString numAff, ordre, typFact, code, lib;
    double qte = 0;
    QVariant pere, numtab, lon, larHau, nbrPieces, numOrd, niv;
    QString libNiv1, libNiv2, libSite;
    QString ident, complIdent, dateDepot, datLivrPrev, numSeq;
    QString travaux, unite;
};

// What the window asks of the sheets.
struct OptionsFichesAtelier {
    // The texts of the two job combos; only their first five characters count. An empty last
    // takes every job from the first on.
    QString premiere, derniere;
    bool multi = false;       // one sheet per unit of a multi-unit job
    bool pieces = true;       // the parts lines
    bool distinguerSS = true; // the sub-assembly columns Pere and Numtab
};

// The databases the sheets read: the stock and planning modules may be absent (nullptr). The
// sites are read only when the stock module manages them.
struct SourcesFichesAtelier {
    db::Database *appli = nullptr;
    db::Database *local = nullptr;
    db::Database *stock = nullptr;
    db::Database *planning = nullptr;
    bool multiSites = false;
};

// The article of the stock file a code gives, for the label pass.
struct ArticleStock {
    QString libelle, unite;
};
using ChercherArticle = std::function<const ArticleStock *(const QString &code)>;

// The heading labels and stock units of the parts lines, in place: the lines in the order of
// their sheet (job, unit), sub-assembly table and order in the bill. On each sheet a level-1
// or level-2 parent code shows once per run of equal codes, as its article's label when the stock
// file holds it, else as the code; the level-2 run does not end at a change of level-1 parent.
// `unite` is the stock unit of the line's own article, empty when the stock file lacks it.
void Passe_Libelles(std::vector<LigneFTRAV *> &lignes, const ChercherArticle &chercher);

// The lines of the sheets of the jobs chosen, computed without writing: the label pass has run
// when the stock module is present. `jobs` receives the number of jobs selected (0: "Sélection
// incorrecte..."). Reads only; job numbers are bound.
std::vector<LigneFTRAV> Lignes_Fiches_Atelier(const SourcesFichesAtelier &sources,
                                              const OptionsFichesAtelier &options, int *jobs = nullptr);

// Empties TMP_FTRAV and writes the lines given, in one transaction of the local work database:
// a failure leaves the table as it was.
void Ecrire_TMP_FTRAV(db::Database &local, const std::vector<LigneFTRAV> &lignes);

// Both: returns the number of jobs selected; with none the table is emptied.
int Remplir_TMP_FTRAV(const SourcesFichesAtelier &sources, const OptionsFichesAtelier &options);

// The labels of the job free fields of the single TPAR row: 22 typed fields then 10 check-box
// fields, empty where TPAR has no such field.
QStringList Libelles_Champs_Libres(db::Database &appli);

// What the print shows beside the lines.
struct FormulesFichesAtelier {
    bool detail = true;       // the job's detailed object
    bool temps = true;        // the planned hours
    bool champsLibres = true; // the free fields with their labels
};

// Fills the report request of the layout `fichier`: TMP_FTRAV of the local work database, TAFF
// of the program's database, TARTI of the stock's and TSEC of the planning's (empty paths for an
// absent module), the formulas of the company, the vehicle labels, the detailed object, the hours
// and the free fields (`libelles` as Libelles_Champs_Libres gives them), and the output mode.
void Requete_Fiches_Atelier(office::RequeteRpt &r, const QString &fichier, const FormulesFichesAtelier &f,
                            const QStringList &libelles, int sortie);

// Splits `texte` at each CR LF into at most 51 lines stored in `lignes`; their number, 0 on a
// failure.
qint16 Charger_Ligne(const QString &texte, QStringList &lignes);

} // namespace reports
