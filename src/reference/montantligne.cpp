#include "reference/montantligne.h"

#include "core/trad.h"
#include "core/valeurs.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"

namespace reference {

double Montant_Ligne(double qte, double prixVenUnitHT, double pcRemise)
{
    // Computed on the decimal values: in binary 6.18 x 184.75 falls under its half cent.
    return core::Arrondi(core::Decimal(qte) * core::Arrondi(core::Decimal(prixVenUnitHT).remise(pcRemise), 2),
                         2);
}

namespace {
double nombre(const forms::SpreadGrid *g, int row, int col)
{
    const QVariant v = g->cellValue(row, col);
    return v.isNull() ? 0 : v.toDouble();
}

// The amount of the line with one of its figures given in place of its cell's.
std::optional<double> montant(const forms::SpreadGrid *g, int row, const ColonnesMontant &c, int colonne,
                              double valeur)
{
    const auto lu = [&](int col) { return col == colonne ? valeur : nombre(g, row, col); };
    const double m = Montant_Ligne(lu(c.qte), lu(c.prix), lu(c.remise));
    if (!g->columnHolds(c.total, m))
        return std::nullopt;
    return m;
}
} // namespace

std::optional<double> Montant_Grille(const forms::SpreadGrid *grille, int row, const ColonnesMontant &col)
{
    return montant(grille, row, col, 0, 0);
}

double Montant_Compte(const forms::SpreadGrid *grille, int row, const ColonnesMontant &col)
{
    const QVariant v = grille->cellValue(row, col.total);
    if (!v.isNull())
        return v.toDouble();
    return Montant_Ligne(nombre(grille, row, col.qte), nombre(grille, row, col.prix),
                         nombre(grille, row, col.remise));
}

void Ecrire_Montant(forms::SpreadGrid *grille, int row, const ColonnesMontant &col, double montant)
{
    if (grille->columnHolds(col.total, montant))
        grille->setCellValue(row, col.total, montant);
    else
        grille->clearCell(row, col.total);
}

void Ecrire_Montant(forms::SpreadGrid *grille, int row, const ColonnesMontant &col)
{
    Ecrire_Montant(grille, row, col,
                   Montant_Ligne(nombre(grille, row, col.qte), nombre(grille, row, col.prix),
                                 nombre(grille, row, col.remise)));
}

void Garder_Montant_Ligne(forms::SpreadGrid *grille, const ColonnesMontant &col)
{
    grille->setTypedNumberCheck([grille, col](int row, int colonne, double valeur) {
        if (colonne != col.qte && colonne != col.prix && colonne != col.remise)
            return true;
        return montant(grille, row, col, colonne, valeur).has_value();
    });
}

bool Montants_Tenus(forms::SpreadGrid *grille, const ColonnesMontant &col,
                    const std::function<bool(int row)> &compte)
{
    for (int row = 1; row <= grille->maxRows(); ++row) {
        if (grille->rowHidden(row) || !compte(row) || Montant_Grille(grille, row, col))
            continue;
        forms::beep();
        forms::messageBox(
            core::TRAD(QStringLiteral("Montant de ligne trop élevé : corrigez la quantité ou le prix.")));
        grille->setFocus();
        grille->setActiveCell(row, col.qte);
        return false;
    }
    return true;
}

} // namespace reference
