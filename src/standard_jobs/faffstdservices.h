#pragma once

namespace standard_jobs {

// Registers the standard-job window under the menu item M_FAFS (its band button CMD_M_FAFS runs
// the same item). The band checks the stock module and the customer file before it opens.
void installStandardJobServices();

} // namespace standard_jobs
