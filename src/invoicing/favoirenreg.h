#pragma once

// The save of a credit note: the job's invoiced total, the question that resets the job's
// 'Facturé' state when a new credit note cancels all of it, and the reset itself.

#include <QString>

namespace db {
class Database;
}

namespace invoicing {

// The job's invoiced total: the amount before tax, carriage and fee of every TFAC row of the
// job (invoices, down-payment invoices, earlier credit notes; an empty amount counts 0), its
// pre-invoice left out.
double Total_Facture_Affaire(db::Database &appli, const QString &numAff);

// Whether a new credit note of `montantHT` cancels the whole of the job's `total`: the sum
// rounded to the cent is 0.
bool Avoir_Solde_Affaire(double montantHT, double total);

// The question asked before the save when the credit note cancels the whole job.
QString Question_Annulation_Etat(const QString &numAff);

// Empties the job's state (a single blank) inside the caller's transaction; false, nothing
// changed, when the job is not in TAFF.
bool Annuler_Etat_Facture(db::Database &appli, const QString &numAff);

} // namespace invoicing
