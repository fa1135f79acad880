#pragma once

#include <QString>

namespace desktop {

// The family folder of a program started in `currentFolder`: the folder itself when it holds
// `fileName`, else its parent when that one does; with its final "/", or empty when neither
// holds the file. The family's utilities find the routing database DBPATH.db this way.
QString familyFolderHolding(const QString &currentFolder, const QString &fileName);
// The two folders searched, each with its final "/".
QString searchedFolder(const QString &currentFolder, bool parent);

} // namespace desktop
