#pragma once

#include "desktop/runlog.h"

#include <QStringList>

namespace desktop {

// The programs that show the user a file the program wrote, when the installation sets none:
// LibreOffice, which the installation puts on the workstation, in the module that suits the
// file. Each is an argument vector; the file's path is added last. The module switch also
// tells LibreOffice what the file is, so a document saved under a name of its own (".FAC",
// ".PREFAC") opens in the word processor whatever its extension.
inline QStringList defaultWordProcessor()
{
    return {QStringLiteral("soffice"), QStringLiteral("--writer")};
}
inline QStringList defaultSpreadsheetProgram()
{
    return {QStringLiteral("soffice"), QStringLiteral("--calc")};
}
inline QStringList defaultPdfViewer()
{
    return {QStringLiteral("soffice"), QStringLiteral("--draw")};
}

// A headless run (a script, a test) has nobody to show a file to: there a default program is
// not started and the showing counts as done. A program the settings name starts as usual.
inline bool skipsDefaultProgram(const QStringList &command)
{
    return isHeadless() && (command == defaultWordProcessor() || command == defaultSpreadsheetProgram() ||
                            command == defaultPdfViewer());
}

} // namespace desktop
