#pragma once

// The monthly VAT statement without its window: the VAT collected on the program's invoices
// and the VAT recoverable on the purchasing module's supplier invoices, each by VAT code, with
// their totals from January, the amount to pay after the credit carried forward, and the
// IMPTVA report request.

#include <QList>
#include <QString>
#include <optional>

namespace db {
class Database;
}

namespace reports {

// The two runs of each side: the month (its grid and total) and the year from January to the
// end of the chosen month (the year boxes).
enum : int { RunMois = 0, RunAnnee = 1 };

// A row of a statement grid: the rate (collected side) or the class label (recoverable side),
// the base and the VAT.
struct LigneTVA {
    double taux = 0;
    QString libelle;
    double base = 0;
    double tva = 0;
};

// What one run gives to the window.
struct TraitementTVA {
    bool lignesLues = false;      // the period held rows: the year frame's caption changes
    QList<LigneTVA> lignes;       // month run (and a year run without rows): the grid
    double total = 0;             // the grid's VAT total
    double baseAn = 0, tvaAn = 0; // year run with rows: the year boxes
    // The messages of rows whose VAT code is unknown, one per row, shown as they stand.
    QStringList messages;
};

// The collected VAT of the month or of the year up to the month, read on the program's
// database: each invoice as it computed itself (its lines after the cash discount, one base per
// code, carriage and fee at their own codes), an invoice whose lines do not give its stored
// amounts at its header code, pre-invoices left out. Throws on a database failure.
TraitementTVA traiter_encaissements(db::Database &appli, int mois, int annee, int run);

// The recoverable VAT of the supplier invoices of TFAF, read on the purchasing database: each
// invoice split by the VAT codes of the receptions it covers when they give its amounts to the
// cent, else whole at its default code; the month's per-code VAT by class of account
// ("Immobilisations" for the accounts of "44562", "Biens et services"), in whole units.
TraitementTVA traiter_reglements(db::Database &achats, int mois, int annee, int run);

// "### ### ##0": a whole amount with its digit groups, outer blanks trimmed.
QString Format_TVA(double montant);

// The year typed: a whole number from 1900 to 9999.
std::optional<int> anneeSaisie(const QString &texte);

// The amount to pay from the boxes as they show them: Int of each (the digit groups' blanks are
// not part of the number, an empty box counts 0); due - recoverable - credit, a negative total
// between parentheses and 0 as the empty text. Nothing when the credit is not a number.
std::optional<QString> Montant_A_Payer(const QString &tvaEncaissee, const QString &tvaRecuperable,
                                       const QString &credit);

// Int of a typed or shown amount: the largest whole number not above it; nothing for a text
// that is no number (blank counts 0).
std::optional<double> entierSaisi(const QString &texte);

// Fills the run's report request of the statement for "IMPTVA.RPT": the program's database in
// its first table, the month and the year in formulas 1 and 2, then the rows of each grid and
// the credit when one is typed, each in the next slot. A statement beyond the 60 slots raises
// the request's error (core::AppError 9).
struct EtatTVA {
    QString mois, annee, credit;
    QList<LigneTVA> encaissements, reglements;
};
void requeteTVA(const EtatTVA &etat, int sortie);

} // namespace reports
