#include "desktop/runlog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace desktop {

namespace {
QString &logFolder()
{
    static QString folder;
    return folder;
}
} // namespace

void RunLog::setFolder(const QString &folder)
{
    logFolder() = folder;
}

QString RunLog::filePath()
{
    const QString folder = logFolder().isEmpty() ? QDir::currentPath() : logFolder();
    return QDir(folder).filePath(QStringLiteral("volskar.log"));
}

void RunLog::append(const QString &line)
{
    QFile file(filePath());
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return; // a log that cannot be written must not stop the program
    QString flat = line;
    flat.replace(QLatin1Char('\n'), QLatin1String(" | "));
    flat.remove(QLatin1Char('\r'));
    const QString entry = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) +
                          QLatin1Char(' ') + flat + QLatin1Char('\n');
    file.write(entry.toUtf8());
}

bool RunLog::canOpen()
{
    QFile file(filePath());
    return file.open(QIODevice::Append | QIODevice::Text);
}

void RunLog::appendError(int number, const QString &description)
{
    append(QStringLiteral("[error] ") + QString::number(number) + QStringLiteral(" : ") + description);
}

} // namespace desktop
