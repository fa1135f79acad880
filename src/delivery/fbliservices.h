#pragma once

namespace delivery {

// Registers the delivery-note window under the menu item M_SAIBL (its band button CMD_M_SAIBL
// runs the same item). The band opens the stock module before it opens the window.
void installDeliveryServices();

} // namespace delivery
