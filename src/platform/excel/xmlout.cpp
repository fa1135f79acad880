#include "xmlout_p.h"

#include "excelerror.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace excel::detail {

XmlOut::XmlOut(QIODevice *device)
    : m_device(device)
{
    if (m_device)
        m_buffer.reserve(FlushSize + 4096);
}

XmlOut::~XmlOut() = default;

void XmlOut::flush()
{
    if (!m_device || m_buffer.empty())
        return;
    if (m_ok && m_device->write(m_buffer.data(), qint64(m_buffer.size())) != qint64(m_buffer.size()))
        m_ok = false;
    m_buffer.clear();
}

QByteArray XmlOut::take()
{
    QByteArray bytes(m_buffer.data(), qsizetype(m_buffer.size()));
    m_buffer.clear();
    return bytes;
}

void XmlOut::integer(qint64 value)
{
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    raw(std::string_view(buffer, size_t(result.ptr - buffer)));
}

void XmlOut::number(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    raw(std::string_view(buffer, size_t(result.ptr - buffer)));
}

void XmlOut::cellRef(int row, int column)
{
    char buffer[16];
    char letters[4];
    int n = 0;
    while (column > 0 && n < 3) {
        letters[n++] = char('A' + (column - 1) % 26);
        column = (column - 1) / 26;
    }
    int len = 0;
    while (n > 0)
        buffer[len++] = letters[--n];
    const auto result = std::to_chars(buffer + len, buffer + sizeof buffer, row);
    raw(std::string_view(buffer, size_t(result.ptr - buffer)));
}

void XmlOut::text(QStringView text)
{
    const QByteArray utf8 = encodeXString(text).toUtf8();
    escaped(std::string_view(utf8.constData(), size_t(utf8.size())), false);
}

void XmlOut::attribute(std::string_view name, std::string_view utf8Value)
{
    raw(' ');
    raw(name);
    raw("=\"");
    escaped(utf8Value, true);
    raw('"');
}

void XmlOut::escaped(std::string_view utf8, bool inAttribute)
{
    size_t start = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const char *replacement = nullptr;
        switch (c) {
        case '&':
            replacement = "&amp;";
            break;
        case '<':
            replacement = "&lt;";
            break;
        case '>':
            replacement = "&gt;";
            break;
        case '"':
            replacement = inAttribute ? "&quot;" : nullptr;
            break;
        case '\n':
            replacement = inAttribute ? "&#10;" : nullptr;
            break;
        case '\t':
            replacement = inAttribute ? "&#9;" : nullptr;
            break;
        case '\r':
            replacement = "&#13;";
            break;
        default:
            break;
        }
        if (replacement) {
            raw(utf8.substr(start, i - start));
            raw(replacement);
            start = i + 1;
        }
    }
    raw(utf8.substr(start));
}

namespace {

bool isHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// "_xHHHH_" at pos.
bool escapeAt(QStringView text, qsizetype pos)
{
    if (pos + 7 > text.size() || text[pos] != QLatin1Char('_') || text[pos + 1] != QLatin1Char('x') ||
        text[pos + 6] != QLatin1Char('_'))
        return false;
    for (int i = 2; i < 6; ++i)
        if (!isHex(text[pos + i]))
            return false;
    return true;
}

bool xmlCannotCarry(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (c < 0x20)
        return c != u'\t' && c != u'\n';
    if (c == 0xFFFE || c == 0xFFFF)
        return true;
    if (QChar::isHighSurrogate(c))
        return !(i + 1 < text.size() && text[i + 1].isLowSurrogate());
    if (QChar::isLowSurrogate(c))
        return !(i > 0 && text[i - 1].isHighSurrogate());
    return false;
}

} // namespace

QString encodeXString(QStringView text)
{
    qsizetype i = 0;
    for (; i < text.size(); ++i)
        if (xmlCannotCarry(text, i) || escapeAt(text, i))
            break;
    if (i == text.size())
        return text.toString();

    QString out = text.left(i).toString();
    for (; i < text.size(); ++i) {
        if (xmlCannotCarry(text, i) || escapeAt(text, i))
            out += QLatin1String("_x") +
                   QString::number(text[i].unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0')) +
                   QLatin1Char('_');
        else
            out += text[i];
    }
    return out;
}

QString decodeXString(QStringView text)
{
    qsizetype i = text.indexOf(QLatin1String("_x"));
    if (i < 0)
        return text.toString();
    QString out = text.left(i).toString();
    while (i < text.size()) {
        if (escapeAt(text, i)) {
            out += QChar(char16_t(text.mid(i + 2, 4).toUInt(nullptr, 16)));
            i += 7;
        } else {
            out += text[i];
            ++i;
        }
    }
    return out;
}

bool needsSpacePreserve(QStringView text)
{
    if (text.isEmpty())
        return false;
    auto blank = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') ||
               c == QLatin1Char('\r');
    };
    return blank(text.front()) || blank(text.back()) || text.contains(QLatin1String("  "));
}

QByteArray serialize(const pugi::xml_document &doc)
{
    XmlOut out;
    out.raw(XmlDeclaration);
    PugiToXmlOut writer(out);
    doc.save(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return out.take();
}

namespace {

// Whether no element lies more than `limit` levels below `root`; walks the tree without
// recursion.
bool nestsWithin(const pugi::xml_node &root, int limit)
{
    int depth = 0;
    pugi::xml_node n = root;
    for (;;) {
        if (pugi::xml_node first = n.first_child()) {
            if (++depth > limit)
                return false;
            n = first;
            continue;
        }
        while (n != root && !n.next_sibling()) {
            n = n.parent();
            --depth;
        }
        if (n == root)
            return true;
        n = n.next_sibling();
    }
}

} // namespace

bool parse(pugi::xml_document &doc, const QByteArray &data)
{
    const pugi::xml_parse_result result =
        doc.load_buffer(data.constData(), size_t(data.size()), pugi::parse_default | pugi::parse_ws_pcdata,
                        pugi::encoding_auto);
    if (result && !nestsWithin(doc, MaxXmlDepth)) {
        doc.reset();
        throw ExcelError(QStringLiteral("une partie du classeur imbrique ses éléments sur plus de %1 niveaux")
                             .arg(MaxXmlDepth));
    }
    return bool(result) && doc.document_element();
}

std::string prefixOf(const pugi::xml_node &node)
{
    const char *name = node.name();
    const char *local = localName(node);
    return std::string(name, size_t(local - name));
}

pugi::xml_attribute relationshipId(const pugi::xml_node &node)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char *name = a.name();
        const char *colon = std::strchr(name, ':');
        if (colon && std::strcmp(colon + 1, "id") == 0)
            return a;
    }
    return {};
}

} // namespace excel::detail
