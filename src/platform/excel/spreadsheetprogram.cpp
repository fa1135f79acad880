#include "spreadsheetprogram.h"

#include "excelerror.h"

#include <QFileInfo>
#include <QProcess>

namespace excel {

QStringList defaultSpreadsheetCommand()
{
    return {QStringLiteral("xdg-open")};
}

void openInSpreadsheetProgram(const QString &path, const QStringList &command)
{
    const QFileInfo file(path);
    if (!file.isFile())
        throw ExcelError(QStringLiteral("cannot open the workbook %1: no such file").arg(path));
    if (command.isEmpty() || command.first().trimmed().isEmpty())
        throw ExcelError(
            QStringLiteral("cannot open the workbook %1: no spreadsheet program is set").arg(path));
    const QStringList arguments = command.mid(1) << file.absoluteFilePath();
    if (!QProcess::startDetached(command.first(), arguments))
        throw ExcelError(QStringLiteral("cannot open the workbook %1: the program %2 could not be started")
                             .arg(path, command.first()));
}

} // namespace excel
