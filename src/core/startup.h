#pragma once

#include <QString>

namespace core {

// The band's title: the translated program name, "   V" major.minor.revision (the revision as
// two digits: its last two from 100 on), 26 blanks and the data folder.
QString titreBandeau(const QString &caption, int major, int minor, int revision, const QString &repDonnees);

// Opens the global customer record set; true when it is open on return.
bool ouvre_cli();

} // namespace core
