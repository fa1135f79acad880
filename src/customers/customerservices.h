#pragma once

namespace customers {

// Registers the customer file under the menu item M_SAICLI (its band button runs the same item).
void installCustomerServices();

} // namespace customers
