#pragma once

namespace ui {

// Registers the documents folders of the start-up and the revision-history window of the menu
// band's "M_INFOS" item with the program's services.
void installDocumentServices();

} // namespace ui
