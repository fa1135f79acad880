#pragma once

// The amounts of a custom-job invoice apart from its window: the products of its lines after the
// early-payment discount with their VAT, the invoicing fee a customer is charged, and the
// amounts of a total typed over the lines.

#include <QList>
#include <QString>

namespace reference {
class TauxTVA;
}

namespace invoicing {

// A line of the invoice as its totals read it.
struct LigneTotal {
    QString type;       // "X" (any case) is a text line
    double montant = 0; // the line's sales total
    QString codeTVA;
    bool cachee = false;
};

// The products and their VAT, with the base of each VAT code in the order the lines first
// name it (the VAT is the sum of each base's VAT).
struct BaseTVA {
    QString code;
    double base = 0;
};
struct ProduitsFacture {
    double produits = 0;
    double tva = 0;
    QList<BaseTVA> bases;
};
// Each priced line lowered by the discount rate and rounded to the cent; the VAT is that of each
// VAT code's summed base, so it equals the breakdown per rate the invoice document prints. Text
// and hidden lines do not count.
ProduitsFacture Produits_Lignes(const QList<LigneTotal> &lignes, double tauxEscompte,
                                reference::TauxTVA &taux);

// The fee charged: the fee amount for a customer charged the fee whose base (products plus
// carriage) is above 0 and below the threshold; 0 otherwise (a threshold of 0 never charges).
double Frais_Facturation(bool clientFacture, double base, double seuil, double montantFrais);

// A total before VAT typed over the lines: the products are what is left once carriage and fee
// are taken off, at the invoice's own VAT code, without discount.
struct TotalForce {
    double produits = 0;
    double tvaProduits = 0;
    double totalTVA = 0;
    double ttc = 0;
};
TotalForce Total_Force(double totalHT, double port, const QString &codTvaPort, double frais,
                       const QString &codTvaFrais, const QString &codTvaProduits, reference::TauxTVA &taux);

} // namespace invoicing
