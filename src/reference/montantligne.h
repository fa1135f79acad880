#pragma once

// The net amount of a sales document line, the same for job invoices, delivery notes and
// product invoices.

namespace reference {

// The sales total of a line: quantity x unit price after the discount, each rounded to 2.
double Montant_Ligne(double qte, double prixVenUnitHT, double pcRemise);

} // namespace reference
