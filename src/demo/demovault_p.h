#pragma once

#include <QString>

namespace demo {

// The demo CAD vault: the folder "coffre" of the demo family, named DEMO in the [Coffre] group of
// VOLSKAR.ini, with the user ADMIN (password DEMO, given in the README), a project whose
// assembly goes two sub-assembly levels deep and a project without top-level document.
// Throws vault::VaultError when the password cannot be hashed; false when a file cannot be written.
bool demoCoffre(const QString &family, QString *error);

} // namespace demo
