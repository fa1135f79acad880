#pragma once

// The Word document of a custom job's delivery note: a "BLIVRSM" template filled with the job's
// body fields, its work table (single-unit job) or its delivered units (multi-unit job), the
// valuation totals and the page headers. These functions take the Word object and the note's
// data, so that the document is composed the same way with or without the window.

#include "office/gword.h"

#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace db {
class Recordset;
}

namespace delivery {

// The names of the work-table and units columns, in the order they are examined.
const QStringList &Signets_Detail_BLS();
const QStringList &Signets_Unites_BLS();

// What the window hands the document, taken as it stands.
struct DonneesBLS {
    QString numAff;
    QString datBL;   // the delivery date as typed
    QString suffixe; // "/NN" of a multi-unit job's note, empty otherwise
    bool multiUnites = false;
    bool gamme = true, nomenc = true, detailComm = false, valorise = false;
    QString mtHT, mtTVA; // the valuation boxes' texts
    // Multi-unit: entry 0 the grid's titles of identification, complement, deposit and exit, then
    // the same of each unit delivered.
    QList<QStringList> unites;
};

// Composes the note in the document Word holds. `cli` stands on the job's customer; with
// `clientConnu` false (the customer is missing from TCLI) the customer's bookmarks are left as the
// template has them.
// The work rows come from TMP_FTRAV of the run's local database, the prices from the job's
// pre-invoice; the job's fields from TAFF as it stands after the exit.
void Composer_BLS(office::WordObject &word, const DonneesBLS &note, db::Recordset &cli, bool clientConnu,
                  QWidget *form = nullptr);

// The page headers of both passes ("_P1", then no suffix), the last footer's 20 first characters
// removed, Word left at the start of the main text.
void Trait_Entete_Blssm(office::WordObject &word, db::Recordset &cli, bool clientConnu,
                        const DonneesBLS &note, QWidget *form);
// The header bookmarks of one pass. A failure shows "Proc. FBLISM/compo_entete_blssm : ..." and
// abandons the rest of the pass.
void Compo_Entete_Blsm(office::WordObject &word, db::Recordset &cli, bool clientConnu, const DonneesBLS &note,
                       const QString &sufx);

} // namespace delivery
