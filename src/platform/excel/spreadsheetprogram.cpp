#include "spreadsheetprogram.h"

#include "desktop/documentprograms.h"
#include "excelerror.h"

#include <QFileInfo>
#include <QProcess>

namespace excel {

QStringList defaultSpreadsheetCommand()
{
    return desktop::defaultSpreadsheetProgram();
}

QStringList spreadsheetCommand(const QVariant &setting)
{
    QStringList command;
    if (setting.typeId() == QMetaType::QStringList)
        command = setting.toStringList();
    else if (setting.isValid() && !setting.isNull())
        command = QProcess::splitCommand(setting.toString());
    command.removeAll(QString());
    return command.isEmpty() ? defaultSpreadsheetCommand() : command;
}

void openInSpreadsheetProgram(const QString &path, const QStringList &command)
{
    const QFileInfo file(path);
    if (!file.isFile())
        throw ExcelError(
            QStringLiteral("impossible d'ouvrir le classeur %1 : fichier introuvable").arg(path));
    if (command.isEmpty() || command.first().trimmed().isEmpty())
        throw ExcelError(
            QStringLiteral("impossible d'ouvrir le classeur %1 : aucun tableur n'est réglé").arg(path));
    if (desktop::skipsDefaultProgram(command))
        return;
    const QStringList arguments = command.mid(1) << file.absoluteFilePath();
    if (!QProcess::startDetached(command.first(), arguments))
        throw ExcelError(
            QStringLiteral("impossible d'ouvrir le classeur %1 : le programme %2 n'a pas pu être lancé")
                .arg(path, command.first()));
}

} // namespace excel
