#pragma once

// The rules of the product-invoice window apart from its window: its record sources, the kind of
// a document by its amounts and its captions, the read-only rule, the imputation entries, the
// totals under the line grid and the reference date of its numbering.

#include <QList>
#include <QString>
#include <QVariant>

namespace reference {
class TauxTVA;
}

namespace product_invoices {

// The designed record source of the invoice list: direct sales ("***") and standard-job invoices
// ("STD"), highest number first. The computed columns of the list come as empty columns of the
// query, to be filled as each row is read.
QString requeteFacturesProduits();
// The lines of one invoice (bound number), in their order.
QString requeteLignes();
// The standard jobs whose delivery notes hold lines still to invoice, each job once; the two
// booleans (line not invoiced, note invoiceable) are bound: requeteAffairesAFacturerParametres().
QString requeteAffairesAFacturer();
QVariantList requeteAffairesAFacturerParametres();
// The active articles of the stock (bound boolean), and the active sites.
QString requeteArticles();
QString requeteSites();

// --- The kind of a document and its captions

// "F" for an invoice, "A" for a credit note.
struct LibellesType {
    QString type;
    QString numFact; // CTL_NumFact
    QString editer;  // tooltip of Cmd_Editer
    QString voir;    // tooltip of Cmd_Voir
    QString direct;  // LBL_Direct
};
LibellesType Libelles_Type(const QString &type);
// The kind shown by the amounts on screen: products + carriage + fee (empty texts count 0) of 0
// or more an invoice, below 0 a credit note; none while the products box is empty.
QString Type_Selon_Montants(const QString &mtHT, const QString &port, const QString &frais);

// --- Read-only

// An invoice may no longer change once its document exists or it went to the sales ledger (a
// Null mark counts as not exported); a read-only profile (level below 2) changes none.
bool Facture_Lecture_Seule(bool documentExiste, const QVariant &exporte, int niveauAcces);

// --- Imputations

// An entry of the imputation combos: the code padded with blanks and cut to 6 characters, ": ",
// its label.
QString Entree_Imputation(const QString &code, const QString &libelle);
// The code behind the entry at `index` of those combos (Tab_TIMP_Code at that place), empty
// when there is none.
QString Code_Imputation(int index, const QStringList &codes);

// --- Totals under the grid

// A line as the totals read it.
struct LigneProduit {
    QString type; // "M" stock article, "F" supply; any other type counts nothing
    double qte = 0;
    double prixRev = 0; // unit cost
    double montant = 0; // the line amount before the discount for early payment
    QString codeTVA;
    bool cachee = false; // a line removed on screen, not saved yet
};

struct TotauxProduits {
    double revMag = 0, revFou = 0, rev = 0;
    double venMag = 0, venFou = 0;
    double produits = 0, tvaProduits = 0;
    double marge = 0, pcMarge = 0;
    double port = 0, tvaPort = 0, frais = 0, tvaFrais = 0;
    double totalHT = 0, totalTVA = 0, ttc = 0;
};

// The totals of the invoice: the cost of each kind (quantity x cost, to the cent), the sales of
// each kind after the discount rate (each line to the cent), the products' VAT on each code's
// summed base, the margin and its percentage over the cost (0 without cost or margin), and the
// carriage and fee with their VAT at their codes (none for an empty code).
TotauxProduits Totaux_Facture_Produits(const QList<LigneProduit> &lignes, double tauxEscompte, double port,
                                       const QString &codTvaPort, double frais, const QString &codTvaFrais,
                                       reference::TauxTVA &taux);

// --- Numbering

// The reference date of a new number: the duplicate's date during a duplication, the invoice's
// date otherwise, today when that is Null or empty.
QVariant Date_Numerotation(const QVariant &dateFacture, bool dupliEnCours, const QVariant &dateDupli);

} // namespace product_invoices
