#pragma once

namespace reference {

// Registers the services of the reference data with the start-up and the menu band: the
// loading of the code arrays (init_tables), the removal of empty lots after a stock exit over
// lots (DELETE_LOT0) and the code-table editor of the item "M_TAB".
void installReferenceServices();

// Shows the code-table editor modally over the active window.
void ouvrirFTABVSKR();

} // namespace reference
