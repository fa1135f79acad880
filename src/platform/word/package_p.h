#pragma once

// An OPC package (the zip of a .docx): its parts, their relationships and content types.

#include "word/xml_p.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

namespace word::detail {

namespace ns {
inline constexpr const char *w = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr const char *r = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr const char *w14 = "http://schemas.microsoft.com/office/word/2010/wordml";
inline constexpr const char *rels = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr const char *contentTypes = "http://schemas.openxmlformats.org/package/2006/content-types";
} // namespace ns

namespace reltype {
inline constexpr const char *officeDocument =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument";
inline constexpr const char *styles =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles";
inline constexpr const char *numbering =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/numbering";
inline constexpr const char *settings =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings";
inline constexpr const char *theme =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme";
inline constexpr const char *header =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/header";
inline constexpr const char *footer =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footer";
inline constexpr const char *footnotes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes";
inline constexpr const char *endnotes =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes";
inline constexpr const char *hyperlink =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
} // namespace reltype

namespace ctype {
inline constexpr const char *docxMain =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
inline constexpr const char *header =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml";
inline constexpr const char *footer =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml";
inline constexpr const char *styles =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml";
inline constexpr const char *numbering =
    "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml";
inline constexpr const char *relationships = "application/vnd.openxmlformats-package.relationships+xml";
} // namespace ctype

// What a package may hold, so that a crafted file exhausts neither the memory nor the stack:
// the expanded size of one part and of all of them, the number of parts, and how deep the
// elements of an XML part nest (the readers of the document model recurse over them).
inline constexpr qint64 maxPartSize = qint64(64) << 20;
inline constexpr qint64 maxPackageSize = qint64(256) << 20;
inline constexpr int maxPartCount = 10000;
inline constexpr int maxXmlDepth = 256;

struct Relationship {
    QString id;
    QString type;
    QString target; // as written
    bool external = false;
};

class Package
{
public:
    // Reads a package from zip bytes; returns false with `error` set when it is not one or when
    // it holds more than the limits above.
    bool load(const QByteArray &zipBytes, QString *error);
    // The package as zip bytes, [Content_Types].xml first.
    QByteArray save(QString *error) const;

    bool contains(const QString &part) const;
    QStringList partNames() const;
    QByteArray bytes(const QString &part) const;
    void setBytes(const QString &part, const QByteArray &data);
    void remove(const QString &part);

    // The part parsed as XML (parsed once, kept; written back on save); null when the part is
    // missing or not well formed. Throws WordError when its elements nest deeper than
    // maxXmlDepth.
    pugi::xml_document *xml(const QString &part);
    // Creates (or replaces) an XML part from its text.
    pugi::xml_document *createXml(const QString &part, const QByteArray &text);

    // Relationships of a part ("" for the package's own).
    QList<Relationship> relationships(const QString &part);
    // The part a relationship of `part` points to, as a part name; empty for external targets
    // and for targets that climb above the package's root.
    QString resolve(const QString &part, const QString &target) const;
    QString targetPart(const QString &part, const QString &relId);
    // The first relationship of that type, resolved; empty when none.
    QString relatedPart(const QString &part, const QString &type);
    // Adds a relationship and returns its new id.
    QString addRelationship(const QString &part, const QString &type, const QString &target,
                            bool external = false);
    void removeRelationships(const QString &part, const QString &type);
    // A target path for `toPart` relative to the folder of `fromPart`.
    static QString relativeTarget(const QString &fromPart, const QString &toPart);

    QString contentType(const QString &part);
    void setOverride(const QString &part, const QString &type);
    void ensureDefault(const QString &extension, const QString &type);
    void removeOverride(const QString &part);

    // A part name in `folder` starting with `stem` that no part has yet ("word/media/image3.png").
    QString freePartName(const QString &stem, const QString &extension) const;

    static QString relsPartOf(const QString &part);

private:
    struct Stored {
        QByteArray data;
        std::unique_ptr<pugi::xml_document> xml;
    };
    Stored *find(const QString &part);
    const Stored *find(const QString &part) const;
    QString key(const QString &part) const { return part.toLower(); }

    std::map<QString, Stored> m_parts; // by lower-case name
    QHash<QString, QString> m_names;   // lower-case name -> name as written
};

// Renames the prefixes of the namespaces the layer works with to their usual ones, so that the
// rest of the code can rely on "w:", "r:", "w14:" (a part written with other prefixes is rare
// but valid).
void normalizePrefixes(pugi::xml_document &doc);

} // namespace word::detail
