#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace core {

// A database component the program was built with: its file, the version the build expects
// (major.minor, and build.revision) and how to read the version found at run time.
struct ComposantMoteur {
    QString chemin;
    QString majeurMineur;
    QString buildRevision;
    std::function<QPair<QString, QString>()> versionTrouvee;
};
QList<ComposantMoteur> composantsMoteur();
// Writes DAOCHECK.LOG in the folder; ends the program (after its message) on a component whose
// major or minor version is not the expected one.
void verifierComposants(const QList<ComposantMoteur> &composants, const QString &logFolder);

// Checks the database components the program was built for (writes DAOCHECK.LOG in the
// working folder); ends the program when one has the wrong major or minor version.
void Controle_Version_Moteur();

// Opens every routed module database, rebuilds the local work database BDLOC.db of the
// working folder with copies of the program's TMP_ tables, and sets up the translation.
// False after its message; ends the program itself when the program's own database is not open.
// `appliOuverte`, when given, is called as soon as the program's own database is open, before
// the other modules are: the start-up begins the password check there. It must not throw. The
// components are then checked right after it (nothing is written before), otherwise first.
bool Ouverture_Bases(const std::function<void()> &appliOuverte = {});

// File name of the local work database in the working folder.
QString nomBaseLocale();

} // namespace core
