#pragma once

#include <QString>

// The start-up of the template lister: the family folder found from the current folder, the
// routing table read, the template folder taken from the program's row.
namespace lumbrek {

struct MDPPAL {
    bool ok = false;
    QString message;           // why the start-up ended, when it did
    QString dossierFamille;    // the folder holding DBPATH.db, with its final "/"
    QString Rep_Modeles;       // the template folder: TPATH_path of module code 2, as stored
    bool dossierConnu = false; // whether TPATH holds a row for code 2

    // Seeks DBPATH.db in `dossierCourant`, then in its parent, and reads its routing table.
    static MDPPAL demarrer(const QString &dossierCourant);

    // The template folder of a module: code 2 gives Rep_Modeles, any other the empty text.
    QString Dossier_Module(int code) const;
};

} // namespace lumbrek
