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
//
// An exit over batches or places needs the user's split (FCHXLOTS), asked before any lock: a
// caller that opens a transaction around its exits calls preparerSortie for each request first;
// ST_OUTO takes the split prepared for the same article, quantity and site, or prepares the
// request itself before its own transaction opens.
bool ST_OUTO();

// Runs the checks of ST_OUTO on a plain read (their refusals shown, as ST_OUTO shows them),
// builds the candidate list and asks the user's split, writing nothing and taking no lock. True
// when the request may be issued: the next ST_OUTO of the same article, quantity and site takes
// that split, re-reading its rows under its lock. False after a message, none for an unknown
// article or a split given up.
bool preparerSortie();

// Drops the split prepared for the request of the run's context, when one is waiting: for a
// request that its caller will not issue after all.
void oublierSortie();

} // namespace stock
