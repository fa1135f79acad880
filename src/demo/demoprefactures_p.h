#pragma once

#include "schema/catalogue.h"

#include <QString>

namespace db {
class Database;
}

namespace demo {

// Demo rows of the pre-invoices beside PF-A0101: those of a
// job pre-invoiced (A0114), of a verified job (A0115) and of a foreign customer's job (A0116);
// and the jobs of several units the choice of a new pre-invoice tells apart: A0117 of three units,
// the first already invoiced, and A0118 of two units without unit rows.
void demoPrefactures(schema::Base base, db::Database &module);

// The amount and VAT of a stored pre-invoice made its lines' totals as its window computes them
// (the lines walked in order, each line's total less the early-payment discount, the VAT of each
// code's base), its lines printed and valued: what the window's computed-amount command stores.
void calculerMontantPrefacture(db::Database &appli, const QString &numFact);

} // namespace demo
