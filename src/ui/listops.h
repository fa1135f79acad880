#pragma once

#include "forms/gridbase.h"

#include <QPointer>
#include <QString>

class QWidget;

namespace forms {
class RecordControl;
} // namespace forms

namespace ui {

// The list context: what Operation_liste hands the filter, find and sort dialogs about the list
// they work on. One list operation runs at a time (the dialogs are modal), so one set serves
// every list; it is part of the run state (a new context starts empty). The grid, its record
// control and its window are emptied when the dialog closes; the other members keep their last
// values, and the three query parts are read by list prints.
struct ContexteListe {
    QPointer<forms::GridBase> Liste_Grille;
    QPointer<forms::RecordControl> Liste_Data;
    // The window that owns the grid: its Tag holds the list's initial condition.
    QPointer<QWidget> Liste_Forme;
    int Liste_Col = 0;
    QString Liste_Champ;
    QString Liste_Titre;
    forms::CellType Liste_TypeCellule = forms::CellType::Edit;
    // The record source split by decouperRequete: capitals outside texts, trimmed, no keywords.
    QString Requete_Select, Requete_Where, Requete_OrderBy;
    // The values bound to the record source's '?' (its condition keeps them through a selection
    // and a sort), and those of the window's initial condition.
    QVariantList Requete_Parametres, Requete_ParametresInitiaux;
    // Where the find dialog opens after a right-click (screen pixels); 0 otherwise.
    int Liste_ClicX = 0;
    int Liste_ClicY = 0;
};

ContexteListe &contexteListe();
// Back to an empty context (a new run, a test).
void resetContexteListe();

// Operation codes of Operation_liste (the index of a list toolbar's button).
enum : int {
    OpListeFiltrer = 0,
    OpListeChercher = 1,
    OpListeClasser = 2,
    OpListeImprimer = 3,
    OpListeExporter = 4,
};

// One list operation on a grid and the record control it shows: 0 the filter dialog FSELECT,
// 1 the find dialog FCHERCHE, 2 the sort dialog FCLASSE (each on the active column, shown
// modally over the grid's window), 3 prints the grid, 4 exports it to a workbook after a
// confirmation. The first operation other than the export records the list's condition in
// the Tag of the grid's window ("***" for none). Returns false when the export was declined or
// failed, true otherwise. Failures are shown ("Opération_liste: ...") and end the operation.
bool Operation_liste(int operation, forms::GridBase *grid, forms::RecordControl *data);

// The right-click of a list grid (its cellRightClicked, with the pointer's screen position):
// on a data cell, the cell becomes active, its column is marked and the find dialog opens at
// the pointer; on a column header, the filter dialog opens on that column; on the row-header
// column, nothing. The click type is not used. Failures go to the caller.
void Lancer_Operation_Liste(QWidget *form, forms::GridBase *grid, forms::RecordControl *data, int clickType,
                            int col, int row, int x, int y);

// The four buttons of a pick list, without dialogs: 0 asks a value and keeps the rows whose active
// column starts with it (replacing the list's condition), 1 asks a value and goes to the first
// row whose active column contains it, 2 sorts by the active column, 3 gives the list back the
// record source it had at the first call (kept in the record control's Tag), whatever the grid
// shows (even no column after an empty selection). A text with a NUL character is refused with
// the criterion's message. Failures go to the caller.
void Recherche_Liste(forms::RecordControl *data, forms::GridBase *grid, int mode);

// A typed selection or find text holding a NUL character is a bad criterion: no stored text holds
// one, and the engine would end the statement there. Raises AppError 13 with its message.
void verifierCritere(const QString &text);

// Splits an SQL text into base (up to WHERE), condition (after WHERE) and order (after ORDER BY),
// trimmed, without their keywords, a final ";" dropped. The keywords count only at the outer
// level of the query, outside quoted texts, quoted names and parentheses, so that a typed value
// or a subquery cannot move the split. The SQL is put in capitals, quoted texts excepted (the
// databases compare texts without regard to case, but only for unaccented letters). A bare
// table name gives "SELECT * FROM" that table.
void decouperRequete(const QString &sql, QString &base, QString &condition, QString &order);

// The record source made of the three parts: base, " Where " and the condition, " Order by " and
// the order (each only when not empty), then ";".
QString sourceListe(const QString &base, const QString &condition, const QString &order);

// The database field shown in a column of a list grid (data or Spread grid); empty when none.
QString champColonne(const forms::GridBase *grid, int col);

// Reads the list again after its record source changed: the grid is not repainted meanwhile,
// a Spread grid is emptied first (its form fills it again from the record control).
void relireListe(forms::GridBase *grid, forms::RecordControl *data);

// The grid's Redraw (a Spread grid) or its painting (a data grid) off for the length of a scope.
class ListeFigee
{
public:
    explicit ListeFigee(forms::GridBase *grid);
    ~ListeFigee();
    ListeFigee(const ListeFigee &) = delete;
    ListeFigee &operator=(const ListeFigee &) = delete;

private:
    QPointer<forms::GridBase> m_grid;
    bool m_was = true;
};

// Moves the record control to a record that a Find found on its record set (the record set is
// put back first, so that the control leaves its current record in the usual way); the grid
// follows. A data grid reads only the rows about the record: those ahead of it are read when
// they are scrolled to.
bool allerAuTrouve(forms::GridBase *grid, forms::RecordControl *data, const QVariantList &before,
                   const QVariantList &found);

// The jump of a record window's list as a letter or digit (the keypad's too) is typed in its key
// column: to the first row whose key field, a text, starts with that character or a later one,
// the last row when none does. Other keys are left as they are (false). The key is consumed;
// the character reaches the Find as a bound value.
bool sauterDansListe(forms::GridBase *grid, forms::RecordControl *data, const QString &keyField,
                     int *keyCode);

// Moves a list to the first row whose key field, a text, is the value or after it, the last row
// when none is; the value reaches the Find as a bound value. An empty list stays as it is.
void positionnerListe(forms::GridBase *grid, forms::RecordControl *data, const QString &keyField,
                      const QString &value);

// A text as it goes between the quotes of an SQL LIKE pattern with ESCAPE '!': the wildcards
// and the escape character are escaped (the quoting helper doubles the quotes afterwards).
QString echapperLike(const QString &text);
// A text as a pattern of a record-set Find LIKE: its wildcards taken literally.
QString echapperLikeFind(const QString &text);

// Where a list dialog opens: centred in the work area under the band, or, with `auClic`, at
// the right-click that started the operation (kept on the screen).
void placerDialogueListe(QWidget *dialog, bool auClic = false);

// A field name as it goes into SQL text: a plain name, or table.name; DbError otherwise.
QString nomChamp(const QString &field);

} // namespace ui
