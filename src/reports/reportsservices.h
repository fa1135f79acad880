#pragma once

// The report windows' openers, registered as the menu band's actions.

namespace reports {

void installReportsServices();

} // namespace reports
