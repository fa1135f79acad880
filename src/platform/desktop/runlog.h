#pragma once

#include <QString>

namespace desktop {

// The run log: every message shown to the user and every trapped error is appended, one line
// each with the time, to volskar.log in the working folder. Never give it a password.
class RunLog
{
public:
    // Folder of the log file; until set, the current folder at the first append.
    static void setFolder(const QString &folder);
    static QString filePath();
    static void append(const QString &line);
    // Whether the log can be opened to append (not when a folder bears its name).
    static bool canOpen();
    // A trapped error: "[error] <number> : <description>" (core::logTrap).
    static void appendError(int number, const QString &description);
};

// True when VOLSKAR_HEADLESS=1: message boxes are not shown and take their default button,
// and the program ends once its start-up has finished.
inline bool isHeadless()
{
    return qEnvironmentVariable("VOLSKAR_HEADLESS") == QLatin1String("1");
}

} // namespace desktop
