// Vascolin: the family's database files of one folder checked, backed up and compacted.
#include "desktop/runlog.h"
#include "tools/db_compactor/fvascolin.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vascolin"));
    vascolin::FVascolin fenetre(QDir::currentPath());
    QObject::connect(&fenetre, &vascolin::FVascolin::finDuProgramme, &app, [] { QCoreApplication::exit(0); });
    fenetre.show();
    // Headless (a script): the start-up is all there is to run.
    if (desktop::isHeadless())
        return 0;
    return app.exec();
}
