#pragma once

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

} // namespace desktop
