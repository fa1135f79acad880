#pragma once

#include <QString>

namespace db {
class Recordset;
}

namespace core {

// The text of a path up to and including its last "\", "/" or ":"; empty when it holds none.
QString Repert_Pere(const QString &path);

// The family folder: the parent of the working folder (with its final separator).
QString repertFamille();

// Installation setting holding the path of the revision database (default: EvolutionV95.db
// in the family folder; a relative path is taken in the family folder).
inline constexpr auto cleBaseEvolution = "Fichiers/EvolutionV95";
QString cheminBaseEvolution();

// The setting that names the folder of the files kept beside the program's database when that
// database is on a server: a folder of the family (relative to the family folder) or a full path.
inline constexpr auto cleDossierFichiersAppli = "Dossiers/FichiersAppli";

// The folder of the files kept beside the program's database: the job documents and their
// templates, the job workbooks that the duplication and the quote import copy. It is the
// program database's folder (Rep_Appli) when that names a folder; when the database is on a
// server (Rep_Appli is its address), the folder the setting above names, by default the family
// folder. With its final separator. With `erreur`, that text says when the folder cannot be
// reached (missing, not a folder, not readable) and is emptied otherwise.
QString Rep_Fichiers_Appli(QString *erreur = nullptr);

// Name of the innermost folder of a database folder, shown in captions ("/data/soc1/" gives
// "soc1"; a folder without its final separator loses its last character, as it always did).
QString Calcul_Rep_Donnees(const QString &folder);

// Looks a module code up in the open routing record set and returns its folder and file.
// True when the module is present and its database exists, or absent (no row, empty folder);
// False after the "introuvable." message.
bool Control_Appli(db::Recordset &rsTpath, qint16 code, QString &folder, QString &file);

// Reads the routing table DBPATH of the family folder and fills the routing values of the
// context. Ends the program (EndProgram) when its own module is missing.
void Init_Path();

} // namespace core
