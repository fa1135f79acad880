#pragma once

// The payments of a custom-job invoice: the pending payment folded into the paid amount, the
// job's down payments taken as a payment, the computed cells of the invoice list and the date
// checks of the invoice window's fields.

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace reference {
class TauxTVA;
}

namespace invoicing {

// --- Payments

// The paid amount as the payment panel shows it: the number read, "# ### ##0.00", trimmed.
// A text that is no number throws (core::ErrTypeMismatch).
QString Texte_Regle(const QString &texte);

// What the pending payment (a new amount and its date) makes of the paid amount.
struct ResultatReglement {
    enum Etat {
        Aucun,          // nothing pending: the save goes on, nothing changed
        SansDate,       // an amount without a date: the save stops
        SansMontant,    // a date without an amount: the save stops
        DateIncorrecte, // a date that is no date: the save stops
        MontantIncorrect, // an amount that is no number: the save stops
        Valide          // the paid amount and the last payment date below
    };
    Etat etat = Aucun;
    QString regle; // the new paid amount, as the panel shows it
    QString date;  // the last payment date, dd/mm/yyyy
};
// The new amount added to the paid amount shown (an empty paid amount counts nothing); the last
// payment date is the new payment's, even when earlier than the one before.
ResultatReglement controle_reglement(const QString &nouveauMontant, const QString &nouvelleDate,
                                     const QString &regle);

// A customer's payment recorded on an invoice of the program's database: the amount added by
// the database to the stored paid amount (0 when Null) and the date stored as the last payment
// date (Null for an invalid date), in one transaction (a level of the caller's when one is open),
// the row then read again under the update's lock. Returns the paid amount now stored; nothing
// when no invoice has that number (nothing written). A failure of the database throws, nothing
// written.
std::optional<double> Ajouter_Reglement(db::Database &appli, const QString &numFact, double montant,
                                        const QDate &date);

// F5 in the new amount: an amount typed in the second currency to the invoice currency,
// Arrondi(amount / coefficient, 2) as a plain number; nothing when the amount is empty or the
// coefficient is 0 (no second currency). An amount that is no number throws.
std::optional<QString> Conversion_Devise(const QString &montant, double coefficient);

// --- Down payments of the job

// One row of the down-payment list: a down-payment invoice of the job, or a down payment not
// billed yet (numFact "---", no paid amount nor mark).
struct LigneAcompte {
    QString numFact;
    QVariant date;
    double ht = 0;
    double tva = 0;
    double ttc = 0;
    QVariant regle;
    QVariant acompte;
};
// The job's down-payment invoices other than `numFactCourante`, highest number first, then its
// down payments not billed yet. Empty amounts count 0.
std::vector<LigneAcompte> Lignes_Acomptes(db::Database &appli, const QString &numAff,
                                          const QString &numFactCourante);

// The total of the rows (their TTC) and the date of the last row (empty without rows).
struct TotalAcomptes {
    double total = 0;
    QString date;
};
TotalAcomptes Total_Acomptes(const std::vector<LigneAcompte> &lignes);
// The question before the integration, shown as it stands.
QString Question_Acomptes(double total);
// Whether the total can be taken: the paid amount with it stays within the invoice total.
bool Acomptes_Admissibles(double ttcFacture, double regle, double total);

// --- The invoice list

// The computed cells of a list row. An empty amount counts 0; an empty or unknown VAT code
// counts no VAT. An invoice is settled when what remains due is below 0.01, a credit note (a total
// before tax below 0) when it is above -0.01.
struct CellulesFacture {
    double htFrais = 0;
    double totalHT = 0;
    double totalTVA = 0;
    double ttc = 0;
    double resteDu = 0;
    bool solde = false;
};
CellulesFacture Calcul_Ligne_Liste(const QVariant &htProduits, const QVariant &tvaProduits,
                                   const QVariant &port, const QVariant &codTvaPort, const QVariant &fraisFac,
                                   const QVariant &codTvaFrais, const QVariant &regle, reference::TauxTVA &tva);
// The text of a settled row's "Reste dû".
QString Texte_Solde();

// The simplified search: among `cellules` (the column from the clicked row on), the first one
// equal to the value, else the first one beginning with it; its position, -1 when none.
int Recherche_Simplifiee(const QStringList &cellules, const QString &valeur);

// --- Date fields

// A period bound of the grouped edition: an empty text is kept; a date from 1950 on is written
// dd/mm/yyyy; anything else is refused (nothing: "Date incorrecte." is to be shown).
std::optional<QString> Controle_Date_Periode(const QString &texte);

} // namespace invoicing
