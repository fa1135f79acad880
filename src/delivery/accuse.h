#pragma once

// The order acknowledgement of a custom job: an "ACRGEN" template filled with the job's header,
// what is built (the single unit's identification or a row per unit), the dates, the work's
// description (the job's own or its quote's text), the notes and free fields, the amount with
// VAT, the payment terms and the insurer's and customer's shares, saved as "<job>.ARA". These
// functions take the Word object and the job, so that the document is composed the same way with
// or without the window.

#include "office/gword.h"

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace db {
class Recordset;
}

namespace delivery {

inline constexpr auto kPrefixeModeleAccuse = "ACRGEN";

// The document of a job: "<job>.ARA".
QString Nom_Document_Accuse(const QString &numAff);

// The job's line in the acknowledgement's job list: number, ":  ", the customer code on exactly
// 12 characters, "  (", the creation date as dd/mm/yyyy (nothing for none), ") - " and the label
// trimmed.
QString Texte_Liste_Accuse(const QString &numAff, const QString &codCli, const QDate &datCrea,
                           const QString &libOpe);

// The unit bookmarks, in the order they are looked for.
const QStringList &Signets_Unites_Accuse();

// The window's options.
struct OptionsAccuse {
    bool texteDevis = false; // "Utiliser le texte du devis"
    bool detailComm = false; // "Utiliser le détail commercial de l'affaire"
};

// Fills the document Word holds, from the body to the page headers. `affaire` stands on the job
// (every field of TAFF), `cli` on its customer.
void Composer_Accuse(office::WordObject &word, db::Recordset &affaire, db::Recordset &cli,
                     const OptionsAccuse &options, QWidget *form = nullptr);

// The page headers of both passes ("_P1", then no suffix); the last footer's first 20 characters
// removed; Word left at the start of the main text.
void trait_entete_accuse(office::WordObject &xDOC, db::Recordset &Xcli, db::Recordset &affaire,
                         QWidget *Xform);
// The header bookmarks of one pass after the customer's address block. A failure shows
// "Proc. FACCUSE/compo_entete_accuse : ..." and abandons the rest of that pass.
void compo_entete_accuse(office::WordObject &xDOC, db::Recordset &Xcli, db::Recordset &affaire,
                         QWidget *Xform, const QString &Xsufx);

// The whole edit of a job's acknowledgement after the window's own checks: the job, its state,
// a document already made, the customer, the template, the composition, the save and the show.
// True when the document was saved. A refusal says why and writes nothing; a failure inside the
// composition shows "Proc. FACCUSE/cmd_editer_click : ..." and the rest goes on, so that the
// document is still saved as far as it was made. `form` is the window whose rights allow the
// write (none: no check).
bool Editer_Accuse(office::WordObject &word, const QString &numAff, const OptionsAccuse &options,
                   QWidget *form = nullptr);

// The end of either acknowledgement's edit: the job's customer found in the run's customer record
// set, the template of `prefixe` chosen, the document composed by `composer` under the hourglass
// with `forme` as the active form, saved at `chemin` and shown (after `Touche_Word_Rapide` when
// `toucheRapide`). False when a step stops (it has said why) or the save fails.
bool Ecrire_Accuse(office::WordObject &word, const QString &dossier, const QString &codeClient,
                   const char *prefixe, const QString &forme, const QString &chemin, bool toucheRapide,
                   const std::function<bool(db::Recordset &cli)> &composer);

} // namespace delivery
