#include "handoff.h"

#include "excelerror.h"
#include "spreadsheetprogram.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QTemporaryDir>

namespace excel {

namespace {

const QString CopyName = QStringLiteral("workbook");
// A lock file holds one short line; more is not read.
constexpr qint64 LockReadLimit = 4096;

} // namespace

Handoff::Handoff() = default;
Handoff::Handoff(Handoff &&) noexcept = default;
Handoff &Handoff::operator=(Handoff &&) noexcept = default;
Handoff::~Handoff() = default;

QString Handoff::lockFileOf(const QString &path)
{
    const QFileInfo info(path);
    return info.dir().filePath(QStringLiteral(".~lock.%1#").arg(info.fileName()));
}

QByteArray Handoff::digestOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return {};
    return hash.result();
}

Handoff Handoff::keep(const QString &path)
{
    Handoff handoff;
    handoff.m_path = QFileInfo(path).absoluteFilePath();
    auto copy = std::make_unique<QTemporaryDir>();
    if (!copy->isValid())
        throw ExcelError(
            QStringLiteral("impossible de garder une copie du classeur %1 : aucun dossier temporaire")
                .arg(path));
    const QString kept = copy->filePath(CopyName);
    if (!QFile::copy(path, kept))
        throw ExcelError(QStringLiteral("impossible de garder une copie du classeur %1").arg(path));
    handoff.m_digest = digestOf(kept);
    if (handoff.m_digest.isEmpty())
        throw ExcelError(QStringLiteral("impossible de lire le classeur %1").arg(path));
    handoff.m_copy = std::move(copy);
    return handoff;
}

Handoff Handoff::start(const QString &path, const QStringList &command)
{
    Handoff handoff = keep(path);
    openInSpreadsheetProgram(path, command);
    return handoff;
}

bool Handoff::isOpen() const
{
    return isActive() && QFileInfo::exists(lockFileOf(m_path));
}

QString Handoff::lockHostOf(const QString &lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString line = QString::fromUtf8(file.read(LockReadLimit));
    // "user,system user,workstation,date,profile;" with "\" escaping the separators.
    QStringList fields(1);
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == u'\\' && i + 1 < line.size())
            fields.last() += line.at(++i);
        else if (c == u',')
            fields.append(QString());
        else if (c == u';' || c == u'\n' || c == u'\r')
            break;
        else
            fields.last() += c;
    }
    return fields.size() > 2 ? fields.at(2).trimmed() : QString();
}

bool Handoff::isThisHost(const QString &host)
{
    const auto shortName = [](const QString &name) { return name.section(u'.', 0, 0); };
    const QString here = QSysInfo::machineHostName();
    return host.compare(here, Qt::CaseInsensitive) == 0 ||
           shortName(host).compare(shortName(here), Qt::CaseInsensitive) == 0;
}

bool Handoff::isOpenElsewhere() const
{
    if (!isOpen())
        return false;
    const QString host = lockHostOf(lockFileOf(m_path));
    return !host.isEmpty() && !isThisHost(host);
}

QString Handoff::setLockAside()
{
    const QString lock = lockFileOf(m_path);
    if (!QFileInfo::exists(lock))
        return {};
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = lock + QLatin1Char('.') + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = lock + QLatin1Char('.') + stamp + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(lock, aside))
        throw ExcelError(QStringLiteral("impossible de mettre de côté le verrou %1").arg(lock));
    return aside;
}

bool Handoff::isChanged() const
{
    return isActive() && digestOf(m_path) != m_digest;
}

void Handoff::restore()
{
    if (!isActive())
        throw ExcelError(QStringLiteral("aucun classeur n'a été remis au tableur"));
    QFile kept(m_copy->filePath(CopyName));
    if (!kept.open(QIODevice::ReadOnly))
        throw ExcelError(QStringLiteral("la copie du classeur %1 est illisible").arg(m_path));
    const QByteArray data = kept.readAll();
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw ExcelError(
            QStringLiteral("impossible de remettre le classeur %1 : %2").arg(m_path, file.errorString()));
}

void Handoff::end()
{
    m_copy.reset();
    m_digest.clear();
    m_path.clear();
}

} // namespace excel
