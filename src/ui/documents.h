#pragma once

#include <QString>
#include <QStringList>

namespace ui {

// Documents folders: each module keeps the documents of its records in "DOC_<module>" inside
// its database folder; a document is looked for in the database folder first, then there.
// Folders and file names relative to nothing (an absent module's empty folder) are taken in the
// working folder.

// The program's documents folder, set by Init_Repert_Doc (no final separator); empty before.
QString Rep_Doc();

// Sets Rep_Doc to folder + "DOC_" + module and creates that folder when nothing of that name
// exists. True when it created it; false when it was there or could not be made.
bool Init_Repert_Doc(const QString &folder, const QString &module);
// The same for the quotes module, without keeping the folder. With the quotes module absent
// (empty folder) nothing is made and the result is false.
bool Init_Repert_Doc_Devis(const QString &folder, const QString &module);

// The folder of the files kept beside the program's database (core::Rep_Fichiers_Appli): the
// documents and templates of jobs and customers. Empty, once said to the user, when it cannot be
// reached.
QString Dossier_Fichiers_Appli();

// Where a document of the program is read or written: folder + file when that file exists,
// else Rep_Doc + "/" + file when the documents folder exists, else folder + file. A file name
// that is not a plain name (empty, with a separator, "." or "..") shows "Rech. doc: " and the
// error and gives the empty text.
QString Rech_Doc(const QString &folder, const QString &file);
// The same for quote documents, with folder + "DOC_TELUMBRA" as the documents folder; a quotes
// database on a server keeps them in the program's files folder (core::Rep_Fichiers_Appli).
QString Rech_Doc_Devis(const QString &folder, const QString &file);
// A copy of a document in the run's temporary folder, not writable, so that what a read-only
// user changes in the word processor never reaches the stored file. Empty when it cannot be made.
QString Copie_Lecture(const QString &fichier);

// Document base: the database file beside the stock module's database, and the installation
// setting holding the command of its program (default: "Quillomar" in the family folder).
inline constexpr auto nomBaseLiensDoc = "GRESSAL.db";
inline constexpr auto cleProgrammeLiensDoc = "Programmes/Quillomar";

// The project keys this program creates in TPROJ when they are missing.
QStringList projetsDoc();

// Makes sure the project row of `projet` exists in TPROJ of folder + file: true when it was
// there or was created (one of the keys of projetsDoc(), PATHBASE = folder); false when the
// folder holds no file at all, or for another key. Database failures go to the caller.
bool Init_Projets_Doc(const QString &folder, const QString &file, const QString &projet);

// Starts the document-base program on a record, without waiting, with the arguments: the
// folder of the document base (the stock module's folder, or the working folder when the stock
// module is absent), the project key and the record key, each one argument as it stands. The
// program is known (desktop::runningPrograms) as "Quillomar <project> <record>".
// When the program or the document base is missing, says so and starts nothing. A project or
// record key that cannot be passed as an argument (empty, beginning with "-", with control
// characters, too long) and a program that cannot be started raise core::AppError.
void Appel_Liens_Doc(const QString &projet, const QString &cle);

// The document-base program as the setting names it, resolved (a name without a folder is looked
// up on the PATH, a relative path is taken in the family folder); empty when it is not an
// executable file.
QString programmeLiensDoc();

} // namespace ui
