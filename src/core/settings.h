#pragma once

#include <QString>

namespace db {
class Database;
}

namespace core {

// Path of the family settings file MAVRILEK.ini (in the parent of the working folder).
QString fichierIni();

// Reads the workstation settings of the family settings file (home picture, site, date picker).
void Init_Params_Locaux();

// The program's version as the database's TPAR_Ver writes it: major "." minor.
QString versionProgramme();

// Loads the general parameters and checks the database version; ends the program on a
// version mismatch.
void init_paramg();

// What the structure upgrade did: whether it tried an addition, whether one failed, and the
// list of additions as its message shows them.
struct StructureUpgrade {
    bool changed = false;
    bool failed = false;
    QString changes;
};
StructureUpgrade upgradeStructure(db::Database &database);

// Brings the structure of the program's database up to date; true when it tried an addition
// (the program must then be restarted).
bool Maj_Structure();

} // namespace core
