#include "vault/vaultfile_p.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <set>

namespace vault {

namespace {

// A vault file of a workshop holds a few thousand documents; a file far larger is not one and is
// not read into memory.
constexpr qint64 maxFileSize = qint64(8) << 20;
// coffre / projet / document / propriete or composant.
constexpr int maxDepth = 4;
constexpr qsizetype maxText = 1000;

} // namespace

// Reads the elements of a vault file, refusing what it does not know.
class VaultReader
{
public:
    VaultReader(const QString &path, VaultFile &out)
        : m_path(path)
        , m_out(out)
    {
    }

    void read(const QByteArray &data)
    {
        QXmlStreamReader xml(data);
        int depth = 0;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            switch (token) {
            case QXmlStreamReader::DTD:
            case QXmlStreamReader::EntityReference:
                fail(xml, QStringLiteral("déclaration de document refusée"));
                break;
            case QXmlStreamReader::StartElement:
                if (++depth > maxDepth)
                    fail(xml, QStringLiteral("imbrication trop profonde"));
                start(xml, depth);
                break;
            case QXmlStreamReader::EndElement:
                end(depth);
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (!xml.isWhitespace())
                    fail(xml, QStringLiteral("texte inattendu"));
                break;
            default:
                break;
            }
        }
        if (xml.hasError())
            fail(xml, xml.errorString());
        if (!m_root)
            fail(xml, QStringLiteral("élément <coffre> absent"));
    }

private:
    [[noreturn]] void fail(const QXmlStreamReader &xml, const QString &problem) const
    {
        throw VaultError(QStringLiteral("Coffre %1, ligne %2 : %3")
                             .arg(QFileInfo(m_path).fileName())
                             .arg(xml.lineNumber())
                             .arg(problem));
    }

    QString attribute(const QXmlStreamReader &xml, const char *name, bool required) const
    {
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString key = QString::fromLatin1(name);
        if (!attributes.hasAttribute(key)) {
            if (required)
                fail(xml, QStringLiteral("attribut %1 absent de <%2>").arg(key, xml.name().toString()));
            return {};
        }
        const QString value = attributes.value(key).toString();
        if (value.size() > maxText)
            fail(xml, QStringLiteral("attribut %1 trop long").arg(key));
        return value;
    }

    void expect(const QXmlStreamReader &xml, const char *parent,
                std::initializer_list<const char *> allowed) const
    {
        const QString name = xml.name().toString();
        for (const char *a : allowed)
            if (name == QLatin1String(a))
                return;
        fail(xml, QStringLiteral("élément <%1> inattendu dans <%2>").arg(name, QString::fromLatin1(parent)));
    }

    void start(const QXmlStreamReader &xml, int depth)
    {
        const QString name = xml.name().toString();
        switch (depth) {
        case 1:
            if (name != u"coffre")
                fail(xml, QStringLiteral("l'élément racine doit être <coffre>"));
            if (const QString v = attribute(xml, "version", false); !v.isEmpty() && v != u"1")
                fail(xml, QStringLiteral("version %1 inconnue").arg(v));
            m_root = true;
            break;
        case 2:
            expect(xml, "coffre", {"utilisateur", "projet"});
            if (name == u"utilisateur") {
                const QString user = attribute(xml, "nom", true).toUpper();
                if (m_out.users.contains(user))
                    fail(xml, QStringLiteral("utilisateur %1 en double").arg(user));
                m_out.users.insert(user, attribute(xml, "mdp", true));
                m_user = true;
            } else {
                Project p;
                p.m_name = attribute(xml, "nom", true);
                p.m_ownText = attribute(xml, "texte", false);
                m_out.projects.append(p);
            }
            break;
        case 3: {
            if (m_user)
                fail(xml, QStringLiteral("élément <%1> inattendu dans <utilisateur>").arg(name));
            expect(xml, "projet", {"document"});
            Document d;
            d.m_fileName = attribute(xml, "fichier", true);
            if (d.m_fileName.isEmpty())
                fail(xml, QStringLiteral("nom de fichier vide"));
            d.m_description = attribute(xml, "description", false);
            d.m_number = attribute(xml, "numero", false);
            const QString top = attribute(xml, "racine", false);
            if (!top.isEmpty() && top != u"0" && top != u"1")
                fail(xml, QStringLiteral("racine doit valoir 0 ou 1"));
            d.m_topLevel = top == u"1";
            if (!m_files.insert(d.m_fileName.toCaseFolded()).second)
                fail(xml, QStringLiteral("document %1 en double").arg(d.m_fileName));
            m_out.projects.last().m_documents.append(d);
            break;
        }
        case 4: {
            expect(xml, "document", {"propriete", "composant"});
            Document &d = m_out.projects.last().m_documents.last();
            if (name == u"propriete")
                d.m_properties.append({attribute(xml, "nom", true), attribute(xml, "valeur", false)});
            else
                m_out.components[d.m_fileName].append(attribute(xml, "fichier", true));
            break;
        }
        default:
            break;
        }
    }

    void end(int depth)
    {
        if (depth == 2)
            m_user = false;
    }

    QString m_path;
    VaultFile &m_out;
    bool m_root = false;
    bool m_user = false;
    std::set<QString> m_files;
};

std::shared_ptr<const VaultFile> VaultFile::read(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        throw VaultError(QStringLiteral("Coffre introuvable : %1").arg(path));
    if (file.size() > maxFileSize)
        throw VaultError(
            QStringLiteral("Coffre %1 : fichier trop volumineux").arg(QFileInfo(path).fileName()));
    if (!file.open(QIODevice::ReadOnly))
        throw VaultError(QStringLiteral("Coffre illisible : %1").arg(path));
    const QByteArray data = file.read(maxFileSize + 1);
    if (data.size() > maxFileSize)
        throw VaultError(
            QStringLiteral("Coffre %1 : fichier trop volumineux").arg(QFileInfo(path).fileName()));
    if (data.trimmed().isEmpty())
        throw VaultError(QStringLiteral("Coffre %1 : fichier vide").arg(QFileInfo(path).fileName()));
    auto out = std::make_shared<VaultFile>();
    VaultReader(path, *out).read(data);
    for (const Project &p : out->projects)
        for (const Document &d : p.documents()) {
            out->m_exact.insert(d.fileName(), &d);
            out->m_folded.insert(d.fileName().toCaseFolded(), &d);
        }
    return out;
}

const Document *VaultFile::find(const QString &fileName) const
{
    if (const Document *d = m_exact.value(fileName))
        return d;
    return m_folded.value(fileName.toCaseFolded());
}

} // namespace vault
