#pragma once

namespace office {

// Registers the windows of the report services with the menu band: the file cover sheet of
// the item "M_COUVDOSS".
void installReportServices();

} // namespace office
