#pragma once

namespace jobs {

// Registers the custom-job window under the menu item M_SAIAFF (its band button CMD_M_SAIAFF
// runs the same item).
void installFaffServices();

} // namespace jobs
