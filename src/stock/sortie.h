#pragma once

namespace stock {

// Issues (Sortie_Qte above 0) or takes back (below 0) the stock-exit request of the run's
// context: checks the article, prices the movement, lowers TARTI_QTEDISP, writes the movement
// row (or hands over to the batch and location step) and updates the article, all in one
// transaction on Db_Stock (a savepoint inside the caller's). The article row stays locked from
// its edit to its update. True when recorded, with Sortie_PU and Sortie_QteDisp set; False
// after a message (none for an unknown article), with nothing written. A lock not had within
// the busy timeout restarts the movement at most three times. A caller that writes rows of
// other modules with its exits runs its transaction on Db_Stock with their databases attached
// (Database::attach), so that one transaction covers them all.
bool ST_OUTO();

} // namespace stock
