// VOLSKAR: wires the layers and starts the menu band in the current folder.
#include "core/context.h"
#include "core/menuvskr.h"
#include "demo/demo.h"
#include "desktop/runlog.h"
#include "wiring.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>

namespace {

// Ends the run while the application still exists: the run's context closes its databases and
// drops its services here, whatever way main returns, never from the exit handlers.
struct FinDeRun {
    FinDeRun() = default;
    FinDeRun(const FinDeRun &) = delete;
    FinDeRun &operator=(const FinDeRun &) = delete;
    ~FinDeRun() { core::setContext(nullptr); }
};

} // namespace

int main(int argc, char **argv)
{
    // Local times are converted for every date read; naming the zone file once spares the C
    // library from reading it again at each conversion.
    if (qEnvironmentVariableIsEmpty("TZ"))
        qputenv("TZ", ":/etc/localtime");
    if (argc == 3 && qstrcmp(argv[1], "--create-demo") == 0) {
        QCoreApplication app(argc, argv);
        FinDeRun finDeRun;
        QString error;
        if (!demo::creerFamilleDemo(QString::fromLocal8Bit(argv[2]), &error)) {
            std::fprintf(stderr, "%s\n", qPrintable(error));
            return 1;
        }
        return 0;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VOLSKAR"));
    FinDeRun finDeRun; // made after the application, so undone before it
    core::Context &c = core::ctx();
    c.Command_Line = QCoreApplication::arguments().mid(1);
    // The working folder receives the run log and the work databases: a folder gone under the
    // program, or a log that cannot be opened, ends the start before anything, said on the error
    // output since no log can hold it.
    const QString dossier = QDir::currentPath();
    if (dossier.isEmpty() || !QFileInfo(dossier).isDir()) {
        const QString nom = dossier.isEmpty() ? qEnvironmentVariable("PWD") : dossier;
        std::fprintf(stderr, "%s\n",
                     (QStringLiteral("Le dossier de travail ") + nom +
                      QStringLiteral(" est introuvable : le programme ne peut démarrer."))
                         .toUtf8()
                         .constData());
        return 1;
    }
    desktop::RunLog::setFolder(dossier);
    if (!desktop::RunLog::canOpen()) {
        std::fprintf(stderr, "%s\n",
                     (QStringLiteral("Le journal ") + desktop::RunLog::filePath() +
                      QStringLiteral(" ne peut être ouvert : le programme ne peut démarrer."))
                         .toUtf8()
                         .constData());
        return 1;
    }
    desktop::RunLog::append(QStringLiteral("[startup] VOLSKAR started in ") + QDir::currentPath());

    // Services of the later layers that the start-up and the band call.
    app::installServices();

    // The band is made after the end of the run, so it is gone before the context closes.
    core::MENUVSKR band;
    QObject::connect(&band, &core::MENUVSKR::finDuProgramme, &app, [] { QCoreApplication::exit(0); });
    try {
        if (!band.load())
            return band.exitStatus();
    } catch (const core::EndProgram &end) {
        return end.status;
    }
    band.show();
    if (desktop::isHeadless())
        QTimer::singleShot(0, &app, [] { QCoreApplication::exit(0); });
    return QApplication::exec();
}
