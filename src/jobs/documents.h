#pragma once

// The Word documents of a custom job, without the window: the unit suffix of a document's name
// and the filling of a new document from the job, its unit, its customer, the customer's
// contacts and the job's first invoice. The files, templates and name checks of job documents
// are those of office/documentsaffaire.h, shared with the standard jobs.

#include "office/documentsaffaire.h"
#include "office/gword.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Database;
}

namespace jobs {

// --- Files, templates and names of the job documents (office/documentsaffaire.h)

using office::Chemin_Modele_Affaire;
using office::Document_Affaire_Existant;
using office::Documents_Affaire;
using office::Fichier_Document_Affaire;
using office::Liste_Documents_Affaire;
using office::Liste_Modeles_Affaire;
using office::Refus_Nom_Document_Affaire;

// --- Units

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
