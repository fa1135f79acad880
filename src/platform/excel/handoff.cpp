#include "handoff.h"

#include "excelerror.h"
#include "spreadsheetprogram.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace excel {

namespace {

const QString CopyName = QStringLiteral("workbook");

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
