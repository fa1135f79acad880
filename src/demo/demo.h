#pragma once

#include <QString>

namespace demo {

// Creates a demo family folder: the routing database, every module database from the
// catalogue with a few demo rows, the family settings file and a working folder "VOLSKAR".
// Refuses (false, with the reason) a folder that exists already: nothing is ever overwritten.
bool creerFamilleDemo(const QString &folder, QString *error);

} // namespace demo
