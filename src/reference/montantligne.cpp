#include "reference/montantligne.h"

#include "core/valeurs.h"

namespace reference {

double Montant_Ligne(double qte, double prixVenUnitHT, double pcRemise)
{
    // Computed on the decimal values: in binary 6.18 x 184.75 falls under its half cent.
    return core::Arrondi(core::Decimal(qte) * core::Arrondi(core::Decimal(prixVenUnitHT).remise(pcRemise), 2), 2);
}

} // namespace reference
