#pragma once

#include <QDate>
#include <QString>

namespace invoicing {

// The due date printed on an invoice document: the date moved by the payment condition's days,
// end of month and day (reference::Calcul_Date_Regl). An empty code or one absent from TCDP gives
// the date itself. A failure reading TCDP, or a number of days beyond 16 bits, is thrown to the
// caller (core::AppError 6 for the overflow).
QDate Calcul_Echeance(const QString &codeCondition, const QDate &date);

} // namespace invoicing
