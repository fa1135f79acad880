#include "word/application.h"
#include "desktop/documentprograms.h"

#include "word/blank_p.h"
#include "word/clipboard_p.h"
#include "word/document_p.h"
#include "word/libreoffice.h"
#include "word/worderror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace word {

using namespace detail;

Application::Application(Settings settings)
    : m_settings(std::move(settings))
{
}

Application::~Application() = default;

static QByteArray readDocumentFile(const Settings &settings, const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        throw WordError(ErrFileNotFound,
                        QStringLiteral("Le fichier %1 est introuvable.").arg(QDir::toNativeSeparators(path)));
    QString file = path;
    if (LibreOffice::isBinaryDocument(path)) {
        QString error;
        file = LibreOffice(settings).convertBinary(path, &error);
        if (file.isEmpty())
            throw WordError(LibreOffice(settings).isAvailable() ? ErrConversion : ErrNoConverter, error);
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw WordError(ErrCannotOpen, QStringLiteral("Impossible de lire %1 : %2")
                                           .arg(QDir::toNativeSeparators(path), f.errorString()));
    return f.readAll();
}

Document *Application::adopt(std::unique_ptr<Document> doc)
{
    Document *raw = doc.get();
    m_documents.push_back(std::move(doc));
    m_active = raw;
    return raw;
}

Document *Application::add(const QString &templatePath)
{
    std::unique_ptr<Document> doc(new Document(this));
    DocumentPrivate *d = dptr(doc.get());
    if (templatePath.isEmpty())
        d->load(blankDocument(), true);
    else
        d->load(readDocumentFile(m_settings, templatePath), true);
    d->name = QStringLiteral("Document%1").arg(++m_untitled);
    d->saved = true;
    return adopt(std::move(doc));
}

Document *Application::open(const QString &path, bool readOnly)
{
    std::unique_ptr<Document> doc(new Document(this));
    DocumentPrivate *d = dptr(doc.get());
    const bool binary = QFileInfo::exists(path) && LibreOffice::isBinaryDocument(path);
    d->load(readDocumentFile(m_settings, path), false);
    const QFileInfo info(path);
    d->path = info.absoluteFilePath();
    d->name = info.fileName();
    // A converted binary file cannot be saved back in its own format: it needs "save as".
    d->readOnly = readOnly || binary;
    return adopt(std::move(doc));
}

QList<Document *> Application::documents() const
{
    QList<Document *> list;
    for (const auto &d : m_documents)
        list << d.get();
    return list;
}

Document *Application::activeDocument() const
{
    if (!m_active)
        throw WordError(
            ErrNoDocument,
            QStringLiteral("Cette commande n'est pas disponible, car aucun document n'est ouvert."));
    return m_active;
}

bool Application::hasActiveDocument() const
{
    return m_active != nullptr;
}

void Application::activate(Document *doc)
{
    for (const auto &d : m_documents)
        if (d.get() == doc)
            m_active = doc;
}

Selection &Application::selection() const
{
    return activeDocument()->selection();
}

void Application::close(Document *doc)
{
    for (auto it = m_documents.begin(); it != m_documents.end(); ++it) {
        if (it->get() != doc)
            continue;
        std::unique_ptr<Document> gone = std::move(*it);
        m_documents.erase(it);
        if (m_active == doc)
            m_active = m_documents.empty() ? nullptr : m_documents.back().get();
        return;
    }
}

void Application::quit()
{
    m_documents.clear();
    m_active = nullptr;
}

bool Application::showDocument(const QString &path, QString *error) const
{
    if (!QFileInfo::exists(path)) {
        if (error)
            *error = QStringLiteral("Le fichier %1 est introuvable.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    QStringList cmd = QProcess::splitCommand(m_settings.wordProcessor);
    if (cmd.isEmpty()) {
        if (error)
            *error = QStringLiteral("Aucun traitement de texte n'est réglé pour afficher les documents.");
        return false;
    }
    if (desktop::skipsDefaultProgram(cmd))
        return true;
    const QString program = cmd.takeFirst();
    cmd << QFileInfo(path).absoluteFilePath();
    if (!QProcess::startDetached(program, cmd)) {
        if (error)
            *error = QStringLiteral("Le traitement de texte (%1) n'a pas pu être lancé.").arg(program);
        return false;
    }
    return true;
}

bool Application::hasClipboard() const
{
    return bool(m_clipboard);
}

QString Application::clipboardText() const
{
    return m_clipboard ? m_clipboard->text : QString();
}

void Application::clearClipboard()
{
    m_clipboard.reset();
}

} // namespace word
