#pragma once

#include <QString>
#include <QVariant>

namespace core {

// Installation settings of the program: the commands of the programs it starts, the addresses
// of the services it calls, the paths of the family's shared files. They are read from the
// file VOLSKAR.ini of the family folder (Qt's INI format, "group/key" names); a value set with
// setReglage overrides the file for the rest of the run (tests and command-line use).
QVariant reglage(const QString &key, const QVariant &defaultValue = {});
void setReglage(const QString &key, const QVariant &value);
// Forgets the values set in memory and the file read (a new run context).
void resetReglages();
// Path of the settings file.
QString fichierReglages();

} // namespace core
