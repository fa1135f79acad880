#include "ui/gridrows.h"

#include "core/trad.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"

namespace ui {

namespace {

// The last row not hidden, walking from the active row down; 0 when there is none.
int lastVisibleRow(const forms::SpreadGrid *grid)
{
    int last = 0;
    for (int row = std::max(1, grid->activeRow()); row <= grid->maxRows(); ++row)
        if (!grid->rowHidden(row))
            last = row;
    return last;
}

int visibleRows(const forms::SpreadGrid *grid)
{
    int count = 0;
    for (int row = 1; row <= grid->maxRows(); ++row)
        if (!grid->rowHidden(row))
            ++count;
    return count;
}

// After a deletion or a refused one: no block, painting on, the cursor on the first unlocked
// column of the addressed row (the last column when all are locked), editing on.
void backToEditing(forms::SpreadGrid *grid)
{
    if (grid->isBlockSelected())
        grid->clearBlock();
    grid->setRedraw(true);
    int col = grid->maxCols();
    for (int c = 1; c <= grid->maxCols(); ++c)
        if (!grid->cellLocked(grid->row(), c)) {
            col = c;
            break;
        }
    grid->setCol(col);
    grid->setActiveCell(grid->row(), grid->col());
    grid->setEditModePermanent(true);
    grid->setEditMode(true);
}

// Deletes the active row once confirmed; `shrink` says whether MaxRows then shrinks.
// `deleted` is set as soon as the row is gone, so that a later failure keeps the result.
void deleteActiveRow(forms::SpreadGrid *grid, bool shrink, bool &deleted)
{
    const QMessageBox::StandardButton answer =
        forms::messageBox(core::TRAD(QStringLiteral("Confirmez-vous la suppression?")),
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::Question);
    if (answer == QMessageBox::Yes) {
        const int position = grid->activeRow();
        grid->setEditMode(false);
        grid->deleteRow(position);
        if (shrink)
            grid->setMaxRows(grid->maxRows() - 1);
        if (visibleRows(grid) > 0) {
            int target = 0;
            for (int row = position; row <= grid->maxRows() && target == 0; ++row)
                if (!grid->rowHidden(row))
                    target = row;
            for (int row = std::min(position, grid->maxRows()); row >= 1 && target == 0; --row)
                if (!grid->rowHidden(row))
                    target = row;
            grid->setRow(target);
        } else {
            grid->setMaxRows(grid->maxRows() + 1);
            grid->setRow(grid->maxRows());
            grid->setCol(1);
        }
        grid->setChangeMade(true);
        deleted = true;
    }
    backToEditing(grid);
}

} // namespace

void Grille_Nouvelle_Ligne(forms::SpreadGrid *grid, int &keyCode, int lastCol)
{
    const int last = lastVisibleRow(grid);
    const int lastColumn = lastCol > 0 ? lastCol : grid->maxCols();
    const bool wanted =
        grid->activeRow() == last &&
        ((keyCode == forms::KeyReturn && grid->activeCol() == lastColumn) || keyCode == forms::KeyDown);
    if (!wanted || last == 0)
        return;
    grid->setRow(grid->activeRow());
    grid->setCol(1);
    if (grid->text().isEmpty())
        return; // no new row after an empty one
    const bool enter = keyCode == forms::KeyReturn;
    grid->setMaxRows(grid->maxRows() + 1);
    grid->setRow(grid->maxRows());
    grid->setCol(enter ? 0 : 1); // the cursor then goes to the first column either way
    keyCode = 0;
    grid->setActiveCell(grid->row(), grid->col());
}

void Grille_Suppr_Ligne_Vide(forms::SpreadGrid *grid, int keyCol)
{
    if (grid->maxRows() < 1 || grid->activeRow() == -1)
        return;
    const int active = grid->activeRow();
    grid->setRow(active);
    grid->setCol(keyCol > 0 ? keyCol : 1);
    if (!grid->text().isEmpty())
        return;
    const int last = lastVisibleRow(grid);
    if (active != last) {
        grid->deleteRow(active);
        if (!grid->dAutoSave())
            return;
        grid->setMaxRows(grid->maxRows() - 1);
        return;
    }
    // The last row shown: deleting it (rather than cutting the grid's last row) keeps the hidden
    // rows after it, which stand for lines deleted but not yet saved.
    grid->deleteRow(active);
    grid->setMaxRows(grid->maxRows() - 1);
}

void Grille_Inserer_Ligne(forms::SpreadGrid *grid)
{
    if (!grid->isBlockSelected())
        return;
    grid->setMaxRows(grid->maxRows() + 1);
    const int active = grid->activeRow();
    grid->setRow(active);
    grid->insertRow(active);
    grid->clearBlock();
    // The new row's cell is cleared directly rather than by a Delete keystroke, which the
    // grid's own Delete handler would take for a deletion.
    grid->clearCell(active, grid->activeCol());
}

void Grille_Select_Ligne(forms::SpreadGrid *grid, int row, int col)
{
    if (col == 0) {
        grid->setEditModePermanent(false);
        grid->selectBlock(row, 0, row, grid->maxCols());
        grid->setEditModePermanent(true);
    } else {
        grid->clearBlock();
    }
}

bool Grille_Suppr_Lignes(forms::SpreadGrid *grid)
{
    if (!grid->isBlockSelected())
        return false;
    bool deleted = false;
    try {
        deleteActiveRow(grid, grid->dAutoSave(), deleted);
    } catch (...) {
        forms::messageBox(core::TRAD(QStringLiteral("Cette fiche ne peut pas être supprimée")));
    }
    return deleted;
}

bool Suppr_Lignes_Grille(forms::SpreadGrid *grid)
{
    if (!grid->isBlockSelected()) {
        const int active = grid->activeRow();
        grid->selectBlock(active, grid->leftCol(), active, grid->maxCols());
    }
    bool deleted = false;
    deleteActiveRow(grid, false, deleted);
    return deleted;
}

void Remplir_Liste_Noms(forms::SpreadGrid *grid, const QStringList &noms)
{
    grid->setMaxRows(0);
    grid->setMaxRows(int(noms.size()));
    for (int i = 0; i < noms.size(); ++i) {
        grid->setCellText(i + 1, 1, noms.at(i));
        grid->setCellLocked(i + 1, 1, true);
    }
}

void Marquer_Colonne(forms::GridBase *grid)
{
    const int active = grid->activeCol();
    if (active <= 0)
        return;
    for (int col = 1; col <= grid->maxCols(); ++col)
        if (grid->fontItalic(0, col)) {
            grid->setFontItalic(0, col, false);
            break;
        }
    grid->setFontItalic(0, active, true);
}

} // namespace ui
