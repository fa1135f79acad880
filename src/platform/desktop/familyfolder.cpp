#include "desktop/familyfolder.h"

#include <QDir>
#include <QFileInfo>

namespace desktop {

QString searchedFolder(const QString &currentFolder, bool parent)
{
    QString folder = QDir(currentFolder).absolutePath();
    if (parent)
        folder = QFileInfo(folder).absolutePath();
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

QString familyFolderHolding(const QString &currentFolder, const QString &fileName)
{
    for (const bool parent : {false, true}) {
        const QString folder = searchedFolder(currentFolder, parent);
        if (QFileInfo(folder + fileName).isFile())
            return folder;
    }
    return {};
}

} // namespace desktop
