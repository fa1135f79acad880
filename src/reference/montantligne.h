#pragma once

// The net amount of a sales document line, the same for job invoices, delivery notes and
// product invoices, and that amount kept within the grids that show it.

#include <functional>
#include <optional>

namespace forms {
class SpreadGrid;
}

namespace reference {

// The sales total of a line: quantity x unit price after the discount, each rounded to 2.
double Montant_Ligne(double qte, double prixVenUnitHT, double pcRemise);

// The columns of a lines grid that give a line its amount, and the one that shows it.
struct ColonnesMontant {
    int qte = 0;
    int prix = 0;
    int remise = 0;
    int total = 0;
};

// The line's amount as its cells give it, none when its total column cannot hold it.
std::optional<double> Montant_Grille(const forms::SpreadGrid *grille, int row, const ColonnesMontant &col);
// The amount the line counts for in its document's totals: its total cell, or when that cell is
// empty (an amount it cannot hold) the amount its figures give, so that no line is left out.
double Montant_Compte(const forms::SpreadGrid *grille, int row, const ColonnesMontant &col);
// Writes the line's amount in its total cell, which is emptied when it cannot hold it (never a
// stale figure).
void Ecrire_Montant(forms::SpreadGrid *grille, int row, const ColonnesMontant &col);
// The same with the amount given (computed from figures finer than the cells show).
void Ecrire_Montant(forms::SpreadGrid *grille, int row, const ColonnesMontant &col, double montant);
// A quantity, unit price or discount typed in the grid that would carry its line's amount out
// of the total column's range is refused while typed, as a number out of the cell's own range
// is ("Valeur numérique incorrecte.", the text given back to be corrected).
void Garder_Montant_Ligne(forms::SpreadGrid *grille, const ColonnesMontant &col);
// Before a save: the first of the rows `compte` takes whose amount the total column cannot hold
// is refused with its message and made the active cell (false); true when every line has its
// amount.
bool Montants_Tenus(forms::SpreadGrid *grille, const ColonnesMontant &col,
                    const std::function<bool(int row)> &compte);

} // namespace reference
