#pragma once

#include "desktop/documentprograms.h"

#include <QString>

class QSettings;

namespace word {

// The outside programs the layer starts. Commands are split into a program and its arguments
// (quotes group words) and started directly, never through a shell.
struct Settings
{
    // Opens a saved document for the user; empty: no document is shown.
    QString wordProcessor = desktop::defaultWordProcessor().join(QLatin1Char(' '));
    QString soffice = QStringLiteral("soffice");        // LibreOffice, for PDF and .doc/.dot
    int officeTimeoutMs = 180000;                       // one LibreOffice run at most
    QString conversionCache; // where converted .doc/.dot files are kept; empty: the cache folder

    // Reads the values under the group "word" ("wordProcessor", "soffice", "officeTimeoutMs",
    // "conversionCache"); a missing key keeps its default.
    static Settings fromQSettings(QSettings &settings);
};

} // namespace word
