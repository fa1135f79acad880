#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace excel::detail {

// A buffered XML writer for the big parts (sheet data, shared strings): bytes go out to
// the device in large chunks, texts are escaped on the way. With no device everything
// stays in the buffer (take()).
class XmlOut
{
public:
    explicit XmlOut(QIODevice *device = nullptr);
    ~XmlOut();

    void raw(std::string_view bytes)
    {
        m_buffer.append(bytes);
        if (m_device && m_buffer.size() >= FlushSize)
            flush();
    }
    void raw(char c) { m_buffer.push_back(c); }
    void bytes(const QByteArray &bytes) { raw(std::string_view(bytes.constData(), size_t(bytes.size()))); }
    void integer(qint64 value);
    void number(double value);
    // Element text: a text of the spreadsheet (control characters and "_xHHHH_" look-alikes
    // encoded the spreadsheet's way), then XML escapes.
    void text(QStringView text);
    // An attribute value already in UTF-8.
    void attribute(std::string_view name, std::string_view utf8Value);
    // A cell reference such as "AB12".
    void cellRef(int row, int column);

    void flush();
    bool ok() const { return m_ok; }
    QByteArray take();

private:
    static constexpr size_t FlushSize = 1 << 20;
    void escaped(std::string_view utf8, bool inAttribute);

    std::string m_buffer;
    QIODevice *m_device;
    bool m_ok = true;
};

// pugixml output into an XmlOut, for the parts of a document that are kept as read.
class PugiToXmlOut : public pugi::xml_writer
{
public:
    explicit PugiToXmlOut(XmlOut &out)
        : m_out(out)
    {
    }
    void write(const void *data, size_t size) override
    {
        m_out.raw(std::string_view(static_cast<const char *>(data), size));
    }

private:
    XmlOut &m_out;
};

inline constexpr std::string_view XmlDeclaration =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The spreadsheet's own escape of characters XML cannot carry: "_x0001_" for U+0001;
// an underscore that would start such a sequence is itself written "_x005F_".
QString encodeXString(QStringView text);
QString decodeXString(QStringView text);
// Whether a text needs xml:space="preserve" to keep its blanks.
bool needsSpacePreserve(QStringView text);

// A whole document, without pugixml's own declaration.
QByteArray serialize(const pugi::xml_document &doc);
// The deepest the elements of a part may nest.
inline constexpr int MaxXmlDepth = 256;
// Parses a part; whitespace-only texts are kept (a cell may hold a single blank). Throws
// ExcelError when its elements nest deeper than MaxXmlDepth.
bool parse(pugi::xml_document &doc, const QByteArray &data);

// Element names are matched on their local part, so that prefixed documents ("x:row")
// read like plain ones.
inline const char *localName(const pugi::xml_node &node)
{
    const char *name = node.name();
    for (const char *p = name; *p; ++p)
        if (*p == ':')
            return p + 1;
    return name;
}
inline bool isElement(const pugi::xml_node &node, std::string_view local)
{
    return node.type() == pugi::node_element && local == localName(node);
}
inline pugi::xml_node child(const pugi::xml_node &node, std::string_view local)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (isElement(c, local))
            return c;
    return {};
}
// "x:" for an element named "x:row", "" otherwise.
std::string prefixOf(const pugi::xml_node &node);
// The relationship id attribute ("r:id", whatever its prefix).
pugi::xml_attribute relationshipId(const pugi::xml_node &node);

inline QString qs(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace excel::detail
