#include "vault/vault.h"

#include "vault/vaultfile_p.h"

#include <QDir>
#include <QSet>
#include <sodium.h>

namespace vault {

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

bool checkPassword(const QString &password, const QString &stored)
{
    const QByteArray hash = stored.toLatin1();
    if (!sodiumReady() || hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    QByteArray clear = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), clear.constData(), size_t(clear.size())) == 0;
    sodium_memzero(clear.data(), size_t(clear.size()));
    return ok;
}

bool hasExtension(const QString &fileName, const QList<Criterion> &criteria)
{
    for (const Criterion &c : criteria)
        if (!c.value.isEmpty() && fileName.endsWith(QLatin1Char('.') + c.value, Qt::CaseInsensitive))
            return true;
    return false;
}

// The file names of the assemblies above `subject`, from a top-level document down, along the
// first way the file's order gives; empty for a top-level document or one that none holds.
QStringList above(const VaultFile &file, const Document &subject)
{
    QStringList tops;
    for (const Project &p : file.projects)
        for (const Document &d : p.documents())
            if (d.IsTopLevel())
                tops.append(d.fileName());
    for (const QString &top : tops) {
        if (top == subject.fileName())
            return {};
        // Depth first with the way kept; each assembly is entered once, so that an assembly
        // that holds itself ends the walk.
        QSet<QString> seen{top.toCaseFolded()};
        QList<std::pair<QString, int>> way{{top, 0}};
        while (!way.isEmpty()) {
            auto &[name, next] = way.last();
            const QStringList children = file.components.value(name);
            if (next >= children.size()) {
                way.removeLast();
                continue;
            }
            const Document *child = file.find(children.at(next++));
            if (!child)
                continue;
            if (child == &subject) {
                QStringList out;
                for (const auto &step : way)
                    out.append(step.first);
                return out;
            }
            if (!seen.contains(child->fileName().toCaseFolded())) {
                seen.insert(child->fileName().toCaseFolded());
                way.append({child->fileName(), 0});
            }
        }
    }
    return {};
}

QString path(const QStringList &names)
{
    QString out;
    for (const QString &n : names)
        out += QLatin1Char('/') + n;
    return out;
}

} // namespace

VaultError::VaultError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

QString Document::property(const QString &name) const
{
    for (const auto &[key, value] : m_properties)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QStringList Document::propertyNames() const
{
    QStringList out;
    for (const auto &p : m_properties)
        out.append(p.first);
    return out;
}

const Document &Project::document(int position) const
{
    if (position < 0 || position >= m_documents.size())
        throw VaultError(QStringLiteral("Document %1 absent du projet %2").arg(position).arg(m_name));
    return m_documents.at(position);
}

void SearchOptions::addCriterion(int field, int op, const QString &text, int kind, const QString &value)
{
    m_criteria.append({field, op, text, kind, value});
}

const Document &SearchItem::Document() const
{
    if (!document)
        throw VaultError(QStringLiteral("Le fichier %1 n'est pas dans le coffre").arg(Name));
    return *document;
}

Connection::Connection() = default;
Connection::~Connection() = default;

QString vaultFileName()
{
    return QStringLiteral("coffre.xml");
}

void Connection::login(const QString &user, const QString &password, const QString &folder, int, int)
{
    m_file.reset();
    if (folder.isEmpty() || !QDir(folder).exists())
        throw VaultError(QStringLiteral("Coffre introuvable : %1").arg(folder));
    auto file = VaultFile::read(QDir(folder).filePath(vaultFileName()));
    const auto it = file->users.constFind(user.toUpper());
    if (user.isEmpty() || it == file->users.constEnd() || !checkPassword(password, *it))
        throw VaultError(QStringLiteral("Identification refusée par le coffre"));
    m_file = std::move(file);
}

void Connection::logout()
{
    m_file.reset();
}

QList<Project> Connection::projects() const
{
    if (!m_file)
        throw VaultError(QStringLiteral("Connexion au coffre non ouverte"));
    return m_file->projects;
}

QList<SearchItem> Connection::search(const SearchOptions &options) const
{
    if (!m_file)
        throw VaultError(QStringLiteral("Connexion au coffre non ouverte"));
    const Document *subject = m_file->find(options.subject);
    if (!subject)
        return {};
    const QStringList names = above(*m_file, *subject);
    QList<SearchItem> out{{subject->fileName(), path(names), *subject}};
    const QString parent = path(names) + QLatin1Char('/') + subject->fileName();
    for (const QString &child : m_file->components.value(subject->fileName())) {
        if (!hasExtension(child, options.criteria()))
            continue;
        SearchItem item{child, parent, std::nullopt};
        if (const Document *d = m_file->find(child))
            item.document = *d;
        out.append(item);
    }
    return out;
}

QString passwordHash(const QString &password)
{
    if (!sodiumReady())
        throw VaultError(QStringLiteral("Bibliothèque de chiffrement indisponible"));
    QByteArray clear = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    const int failed =
        crypto_pwhash_str(hash, clear.constData(), size_t(clear.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(clear.data(), size_t(clear.size()));
    if (failed != 0)
        throw VaultError(QStringLiteral("Mémoire insuffisante pour chiffrer le mot de passe"));
    return QString::fromLatin1(hash);
}

} // namespace vault
