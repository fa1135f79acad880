#pragma once

#include <QString>

namespace core {

// Checks the database components the program was built for (writes DAOCHECK.LOG in the
// working folder); ends the program when one has the wrong major or minor version.
void Controle_Version_Moteur();

// Opens every routed module database, rebuilds the local work database BDLOC.db of the
// working folder with copies of the program's TMP_ tables, and sets up the translation.
// False after its message; ends the program itself when the program's own database is not open.
bool Ouverture_Bases();

// File name of the local work database in the working folder.
QString nomBaseLocale();

} // namespace core
