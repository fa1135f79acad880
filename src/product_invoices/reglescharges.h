#pragma once

// The rules of the product-invoice charges and amounts apart from the window: a charge left on
// a credit note, the remaining amount due and the counter-value in the second currency.

#include <QString>
#include <optional>

namespace product_invoices {

// A charge (carriage, fee) once left: none typed counts 0; on a credit note ("A") an amount
// above 0 becomes its negative. Empty: the text stays as typed.
std::optional<double> Charge_Quittee(const QString &texte, const QString &typeFacture);
// What remains due: the total with VAT less the paid amount, to the cent, never below 0 (a
// credit note owes nothing); none while either text is empty.
std::optional<double> Reste_Du(const QString &ttc, const QString &regle);
// The total in the second currency, to the cent; none without a coefficient or a total.
std::optional<double> Contre_Valeur(const QString &ttc, double coefficient);

// The invoicing fee computed for a document: the shared fee rule (a customer charged it, a base
// of products and carriage above 0 and below the threshold) on an invoice ("F"); 0 on a credit
// note.
double Frais_Calcules(const QString &typeFacture, bool clientFacture, double base, double seuil,
                      double montantFrais);

} // namespace product_invoices
