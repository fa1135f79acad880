#pragma once

#include <QString>

namespace demo {

// The demo's quotes: one customer's quote files and versions with their documents (the
// project's own), the manufactured articles they name with dated links,
// routings and sections, and one quote's document link and workbook. `data` is the demo's
// data folder, where every module database lies already.
void demoDevis(const QString &data);

} // namespace demo
