#pragma once

// The rules of the lines of a pre-invoice, apart from their grid: the columns, which cells each
// kind of line may edit, the line and header totals, and the price rules of stock articles.

#include "reference/montantligne.h"
#include "reference/prix.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace preinvoice {

// The columns of the line grid DBG_Detail, counted from 1.
enum ColonneDetail : int {
    COL_TYPE = 1,
    COL_CODE,
    COL_LIBELLE,
    COL_QTE,
    COL_UNITE,
    COL_STK, // still to issue from stock (hidden)
    COL_PRIXREV,
    COL_COEFF,
    COL_PRIXVEN,
    COL_REMISE,
    COL_TOTVEN, // the line's sale total, computed
    COL_TVA,
    COL_IMPUT,
    COL_NUMFACT, // hidden
    COL_NUMLIG,  // hidden
    COL_PVU1,    // the other catalogue price of the line (hidden), computed at load
    NB_COL_DETAIL = COL_PVU1
};

// The cells that give a line its amount, and the one that shows it.
inline constexpr reference::ColonnesMontant Colonnes_Montant{COL_QTE, COL_PRIXVEN, COL_REMISE, COL_TOTVEN};

// The kinds of line for their locks.
enum class EtatLigne {
    Nouvelle,      // appended, inserted, or a stored line without type: every cell open
    Stockee,       // a stored priced line ("M", "F", "T")
    StockeeTexte,  // a stored text line ("X")
    Figee,         // any stored line of a verified or invoiced job
    SaisieTexte,   // a line being typed whose type is "X"
    Saisie,        // a line being typed of another type, once its type or code is left
    EnteteForfait, // the header line of a package article, waiting for its quantity
};

// Whether a cell (a shown column) of a line in that state is open for typing. The hidden columns
// are never typed, nor is the sale total once the line has a type.
bool Cellule_Ouverte(EtatLigne etat, int col);

// The state of a stored line as it is loaded, by its type and the job's state.
EtatLigne Etat_Ligne_Chargee(const QString &type, const QString &etatAffaire);

// "M" stock article, "F" supply, "T" labour, "X" text.
bool Type_Ligne_Valide(const QString &type);
// A line that is left without type, or without code while it is not a text line.
bool Ligne_Incomplete(const QString &type, const QString &code);

// The sale total of a line: the net unit price rounded to the cent first, then times the
// quantity, rounded to the cent (reference::Montant_Ligne, the one rule of every sales line).
double Total_Ligne(double quantite, double prixVente, double remise);

// The totals of the header with its carriage: excluding tax, VAT and including tax. The carriage
// VAT is Montant_TVA of the carriage at its code (0 for an empty or unknown code).
struct TotauxEntete {
    double totHT = 0;
    double totTVA = 0;
    double ttc = 0;
};
TotauxEntete Totaux_Entete(double montantHT, double montantTVA, double port, const QString &codeTVAPort);

// The sale price a mark-up coefficient gives on a unit cost; none for a coefficient of 0 or a
// price of 0 (the line keeps its price).
std::optional<double> Prix_Coefficient(double coutUnitaire, double coefficient);

// The floor price to put on a line whose typed price is below it; none when the article has no
// floor (Null or 0) or the price reaches it.
using reference::Prix_Plancher;

// The unit cost of a stock article: its weighted average cost with its overhead (the cell shows
// it to the cent).
double Cout_Article(double pmp, double coefficientFrais);
// The second label when it is not blank, otherwise the label.
QString Libelle_Article(const QString &libelle, const QString &libelle2);
// The discount of a stock-article line: the customer's, or the rate of the customer's category
// for the article's discount class on price list 1 (Control_Remise, which may ask about a 0 %
// rate).
inline double Remise_Article(double remiseClient, const QString &categorie, const QString &classe)
{
    return reference::Remise_Classe(remiseClient, categorie, classe, 1);
}

// A number as the number-to-text conversion writes it: a blank before a number that is not
// negative, "." as decimal mark (" 10", " 5.5", "-2").
QString Texte_Nombre(double valeur);
// The information line of a price band ("Par tranche de  10") and of an article's available
// quantity.
inline QString Texte_Tranche(double plafond)
{
    return reference::Texte_Tranche(plafond, reference::FormeTranche::Conversion);
}
inline QString Texte_Disponible(double quantite)
{
    return reference::Texte_Disponible(QStringLiteral("Qté disponible : "), quantite);
}

// The code stored for a labour line: the section code behind "MO*".
QString Code_Stocke(const QString &type, const QString &code);

} // namespace preinvoice
