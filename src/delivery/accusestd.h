#pragma once

// The order acknowledgement of a standard job: an "ACRSTD" template filled with the job's header,
// its lines (the undelivered ones, or all of them) with quantities, prices, discounts and
// amounts, each article's description on a row of its own when the template asks for it, the
// totals with VAT, the second currency and the terms, saved as "<job>.ARA". These functions take
// the Word object and the job, so that the document is composed the same way with or without the
// window.

#include "office/gword.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace db {
class Database;
class Recordset;
} // namespace db

namespace delivery {

inline constexpr auto kPrefixeModeleAccuseStd = "ACRSTD";

// The line bookmarks, in the order they are looked for.
const QStringList &Signets_Lignes_AccuseStd();

// A line of the job as the document reads it: a Null text is empty, a Null number 0.
struct LigneAccuseStd {
    QString codArt, libArt, unite, numCmde;
    double qte = 0, qteLivr = 0, punit = 0, pcRemise = 0;
    QDate datLivr;
};
// The job's lines in the order of their numbers: those still to deliver (a Null delivered
// quantity counts 0), or every line with `livrees`.
QList<LigneAccuseStd> Lire_Lignes_AccuseStd(db::Database &appli, const QString &numAff, bool livrees);

struct TotauxAccuseStd {
    double brut = 0, net = 0, taux = 0, tva = 0, ttc = 0;
};

// Fills the document Word holds, from the body to the page headers. `affaire` stands on the job
// (every field of TAFS), `cli` on its customer. False, after "Votre modèle de facture est
// incomplet.", when the template has no line bookmark in a table's first column: the document is
// left as it stands.
bool Composer_AccuseStd(office::WordObject &word, db::Recordset &affaire, db::Recordset &cli,
                        const QList<LigneAccuseStd> &lignes, QWidget *form = nullptr,
                        TotauxAccuseStd *totaux = nullptr);

// The page headers of both passes; the last footer's first 20 characters removed.
void trait_entete_accustd(office::WordObject &xDOC, db::Recordset &Xcli, db::Recordset &affaire,
                          QWidget *Xform);
// The header bookmarks of one pass after the customer's address block; a bookmark that fails
// shows "Proc. FACCUSTD/compo_entete_accustd : ..." and the next one is filled.
void compo_entete_accustd(office::WordObject &xDOC, db::Recordset &Xcli, db::Recordset &affaire,
                          QWidget *Xform, const QString &Xsufx);

// The whole edit of a job's acknowledgement: a document already made, the lines, the customer,
// the template, the composition, the save and the show. True when the document was saved. A
// failure shows "Proc. FACCUSTD/cmd_editer_click : ..." and saves nothing. `form` is the window
// whose rights allow the write (none: no check).
bool Editer_AccuseStd(office::WordObject &word, const QString &numAff, bool livrees, QWidget *form = nullptr);

} // namespace delivery
