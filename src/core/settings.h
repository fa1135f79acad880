#pragma once

#include "schema/catalogue.h"

#include <QString>
#include <functional>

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
    // Why nothing could be tried, in French for whoever runs the server (an extension the
    // account may not create); empty otherwise.
    QString refusal;
};
// Points where a test makes the upgrade fail: before each addition (given its line) and in a
// rebuild once the rows are copied (given the table). A throw there fails that addition.
struct UpgradeProbe {
    std::function<void(const QString &line)> beforeAddition;
    std::function<void(const QString &table)> afterCopy;
};
// Brings one database to the catalogue of its base, all in one transaction: every addition
// lands, or none when one fails (the run log names it). The program's database first takes the
// fixed steps of the upgrade, in their order, then whatever else the catalogue has.
StructureUpgrade upgradeStructure(db::Database &database, schema::Base base = schema::Base::Appli,
                                  const UpgradeProbe &probe = {});

// Brings every database of the family that the program opens to the catalogue; true when it
// tried an addition (after its message: the program must then be restarted).
bool Maj_Structure();

} // namespace core
