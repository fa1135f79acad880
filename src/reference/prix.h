#pragma once

// The look-ups that price a document line: selling prices by quantity band (TPRIX), a supplier's
// tariff (TTRF of the purchasing module) and the discount rates of a customer category for an
// article's discount class (TREMI). None of them writes to a table; each positions table record
// sets on their primary index. Out arguments are the caller's variables: the paths that do not
// name one leave it as it was, so callers clear them first where they need a defined value.

#include <QString>
#include <QVariant>
#include <optional>

namespace db {
class Recordset;
}

namespace reference {

// Results of Prix_Tranche.
enum : qint16 {
    Tranche_Aucune = 0,   // no band: nothing written
    Tranche_Prix = 1,     // prices and ceiling written
    Tranche_Inchangee = 2 // the reference quantity lies in the same band: nothing written
};

// The band of `quantite` for the article on Rs_TPRIX: the first band whose ceiling is at least the
// quantity (the first band also takes 0 and below). When `quantiteRef` (the quantity the line
// held before) lies in that band, above the previous ceiling (0 before the first band), returns 2
// and writes nothing, so that prices already on the line stay. Otherwise writes both prices, a
// price of 0 (or empty) taking the band's other price, and the ceiling, and returns 1. Returns 0
// without a band, and when the run has no price bands (Rs_TPRIX unset). Codes compare exactly.
// Failures of the record set go to the caller.
qint16 Prix_Tranche(const QString &codart, double quantite, double &prix1, double &prix2, double quantiteRef,
                    double &plafond);

// The supplier's reference, unit price and delay for a quantity from the tariff record set (a
// table record set on TTRF, index "PrimaryKey"), falling back on the stock article (Rs_TARTI):
// the delay is the tariff's when not empty or 0, otherwise the article's delivery delay; the unit
// price steps to the second (third) tranche only above the first (second) tranche's upper
// quantity, when that is not 0. Without a tariff the reference stays, the price and delay are the
// article's weighted average cost and delay, or 0 for an article outside the stock file. An empty
// code returns at once. Every failure (an empty reference or price in a tariff row among them) is
// shown as "Erreur proc Control_Tarif : ..."; what was written by then stays. Rs_TARTI is left on
// the article.
void Control_Tarif(db::Recordset &tarifs, const QString &fournisseur, const QString &codart, double quantite,
                   QString &refFourn, double &prixUnitaire, qint16 &delai);

// The two TREMI rates of a customer category and discount class (both set to 0 first). False,
// without a seek, for an empty class, and for a pair TREMI does not hold. For a rate of 0 on the
// line's price list (1 or 2), asks whether that 0 % is meant (Yes/No, No by default, titled
// "Article " and the code of the current Rs_TARTI row) unless `silencieux`; False on No. True
// otherwise: the caller applies the rate of its price list; on False, the customer's own discount.
// Opens Rs_TREMI (read-only, for the rest of the run) on first use. Failures go to the caller.
bool Control_Remise(const QString &categorie, const QString &classe, double &taux1, double &taux2,
                    qint16 liste, bool silencieux = false);

// The same rates without the empty-class test and without a question.
void Taux_Remise(const QString &categorie, const QString &classe, double &taux1, double &taux2);

// --- The price rules of an article line (pre-invoices, standard jobs, delivery notes)

// The floor price to put on a line whose price is below it; none for a floor that is Null or 0,
// or a price that reaches it.
std::optional<double> Prix_Plancher(double prix, const QVariant &plancher);

// The discount of an article line: the customer's, or the rate of the customer's category for the
// article's discount class on price list `liste` (Control_Remise, which may ask about a 0 %
// rate). The pre-invoices price on list 1, the standard jobs and delivery notes on list 2.
double Remise_Classe(double remiseClient, const QString &categorie, const QString &classe, qint16 liste);

// The quantity rounded away from zero to whole packs of `condi`, to `nbrdec` decimals: 7 in
// packs of 6 gives 12, -7 gives -12, 0.5 gives 6. A pack of 0 (or Null), or a quantity already
// equal to one pack, is returned unchanged. The count of packs is a 64-bit whole number.
double Arrondi_Condi(double quantite, const QVariant &condi, qint16 nbrdec);
// The same for the article `code` of the stock module (Rs_TARTI, sought on its key): an unknown
// code, or no stock module, keeps the quantity.
double Arrondi_Condi(const QString &code, double quantite);

// The texts of the message line under a line grid (shown as they stand). The ceiling of a band is
// written as the number-to-text conversion writes it (a blank before it, "." as mark) for the
// pre-invoices, in the window's number form for the standard jobs and delivery notes; the
// available quantity follows the caption its window's Part gives.
enum class FormeTranche { Conversion, Fenetre };
QString Texte_Tranche(double plafond, FormeTranche forme);
QString Texte_Disponible(const QString &libelle, double quantite);

} // namespace reference
