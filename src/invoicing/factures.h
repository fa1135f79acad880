#pragma once

// The sales documents of TFAC and their lines in TFAC_DETAIL: the kind of a row, the shape of
// its number, its codes, the line types, the amounts of a document, and the writes that keep the
// lines with their header.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "reference/montantligne.h"

namespace db {
class Database;
}
namespace reference {
class TauxTVA;
}

namespace invoicing {

// --- Kinds of rows (read from the fields; there is no kind column)

enum class GenreFacture { Prefacture, FactureAffaire, Avoir, Acompte, FactureProduits };

// The prefix of a pre-invoice's number, and the number of a job's pre-invoice.
QString prefixePrefacture();
bool Est_Prefacture(const QString &numFact);
QString Numero_Prefacture(const QString &numAff);

// A row's kind: the "PF-" prefix first, then a negative amount (credit note), then the
// down-payment flag, then the origin ("STD" and "***" are product invoices; "SPE" and a row
// without origin count as a custom job's).
GenreFacture Genre_Facture(const QString &numFact, const QString &typAff, double mtHT, bool acompte);

// Whether a number has the shape of the shared number space: the year and five digits with
// continuous numbering; else the year, the month and a counter 001..999 then A00..Z99.
bool Numero_Conforme(const QString &numFact, bool numerotationContinue);

// --- Codes

// Origins of a row (TFAC_TypAff): custom job, standard job, direct sale.
QString typeAffaireSurMesure();
QStringList Codes_TypAff();
// Bills of exchange per invoice "F" or on a statement "R"; the label of a code (empty if none).
QString Libelle_TypTrait(const QString &code);
// Payment modes (TFAC_ModRegl), and those that give bills of exchange.
QStringList Codes_ModRegl();
bool Mode_Avec_Traite(const QString &code);

// --- Line types (TFAC_DETAIL_TypLig)

// "M" stock article, "F" bought supply, "T" labour, "X" text: the known codes.
QStringList Types_Ligne();
// A text line carries no price and stays out of the totals.
bool Ligne_Texte(const QString &typLig);
// A subtotal line: a text line whose product code is "=".
bool Ligne_SousTotal(const QString &typLig, const QString &codArt);
// The sales total of a line: quantity x unit price after the discount, each rounded to 2
// (reference/montantligne.h, shared with the other sales documents).
using reference::Montant_Ligne;

// --- Amounts of a document

// The totals of a row: products, carriage and fee before VAT; the VAT of the products plus that
// of carriage and fee at their codes (never stored); the total with VAT; what is left to pay.
struct MontantsDocument {
    double totalHT = 0;
    double tvaPort = 0;
    double tvaFrais = 0;
    double totalTVA = 0;
    double ttc = 0;
    double du = 0;
};
MontantsDocument Montants_Document(double mtHT, double mtTVA, double port, const QString &codTvaPort,
                                   double fraisFac, const QString &codTvaFrais, double regle,
                                   reference::TauxTVA &tva);

// --- Header and lines written together

// The next line number of a document (1 for the first), read within the caller's transaction.
int Prochain_NumLig(db::Database &appli, const QString &numFact);
// Gives a header a new number and carries its lines along, in one transaction; false when there
// is no such header (nothing written). A taken number throws and changes nothing.
bool Renumeroter_Facture(db::Database &appli, const QString &ancien, const QString &nouveau);
// The same inside the caller's transaction, the header's `champs` set in the same statement.
bool Renumeroter_Facture(db::Database &appli, const QString &ancien, const QString &nouveau,
                         const QList<QPair<QString, QVariant>> &champs);
// Deletes a header and its lines in one transaction; false when there is no such header.
bool Supprimer_Facture(db::Database &appli, const QString &numFact);

} // namespace invoicing
