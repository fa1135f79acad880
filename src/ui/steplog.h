#pragma once

#include <QString>

namespace ui {

// The step log of the long computations: nothing is written until a file is opened.
// Opening appends to the file; a file that cannot be opened leaves the log closed.
bool openStepLog(const QString &path);
void closeStepLog();
bool stepLogOpen();

// Writes "- <text> <time of day>" as one line, every failure ignored.
void Ecrire_Log(const QString &text);

} // namespace ui
