#pragma once

#include <QString>

namespace demo {

// The quotes of the standard jobs' customer ULTRAFROID: one quote file in two versions, the
// first one's document in the quotes folder, the second one's in its DOC_TELUMBRA (the project's
// own documents, templates/devis). `data` is the demo's data folder, where the quotes database
// lies already.
void demoDevisStandard(const QString &data);

} // namespace demo
