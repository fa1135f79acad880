#include "ui/steplog.h"

#include "core/context.h"

#include <QFile>
#include <QTime>
#include <memory>

namespace ui {

namespace {
// The step log this run writes to, if any.
struct JournalEtapes {
    std::unique_ptr<QFile> file;
};

std::unique_ptr<QFile> &logFile()
{
    return core::ctx().state<JournalEtapes>().file;
}
} // namespace

bool openStepLog(const QString &path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::Append | QIODevice::Text))
        return false;
    logFile() = std::move(file);
    return true;
}

void closeStepLog()
{
    logFile().reset();
}

bool stepLogOpen()
{
    return logFile() != nullptr;
}

void Ecrire_Log(const QString &text)
{
    QFile *file = logFile().get();
    if (!file)
        return;
    const QString line = QStringLiteral("- ") + text + QLatin1Char(' ') +
                         QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) + QLatin1Char('\n');
    file->write(line.toUtf8()); // a failed write is ignored
    file->flush();
}

} // namespace ui
