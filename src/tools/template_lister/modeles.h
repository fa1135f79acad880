#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace db {
class Database;
}

// The rules of the template lister: which files are templates, which are listed under each
// module, what each one is for, and which module a template name belongs to. Functions over a
// folder listing and the catalogue rows, so that they run without the window.
namespace lumbrek {

// The entries of the module choice, in their order; the first lists every template.
const QStringList &modulesLumbrek();

// One row of the prefix table: a name prefix and the module it is listed under. A row without
// prefix ends the table.
struct Prefixe {
    QString prefixe;
    QString module;
};
// Room for 21 rows; the scan never looks past the twentieth.
using TabPrefixes = std::array<Prefixe, 21>;
TabPrefixes Init_Prefixes();

// Whether a file name is a template: ".dot", ".dotx" or ".dotm", letter case ignored.
bool estModele(const QString &fichier);

// The templates among `fichiers` (a folder listing, in its order) listed under the module choice
// `index` (of modulesLumbrek()), upper-cased: every template under the first entry; under a
// module, each template once per row of `prefixes` naming that module whose prefix begins its
// name, and once more under TELUMBRA when its base name has three letters.
QStringList Lister_Modeles(const QStringList &fichiers, int index, const TabPrefixes &prefixes);

// What a template is for: the explanation of the first prefix of the catalogue that begins the
// upper-cased name, else the default text.
QString Infos_Modele(const QString &nom);

// The file names of a folder (files only, sorted by name ignoring case); false when the folder
// cannot be listed. The empty folder is the current one.
bool fichiersDuDossier(const QString &dossier, QStringList *fichiers);

// The folder and a file name joined, with the separator added when the folder lacks it.
QString cheminDans(const QString &dossier, const QString &nom);

// The file of `fichiers` whose name is `nom` ignoring case, when `nom` is a template name that
// stays inside its folder (no separator, no ".."); the empty text otherwise.
QString fichierOuvrable(const QString &nom, const QStringList &fichiers);

// One row of the template catalogue T_SIGNETS: a module code and a template name, a prefix of
// names, or "*".
struct LigneSignet {
    int appli = 0;
    QString nomdot;
};
// The distinct rows of the catalogue, by module code (then name). Throws db::DbError.
QList<LigneSignet> lireCatalogue(db::Database &signets);

// The look-up result slots.
struct ResultatAppli {
    QString nomdot; // the template name asked for
    QString entree; // the catalogue entry that matched: the name, a prefix or "*"
    qint16 appli = 0;
    QString dossier; // that module's template folder
};

// Finds the module of the template `nom` (without extension) in `lignes`: a row holding the whole
// name, else the first row holding a prefix of it, else the row "*". Fills `resultat` when a row
// matched; true when the template exists in the module's folder under one of the template
// extensions; false with the message to show otherwise.
bool Trouver_Appli(const QString &nom, const QList<LigneSignet> &lignes,
                   const std::function<QString(int)> &Dossier_Module, ResultatAppli *resultat,
                   QString *message);

// The command that opens a template itself for editing, from the settings file `ini` (the
// family's VOLSKAR.ini, key "Word/EditeurModeles" beside VOLSKAR's "Word/TraitementTexte"), split
// into its words; by default the installed word processor with its switch that opens a template
// as itself (its plain command would make a new document from it).
QStringList commandeEditeur(const QString &ini);
QStringList editeurParDefaut();

} // namespace lumbrek
