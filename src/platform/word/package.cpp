#include "word/package_p.h"

#include "word/worderror.h"

#include <QBuffer>
#include <QFileInfo>
#include <QSet>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <sstream>

namespace word::detail {

static const QString contentTypesPart = QStringLiteral("[Content_Types].xml");

namespace {

QString sizeText(qint64 bytes)
{
    return QStringLiteral("%1 Mo").arg(bytes >> 20);
}

// Reads the current entry of `zip` into `data`, refusing it as soon as it grows past what is
// left of the package's allowance: the size the zip declares is not trusted.
bool readPart(QuaZip &zip, const QString &name, qint64 &total, QByteArray &data, QString *error)
{
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    QuaZipFile f(&zip);
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("impossible de lire la partie %1").arg(name));
    const qint64 declared = f.usize();
    if (declared > maxPartSize)
        return fail(
            QStringLiteral("la partie %1 dépasse %2 une fois décompressée").arg(name, sizeText(maxPartSize)));
    if (declared > 0)
        data.reserve(qsizetype(declared));
    char chunk[1 << 16];
    for (;;) {
        const qint64 n = f.read(chunk, sizeof chunk);
        if (n < 0)
            return fail(QStringLiteral("impossible de lire la partie %1").arg(name));
        if (n == 0)
            break;
        if (data.size() + n > maxPartSize)
            return fail(QStringLiteral("la partie %1 dépasse %2 une fois décompressée")
                            .arg(name, sizeText(maxPartSize)));
        total += n;
        if (total > maxPackageSize)
            return fail(
                QStringLiteral("le paquet dépasse %1 une fois décompressé").arg(sizeText(maxPackageSize)));
        data.append(chunk, qsizetype(n));
    }
    f.close();
    return true;
}

} // namespace

bool Package::load(const QByteArray &zipBytes, QString *error)
{
    m_parts.clear();
    m_names.clear();
    QByteArray copy = zipBytes;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip)) {
        if (error)
            *error = QStringLiteral("ce n'est pas un paquet zip");
        return false;
    }
    qint64 total = 0;
    int count = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (name.endsWith(QLatin1Char('/')))
            continue;
        if (++count > maxPartCount) {
            if (error)
                *error = QStringLiteral("le paquet contient plus de %1 parties").arg(maxPartCount);
            return false;
        }
        QByteArray data;
        if (!readPart(zip, name, total, data, error)) {
            m_parts.clear();
            m_names.clear();
            return false;
        }
        setBytes(name, data);
    }
    zip.close();
    if (!contains(contentTypesPart)) {
        if (error)
            *error = QStringLiteral("pas de types de contenu : ce n'est pas un paquet Office Open XML");
        return false;
    }
    return true;
}

QByteArray Package::save(QString *error) const
{
    QByteArray out;
    QBuffer buffer(&out);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdCreate)) {
        if (error)
            *error = QStringLiteral("impossible de créer le zip (%1)").arg(zip.getZipError());
        return {};
    }
    QStringList names = partNames();
    names.removeAll(contentTypesPart);
    names.prepend(contentTypesPart);
    for (const QString &name : std::as_const(names)) {
        const Stored *p = find(name);
        QByteArray data;
        if (p->xml) {
            std::ostringstream os;
            p->xml->save(os, "", pugi::format_raw, pugi::encoding_utf8);
            data = QByteArray::fromStdString(os.str());
        } else {
            data = p->data;
        }
        QuaZipFile f(&zip);
        QuaZipNewInfo info(name);
        info.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::ReadOther);
        if (!f.open(QIODevice::WriteOnly, info, nullptr, 0, Z_DEFLATED, Z_DEFAULT_COMPRESSION) ||
            f.write(data) != data.size()) {
            if (error)
                *error = QStringLiteral("impossible d'écrire la partie %1").arg(name);
            return {};
        }
        f.close();
        if (f.getZipError() != ZIP_OK) {
            if (error)
                *error = QStringLiteral("impossible d'écrire la partie %1").arg(name);
            return {};
        }
    }
    zip.close();
    if (zip.getZipError() != ZIP_OK) {
        if (error)
            *error = QStringLiteral("impossible de terminer le zip (%1)").arg(zip.getZipError());
        return {};
    }
    return out;
}

Package::Stored *Package::find(const QString &part)
{
    auto it = m_parts.find(key(part));
    return it == m_parts.end() ? nullptr : &it->second;
}

const Package::Stored *Package::find(const QString &part) const
{
    auto it = m_parts.find(key(part));
    return it == m_parts.end() ? nullptr : &it->second;
}

bool Package::contains(const QString &part) const
{
    return find(part) != nullptr;
}

QStringList Package::partNames() const
{
    QStringList names;
    for (const auto &[k, p] : m_parts)
        names << m_names.value(k, k);
    return names;
}

QByteArray Package::bytes(const QString &part) const
{
    const Stored *p = find(part);
    if (!p)
        return {};
    if (p->xml) {
        std::ostringstream os;
        p->xml->save(os, "", pugi::format_raw, pugi::encoding_utf8);
        return QByteArray::fromStdString(os.str());
    }
    return p->data;
}

void Package::setBytes(const QString &part, const QByteArray &data)
{
    Stored &p = m_parts[key(part)];
    p.data = data;
    p.xml.reset();
    m_names.insert(key(part), part);
}

void Package::remove(const QString &part)
{
    m_parts.erase(key(part));
    m_names.remove(key(part));
}

pugi::xml_document *Package::xml(const QString &part)
{
    Stored *p = find(part);
    if (!p)
        return nullptr;
    if (!p->xml) {
        auto doc = std::make_unique<pugi::xml_document>();
        const auto result = doc->load_buffer(
            p->data.constData(), size_t(p->data.size()),
            pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_declaration, pugi::encoding_auto);
        if (!result)
            return nullptr;
        if (!nestsWithin(*doc, maxXmlDepth))
            throw WordError(ErrCannotOpen,
                            QStringLiteral("La partie %1 imbrique ses éléments sur plus de %2 niveaux.")
                                .arg(part)
                                .arg(maxXmlDepth));
        normalizePrefixes(*doc);
        p->xml = std::move(doc);
        p->data.clear();
    }
    return p->xml.get();
}

pugi::xml_document *Package::createXml(const QString &part, const QByteArray &text)
{
    setBytes(part, text);
    return xml(part);
}

QString Package::relsPartOf(const QString &part)
{
    if (part.isEmpty())
        return QStringLiteral("_rels/.rels");
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash < 0 ? QString() : part.left(slash + 1);
    const QString file = part.mid(slash + 1);
    return dir + QStringLiteral("_rels/") + file + QStringLiteral(".rels");
}

QList<Relationship> Package::relationships(const QString &part)
{
    QList<Relationship> list;
    pugi::xml_document *doc = xml(relsPartOf(part));
    if (!doc)
        return list;
    for (xml_node r = doc->child("Relationships").child("Relationship"); r;
         r = r.next_sibling("Relationship")) {
        Relationship rel;
        rel.id = attr(r, "Id");
        rel.type = attr(r, "Type");
        rel.target = attr(r, "Target");
        rel.external = attr(r, "TargetMode") == QLatin1String("External");
        list << rel;
    }
    return list;
}

QString Package::resolve(const QString &part, const QString &target) const
{
    // An absolute target starts from the root, a relative one from the folder of `part`.
    const bool absolute = target.startsWith(QLatin1Char('/'));
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    QStringList stack = absolute || slash < 0 ? QStringList() : part.left(slash).split(QLatin1Char('/'));
    for (const QString &atom : target.split(QLatin1Char('/'))) {
        if (atom == QLatin1String("..")) {
            if (stack.isEmpty())
                return {}; // above the package's root: no part of it
            stack.removeLast();
        } else if (atom != QLatin1String(".") && !atom.isEmpty()) {
            stack << atom;
        }
    }
    return stack.join(QLatin1Char('/'));
}

QString Package::targetPart(const QString &part, const QString &relId)
{
    for (const Relationship &r : relationships(part))
        if (r.id == relId)
            return r.external ? QString() : resolve(part, r.target);
    return {};
}

QString Package::relatedPart(const QString &part, const QString &type)
{
    for (const Relationship &r : relationships(part))
        if (r.type == type && !r.external)
            return resolve(part, r.target);
    return {};
}

QString Package::relativeTarget(const QString &fromPart, const QString &toPart)
{
    const int slash = fromPart.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash < 0 ? QString() : fromPart.left(slash + 1);
    if (!dir.isEmpty() && toPart.startsWith(dir))
        return toPart.mid(dir.size());
    return QLatin1Char('/') + toPart;
}

QString Package::addRelationship(const QString &part, const QString &type, const QString &target,
                                 bool external)
{
    const QString relsName = relsPartOf(part);
    pugi::xml_document *doc = xml(relsName);
    if (!doc) {
        doc = createXml(relsName, QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
                                             "<Relationships xmlns=\"") +
                                      ns::rels + "\"/>");
        ensureDefault(QStringLiteral("rels"), QString::fromLatin1(ctype::relationships));
    }
    xml_node root = doc->child("Relationships");
    QSet<QString> ids;
    for (xml_node r = root.child("Relationship"); r; r = r.next_sibling("Relationship"))
        ids.insert(attr(r, "Id"));
    int n = ids.size() + 1;
    QString id;
    do
        id = QStringLiteral("rId%1").arg(n++);
    while (ids.contains(id));
    xml_node r = root.append_child("Relationship");
    setAttr(r, "Id", id);
    setAttr(r, "Type", type);
    setAttr(r, "Target", target);
    if (external)
        setAttr(r, "TargetMode", QStringLiteral("External"));
    return id;
}

void Package::removeRelationships(const QString &part, const QString &type)
{
    pugi::xml_document *doc = xml(relsPartOf(part));
    if (!doc)
        return;
    xml_node root = doc->child("Relationships");
    for (xml_node r = root.child("Relationship"); r;) {
        xml_node next = r.next_sibling("Relationship");
        if (attr(r, "Type") == type)
            root.remove_child(r);
        r = next;
    }
}

QString Package::contentType(const QString &part)
{
    pugi::xml_document *doc = xml(contentTypesPart);
    if (!doc)
        return {};
    xml_node types = doc->child("Types");
    const QString name = QLatin1Char('/') + part;
    for (xml_node o = types.child("Override"); o; o = o.next_sibling("Override"))
        if (attr(o, "PartName").compare(name, Qt::CaseInsensitive) == 0)
            return attr(o, "ContentType");
    const QString ext = QFileInfo(part).suffix();
    for (xml_node d = types.child("Default"); d; d = d.next_sibling("Default"))
        if (attr(d, "Extension").compare(ext, Qt::CaseInsensitive) == 0)
            return attr(d, "ContentType");
    return {};
}

void Package::setOverride(const QString &part, const QString &type)
{
    pugi::xml_document *doc = xml(contentTypesPart);
    if (!doc)
        return;
    xml_node types = doc->child("Types");
    const QString name = QLatin1Char('/') + part;
    for (xml_node o = types.child("Override"); o; o = o.next_sibling("Override"))
        if (attr(o, "PartName").compare(name, Qt::CaseInsensitive) == 0) {
            setAttr(o, "ContentType", type);
            return;
        }
    xml_node o = types.append_child("Override");
    setAttr(o, "PartName", name);
    setAttr(o, "ContentType", type);
}

void Package::removeOverride(const QString &part)
{
    pugi::xml_document *doc = xml(contentTypesPart);
    if (!doc)
        return;
    xml_node types = doc->child("Types");
    const QString name = QLatin1Char('/') + part;
    for (xml_node o = types.child("Override"); o;) {
        xml_node next = o.next_sibling("Override");
        if (attr(o, "PartName").compare(name, Qt::CaseInsensitive) == 0)
            types.remove_child(o);
        o = next;
    }
}

void Package::ensureDefault(const QString &extension, const QString &type)
{
    pugi::xml_document *doc = xml(contentTypesPart);
    if (!doc)
        return;
    xml_node types = doc->child("Types");
    for (xml_node d = types.child("Default"); d; d = d.next_sibling("Default"))
        if (attr(d, "Extension").compare(extension, Qt::CaseInsensitive) == 0)
            return;
    xml_node first = types.first_child();
    xml_node d = first ? types.insert_child_before("Default", first) : types.append_child("Default");
    setAttr(d, "Extension", extension.toLower());
    setAttr(d, "ContentType", type);
}

QString Package::freePartName(const QString &stem, const QString &extension) const
{
    for (int n = 1;; ++n) {
        const QString name = QStringLiteral("%1%2.%3").arg(stem).arg(n).arg(extension);
        if (!contains(name))
            return name;
    }
}

// ---- prefix normalisation ----

static void renamePrefixes(xml_node n, const QHash<QByteArray, QByteArray> &map)
{
    if (n.type() != pugi::node_element)
        return;
    auto rename = [&](const char *name) -> QByteArray {
        const char *colon = std::strchr(name, ':');
        if (!colon)
            return {};
        const QByteArray prefix(name, int(colon - name));
        auto it = map.find(prefix);
        if (it == map.end())
            return {};
        return it.value() + colon;
    };
    const QByteArray newName = rename(n.name());
    if (!newName.isEmpty())
        n.set_name(newName.constData());
    for (xml_attribute a = n.first_attribute(); a; a = a.next_attribute()) {
        const QByteArray an = rename(a.name());
        if (!an.isEmpty() && !QByteArray(a.name()).startsWith("xmlns"))
            a.set_name(an.constData());
    }
    for (xml_node c = n.first_child(); c; c = c.next_sibling())
        renamePrefixes(c, map);
}

void normalizePrefixes(pugi::xml_document &doc)
{
    xml_node root = firstElement(doc);
    if (!root)
        return;
    static const QHash<QByteArray, QByteArray> usual = {{ns::w, "w"}, {ns::r, "r"}, {ns::w14, "w14"}};
    QHash<QByteArray, QByteArray> map;
    for (xml_attribute a = root.first_attribute(); a; a = a.next_attribute()) {
        const QByteArray name(a.name());
        if (!name.startsWith("xmlns:"))
            continue;
        const QByteArray prefix = name.mid(6);
        auto it = usual.find(QByteArray(a.value()));
        if (it != usual.end() && it.value() != prefix)
            map.insert(prefix, it.value());
    }
    if (map.isEmpty())
        return;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const QByteArray oldDecl = "xmlns:" + it.key();
        const QByteArray newDecl = "xmlns:" + it.value();
        if (xml_attribute a = root.attribute(oldDecl.constData())) {
            if (!root.attribute(newDecl.constData()))
                a.set_name(newDecl.constData());
        }
    }
    renamePrefixes(root, map);
}

} // namespace word::detail
