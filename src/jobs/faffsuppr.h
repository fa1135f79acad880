#pragma once

// The deletion of a custom job with what was only planned for it (its planned hours, its
// forecast bill of materials and the stock it reserves, its purchase requests, its labour
// routing), refused when the job left a trace in the accounts or in another module.

#include <QString>

namespace jobs {

enum class RefusSuppression {
    Aucun,       // the job may be deleted
    Facturee,    // an invoice number is shown for it
    Prefacturee, // TFAC holds a row of the job (pre-invoice or down payment included)
    Temps,       // hours were recorded against it in the planning module
    Stock,       // an imputation of the job or of a unit has a non-zero stock total
    Commandes    // a supplier order carries the job number
};

// The checks in their order, on the run's databases (a module that is absent is skipped);
// `numFactAffiche` is the invoice number the record shows.
RefusSuppression controleSuppression(const QString &numAff, const QString &numFactAffiche);
// The message of a refusal, translated; empty for Aucun.
QString messageSuppression(RefusSuppression refus);

// Deletes the job row, its planned THEU rows, its TNOM rows with the reservations they hold
// given back (the line's quantity times its multiplier, rounded to the stock's decimals, also
// lowered in the job's reservation rows), its TDEM rows when it had TNOM rows, and its TAFFGAM
// rows, in one transaction over every database written: on the stock database with the
// others attached when the stock module is present, on the program's database otherwise. Any
// failure rolls it all back and is thrown. `quantite` is the job's number of units. The caller
// holds the write right.
void supprimerAffaire(const QString &numAff, int quantite);

} // namespace jobs
