#include "invoicing/totauxfac.h"

#include "core/valeurs.h"
#include "reference/regles.h"

namespace invoicing {

ProduitsFacture Produits_Lignes(const QList<LigneTotal> &lignes, double tauxEscompte,
                                reference::TauxTVA &taux)
{
    ProduitsFacture r;
    QStringList codes;
    QList<double> bases;
    for (const LigneTotal &l : lignes) {
        if (l.cachee || l.type.trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0)
            continue;
        const double net = core::Arrondi(core::Decimal(l.montant).remise(tauxEscompte), 2);
        r.produits = (core::Decimal(r.produits) + net).valeur();
        const qsizetype i = codes.indexOf(l.codeTVA);
        if (i < 0) {
            codes.append(l.codeTVA);
            bases.append(net);
        } else {
            bases[i] = (core::Decimal(bases[i]) + net).valeur();
        }
    }
    for (qsizetype i = 0; i < codes.size(); ++i) {
        r.tva += taux.montant(bases.at(i), codes.at(i));
        r.bases.append({codes.at(i), bases.at(i)});
    }
    // Sums of cents kept to the cent.
    r.produits = core::Arrondi(r.produits, 2);
    r.tva = core::Arrondi(r.tva, 2);
    return r;
}

double Frais_Facturation(bool clientFacture, double base, double seuil, double montantFrais)
{
    return clientFacture && base > 0 && base < seuil ? montantFrais : 0;
}

TotalForce Total_Force(double totalHT, double port, const QString &codTvaPort, double frais,
                       const QString &codTvaFrais, const QString &codTvaProduits, reference::TauxTVA &taux)
{
    TotalForce r;
    r.produits = core::Arrondi(totalHT - port - frais, 2);
    r.tvaProduits = taux.montant(r.produits, codTvaProduits);
    r.totalTVA =
        core::Arrondi(taux.montant(port, codTvaPort) + r.tvaProduits + taux.montant(frais, codTvaFrais), 2);
    r.ttc = core::Arrondi(r.produits + port + frais + r.totalTVA, 2);
    return r;
}

} // namespace invoicing
