#pragma once

#include <QList>

class QBoxLayout;
class QLayout;
class QWidget;

namespace ui {

// Lays out a record page built as a row of columns (its layout a row of form layouts, beside
// them the button columns) so that it fits a screen: the rows of the form columns, in their
// order, spread over `colonnes` form columns in a band across the top of the page, which
// scrolls when the page is too short or too narrow for it; under the band, `grille` (the page's
// line grid, taken from the column that held it) across the page, the button columns beside it.
// The fields stay in form layouts, so that their labels and rows can still be shown and hidden.
// `sousGrille` (framed groups the page holds, such as the lines' totals) go side by side under
// the grid, in its width, out of the band. A check box or a radio button is only as wide as its
// caption: a click in the column's width beside the caption would do nothing.
void Disposer_Fiche(QWidget *page, QWidget *grille, int colonnes, const QList<QWidget *> &sousGrille = {});

// Makes a row of buttons (a box layout, on its own widget or inside another layout) wrap onto
// further rows when the window is narrower than the row: its items keep their order, its
// stretches go. Returns the new layout, which took the row's place.
QLayout *Replier_Barre(QBoxLayout *barre);

} // namespace ui
