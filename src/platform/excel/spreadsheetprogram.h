#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace excel {

// The command that opens a workbook in the desktop's spreadsheet program, as the setting
// gives it: a program and its first arguments; the workbook's path is added last.
QStringList defaultSpreadsheetCommand(); // desktop::defaultSpreadsheetProgram()
// The command held by a setting: a list is the argument vector as it stands; a text is split
// into words (double quotes group words). A missing or empty setting gives the default.
QStringList spreadsheetCommand(const QVariant &setting);

// Starts the command on the workbook and returns without waiting for it. The program is
// started with an argument vector, never through a shell, so no character of the path is
// interpreted. Throws ExcelError when the file does not exist, the command is empty, or the
// program cannot be started.
void openInSpreadsheetProgram(const QString &path, const QStringList &command = defaultSpreadsheetCommand());

} // namespace excel
