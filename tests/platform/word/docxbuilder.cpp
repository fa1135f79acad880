#include "docxbuilder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <quazip.h>
#include <quazipfile.h>

#include <functional>

namespace wordtest {

static const char *wNs = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
static const char *rNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
static const QString decl = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");

static QString namespaces()
{
    return QStringLiteral(
               " xmlns:w=\"%1\" xmlns:r=\"%2\""
               " xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\""
               " xmlns:wp=\"http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing\""
               " xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\""
               " xmlns:pic=\"http://schemas.openxmlformats.org/drawingml/2006/picture\""
               " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\""
               " mc:Ignorable=\"w14\"")
        .arg(QLatin1String(wNs), QLatin1String(rNs));
}

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

QString p(const QString &inner, const QString &pPr)
{
    return QStringLiteral("<w:p>") +
           (pPr.isEmpty() ? QString() : QStringLiteral("<w:pPr>") + pPr + QStringLiteral("</w:pPr>")) +
           inner + QStringLiteral("</w:p>");
}

QString r(const QString &text, const QString &rPr)
{
    return QStringLiteral("<w:r>") +
           (rPr.isEmpty() ? QString() : QStringLiteral("<w:rPr>") + rPr + QStringLiteral("</w:rPr>")) +
           QStringLiteral("<w:t xml:space=\"preserve\">") + esc(text) + QStringLiteral("</w:t></w:r>");
}

QString bm(const QString &name, const QString &inner)
{
    static int id = 100;
    ++id;
    return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>%3<w:bookmarkEnd w:id=\"%1\"/>")
        .arg(id)
        .arg(name, inner);
}

QString tc(const QString &inner, const QString &tcPr)
{
    const QString content =
        inner.startsWith(QLatin1String("<w:p")) || inner.startsWith(QLatin1String("<w:tbl"))
            ? inner
            : p(inner.isEmpty() ? QString() : (inner.startsWith(QLatin1Char('<')) ? inner : r(inner)));
    return QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"2000\" w:type=\"dxa\"/>%1</w:tcPr>%2</w:tc>")
        .arg(tcPr, content);
}

QString tr(const QStringList &cells)
{
    return QStringLiteral("<w:tr>") + cells.join(QString()) + QStringLiteral("</w:tr>");
}

QString tbl(const QStringList &rows, int columns)
{
    QString grid;
    for (int i = 0; i < columns; ++i)
        grid += QStringLiteral("<w:gridCol w:w=\"2000\"/>");
    return QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"0\" w:type=\"auto\"/></w:tblPr><w:tblGrid>") + grid +
           QStringLiteral("</w:tblGrid>") + rows.join(QString()) + QStringLiteral("</w:tbl>");
}

QString pageBreak()
{
    return QStringLiteral("<w:r><w:br w:type=\"page\"/></w:r>");
}

QString image(const QString &relId)
{
    return QStringLiteral(
               "<w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" distR=\"0\">"
               "<wp:extent cx=\"190500\" cy=\"190500\"/><wp:docPr id=\"1\" name=\"Picture 1\"/>"
               "<a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
               "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"0\" name=\"logo.png\"/><pic:cNvPicPr/></pic:nvPicPr>"
               "<pic:blipFill><a:blip r:embed=\"%1\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
               "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"190500\" cy=\"190500\"/></a:xfrm>"
               "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic>"
               "</a:graphicData></a:graphic></wp:inline></w:drawing></w:r>")
        .arg(relId);
}

QByteArray pngBytes()
{
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return bytes;
}

QByteArray DocxBuilder::build() const
{
    struct Entry {
        QString name;
        QByteArray data;
    };
    QList<Entry> parts;
    QString overrides;
    QString rels;
    int relN = 0;
    auto rel = [&](const QString &type, const QString &target, const QString &id = {},
                   bool external = false) {
        const QString rid = id.isEmpty() ? QStringLiteral("rIdB%1").arg(++relN) : id;
        rels += QStringLiteral("<Relationship Id=\"%1\" Type=\"%2\" Target=\"%3\"%4/>")
                    .arg(rid, type, esc(target),
                         external ? QStringLiteral(" TargetMode=\"External\"") : QString());
        return rid;
    };
    auto override = [&](const QString &part, const QString &type) {
        overrides += QStringLiteral("<Override PartName=\"/%1\" ContentType=\"%2\"/>").arg(part, type);
    };
    const QString wml = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");
    const QString relBase =
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");

    QString mainType = wml + QStringLiteral("document.main+xml");
    if (kind == Dotx)
        mainType = wml + QStringLiteral("template.main+xml");
    else if (kind == Dotm)
        mainType = QStringLiteral("application/vnd.ms-word.template.macroEnabledTemplate.main+xml");
    override(QStringLiteral("word/document.xml"), mainType);

    parts << Entry{
        QStringLiteral("word/styles.xml"),
        (decl + QStringLiteral("<w:styles") + namespaces() +
         QStringLiteral(">"
                        "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Arial\" w:hAnsi=\"Arial\"/>"
                        "<w:sz w:val=\"20\"/></w:rPr></w:rPrDefault></w:docDefaults>"
                        "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name "
                        "w:val=\"Normal\"/></w:style>") +
         styles + QStringLiteral("</w:styles>"))
            .toUtf8()};
    override(QStringLiteral("word/styles.xml"), wml + QStringLiteral("styles+xml"));
    rel(relBase + QStringLiteral("styles"), QStringLiteral("styles.xml"));

    parts << Entry{QStringLiteral("word/settings.xml"),
                   (decl + QStringLiteral("<w:settings") + namespaces() + QStringLiteral(">") +
                    (evenAndOddHeaders ? QStringLiteral("<w:evenAndOddHeaders/>") : QString()) +
                    QStringLiteral("</w:settings>"))
                       .toUtf8()};
    override(QStringLiteral("word/settings.xml"), wml + QStringLiteral("settings+xml"));
    rel(relBase + QStringLiteral("settings"), QStringLiteral("settings.xml"));

    if (!numbering.isEmpty()) {
        parts << Entry{QStringLiteral("word/numbering.xml"),
                       (decl + QStringLiteral("<w:numbering") + namespaces() + QStringLiteral(">") +
                        numbering + QStringLiteral("</w:numbering>"))
                           .toUtf8()};
        override(QStringLiteral("word/numbering.xml"), wml + QStringLiteral("numbering+xml"));
        rel(relBase + QStringLiteral("numbering"), QStringLiteral("numbering.xml"));
    }
    QString refs;
    int hf = 0;
    auto headerFooter = [&](const QString &content, bool header, const char *type) {
        if (content.isEmpty())
            return;
        const QString name = QStringLiteral("%1%2.xml")
                                 .arg(header ? QStringLiteral("header") : QStringLiteral("footer"))
                                 .arg(++hf);
        const QString root = header ? QStringLiteral("w:hdr") : QStringLiteral("w:ftr");
        parts << Entry{QStringLiteral("word/") + name,
                       (decl + QLatin1Char('<') + root + namespaces() + QLatin1Char('>') + content +
                        QStringLiteral("</") + root + QLatin1Char('>'))
                           .toUtf8()};
        override(QStringLiteral("word/") + name,
                 wml + (header ? QStringLiteral("header+xml") : QStringLiteral("footer+xml")));
        const QString id =
            rel(relBase + (header ? QStringLiteral("header") : QStringLiteral("footer")), name);
        refs +=
            QStringLiteral("<w:%1Reference w:type=\"%2\" r:id=\"%3\"/>")
                .arg(header ? QStringLiteral("header") : QStringLiteral("footer"), QLatin1String(type), id);
    };
    headerFooter(defaultHeader, true, "default");
    headerFooter(firstHeader, true, "first");
    headerFooter(evenHeader, true, "even");
    headerFooter(defaultFooter, false, "default");
    headerFooter(firstFooter, false, "first");
    headerFooter(evenFooter, false, "even");
    // Header references come before footer references in a section's properties.
    {
        QString headers, footers;
        for (const QString &ref : refs.split(QStringLiteral("/>"), Qt::SkipEmptyParts))
            (ref.startsWith(QLatin1String("<w:header")) ? headers : footers) += ref + QStringLiteral("/>");
        refs = headers + footers;
    }
    if (!footnotes.isEmpty()) {
        parts << Entry{
            QStringLiteral("word/footnotes.xml"),
            (decl + QStringLiteral("<w:footnotes") + namespaces() +
             QStringLiteral(">"
                            "<w:footnote w:type=\"separator\" "
                            "w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
                            "<w:footnote w:type=\"continuationSeparator\" "
                            "w:id=\"0\"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:footnote>") +
             footnotes + QStringLiteral("</w:footnotes>"))
                .toUtf8()};
        override(QStringLiteral("word/footnotes.xml"), wml + QStringLiteral("footnotes+xml"));
        rel(relBase + QStringLiteral("footnotes"), QStringLiteral("footnotes.xml"));
    }
    for (const Media &m : media) {
        parts << Entry{QStringLiteral("word/media/") + m.name, m.data};
        rel(relBase + QStringLiteral("image"), QStringLiteral("media/") + m.name, m.relId);
    }
    for (const Link &l : links)
        rel(relBase + QStringLiteral("hyperlink"), l.url, l.relId, true);
    if (kind == Dotm) {
        parts << Entry{QStringLiteral("word/vbaProject.bin"),
                       QByteArray("macro project that must never be kept")};
        rel(QStringLiteral("http://schemas.microsoft.com/office/2006/relationships/vbaProject"),
            QStringLiteral("vbaProject.bin"));
        parts << Entry{
            QStringLiteral("word/vbaData.xml"),
            (decl +
             QStringLiteral(
                 "<wne:vbaSuppData xmlns:wne=\"http://schemas.microsoft.com/office/word/2006/wordml\"/>"))
                .toUtf8()};
        parts << Entry{
            QStringLiteral("word/_rels/vbaProject.bin.rels"),
            (decl +
             QStringLiteral(
                 "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                 "<Relationship Id=\"rId1\" "
                 "Type=\"http://schemas.microsoft.com/office/2006/relationships/wordVbaData\" "
                 "Target=\"vbaData.xml\"/>"
                 "</Relationships>"))
                .toUtf8()};
        override(QStringLiteral("word/vbaData.xml"), QStringLiteral("application/vnd.ms-word.vbaData+xml"));
    }

    const QString document =
        decl + QStringLiteral("<w:document") + namespaces() + QStringLiteral("><w:body>") + body +
        QStringLiteral("<w:sectPr>") + refs +
        QStringLiteral(
            "<w:pgSz w:w=\"%1\" w:h=\"%2\"%3/><w:pgMar w:top=\"1417\" w:right=\"1417\" w:bottom=\"1417\" "
            "w:left=\"1417\" w:header=\"708\" w:footer=\"708\" w:gutter=\"0\"/>")
            .arg(landscape ? 16838 : 11906)
            .arg(landscape ? 11906 : 16838)
            .arg(landscape ? QStringLiteral(" w:orient=\"landscape\"") : QString()) +
        (titlePage ? QStringLiteral("<w:titlePg/>") : QString()) +
        QStringLiteral("</w:sectPr></w:body></w:document>");
    parts << Entry{QStringLiteral("word/document.xml"), document.toUtf8()};
    parts << Entry{
        QStringLiteral("word/_rels/document.xml.rels"),
        (decl +
         QStringLiteral(
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">") +
         rels + QStringLiteral("</Relationships>"))
            .toUtf8()};
    parts << Entry{
        QStringLiteral("_rels/.rels"),
        (decl + QStringLiteral(
                    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                    "<Relationship Id=\"rId1\" "
                    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                    "officeDocument\" Target=\"word/document.xml\"/>"
                    "</Relationships>"))
            .toUtf8()};
    const QString types =
        decl +
        QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                       "<Default Extension=\"rels\" "
                       "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                       "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                       "<Default Extension=\"png\" ContentType=\"image/png\"/>") +
        (kind == Dotm
             ? QStringLiteral(
                   "<Default Extension=\"bin\" ContentType=\"application/vnd.ms-office.vbaProject\"/>")
             : QString()) +
        overrides + QStringLiteral("</Types>");
    parts.prepend(Entry{QStringLiteral("[Content_Types].xml"), types.toUtf8()});

    QByteArray out;
    QBuffer buffer(&out);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const Entry &e : std::as_const(parts)) {
        QuaZipFile f(&zip);
        f.open(QIODevice::WriteOnly, QuaZipNewInfo(e.name));
        f.write(e.data);
        f.close();
    }
    zip.close();
    return out;
}

void DocxBuilder::write(const QString &path) const
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(build());
}

QByteArray readPart(const QString &zipPath, const QString &part)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(part))
        return {};
    QuaZipFile f(&zip);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray partOf(const QByteArray &zipBytes, const QString &part)
{
    QByteArray copy = zipBytes;
    QBuffer buffer(&copy);
    QuaZip zip(&buffer);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(part))
        return {};
    QuaZipFile f(&zip);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray replaceParts(const QByteArray &zipBytes, const QList<QPair<QString, QByteArray>> &parts)
{
    QList<QPair<QString, QByteArray>> all;
    {
        QByteArray copy = zipBytes;
        QBuffer buffer(&copy);
        QuaZip zip(&buffer);
        zip.open(QuaZip::mdUnzip);
        for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
            QuaZipFile f(&zip);
            f.open(QIODevice::ReadOnly);
            all.append({zip.getCurrentFileName(), f.readAll()});
        }
    }
    for (const auto &part : parts) {
        auto it = std::find_if(all.begin(), all.end(), [&](const auto &e) { return e.first == part.first; });
        if (it != all.end())
            it->second = part.second;
        else
            all.append(part);
    }
    QByteArray out;
    QBuffer buffer(&out);
    QuaZip zip(&buffer);
    zip.open(QuaZip::mdCreate);
    for (const auto &[name, data] : std::as_const(all)) {
        QuaZipFile f(&zip);
        f.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        f.write(data);
        f.close();
    }
    zip.close();
    return out;
}

QStringList partNames(const QString &zipPath)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    return zip.getFileNameList();
}

Xml::Xml(const QByteArray &bytes)
{
    m_doc.load_buffer(bytes.constData(), size_t(bytes.size()), pugi::parse_default | pugi::parse_ws_pcdata);
}

int Xml::count(const char *xpath) const
{
    return int(m_doc.select_nodes(xpath).size());
}

pugi::xml_node Xml::node(const char *xpath) const
{
    return m_doc.select_node(xpath).node();
}

QString Xml::textOf(const pugi::xml_node &n)
{
    QString out;
    std::function<void(const pugi::xml_node &)> walk = [&](const pugi::xml_node &x) {
        for (pugi::xml_node c = x.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            const QString name = QString::fromUtf8(c.name());
            if (name == QLatin1String("w:t"))
                out += QString::fromUtf8(c.text().get());
            else if (name == QLatin1String("w:tab"))
                out += QLatin1Char('\t');
            else if (name == QLatin1String("w:delText") || name == QLatin1String("w:instrText"))
                continue;
            else {
                walk(c);
                if (name == QLatin1String("w:p"))
                    out += QLatin1Char('\n');
            }
        }
    };
    walk(n);
    return out;
}

QString Xml::bookmarkTextAnyCase(const QString &name) const
{
    for (pugi::xpath_node n : root().select_nodes("//w:bookmarkStart")) {
        const QString nom = QString::fromUtf8(n.node().attribute("w:name").value());
        if (nom.compare(name, Qt::CaseInsensitive) == 0)
            return bookmarkText(nom);
    }
    return QStringLiteral("<no bookmark>");
}

QString Xml::bookmarkText(const QString &name) const
{
    const QByteArray xpath = "//w:bookmarkStart[@w:name='" + name.toUtf8() + "']";
    const pugi::xml_node start = m_doc.select_node(xpath.constData()).node();
    if (!start)
        return QStringLiteral("<no bookmark>");
    const QString id = QString::fromUtf8(start.attribute("w:id").value());
    QString out;
    bool on = false;
    bool done = false;
    std::function<void(const pugi::xml_node &)> walk = [&](const pugi::xml_node &x) {
        for (pugi::xml_node c = x.first_child(); c && !done; c = c.next_sibling()) {
            if (c.type() != pugi::node_element)
                continue;
            const QString n = QString::fromUtf8(c.name());
            if (c == start) {
                on = true;
            } else if (n == QLatin1String("w:bookmarkEnd") &&
                       QString::fromUtf8(c.attribute("w:id").value()) == id) {
                done = true;
            } else if (n == QLatin1String("w:t")) {
                if (on)
                    out += QString::fromUtf8(c.text().get());
            } else if (n == QLatin1String("w:tab")) {
                if (on)
                    out += QLatin1Char('\t');
            } else {
                walk(c);
                if (on && !done && n == QLatin1String("w:p"))
                    out += QLatin1Char('\n');
            }
        }
    };
    walk(m_doc);
    return out;
}

} // namespace wordtest
