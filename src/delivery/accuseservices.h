#pragma once

namespace delivery {

// Registers the order acknowledgement windows under their menu items: M_ACCUS (custom jobs; the
// custom-job window's "Accusé" runs it after its hand-off) and M_ACCUSSTD (standard jobs; the
// standard-job window's "Accusé" likewise).
void installAccuseServices();

} // namespace delivery
