#include "package_p.h"

#include "excelerror.h"
#include "xmlout_p.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace excel::detail {

namespace {

QString tooLarge(const QString &what, qint64 limit)
{
    return QStringLiteral("%1 dépasse %2 Mo après décompression").arg(what).arg(limit >> 20);
}

// The current entry of `zip`, refused as soon as it grows past its limit or past what is left
// of the workbook's: the size the zip declares is not trusted.
QByteArray readPart(QuaZip &zip, const QString &name, const QString &path, qint64 &total)
{
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        throw ExcelError(QStringLiteral("impossible de lire %1 dans le classeur %2").arg(name, path));
    const QString part = QStringLiteral("la partie %1 du classeur %2").arg(name, path);
    if (entry.usize() > MaxPartSize)
        throw ExcelError(tooLarge(part, MaxPartSize));
    QByteArray data;
    if (entry.usize() > 0)
        data.reserve(qsizetype(entry.usize()));
    char chunk[1 << 16];
    for (qint64 n; (n = entry.read(chunk, sizeof chunk)) != 0;) {
        if (n < 0)
            throw ExcelError(QStringLiteral("la partie %1 du classeur %2 est endommagée").arg(name, path));
        if (data.size() + n > MaxPartSize)
            throw ExcelError(tooLarge(part, MaxPartSize));
        total += n;
        if (total > MaxPackageSize)
            throw ExcelError(tooLarge(QStringLiteral("le classeur %1").arg(path), MaxPackageSize));
        data.append(chunk, qsizetype(n));
    }
    entry.close();
    if (entry.getZipError() != UNZ_OK)
        throw ExcelError(QStringLiteral("la partie %1 du classeur %2 est endommagée").arg(name, path));
    return data;
}

} // namespace

Package Package::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ExcelError(
            QStringLiteral("impossible d'ouvrir le classeur %1 : %2").arg(path, file.errorString()));
    const QByteArray head = file.read(8);
    file.close();
    if (head.startsWith("\xD0\xCF\x11\xE0"))
        throw ExcelError(QStringLiteral("%1 est un classeur binaire de type 97-2003 (.xls/.xlt), qui ne "
                                        "peut pas être lu ; enregistrez-le en .xlsx ou .xltx")
                             .arg(path));
    if (!head.startsWith("PK"))
        throw ExcelError(QStringLiteral("%1 n'est pas un classeur (.xlsx, .xltx, .xlsm)").arg(path));

    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        throw ExcelError(QStringLiteral("impossible de lire le classeur %1 (erreur zip %2)")
                             .arg(path)
                             .arg(zip.getZipError()));
    Package package;
    qint64 total = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (name.endsWith(QLatin1Char('/')))
            continue;
        if (package.m_parts.size() >= size_t(MaxPartCount))
            throw ExcelError(
                QStringLiteral("le classeur %1 contient plus de %2 parties").arg(path).arg(MaxPartCount));
        package.m_parts.push_back({name, readPart(zip, name, path, total)});
    }
    if (zip.getZipError() != UNZ_OK)
        throw ExcelError(QStringLiteral("impossible de lire le classeur %1 (erreur zip %2)")
                             .arg(path)
                             .arg(zip.getZipError()));
    package.reindex();
    return package;
}

const QByteArray *Package::data(const QString &name) const
{
    const auto it = m_index.constFind(name.toLower());
    return it == m_index.constEnd() ? nullptr : &m_parts[size_t(*it)].data;
}

QString Package::storedName(const QString &name) const
{
    const auto it = m_index.constFind(name.toLower());
    return it == m_index.constEnd() ? QString() : m_parts[size_t(*it)].name;
}

void Package::set(const QString &name, const QByteArray &data)
{
    const auto it = m_index.constFind(name.toLower());
    if (it != m_index.constEnd()) {
        m_parts[size_t(*it)].data = data;
        return;
    }
    m_index.insert(name.toLower(), qsizetype(m_parts.size()));
    m_parts.push_back({name, data});
}

void Package::remove(const QString &name)
{
    const auto it = m_index.constFind(name.toLower());
    if (it == m_index.constEnd())
        return;
    m_parts.erase(m_parts.begin() + *it);
    reindex();
}

QString Package::freeName(const QString &stem, const QString &extension) const
{
    QString name = stem + extension;
    for (int n = 2; contains(name); ++n)
        name = stem + QString::number(n) + extension;
    return name;
}

void Package::reindex()
{
    m_index.clear();
    for (size_t i = 0; i < m_parts.size(); ++i)
        m_index.insert(m_parts[i].name.toLower(), qsizetype(i));
}

// ---- content types

void ContentTypes::load(const QByteArray &data)
{
    if (!parse(m_doc, data))
        throw ExcelError(QStringLiteral("les types de contenu du classeur sont illisibles"));
}

QString ContentTypes::typeOf(const QString &partName) const
{
    const QString wanted = QLatin1Char('/') + partName;
    const pugi::xml_node root = m_doc.document_element();
    for (pugi::xml_node n : root.children())
        if (isElement(n, "Override") &&
            qs(n.attribute("PartName").value()).compare(wanted, Qt::CaseInsensitive) == 0)
            return qs(n.attribute("ContentType").value());
    return defaultOf(QFileInfo(partName).suffix());
}

QString ContentTypes::defaultOf(const QString &extension) const
{
    for (pugi::xml_node n : m_doc.document_element().children())
        if (isElement(n, "Default") &&
            qs(n.attribute("Extension").value()).compare(extension, Qt::CaseInsensitive) == 0)
            return qs(n.attribute("ContentType").value());
    return {};
}

void ContentTypes::setOverride(const QString &partName, const QString &type)
{
    const QString wanted = QLatin1Char('/') + partName;
    pugi::xml_node root = m_doc.document_element();
    for (pugi::xml_node n : root.children()) {
        if (isElement(n, "Override") &&
            qs(n.attribute("PartName").value()).compare(wanted, Qt::CaseInsensitive) == 0) {
            n.attribute("ContentType").set_value(type.toUtf8().constData());
            return;
        }
    }
    pugi::xml_node n = root.append_child((prefixOf(root) + "Override").c_str());
    n.append_attribute("PartName").set_value(wanted.toUtf8().constData());
    n.append_attribute("ContentType").set_value(type.toUtf8().constData());
}

void ContentTypes::removeOverride(const QString &partName)
{
    const QString wanted = QLatin1Char('/') + partName;
    pugi::xml_node root = m_doc.document_element();
    for (pugi::xml_node n = root.first_child(); n;) {
        pugi::xml_node next = n.next_sibling();
        if (isElement(n, "Override") &&
            qs(n.attribute("PartName").value()).compare(wanted, Qt::CaseInsensitive) == 0)
            root.remove_child(n);
        n = next;
    }
}

void ContentTypes::removeDefault(const QString &extension)
{
    pugi::xml_node root = m_doc.document_element();
    for (pugi::xml_node n = root.first_child(); n;) {
        pugi::xml_node next = n.next_sibling();
        if (isElement(n, "Default") &&
            qs(n.attribute("Extension").value()).compare(extension, Qt::CaseInsensitive) == 0)
            root.remove_child(n);
        n = next;
    }
}

QByteArray ContentTypes::serialize() const
{
    return detail::serialize(m_doc);
}

// ---- relationships

QString relsPartFor(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(QLatin1Char('/'));
    if (part.isEmpty())
        return QStringLiteral("_rels/.rels");
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QString resolveTarget(const QString &sourcePart, const QString &target)
{
    const QString decoded = QUrl::fromPercentEncoding(target.toUtf8());
    const qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString folder = decoded.startsWith(QLatin1Char('/')) ? QString() : sourcePart.left(slash + 1);
    const QString path = QDir::cleanPath(QLatin1Char('/') + folder + decoded);
    // A target above the package's root names no part of it.
    if (path == QLatin1String("/..") || path.startsWith(QLatin1String("/../")))
        return {};
    return path.mid(1);
}

QString relativeTarget(const QString &sourcePart, const QString &targetPart)
{
    const qsizetype slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString folder = sourcePart.left(slash + 1);
    if (!folder.isEmpty() && targetPart.startsWith(folder))
        return targetPart.mid(folder.size());
    return QLatin1Char('/') + targetPart;
}

void Relationships::load(const QString &sourcePart, const QByteArray *data)
{
    m_source = sourcePart;
    m_list.clear();
    if (!data || !parse(m_doc, *data)) {
        m_doc.reset();
        pugi::xml_node root = m_doc.append_child("Relationships");
        root.append_attribute("xmlns").set_value(types::NsPackageRelationships.toUtf8().constData());
        return;
    }
    for (pugi::xml_node n : m_doc.document_element().children()) {
        if (!isElement(n, "Relationship"))
            continue;
        Relationship rel;
        rel.id = qs(n.attribute("Id").value());
        rel.type = qs(n.attribute("Type").value());
        rel.external = qs(n.attribute("TargetMode").value()) == QLatin1String("External");
        const QString target = qs(n.attribute("Target").value());
        rel.target = rel.external ? target : resolveTarget(sourcePart, target);
        m_list.push_back(rel);
    }
}

const Relationship *Relationships::findType(const QString &suffix) const
{
    for (const Relationship &rel : m_list)
        if (rel.type.endsWith(suffix))
            return &rel;
    return nullptr;
}

const Relationship *Relationships::findId(const QString &id) const
{
    for (const Relationship &rel : m_list)
        if (rel.id == id)
            return &rel;
    return nullptr;
}

void Relationships::remove(const QString &id)
{
    pugi::xml_node root = m_doc.document_element();
    for (pugi::xml_node n = root.first_child(); n;) {
        pugi::xml_node next = n.next_sibling();
        if (isElement(n, "Relationship") && qs(n.attribute("Id").value()) == id)
            root.remove_child(n);
        n = next;
    }
    std::erase_if(m_list, [&](const Relationship &rel) { return rel.id == id; });
}

QString Relationships::add(const QString &type, const QString &targetPart)
{
    QString id;
    for (int n = int(m_list.size()) + 1;; ++n) {
        id = QStringLiteral("rId%1").arg(n);
        if (!findId(id))
            break;
    }
    pugi::xml_node root = m_doc.document_element();
    pugi::xml_node n = root.append_child((prefixOf(root) + "Relationship").c_str());
    n.append_attribute("Id").set_value(id.toUtf8().constData());
    n.append_attribute("Type").set_value(type.toUtf8().constData());
    n.append_attribute("Target").set_value(relativeTarget(m_source, targetPart).toUtf8().constData());
    m_list.push_back({id, type, targetPart, false});
    return id;
}

QByteArray Relationships::serialize() const
{
    return detail::serialize(m_doc);
}

} // namespace excel::detail
