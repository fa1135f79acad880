// Lumbrek: the family's Word templates listed by module and opened in the word processor.
#include "desktop/msgbox.h"
#include "desktop/runlog.h"
#include "tools/template_lister/flumbrek.h"
#include "tools/template_lister/mdppal.h"

#include <QApplication>
#include <QDir>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lumbrek"));
    const lumbrek::MDPPAL demarrage = lumbrek::MDPPAL::demarrer(QDir::currentPath());
    if (!demarrage.ok) {
        desktop::msgBox(demarrage.message);
        return 1;
    }
    lumbrek::FLumbrek fenetre(demarrage);
    QObject::connect(&fenetre, &lumbrek::FLumbrek::finDuProgramme, &app, [] { QCoreApplication::exit(0); });
    fenetre.Form_Load();
    fenetre.show();
    // Headless (a script): the start-up is all there is to run.
    if (desktop::isHeadless())
        return 0;
    return app.exec();
}
