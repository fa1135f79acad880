#pragma once

#include <QString>
#include <QStringList>

namespace desktop {

// Starts another program with an argument vector, never through a shell, and keeps it under
// a label (the title it is known by), so that the program can later close what it started.
// False with the reason when it cannot be started.
bool startProgram(const QString &program, const QStringList &arguments, const QString &label,
                  QString *error = nullptr);
// Labels of the started programs still running.
QStringList runningPrograms();
// Asks every started program whose label contains the fragment (case respected) to end;
// returns how many were asked.
int closePrograms(const QString &fragment);

} // namespace desktop
