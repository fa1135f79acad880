#pragma once

// The Word document of a saved delivery note: a "BLIVRAIS" template filled with the note's
// lines (one row each, and one "Dont:" row per batch exit under a line taken from several
// batches), the footer from the note, its customer and its job, the totals of the valued
// edition and the page headers. These functions take the Word object and the note's data, so
// that the document is composed the same way with or without the window.

#include "office/gword.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

class QWidget;

namespace db {
class Database;
class Recordset;
} // namespace db

namespace delivery {

// The prefix of the note's templates and the name of its document ("BLA000012" gives
// "A000012.BLI").
inline constexpr auto kPrefixeModeleBL = "BLIVRAIS";
QString Nom_Document_BL(const QString &numBL);

// The detail bookmarks, in the order they are examined.
const QStringList &Signets_Detail_BL();

// The template's detail row: by column (0 the first) the detail bookmark standing in it, or an
// empty name; and whether the descriptions of bought ("A") and made ("F") articles are printed.
struct CarteDetailBL {
    QStringList colonnes;
    bool descrA = false, descrF = false;
};

// Finds the detail row and leaves the selection on the first column's bookmark. False after the
// message "Votre modèle de facture est incomplet." when the template holds no detail bookmark,
// or one outside a table, or none in the row's first column (a row where writing cannot start).
bool Localiser_Detail_BL(office::WordObject &word, CarteDetailBL &carte);

// A table of the document found by the bookmarks of its first data row: by column (0 the first)
// the name of `noms` standing there (a later name wins), empty elsewhere. Empty when no name of
// the list is a bookmark of the document, or the first found lies outside a table.
QStringList Carte_Colonnes_BL(office::WordObject &word, const QStringList &noms);

// An address block of a page header, fill only: the lines not blank numbered from 1 without
// gaps (`base` & n & `sufx`), then the postcode, three blanks and the town even when empty, then
// the country when there is one. A bookmark missing is skipped, its number used all the same.
void Bloc_Adresse_BL(office::WordObject &word, db::Recordset &cli, const QString &base,
                     const QStringList &lignes, const QString &codp, const QString &ville,
                     const QString &pays, const QString &sufx);

// A line of the note as the document reads it (TBLI_DETAIL): a Null text is empty, a Null
// number 0; a Null order date is no date.
struct LigneEditionBL {
    QString codArt, libArt, numCmde;
    double qte = 0, punit = 0, pcRemise = 0;
    qint64 numLigAfs = 0;
    QDate datCmde;
};
// The stored lines of a note, in the order of their line numbers.
QList<LigneEditionBL> Lire_Lignes_BL(db::Database &appli, const QString &numBL);

// One stock exit of the note attributed to a line (1 the first), with the imputations of its
// batch's entry ("" and "0" until the entry is found).
struct SortieBL {
    QString codArt;
    qint64 lot = 0;
    double qte = 0;
    int ligne = 0;
    QString imp1, imp2 = QStringLiteral("0");
};
// The note's exits (TMVTS "S" whose first imputation is the note number), newest first, each
// given to a line from the last one back: a line takes exits until their quantities reach its
// own; exits left when the lines run out get none and are dropped.
QList<SortieBL> Attribuer_Sorties_BL(db::Database &stock, const QString &numBL,
                                     const QList<LigneEditionBL> &lignes);

struct TotauxBL {
    double brut = 0, net = 0;
};

// Writes the note's rows from the selection Localiser_Detail_BL left (the template's detail
// row), then deletes the spare row (or the template's row when the note has no line). The
// articles and batches are read from the run's stock database, the job lines from the run's
// own database; `valorise` prints prices and amounts (one blank each otherwise). The totals are
// computed in both editions.
TotauxBL Remplir_Detail_BL(office::WordObject &word, const CarteDetailBL &carte, bool valorise,
                           const QString &numBL, const QString &numAff, const QList<LigneEditionBL> &lignes);

// What the window shows of the note, taken as it stands (texts as typed or displayed).
struct DonneesBL {
    QString numBL, datBL, numAff;
    QString modExp, transp; // the texts the shipping-mode and carrier combos show
    QString fraisPort, nbrColis, poids, notes;
    bool valorise = false;
};

// The page headers of both passes ("_P1", then no suffix) through the invoice header walk,
// whatever the page count; the last footer's 20 first characters removed; Word left at the start
// of the main text. `cli` stands on the note's customer.
void trait_entete_blstd(office::WordObject &xDOC, db::Recordset &Xcli, const DonneesBL &note, QWidget *Xform);
// The header bookmarks of one pass. A failure shows "Proc. FBLI/compo_entete_blstd : ..." and
// abandons the rest of the pass.
void compo_entete_blstd(office::WordObject &xDOC, db::Recordset &Xcli, const DonneesBL &note,
                        const QString &Xsufx);

// The label of a code in its code arrays (the last entry a spare); empty for a code absent.
QString Libelle_Code_BL(const QString &code, const QStringList &codes, const QStringList &libelles);

// Composes the note in the document Word holds, from the detail row to the page headers. False,
// with nothing saved, when the template has no detail row. `cli` stands on the note's customer.
bool Composer_BL(office::WordObject &word, const DonneesBL &note, db::Recordset &cli,
                 QWidget *form = nullptr);

} // namespace delivery
