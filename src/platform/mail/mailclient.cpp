#include "mail/mailclient.h"

#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>

namespace mail {

Settings Settings::fromQSettings(QSettings &qs)
{
    Settings s;
    qs.beginGroup(QStringLiteral("mail"));
    s.mailClient = qs.value(QStringLiteral("mailClient"), s.mailClient).toString();
    s.draftFolder = qs.value(QStringLiteral("draftFolder"), s.draftFolder).toString();
    qs.endGroup();
    return s;
}

MailClient::MailClient(Settings settings)
    : m_settings(std::move(settings))
{
}

bool MailClient::openDraft(const Message &message, QString *error, QString *draftPath) const
{
    const QString folder = m_settings.draftFolder.isEmpty()
                               ? QDir::tempPath() + QStringLiteral("/volskar-mail")
                               : m_settings.draftFolder;
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Impossible de créer le dossier %1.").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString path =
        QStringLiteral("%1/message-%2-%3.eml")
            .arg(folder, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")))
            .arg(QRandomGenerator::global()->bounded(100000, 999999));
    if (!message.writeTo(path, error))
        return false;
    if (draftPath)
        *draftPath = path;
    QStringList cmd = QProcess::splitCommand(m_settings.mailClient);
    if (cmd.isEmpty()) {
        if (error)
            *error = QStringLiteral("Aucun programme de messagerie n'est réglé.");
        return false;
    }
    const QString program = cmd.takeFirst();
    cmd << path;
    if (!QProcess::startDetached(program, cmd)) {
        if (error)
            *error = QStringLiteral("Le programme de messagerie (%1) n'a pas pu être lancé.").arg(program);
        return false;
    }
    return true;
}

} // namespace mail
