#include "word/libreoffice.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

namespace word {

LibreOffice::LibreOffice(Settings settings)
    : m_settings(std::move(settings))
{
}

static QStringList commandOf(const QString &setting)
{
    return QProcess::splitCommand(setting);
}

// The source copied under a plain name, so that its own name (".FAC", blanks, a second file of
// the same name elsewhere) cannot confuse LibreOffice: as `suffix`, else as itself for a binary
// document, else as .docx. Empty when it cannot be copied.
static QString copyInput(const QString &source, const QString &suffix, const QString &folder, int index)
{
    const QString ext = !suffix.isEmpty()                       ? suffix
                        : LibreOffice::isBinaryDocument(source) ? QFileInfo(source).suffix().toLower()
                                                                : QStringLiteral("docx");
    const QString in =
        QStringLiteral("%1/d%2.%3").arg(folder).arg(index).arg(ext.isEmpty() ? QStringLiteral("doc") : ext);
    return QFile::copy(source, in) ? in : QString();
}

// Starts the program with its argument vector (no shell) and waits for its end; false with the
// reason when it cannot start or outlasts the time limit (then it is killed).
static bool runToEnd(QProcess &proc, const QString &program, const QStringList &args, int timeoutMs,
                     QString *why)
{
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(program, args);
    if (!proc.waitForStarted(30000)) {
        *why = QStringLiteral("LibreOffice n'a pas pu être lancé : %1").arg(proc.errorString());
        return false;
    }
    if (!proc.waitForFinished(timeoutMs)) {
        proc.kill();
        proc.waitForFinished(5000);
        *why = QStringLiteral("LibreOffice n'a pas terminé en %1 s.").arg(timeoutMs / 1000);
        return false;
    }
    return true;
}

QStringList LibreOffice::runArguments(const QString &profile) const
{
    QStringList args = commandOf(m_settings.soffice).mid(1);
    args << QStringLiteral("--headless") << QStringLiteral("--norestore") << QStringLiteral("--nologo")
         << QStringLiteral("-env:UserInstallation=%1").arg(QUrl::fromLocalFile(profile).toString());
    return args;
}

bool LibreOffice::isAvailable() const
{
    const QStringList cmd = commandOf(m_settings.soffice);
    if (cmd.isEmpty())
        return false;
    const QFileInfo direct(cmd.first());
    if (direct.isAbsolute())
        return direct.isExecutable();
    return !QStandardPaths::findExecutable(cmd.first()).isEmpty();
}

bool LibreOffice::isBinaryDocument(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    static const QByteArray magic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    return f.read(8) == magic;
}

int LibreOffice::countPdfPages(const QByteArray &pdf)
{
    // The page tree's root holds the largest /Count; page objects are counted when no count is
    // readable.
    static const QRegularExpression countRe(
        QStringLiteral("/Type\\s*/Pages\\b[^>]*?/Count\\s+(\\d+)|/Count\\s+(\\d+)[^>]*?/Type\\s*/Pages\\b"));
    static const QRegularExpression pageRe(QStringLiteral("/Type\\s*/Page(?![A-Za-z])"));
    const QString text = QString::fromLatin1(pdf);
    int best = -1;
    for (auto it = countRe.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString n = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
        best = std::max(best, n.toInt());
    }
    if (best > 0)
        return best;
    int pages = 0;
    for (auto it = pageRe.globalMatch(text); it.hasNext(); it.next())
        ++pages;
    return pages > 0 ? pages : -1;
}

bool LibreOffice::convert(const QList<Job> &jobs, const QString &format, QString *error,
                          QStringList *failed) const
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        if (failed)
            for (const Job &j : jobs)
                *failed << j.source;
        return false;
    };
    if (jobs.isEmpty())
        return true;
    const QStringList cmd = commandOf(m_settings.soffice);
    if (!isAvailable())
        return fail(QStringLiteral("LibreOffice (%1) n'est pas installé.").arg(m_settings.soffice));
    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("Aucun dossier temporaire pour LibreOffice."));
    const QString inDir = work.filePath(QStringLiteral("in"));
    const QString outDir = work.filePath(QStringLiteral("out"));
    QDir().mkpath(inDir);
    QDir().mkpath(outDir);
    QStringList inputs;
    for (int i = 0; i < jobs.size(); ++i) {
        const QString in = copyInput(jobs.at(i).source, jobs.at(i).inputSuffix, inDir, i);
        if (in.isEmpty())
            return fail(
                QStringLiteral("Impossible de lire %1.").arg(QDir::toNativeSeparators(jobs.at(i).source)));
        inputs << in;
    }
    QStringList args = runArguments(work.filePath(QStringLiteral("profile")));
    args << QStringLiteral("--convert-to") << format << QStringLiteral("--outdir") << outDir;
    args << inputs;
    QProcess proc;
    QString why;
    if (!runToEnd(proc, cmd.first(), args, m_settings.officeTimeoutMs, &why))
        return fail(why);
    const QString outExt = format.section(QLatin1Char(':'), 0, 0);
    bool all = true;
    QStringList missing;
    for (int i = 0; i < jobs.size(); ++i) {
        const QString out = QStringLiteral("%1/d%2.%3").arg(outDir).arg(i).arg(outExt);
        const QFileInfo info(out);
        bool ok = info.exists() && info.size() > 0;
        if (ok) {
            const QString target = jobs.at(i).target;
            QFile::remove(target);
            ok = QFile::rename(out, target) || QFile::copy(out, target);
        }
        if (!ok) {
            all = false;
            missing << jobs.at(i).source;
        }
    }
    if (failed)
        *failed << missing;
    if (!all && error)
        *error = QStringLiteral("LibreOffice n'a écrit aucun %1 pour %2 (code de sortie %3) : %4")
                     .arg(outExt, missing.join(QStringLiteral(", ")))
                     .arg(proc.exitCode())
                     .arg(QString::fromLocal8Bit(proc.readAll()).trimmed().right(400));
    return all;
}

bool LibreOffice::exportPdf(const QString &document, const QString &pdf, QString *error) const
{
    return convert({Job{document, pdf}}, QStringLiteral("pdf"), error);
}

bool LibreOffice::exportPdfs(const QList<Job> &jobs, QString *error, QStringList *failed) const
{
    return convert(jobs, QStringLiteral("pdf"), error, failed);
}

bool LibreOffice::printDocuments(const QStringList &documents, QString *error) const
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (documents.isEmpty())
        return true;
    if (!isAvailable())
        return fail(QStringLiteral("LibreOffice (%1) n'est pas installé.").arg(m_settings.soffice));
    QTemporaryDir work;
    if (!work.isValid())
        return fail(QStringLiteral("Aucun dossier temporaire pour LibreOffice."));
    const QString inDir = work.filePath(QStringLiteral("in"));
    QDir().mkpath(inDir);
    // Every document read before anything is printed.
    QStringList inputs;
    for (int i = 0; i < documents.size(); ++i) {
        const QString in = copyInput(documents.at(i), QString(), inDir, i);
        if (in.isEmpty())
            return fail(
                QStringLiteral("Impossible de lire %1.").arg(QDir::toNativeSeparators(documents.at(i))));
        inputs << in;
    }
    QStringList args = runArguments(work.filePath(QStringLiteral("profile")));
    args << QStringLiteral("-p") << inputs;
    QProcess proc;
    QString why;
    if (!runToEnd(proc, commandOf(m_settings.soffice).first(), args, m_settings.officeTimeoutMs, &why))
        return fail(why);
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0) {
        const QString sortie = QString::fromLocal8Bit(proc.readAll()).trimmed().right(400);
        return fail(QStringLiteral("LibreOffice n'a pas imprimé (code de sortie %1)").arg(proc.exitCode()) +
                    (sortie.isEmpty() ? QStringLiteral(".") : QStringLiteral(" : ") + sortie));
    }
    return true;
}

int LibreOffice::pageCount(const QString &document, QString *error) const
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pages.pdf"));
    if (!exportPdf(document, pdf, error))
        return -1;
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error)
            *error = f.errorString();
        return -1;
    }
    const int pages = countPdfPages(f.readAll());
    if (pages < 0 && error)
        *error = QStringLiteral("Le PDF fait par LibreOffice n'a pas de nombre de pages lisible.");
    return pages;
}

QString LibreOffice::cacheFolder() const
{
    if (!m_settings.conversionCache.isEmpty())
        return m_settings.conversionCache;
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::tempPath();
    return base + QStringLiteral("/volskar/converted-documents");
}

QString LibreOffice::convertBinary(const QString &path, QString *error) const
{
    const bool isTemplate = QFileInfo(path).suffix().compare(QLatin1String("dot"), Qt::CaseInsensitive) == 0;
    return convertOnce(path,
                       isTemplate ? QStringLiteral("dotx:MS Word 2007 XML Template")
                                  : QStringLiteral("docx:MS Word 2007 XML"),
                       isTemplate ? QStringLiteral("dotx") : QStringLiteral("docx"), error);
}

QString LibreOffice::convertOnce(const QString &path, const QString &format, const QString &extension,
                                 QString *error) const
{
    const QFileInfo info(path);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(info.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(info.size()));
    hash.addData(QByteArray::number(info.lastModified().toMSecsSinceEpoch()));
    hash.addData(format.toUtf8());
    const QString folder = cacheFolder();
    const QString cached =
        QStringLiteral("%1/%2.%3").arg(folder, QString::fromLatin1(hash.result().toHex()), extension);
    if (QFileInfo::exists(cached))
        return cached;
    if (!isAvailable()) {
        if (error)
            *error = QStringLiteral("%1 est un fichier binaire ; LibreOffice (%2), qu'il faut pour le "
                                    "convertir, n'est pas installé.")
                         .arg(QDir::toNativeSeparators(path), m_settings.soffice);
        return {};
    }
    if (!QDir().mkpath(folder)) {
        if (error)
            *error =
                QStringLiteral("Impossible de créer le dossier %1.").arg(QDir::toNativeSeparators(folder));
        return {};
    }
    if (!convert({Job{path, cached}}, format, error))
        return {};
    return cached;
}

} // namespace word
