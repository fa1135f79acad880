#pragma once

#include <QList>
#include <QString>
#include <functional>

class QBoxLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace forms {
class DataGrid;
class RecordControl;
} // namespace forms

namespace ui {

// The list toolbar of a record window (Cmd_ToolBar 0 to 4) and what differs from one window to
// the other.
struct BarreOutilsListe {
    forms::DataGrid *grille = nullptr;
    forms::RecordControl *data = nullptr;
    // The progress label of the list page (CTL_Infos); none when the window shows no progress.
    QLabel *infos = nullptr;
    // Whether the list holds no record (a record being added does not count).
    std::function<bool()> listeVide;
    // Records the list's query on the window's stack after a selection.
    std::function<void()> empiler;
    // Set while a print or an export gets the list ready and runs, when the window has such a
    // flag (its handlers of moves stay quiet meanwhile).
    bool *enCours = nullptr;
    // The label of the trap messages: "Proc. FCLIVSK/cmd_toolbar_click".
    QString procedure;
    // The progress texts pass through TRAD.
    bool traduireInfos = false;
    // "Traitement en cours ..." stands in the label while any operation runs; otherwise it
    // shows only after a print or an export, once the operation is over.
    bool infosPendantOperation = false;
    // An empty list before a print or an export empties the label; otherwise it keeps its text.
    bool viderInfosSiVide = false;
};

// One button of the toolbar: the list operation of that index (ui::Operation_liste). Before a
// print or an export the label shows the number of records followed by " Fiches", then the
// operation's text; an empty list ends there, the focus on the grid. When the grid was painting,
// it stops meanwhile and the list is read again whole (the print and the export hold every row).
// A selection records the list's query. After a print or an export the list is back on its first
// record with the focus. After an export that wrote its file, "Désirez-vous ouvrir ce fichier ???"
// offers to open "<the grid's tooltip>.xlsx" of the current folder in the spreadsheet program (the
// setting Excel/Tableur, LibreOffice Calc by default); a failure to open shows "Fichier Excel : " and its
// description. Other failures are shown with the window's trap label.
void lancerOutilListe(int index, const BarreOutilsListe &barre);

// How a look-up panel's list buttons behave: in a panel that takes the focus they are plain
// buttons; over a grid that keeps the focus while the list floats on it (the article lists of the
// line grids) they carry accelerators and never take the focus.
enum class BoutonsListe { Panneau, SurGrille };

// The four list buttons of a look-up panel, the control array `name` (Index 0 to 3: selection,
// search, sort, restoration of the initial list), captioned and with their tooltips, made on
// `panel` and added to `row`.
QList<QPushButton *> Boutons_Operations_Liste(QWidget *panel, const char *name, QBoxLayout *row,
                                              BoutonsListe genre = BoutonsListe::Panneau);

// The five tools of a list page, the control array Cmd_ToolBar (Index 0 to 4: selection, search,
// sort, print, spreadsheet export), made on `parent` with their captions and tooltips (the print's
// and the export's as the window words them); `placer` puts each in the page's row and a click
// calls `clic` with its index.
QList<QPushButton *> Boutons_Outils_Liste(QWidget *parent,
                                          const std::function<void(int, QPushButton *)> &placer,
                                          const std::function<void(int)> &clic,
                                          const char *bulleImpression = "Impression liste courante",
                                          const char *bulleExport = "Export Excel liste courante");

} // namespace ui
