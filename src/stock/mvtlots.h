#pragma once

#include <QString>

namespace stock {

// The batch and location movements of an exit: called by ST_OUTO with the article row in edit
// and the movement price; writes the movement rows itself. True when they are all written.
bool ST_OUT0_MvtLots(double &prixMouvement);

// Removes the empty batch rows of an article through the registered service (nothing when
// none is registered).
void appelerDELETE_LOT0(const QString &codart);

} // namespace stock
