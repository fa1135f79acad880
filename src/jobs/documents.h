#pragma once

// The Word documents of a custom job, without the window: the job's document files beside the
// program's database ("<job>_<name>.Doc", a .docx inside), the job templates ("AFFMOD_<name>"),
// the checks on a typed document name, and the filling of a new document from the job, its
// unit, its customer, the customer's contacts and the job's first invoice.
//
// File names compare without regard to case, as on the workstations the folder is shared with.

#include "office/gword.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Database;
}

namespace jobs {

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

// --- Names

// Why a typed document name cannot name a job document: a separator, "..", a character that
// file names refuse, a control character, a file name too long, or a path that would leave the
// folder. Empty when the name is good.
QString Refus_Nom_Document_Affaire(const QString &dossier, const QString &numAff, const QString &nom);
// Whether a job of that quantity text (read as a number) has more than one unit.
bool Affaire_Plusieurs_Unites(const QString &quantite);
// The unit suffix of a new document: the current unit's number as text without blanks, on a
// job of more than one unit (its quantity text read as a number) whose unit list has rows and
// whose current unit has a number; empty otherwise.
QString Suffixe_Unite(const QString &quantite, bool unitesPresentes, const QVariant &numSeq);

// --- Filling

// The current unit of a job of several units, as its list shows it (Null for an empty field).
struct UniteDocument {
    QVariant numSeq, ident, complIdent;
};

// Fills the active document of `word` from the job `numAff`, in this order: every field of the
// job's TAFF row into the bookmark of its name (a True Yes/No field ticks the check box of its
// name); with a unit, its identification typed over "TAFF_IDENT" and bookmarked "TAFF_IMMAT",
// its complement over "TAFF_COMPLIDENT" and bookmarked again; every field of the customer's
// TCLI row; the customer's contacts by their number into the numbered bookmarks
// ("TCLI_CONTACT_NOM1" ...); every field of the job's first TFAC row in the order of the index
// NTX_NUMAFF. A missing job, customer or invoice fills nothing of its own; a bookmark the
// document lacks is skipped. Database failures go to the caller.
void Remplir_Document_Affaire(office::WordObject &word, db::Database &appli, const QString &numAff,
                              const std::optional<UniteDocument> &unite);

} // namespace jobs
