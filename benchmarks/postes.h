#pragma once

// The workstations of a benchmark: processes started together, each connected and ready before
// the clock runs, then let go at once.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace postes {

using Postes = std::vector<std::unique_ptr<QProcess>>;

// Starts `programme` once per argument list, with the variable `signal` set in its environment
// (the process then prints a line once connected and waits for one on its input), and waits for
// each one's line.
inline Postes demarrer(const QString &programme, const QList<QStringList> &arguments, const QString &signal)
{
    Postes postes;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(signal, QStringLiteral("1"));
    for (const QStringList &a : arguments) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(env);
        p->setProgram(programme);
        p->setArguments(a);
        p->start();
        postes.push_back(std::move(p));
    }
    for (auto &p : postes) {
        while (!p->canReadLine() && p->waitForReadyRead(60000)) {
        }
        p->readLine();
    }
    return postes;
}

// Lets every workstation go and waits for their ends; the error output of the first one that
// failed, empty when all ended well.
inline QByteArray lancer(Postes &postes)
{
    for (auto &p : postes)
        p->write("go\n");
    for (auto &p : postes) {
        if (!p->waitForFinished(600000) || p->exitCode() != 0) {
            const QByteArray erreur = p->readAllStandardError();
            return erreur.isEmpty() ? QByteArrayLiteral("a workstation failed") : erreur;
        }
    }
    return {};
}

} // namespace postes
