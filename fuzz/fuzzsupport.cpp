#include "fuzzsupport.h"

#include "desktop/runlog.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

namespace fuzzsupport {

void init()
{
    // Never deleted: it lives as long as the run, whatever order the statics end in.
    static QApplication *app = nullptr;
    if (app)
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("VOLSKAR_HEADLESS", "1");
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
    // The messages the readers show go to a log of the run's own folder.
    desktop::RunLog::setFolder(folder());
}

QString folder()
{
    static QTemporaryDir dir;
    return dir.path() + QLatin1Char('/');
}

QString missingProgram()
{
    return folder() + QStringLiteral("no-office-program");
}

QString writeInput(const uint8_t *data, size_t size, const QString &name)
{
    const QString path = folder() + name;
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    return path;
}

} // namespace fuzzsupport
