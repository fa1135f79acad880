#pragma once

namespace reference {

// Registers the services of the reference data with the start-up and the menu band: the
// loading of the code arrays (init_tables), the removal of empty lots after a stock exit over
// lots (DELETE_LOT0), the code-table editor of the item "M_TAB", the price-band editor
// ("M_PRIX"), the discount editor ("M_TABREMI"), the general parameters of "M_PARAMG" and the
// personalisation of "M_PERSO".
void installReferenceServices();

// Shows the code-table editor modally over the active window.
void ouvrirFTABVSKR();
// Show the general-parameter and personalisation windows modally over the active window.
void ouvrirFPARVSKR();
void ouvrirFPERSVSK();

} // namespace reference
