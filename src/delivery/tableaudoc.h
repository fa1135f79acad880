#pragma once

// The table of a document filled row by row from its template's row of column bookmarks: the
// delivery note's detail, the acknowledgements' lines and units. The row is found by its
// bookmarks, each column is given the name of the bookmark standing in it, and every row written
// moves on cell by cell, Word adding a row after the last cell.

#include "office/gword.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace delivery {

// By column (0 the first) the name of `noms` whose bookmark stands in it, or an empty name; a
// column holding two takes the later one of `noms`. The table is the one of the first name, in
// the order of `noms`, that the document holds. False, the map empty, when no name is a bookmark
// of the document, the first found lies outside a table, or the row's first column holds none
// (typing would start nowhere). True leaves the selection on the first column's bookmark.
bool Carte_Colonnes(office::WordObject &word, const QStringList &noms, QStringList &colonnes);

// By bookmark name, the text typed in its column; a name absent types nothing.
using CellulesRang = QHash<QString, QString>;

// Types one row from the current cell: each column's text, then the next cell. `avantCellule`
// runs before each cell is typed (a character format).
void Ecrire_Rang(office::WordObject &word, const QStringList &colonnes, const CellulesRang &cellules,
                 const std::function<void()> &avantCellule = {});

} // namespace delivery
