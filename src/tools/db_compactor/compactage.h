#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db {
class Database;
}

// The rules of the compaction tool: which files of a folder are its bases, the names derived
// from a base, and the run that checks, backs up and compacts each base in place under its
// exclusive lock, stopping at the first failure. Functions over a folder, without the window.
namespace vascolin {

// The six module databases taken when not every base is: compared ignoring case.
bool estBaseModule(const QString &fichier);

// The names beside a base, from its file name only: the compacted copy "<name>_NEW.db" left by
// an interrupted run, and the backup "<name>.BAKDB".
struct NomsDerives {
    QString copie;
    QString sauvegarde;
};
NomsDerives nomsDerives(const QString &chemin);

// The folder as typed, with its final separator.
QString avecSeparateur(const QString &dossier);

// The database files ("*.db", letter case ignored) of the folder itself, sorted by name: no
// subfolder and no link. False when the folder cannot be listed.
bool basesDuDossier(const QString &dossier, QStringList *fichiers);

// The folder of the first routing row of the DBPATH.db found from `dossierCourant` (the folder
// itself, then its parent); false when there is none to propose (no file, no table, no row).
bool dossierPropose(const QString &dossierCourant, QString *dossier);

// What the run asks of its caller: the boxes, the progress shown, and whether to stop between
// two bases. The hook runs after each compaction, before the second check (tests make it throw).
struct Appels {
    std::function<void(const QString &)> avertir;     // a box with OK
    std::function<bool(const QString &)> confirmer;   // OK (true) or Cancel
    std::function<void(const QString &)> erreur;      // a box with OK
    std::function<void(const QString &)> progression; // the progress line; lets the window's events run
    std::function<void(const QString &)> statut;      // the whole status text
    std::function<bool()> arreter;                    // asked before each base
    std::function<void(db::Database &)> apresCompactage;
    int delaiVerrouMs = 10000; // how long a base's exclusive lock is waited for
};

struct Bilan {
    enum Fin { Aucune, Serveur, Illisible, Annulee, Arretee, Terminee, Echec };
    Fin fin = Aucune;
    QString dossier;   // the folder with its final separator
    QStringList bases; // the paths taken, in order
    int compactees = 0;
    QString statut;  // the status text at the end
    QString message; // the last progress or final message
};

// The compaction of the bases of `dossier`: every base, or only the module databases.
Bilan Executer(const QString &dossier, bool toutes, const Appels &appels);

} // namespace vascolin
