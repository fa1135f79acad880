#pragma once

// The files of a job's Word documents, shared by custom and standard jobs: the job's document
// files beside the program's database ("<job>_<name>.Doc", a .docx inside), the job templates
// ("AFFMOD_<name>") and the checks on a typed document name.
//
// File names compare without regard to case, as on the workstations the folder is shared with.

#include <QString>
#include <QStringList>

namespace office {

// --- Files

// The file a new document of the job is saved as: folder + job + "_" + name + ".Doc".
QString Fichier_Document_Affaire(const QString &dossier, const QString &numAff, const QString &nom);
// The job's document of that name with that extension ("doc" or "docx") as it lies in the
// folder, the whole file name compared without regard to case; empty when there is none.
QString Document_Affaire_Existant(const QString &dossier, const QString &numAff, const QString &nom,
                                  const QString &extension = QStringLiteral("doc"));
// The file names of the job's documents: "<job>_<name>.doc" and "<job>_<name>.docx" (letter
// case ignored), in name order. Nothing is renamed.
QStringList Documents_Affaire(const QString &dossier, const QString &numAff);
// The names of the job's documents for its list, in name order, once each. With `renommer`, a
// ".docx" file is renamed to the same name ending in ".doc" (its content stays a .docx); when a
// ".doc" of that name is there already the .docx is left as it is and the name listed once.
QStringList Liste_Documents_Affaire(const QString &dossier, const QString &numAff, bool renommer = true);

// --- Templates

// The job templates of the folder: the "AFFMOD_<name>" files ending in .dot, .dotm or .dotx
// (letter case ignored), listed as the name in capitals, once each, in name order.
QStringList Liste_Modeles_Affaire(const QString &dossier);
// The template path without extension that the Word opening is given for a listed name: the
// folder and the template file's own spelling ("AFFMOD_Devis" for DEVIS); folder + "AFFMOD_" +
// name when no such template exists (the opening then says that it is missing).
QString Chemin_Modele_Affaire(const QString &dossier, const QString &nom);
// The same templates but those made for another kind of job: a template whose bookmarks name
// fields of `autreTable`'s records ("TAFF" for the custom jobs) and none of `table`'s ("TAFS")
// would leave its placeholders in the document. A template that cannot be read as a .dotx or
// .dotm (a binary .dot) stays listed.
QStringList Liste_Modeles_Affaire(const QString &dossier, const QString &table, const QString &autreTable);

// --- Names

// Why a typed document name cannot be a file name (a separator, "..", a character that file
// names refuse, a control character); empty when it can.
QString Refus_Nom_Document(const QString &name);
// Why a typed document name cannot name a job document: a separator, "..", a character that
// file names refuse, a control character, a file name too long, or a path that would leave the
// folder. Empty when the name is good.
QString Refus_Nom_Document_Affaire(const QString &dossier, const QString &numAff, const QString &nom);

} // namespace office
