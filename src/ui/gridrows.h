#pragma once

#include <QStringList>

namespace forms {
class GridBase;
class SpreadGrid;
} // namespace forms

namespace ui {

// Row helpers of the edit grids, called from the grids' key, leave-cell and click handlers.
// Optional column arguments are omitted with 0.

// Enter in the last column (MaxCols, or `lastCol`) or the down arrow anywhere, on the last row
// shown, whose first cell is filled: a new row at the end becomes active, and `keyCode` is set
// to 0 so that the grid does not act on the key itself.
void Grille_Nouvelle_Ligne(forms::SpreadGrid *grid, int &keyCode, int lastCol = 0);

// When the active row's key cell (column 1, or `keyCol`) is empty, the row goes away: a row
// within the list is deleted; the last row shown is deleted and MaxRows shrinks by one. Rows
// hidden after it (lines already deleted) stay where they are.
void Grille_Suppr_Ligne_Vide(forms::SpreadGrid *grid, int keyCol = 0);

// Insert key: with a block selected, an empty row is inserted at the active row (the grid
// grows by one row first) and the block is cancelled.
void Grille_Inserer_Ligne(forms::SpreadGrid *grid);

// A click on a row header selects that row; a click on any other column cancels the block.
void Grille_Select_Ligne(forms::SpreadGrid *grid, int row, int col);

// Delete key in an edit grid: with a block selected, asks "Confirmez-vous la suppression?" and
// on Yes deletes the active row; the grid keeps at least one row shown. True when a row went.
bool Grille_Suppr_Lignes(forms::SpreadGrid *grid);

// Delete key in a detail grid: as Grille_Suppr_Lignes, but without a block the active row is
// selected and the question asked all the same, and MaxRows does not change.
bool Suppr_Lignes_Grille(forms::SpreadGrid *grid);

// A list of names read from a folder: one locked row per name in column 1, the rows before
// dropped.
void Remplir_Liste_Noms(forms::SpreadGrid *grid, const QStringList &noms);

// Sets the header of the active column in italics, and the header marked before back to normal.
void Marquer_Colonne(forms::GridBase *grid);

} // namespace ui
