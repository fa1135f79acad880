#pragma once

// The calculation workbooks of a custom job, without the window: the template entries of the
// template folder, the names and folders of a job's workbooks, their opening or creation from
// the template, and the named cells filled from the job.

#include "excel/cellvalue.h"
#include "word/settings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace db {
class Database;
}
namespace excel {
class Handoff;
class Workbook;
} // namespace excel

namespace jobs {

// --- Templates

// The pattern of the template files: the parameter, or "*.XLT*" when it is blank.
QString motifModeles(const QString &nomFichExcel);
// The entry of a template file: its name in capitals, every ".XLTX" then every ".XLT" removed.
QString entreeModele(const QString &nomFichier);
// The entries of the folder's files that match the pattern (wildcards, without regard to
// case), in the order of their names. Nothing for a pattern that names another folder.
QStringList Liste_Modeles(const QString &dossier, const QString &motif);
// The template file of an entry: ENTRY.xltx when it exists, else ENTRY.xlt (names compared
// without regard to case); empty when neither exists.
QString Fichier_Modele(const QString &dossier, const QString &entree);

// --- Names and folders of the job's workbooks

// The unit number of the chosen row's first column: read as a number and made whole, halves
// to the even neighbour; nothing for a text that is no number or lies outside 16 bits.
std::optional<qint16> numSeqChoisi(const QString &texte);
// The unit part of a workbook name: none for a job of one unit, "" for the workbook common to
// the units of a job of several, the unit's number otherwise.
std::optional<QString> partieUnite(bool multiUnites, bool classeurCommun, int numSeq);
// ENTRY_JOB.xls, ENTRY_JOB_.xls (common) or ENTRY_JOB_2.xls (unit 2): the content is always an
// Office Open XML workbook, whatever the extension.
QString nomClasseur(const QString &entree, const QString &numAff, const std::optional<QString> &unite);

// The existing workbook of that name, sought in each folder in turn (the template folder,
// then the program's folder): NAME.xls, or NAME.xlsx, which is first renamed NAME.xls. Other
// extensions (.xlsm ...) are not the job's workbook. Nothing when none is found; `erreur`
// tells a .xlsx that could not be renamed.
std::optional<QString> Chercher_Classeur(const QStringList &dossiers, const QString &nom,
                                         QString *erreur = nullptr);

// Answers to "Un classeur Excel de ce type existe déjà ... Voulez-vous le conserver?" and, after
// No, to "Confirmez-vous l'écrasement du classeur existant".
enum class ChoixClasseur { Conserver, Ecraser };
ChoixClasseur choixClasseur(bool conserver, bool confirmeEcrasement);

struct ClasseurOuvert {
    QString chemin;
    bool nouveau = false; // Classeur_Nouveau
    QStringList feuilles; // every sheet, in the workbook's order
};
// Opens the workbook at `chemin` (nouveau false), or makes it anew from the template and saves
// it there at once, still without job data (nouveau true; a file of that name is replaced in
// one rename). An overwritten workbook is replaced where Chercher_Classeur found it: `chemin`
// is then that path. A binary template or workbook is converted by LibreOffice. Throws
// excel::ExcelError naming the file.
ClasseurOuvert Ouvrir_Classeur(const QString &modele, const QString &chemin, bool nouveau,
                               const word::Settings &office = {});

// --- Filling a sheet from the job

enum class FaconEcriture {
    Selectionnee, // the top-left cell of the name, only when the name lies on the chosen sheet
    Directe       // every cell of the name, on any sheet
};

struct NomRempli {
    QString nom;
    excel::CellValue valeur;
    FaconEcriture facon = FaconEcriture::Selectionnee;
};

struct DonneesClasseur {
    QList<NomRempli> noms; // in the order of writing
    bool affaireTrouvee = false;
    bool clientTrouve = false;
    QString codeClient;
};

// The names of the job's workbook and their values, from the job's record, the chosen unit
// (several units: its row of TAFF_DETAIL by number; a unit without a row leaves IMMATR and
// COMPLIDENT out) and the customer (a customer not found leaves every CLI name out). Texts are
// literals: a text beginning with "=" is never a formula; numbers and dates keep their type.
DonneesClasseur Donnees_Classeur(db::Database &appli, const QString &numAff, bool multiUnites,
                                 int numSeqVehicule);

// Writes the value into every cell of the name, on any sheet; every failure (no such name, a
// value the cell refuses) is ignored and leaves the workbook as it was.
void Ecrire_Cellule(excel::Workbook &classeur, const QString &nom, const excel::CellValue &valeur);
// Makes the sheet (from 1) the active one and writes the names into it as each one's way says;
// a name the workbook lacks, or that another sheet holds for a selected write, is passed over.
// Returns the number of names written.
int Remplir_Feuille(excel::Workbook &classeur, int feuille, const QList<NomRempli> &noms);

struct FeuilleRemplie {
    int feuille = 0;            // the sheet made active, from 1
    int nomsEcrits = 0;         // 0 when the names were not refreshed
    bool feuilleTrouvee = true; // false: the chosen sheet is not in the workbook, the active one was used
};
// Opens the job's workbook, makes its sheet active (the only one, else the one named), writes
// the names into it when `rafraichir`, and saves it with that sheet active. Throws
// excel::ExcelError naming the file; the file is then as it was.
FeuilleRemplie Remplir_Classeur(const QString &chemin, const QString &nomFeuille, bool rafraichir,
                                const QList<NomRempli> &noms, const word::Settings &office = {});

// --- The hand-over to the spreadsheet program

// The workbook handed over to the spreadsheet program, held by the run (empty when none); it
// takes the place of the original's one running spreadsheet application.
excel::Handoff &App_Excel();
// Hands the workbook over: the copy as written is kept and the file opened with the command.
// A workbook handed over before is let go first. Throws excel::ExcelError (App_Excel empty).
void Remettre_Classeur(const QString &chemin, const QStringList &commande);

enum class EtatClasseurRemis {
    Aucun,    // nothing handed over
    Ouvert,   // still open in the spreadsheet program: the user saves and closes it first
    Inchange, // as written
    Modifie   // saved by the user since: keep the calculation or not
};
EtatClasseurRemis etatClasseurRemis();
// What the user is told while the workbook handed over is still open in the spreadsheet program.
QString messageClasseurOuvert();
// While the workbook handed over is still open: the message, and, unless the lock file beside
// it names another workstation, the question whether the spreadsheet program is closed already
// (it may have stopped without removing its lock). Yes sets the lock aside (renamed beside the
// workbook) and gives true: the caller goes on. Otherwise false, nothing changed.
bool Classeur_Libere_Par_Utilisateur();
// Ends the hand-over, restoring the workbook as written when the user's calculation is not
// kept. App_Excel is empty afterwards, also when the restore fails (excel::ExcelError).
void Terminer_Remise(bool conserverCalcul);

// The command that opens a workbook in the spreadsheet program: the setting Excel/Tableur (an
// argument vector), LibreOffice Calc by default.
QStringList commandeTableur();

} // namespace jobs
