#include "preinvoice/lignes.h"

#include "core/valeurs.h"
#include "forms/values.h"
#include "reference/montantligne.h"
#include "reference/prix.h"
#include "reference/regles.h"

namespace preinvoice {

bool Cellule_Ouverte(EtatLigne etat, int col)
{
    if (col < COL_TYPE || col > COL_IMPUT)
        return false;
    // A new row is all open until its type or code is left.
    if (etat == EtatLigne::Nouvelle)
        return true;
    if (col == COL_TOTVEN)
        return false;
    switch (etat) {
    case EtatLigne::Nouvelle:
        return true;
    case EtatLigne::Stockee:
        return col != COL_TYPE && col != COL_CODE && col != COL_UNITE;
    case EtatLigne::StockeeTexte:
        return col == COL_CODE || col == COL_LIBELLE;
    case EtatLigne::Figee:
        return false;
    case EtatLigne::SaisieTexte:
        return col <= COL_LIBELLE;
    case EtatLigne::Saisie:
        return col != COL_UNITE;
    case EtatLigne::EnteteForfait:
        return col == COL_QTE;
    }
    return false;
}

EtatLigne Etat_Ligne_Chargee(const QString &type, const QString &etatAffaire)
{
    const QString etat = etatAffaire.trimmed();
    if (etat == u"F" || etat == u"V")
        return EtatLigne::Figee;
    if (type.isEmpty())
        return EtatLigne::Nouvelle;
    return type == u"X" ? EtatLigne::StockeeTexte : EtatLigne::Stockee;
}

bool Type_Ligne_Valide(const QString &type)
{
    return type == u"M" || type == u"F" || type == u"T" || type == u"X";
}

bool Ligne_Incomplete(const QString &type, const QString &code)
{
    return type.isEmpty() || (code.isEmpty() && type != u"X");
}

double Total_Ligne(double quantite, double prixVente, double remise)
{
    return reference::Montant_Ligne(quantite, prixVente, remise);
}

TotauxEntete Totaux_Entete(double montantHT, double montantTVA, double port, const QString &codeTVAPort)
{
    const double tvaPort = codeTVAPort.isEmpty() ? 0 : reference::Montant_TVA(port, codeTVAPort);
    return {montantHT + port, montantTVA + tvaPort, montantHT + montantTVA + port + tvaPort};
}

std::optional<double> Prix_Coefficient(double coutUnitaire, double coefficient)
{
    if (coefficient == 0)
        return std::nullopt;
    const double prix = core::Arrondi(core::Decimal(coutUnitaire).remise(-coefficient), 2);
    if (prix == 0)
        return std::nullopt;
    return prix;
}

double Cout_Article(double pmp, double coefficientFrais)
{
    return pmp * (1 + coefficientFrais / 100);
}

QString Libelle_Article(const QString &libelle, const QString &libelle2)
{
    return libelle2.trimmed().isEmpty() ? libelle : libelle2;
}

QString Texte_Nombre(double valeur)
{
    const QString texte = forms::numberText(valeur, QLatin1Char('.'));
    return valeur < 0 ? texte : QLatin1Char(' ') + texte;
}

QString Code_Stocke(const QString &type, const QString &code)
{
    if (type == u"T" && !code.startsWith(QLatin1String("MO*")))
        return QStringLiteral("MO*") + code;
    return code;
}

} // namespace preinvoice
