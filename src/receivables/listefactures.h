#pragma once

// The rules of the global invoice list: its query, the computed cells of a row as it is read,
// the total still due with its late part, and the due date of a bill of exchange. The window
// FLSTFACT shows what they give; the look-ups they need are keyed seeks.

#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace reference {
class TauxTVA;
}

namespace receivables {

// The list's columns, counted from 1 as the grid counts them; a row's values are indexed from 0
// (column - 1).
enum ColonneListe {
    ColNumFact = 1,
    ColDate = 2,
    ColNumAff = 3,
    ColClient = 4,
    ColHTProduits = 5,
    ColHTFrais = 6,
    ColTotalHT = 7,
    ColTVAProduits = 8,
    ColTotalTVA = 9,
    ColTTC = 10,
    ColResteCache = 11,
    ColEcheance = 12,
    ColHTPort = 13,
    ColFraisFac = 14,
    ColCodTvaPort = 15,
    ColCodTvaFrais = 16,
    ColRegleCache = 17,
    ColSite = 18,
    ColObjet = 19,
    ColCdeClient = 20,
    ColAcompte = 21,
    ColRegle = 22,
    ColResteDu = 23,
    ColCondPaie = 24,
    ColNumFactCache = 25,
    // The payment terms of the row, read with it: the code found in TCDP (Null when it is not),
    // days, end of month and day.
    ColCdpCode = 26,
    ColCdpJours = 27,
    ColCdpFdm = 28,
    ColCdpLe = 29,
    NombreColonnes = 29
};

// The list's base query: every row of TFAC but the pre-invoices (their "PF-" prefix in any letter
// case), newest number first, with the computed columns the row fill writes, the query's own
// total TTC and REGLE (a Null amount counts 0 there), RESTEDU the amount still due by the one
// rule (customers::Reste_Du_SQL: carriage and fee with their VAT), the job's label (a custom job's
// over a standard job's of the same number, a direct sale's own label) and the payment terms,
// each read by its key in the same statement.
QString requeteListeFactures();
// The base query of the outstanding invoices: the list's, cut down to the invoices on which more
// than 0.1 is still due by the same rule.
QString requeteEnCours();
// The field of each column, in the order of ColonneListe.
QStringList champsListe();

// Payment terms of TCDP: days, end of month, the day "le" (0 when Null).
struct ConditionsPaiement {
    int jours = 0;
    bool fdm = false;
    int le = 0;
};

// The keyed look-ups of the double click, and of the totals over a record set that does not hold
// the terms.
class Recherches
{
public:
    virtual ~Recherches() = default;
    // TAFS_LibOpe and TAFF_LibOpe of a job; nothing when the table has no such job.
    virtual std::optional<QString> libelleAffaireStandard(const QString &numAff) = 0;
    virtual std::optional<QString> libelleAffaireSurMesure(const QString &numAff) = 0;
    // The terms of a code; nothing when TCDP has no such code.
    virtual std::optional<ConditionsPaiement> conditions(const QString &code) = 0;
};

// The look-ups on table record sets of the program's database: TAFS and TAFF on their
// "PrimaryKey", TCDP on its code, each opened at its first use and then kept.
class RecherchesTables : public Recherches
{
public:
    explicit RecherchesTables(db::Database &appli);
    ~RecherchesTables() override;
    std::optional<QString> libelleAffaireStandard(const QString &numAff) override;
    std::optional<QString> libelleAffaireSurMesure(const QString &numAff) override;
    std::optional<ConditionsPaiement> conditions(const QString &code) override;

private:
    db::Database &m_appli;
    std::unique_ptr<db::Recordset> m_tafs, m_taff, m_tcdp;
};

// The computed cells of a row (values of the columns, indexed from 0): "HT frais", "Total HT",
// "Total TVA", "Mt TTC" and the hidden "Reste dû" by the invoice lists' rule
// (invoicing::Calcul_Ligne_Liste: "0" once settled, by the document's sign), and the due date
// dd/mm/yyyy by the row's terms (Calcul_Date_Regl; the invoice date without terms). A row without
// a date keeps its due date cell as it was. The job's label comes as the query read it.
void Remplir_Ligne(QVariantList &valeurs, reference::TauxTVA &tva);
// Whether the due date cell holds a date before that day (shown bold red).
bool Echeance_Depassee(const QVariant &echeance, const QDate &aujourdhui);

// The due date of a bill of exchange: with neither end of month nor day, date + days. Otherwise
// the days become months (days / 30, halves to the even number) added in calendar months; then
// the end of that month plus `le` days with the end-of-month flag, or else the first day from
// there whose day of the month is `le`. A day that no month has (outside 1 to 31) leaves the date
// at the months added. An invalid date gives an invalid date.
QDate B_calcul_date_traite(const QDate &date, int jours, bool fdm, int le);

// The total still due and its late part over the rows of a record set of TFAC fields: each row's
// remaining amount (products, carriage and fee with their VAT, less what was paid, Null counting
// 0, in cents) when above 0, and late when the bill-of-exchange due date of its terms (its own
// date without terms) is before that day. A row without a date is never late. The terms are the
// row's own when the record set holds them (the list's query does), else looked up.
struct TotauxRestantDu {
    double du = 0;
    double retard = 0;
    bool vide = true; // no row: both boxes show "0"
};
TotauxRestantDu calcul_restant_du(db::Recordset &lignes, Recherches &recherches, reference::TauxTVA &tva,
                                  const QDate &aujourdhui);
// The same count and totals computed by the engine over a list query (the list's or one of its
// filtered or sorted variants, with its parameters): one aggregate of the query's RESTEDU grouped
// by invoice date and terms, so that the bill-of-exchange due date is taken once per group and
// no row is read. Equal to calcul_restant_du over the query's rows.
struct TotauxListe {
    int nombre = 0;
    TotauxRestantDu totaux;
};
TotauxListe Totaux_Liste(db::Database &appli, const QString &requete, const QVariantList &parametres,
                         const QDate &aujourdhui);
// A total as the boxes under the list show it: "### ### ##0.00", trimmed.
QString Texte_Total(double montant);

// Which window owns a row of the list, for the double click.
enum class FenetreFacture { Aucune, Produits, SurMesure, Avoir };
// "*" or a standard job: the product invoices; else a custom job: the invoice window when the
// total before tax is 0 or more, the credit notes below 0; a job in neither table: none.
FenetreFacture Fenetre_Facture(const QString &numAff, double totalHT, Recherches &recherches);

} // namespace receivables
