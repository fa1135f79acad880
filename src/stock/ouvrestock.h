#pragma once

#include <QString>

namespace stock {

// Opens the stock engine on the start-up's Db_Stock (opening it when the start-up could not):
// reads the stock parameters unless init_param_stock did, opens the record sets Rs_TARTI,
// Rs_TFAM, Rs_TFAM_DETAIL, Rs_TMVTS and, with batch management, Rs_TARTIS, and sets
// MultiSites. True at once when it is open already. False after its message when the stock
// module is absent or a step fails; what that call opened is closed again, so the next call
// starts over.
bool ouvre_stock();

// Reads the stock parameters (Stock_NBRDEC, Stock_GestLots, Stock_MultiEmpl) once per run.
// Traps nothing: a failure goes to the caller.
void init_param_stock();

// The 6-character location key: each half cut or filled with blanks to 3 characters.
QString code_emplacement(const QString &premier, const QString &second);
// The two halves of a location key, blanks trimmed.
void decode_emplacement(const QString &cle, QString &premier, QString &second);

// Registers ouvre_stock as the core's stock check.
void installStockServices();

} // namespace stock
