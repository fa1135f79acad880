#include "desktop/programs.h"

#include "desktop/runstate.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QProcess>

namespace desktop {

namespace {
struct Started {
    QPointer<QProcess> process;
    QString label;
};

// The programs this run started.
struct StartedPrograms {
    QList<Started> list;
};

QList<Started> &started()
{
    return runState().slot<StartedPrograms>().list;
}

void forgetEnded()
{
    auto &list = started();
    list.removeIf([](const Started &s) { return !s.process || s.process->state() == QProcess::NotRunning; });
}
} // namespace

bool startProgram(const QString &program, const QStringList &arguments, const QString &label, QString *error)
{
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(arguments);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
    if (!process->waitForStarted(5000)) {
        if (error)
            *error = process->errorString();
        process->deleteLater();
        return false;
    }
    forgetEnded();
    started().append({process, label});
    return true;
}

QStringList runningPrograms()
{
    forgetEnded();
    QStringList labels;
    for (const Started &s : started())
        labels.append(s.label);
    return labels;
}

int closePrograms(const QString &fragment)
{
    forgetEnded();
    int asked = 0;
    for (const Started &s : started()) {
        if (s.label.contains(fragment, Qt::CaseSensitive)) {
            s.process->terminate();
            ++asked;
        }
    }
    return asked;
}

} // namespace desktop
