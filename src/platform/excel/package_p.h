#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <pugixml.hpp>
#include <vector>

namespace excel::detail {

// What a workbook may hold, so that a crafted file cannot exhaust the memory: the expanded
// size of one part and of all of them, and the number of parts.
inline constexpr qint64 MaxPartSize = qint64(64) << 20;
inline constexpr qint64 MaxPackageSize = qint64(256) << 20;
inline constexpr int MaxPartCount = 10000;

// The parts of a zip package, in the order of the file, by name (compared without case,
// as part names are).
class Package
{
public:
    struct Part {
        QString name;
        QByteArray data;
    };

    // Reads every part; throws ExcelError when the file is missing, not a zip package, or holds
    // more than the limits above.
    static Package read(const QString &path);

    bool contains(const QString &name) const { return m_index.contains(name.toLower()); }
    const QByteArray *data(const QString &name) const;
    // The stored name of a part ("xl/workbook.xml"), or empty.
    QString storedName(const QString &name) const;
    void set(const QString &name, const QByteArray &data); // replaces or appends
    void remove(const QString &name);
    const std::vector<Part> &parts() const { return m_parts; }
    // A part name not yet used, from a stem and an extension: "xl/sharedStrings" ".xml".
    QString freeName(const QString &stem, const QString &extension) const;

private:
    void reindex();

    std::vector<Part> m_parts;
    QHash<QString, qsizetype> m_index;
};

// [Content_Types].xml.
class ContentTypes
{
public:
    void load(const QByteArray &data);
    QString typeOf(const QString &partName) const;
    void setOverride(const QString &partName, const QString &type);
    void removeOverride(const QString &partName);
    // The default of an extension; empty when none.
    QString defaultOf(const QString &extension) const;
    void removeDefault(const QString &extension);
    QByteArray serialize() const;

private:
    pugi::xml_document m_doc;
};

struct Relationship {
    QString id;
    QString type;
    QString target; // the part name it resolves to; the raw target for an external one
    bool external = false;
};

// The relationships of one part (its "_rels/NAME.rels").
class Relationships
{
public:
    void load(const QString &sourcePart, const QByteArray *data);
    const std::vector<Relationship> &list() const { return m_list; }
    // The first relationship whose type ends with "/suffix" ("/worksheet"), or null.
    const Relationship *findType(const QString &suffix) const;
    const Relationship *findId(const QString &id) const;
    void remove(const QString &id);
    QString add(const QString &type, const QString &targetPart);
    QByteArray serialize() const;
    QString sourcePart() const { return m_source; }

private:
    QString m_source;
    pugi::xml_document m_doc;
    std::vector<Relationship> m_list;
};

// "xl/_rels/workbook.xml.rels" for "xl/workbook.xml"; "_rels/.rels" for the package.
QString relsPartFor(const QString &part);
// A target as written in a relationship of sourcePart, as a part name.
QString resolveTarget(const QString &sourcePart, const QString &target);
// The target to write in a relationship of sourcePart that points at targetPart.
QString relativeTarget(const QString &sourcePart, const QString &targetPart);

// Content and relationship types of SpreadsheetML.
namespace types {
inline const QString SheetMain =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml");
inline const QString TemplateMain =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml");
inline const QString MacroSheetMain = QStringLiteral("application/vnd.ms-excel.sheet.macroEnabled.main+xml");
inline const QString MacroTemplateMain =
    QStringLiteral("application/vnd.ms-excel.template.macroEnabled.main+xml");
inline const QString Worksheet =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml");
inline const QString SharedStrings =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
inline const QString Styles =
    QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml");
inline const QString Relationships =
    QStringLiteral("application/vnd.openxmlformats-package.relationships+xml");
inline const QString VbaProject = QStringLiteral("application/vnd.ms-office.vbaProject");
inline const QString RelOfficeDocument =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument");
inline const QString RelWorksheet =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet");
inline const QString RelSharedStrings =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings");
inline const QString RelStyles =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles");
inline const QString NsMain = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
inline const QString NsRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
inline const QString NsPackageRelationships =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");
inline const QString NsContentTypes =
    QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types");
} // namespace types

} // namespace excel::detail
