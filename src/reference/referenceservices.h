#pragma once

namespace reference {

// Registers the services of the reference data with the start-up and the menu band: the
// loading of the code arrays (init_tables), the code-table editor of the item "M_TAB", the
// price-band editor ("M_PRIX") and the discount editor ("M_TABREMI").
void installReferenceServices();

// Shows the code-table editor modally over the active window.
void ouvrirFTABVSKR();

} // namespace reference
