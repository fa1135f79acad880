#pragma once

// Builds the small .docx/.dotx/.dotm packages the tests use, from WordprocessingML snippets,
// and reads saved packages back.

#include <QByteArray>
#include <QList>
#include <QString>
#include <pugixml.hpp>

namespace wordtest {

// Snippets.
QString esc(const QString &text);
QString p(const QString &inner, const QString &pPr = {});
QString r(const QString &text, const QString &rPr = {});
QString bm(const QString &name, const QString &inner = {}); // a bookmark around `inner`
QString tc(const QString &inner,
           const QString &tcPr = {}); // `inner`: paragraphs (a bare text is wrapped in one)
QString tr(const QStringList &cells);
QString tbl(const QStringList &rows, int columns);
QString pageBreak();
QString image(const QString &relId); // an inline picture

struct DocxBuilder {
    enum Kind { Docx, Dotx, Dotm };
    Kind kind = Docx;
    QString body;                                   // content of w:body, without the final w:sectPr
    QString styles;                                 // further w:style elements
    QString numbering;                              // content of w:numbering; empty: no part
    QString firstHeader, defaultHeader, evenHeader; // content of each w:hdr; empty: none
    QString firstFooter, defaultFooter, evenFooter;
    bool titlePage = false;
    bool landscape = false; // an A4 page turned sideways
    bool evenAndOddHeaders = false;
    QString footnotes; // w:footnote elements (ids from 1)
    struct Media {
        QString relId;
        QString name; // "image1.png"
        QByteArray data;
    };
    QList<Media> media;
    struct Link {
        QString relId;
        QString url;
    };
    QList<Link> links;

    QByteArray build() const;
    void write(const QString &path) const;
};

QByteArray pngBytes();

// Reading back.
QByteArray readPart(const QString &zipPath, const QString &part);
QByteArray partOf(const QByteArray &zipBytes, const QString &part);
// The package with the parts given put in place of theirs (or added), the others as they were.
QByteArray replaceParts(const QByteArray &zipBytes, const QList<QPair<QString, QByteArray>> &parts);
QStringList partNames(const QString &zipPath);

class Xml
{
public:
    explicit Xml(const QByteArray &bytes);
    Xml(const QString &zipPath, const QString &part)
        : Xml(readPart(zipPath, part))
    {
    }
    pugi::xml_node root() const { return m_doc.document_element(); }
    int count(const char *xpath) const;
    pugi::xml_node node(const char *xpath) const;
    // The text between the bookmark's marks, in document order.
    QString bookmarkText(const QString &name) const;
    // The same, the name compared without regard to case as Word compares bookmark names.
    QString bookmarkTextAnyCase(const QString &name) const;
    // The text of a node (w:t, tabs as "\t"), paragraphs separated by "\n".
    static QString textOf(const pugi::xml_node &n);
    QString text() const { return textOf(root()); }

private:
    pugi::xml_document m_doc;
};

} // namespace wordtest
