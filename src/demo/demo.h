#pragma once

#include <QString>

namespace demo {

// Creates a family folder as an installation leaves it: the routing database, every module
// database from the catalogue with the general parameters and yearly counters, the code tables,
// the VAT codes, the workshop sections and the planning calendar, one administrator (ADMIN,
// password DEMO), the templates and report layouts, the translation, document and revision
// databases, the family settings file and a working folder "VOLSKAR"; no customer, job, invoice or stock row.
// Refuses (false, with the reason) a folder that exists already: nothing is ever overwritten.
bool creerFamilleBase(const QString &folder, QString *error);

// Creates the demo family folder: a base family (creerFamilleBase) filled with one workshop's year.
// Refuses (false, with the reason) a folder that exists already: nothing is ever overwritten.
bool creerFamilleDemo(const QString &folder, QString *error);

} // namespace demo
