#pragma once

#include <QDate>

namespace invoicing {

// A date after today is confirmed before an invoice number is taken on it ("Date postérieure à
// la date du jour : confirmez-vous ?"): a date in the future would hold back every later invoice
// of its series. True for a date up to today or none; false when the user says No.
bool Confirmer_Date_Facture(const QDate &date);

} // namespace invoicing
