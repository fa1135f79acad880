#include "product_invoices/reglescharges.h"

#include "core/valeurs.h"
#include "invoicing/compofac.h"
#include "invoicing/totauxfac.h"

#include <algorithm>

namespace product_invoices {

std::optional<double> Charge_Quittee(const QString &texte, const QString &typeFacture)
{
    if (texte.isEmpty())
        return 0.0;
    if (typeFacture != QLatin1String("A"))
        return std::nullopt;
    const double v = core::Val_Decimal(texte);
    if (v > 0)
        return -v;
    return std::nullopt;
}

std::optional<double> Reste_Du(const QString &ttc, const QString &regle)
{
    if (ttc.isEmpty() || regle.isEmpty())
        return std::nullopt;
    return std::max(0.0, core::Arrondi(core::Val_Decimal(ttc) - core::Val_Decimal(regle), 2));
}

std::optional<double> Contre_Valeur(const QString &ttc, double coefficient)
{
    if (coefficient == 0 || ttc.isEmpty())
        return std::nullopt;
    return invoicing::Montant_Devise(coefficient, core::Val_Decimal(ttc));
}

double Frais_Calcules(const QString &typeFacture, bool clientFacture, double base, double seuil,
                      double montantFrais)
{
    if (typeFacture != QLatin1String("F"))
        return 0;
    return invoicing::Frais_Facturation(clientFacture, base, seuil, montantFrais);
}

} // namespace product_invoices
