#include "wordtestutil.h"

#include <QFileInfo>

using namespace wordtest;
using word::Movement;
using word::Unit;

namespace {

// A quote as the quotes module writes it: a number, then the commercial text with its own
// styles, a list, a picture, a link and a table.
QString writeQuote(const testsupport::TempDir &dir)
{
    DocxBuilder b;
    b.styles = QStringLiteral(
        "<w:style w:type=\"paragraph\" w:styleId=\"DevisTitre\"><w:name w:val=\"Devis titre\"/><w:basedOn w:val=\"Normal\"/>"
        "<w:rPr><w:b/><w:sz w:val=\"28\"/></w:rPr></w:style>"
        "<w:style w:type=\"character\" w:styleId=\"Prix\"><w:name w:val=\"Prix\"/><w:rPr><w:i/></w:rPr></w:style>");
    b.numbering = QStringLiteral(
        "<w:abstractNum w:abstractNumId=\"3\"><w:lvl w:ilvl=\"0\"><w:start w:val=\"1\"/><w:numFmt w:val=\"bullet\"/>"
        "<w:lvlText w:val=\"-\"/></w:lvl></w:abstractNum><w:num w:numId=\"7\"><w:abstractNumId w:val=\"3\"/></w:num>");
    const QString list = QStringLiteral("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"7\"/></w:numPr>");
    b.media << DocxBuilder::Media{QStringLiteral("rIdImg1"), QStringLiteral("image1.png"), pngBytes()};
    b.links << DocxBuilder::Link{QStringLiteral("rIdLink1"), QStringLiteral("https://example.org/devis")};
    b.body =
        p(r("Devis ") + bm(QStringLiteral("NUMDEV"), r("D-0001"))) +
        p(r("Carrosserie frigorifique"), QStringLiteral("<w:pStyle w:val=\"DevisTitre\"/>")) +
        p(r("Isolation 80 mm"), list) + p(r("Groupe froid"), list) +
        p(r("Prix : ") + r("100", QStringLiteral("<w:rStyle w:val=\"Prix\"/><w:b/>"))) +
        p(image(QStringLiteral("rIdImg1"))) +
        p(QStringLiteral("<w:hyperlink r:id=\"rIdLink1\">") + r("fiche") + QStringLiteral("</w:hyperlink>")) +
        tbl({tr({tc(QStringLiteral("a")), tc(QStringLiteral("b"))})}, 2) + p(r("Fin"));
    const QString path = dir.file(QStringLiteral("D-0001.DOC"));
    b.write(path);
    return path;
}

TEST(WordClipboard, QuoteTextCarriedIntoAnInvoiceWithItsFormatting)
{
    testsupport::TempDir dir;
    const QString quote = writeQuote(dir);
    DocxBuilder inv;
    // The invoice has a list of its own under the same number: the pasted list must not use it.
    inv.numbering = QStringLiteral(
        "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/></w:lvl></w:abstractNum>"
        "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"0\"/></w:num>");
    inv.body = p(r("Detail : ") + bm(QStringLiteral("DETAIL"), r("xxx")) + r(" fin detail")) +
               p(r("Totaux ") + bm(QStringLiteral("STTC"), r("0")));
    inv.kind = DocxBuilder::Dotx;
    inv.write(dir.file(QStringLiteral("FACGEN.dotx")));

    word::Application app;
    word::Document *invoice = app.add(dir.file(QStringLiteral("FACGEN.dotx")));
    invoice->bookmarks().select(QStringLiteral("DETAIL"));

    // The quote's text: from the paragraph after the quote number to the end.
    word::Document *q = app.open(quote);
    word::Selection &qs = q->selection();
    qs.homeKey(Unit::Story);
    q->bookmarks().select(QStringLiteral("NUMDEV"));
    qs.moveRight(Unit::Character, 1);
    qs.moveDown(Unit::Paragraph, 1);
    qs.endKey(Unit::Story, Movement::Extend);
    qs.copy();
    EXPECT_TRUE(
        app.clipboardText().startsWith(QStringLiteral("Carrosserie frigorifique\rIsolation 80 mm\r")));
    q->close();
    EXPECT_EQ(app.activeDocument(), invoice);

    invoice->selection().paste();
    const QString out = dir.file(QStringLiteral("0000001.FAC"));
    ASSERT_TRUE(invoice->saveAs(out));

    const Xml doc(out, QStringLiteral("word/document.xml"));
    EXPECT_EQ(doc.text(),
              QStringLiteral(
                  "Detail : Carrosserie frigorifique\nIsolation 80 mm\nGroupe froid\nPrix : 100\n\nfiche\n"
                  "a\nb\nFin fin detail\nTotaux 0\n"));
    EXPECT_EQ(doc.bookmarkText(QStringLiteral("STTC")), QStringLiteral("0"));
    EXPECT_EQ(doc.count("//w:bookmarkStart[@w:name='DETAIL']"), 0);
    // Styles.
    EXPECT_STREQ(
        doc.node("//w:p[.//w:t='Carrosserie frigorifique']/w:pPr/w:pStyle").attribute("w:val").value(),
        "DevisTitre");
    const Xml styles(out, QStringLiteral("word/styles.xml"));
    EXPECT_EQ(styles.count("//w:style[@w:styleId='DevisTitre']/w:rPr/w:b"), 1);
    EXPECT_EQ(styles.count("//w:style[@w:styleId='Prix']"), 1);
    const pugi::xml_node price = doc.node("//w:r[w:t='100']");
    EXPECT_STREQ(price.child("w:rPr").child("w:rStyle").attribute("w:val").value(), "Prix");
    EXPECT_TRUE(price.child("w:rPr").child("w:b"));
    // The list: a new number whose definition is the quote's bullet.
    const QString numId =
        QString::fromUtf8(doc.node("//w:p[.//w:t='Isolation 80 mm']//w:numId").attribute("w:val").value());
    EXPECT_NE(numId, QStringLiteral("7"));
    const Xml numbering(out, QStringLiteral("word/numbering.xml"));
    const QByteArray numPath = "//w:num[@w:numId='" + numId.toUtf8() + "']/w:abstractNumId";
    const QByteArray abstractId = numbering.node(numPath.constData()).attribute("w:val").value();
    const QByteArray lvlPath = "//w:abstractNum[@w:abstractNumId='" + abstractId + "']/w:lvl/w:numFmt";
    EXPECT_STREQ(numbering.node(lvlPath.constData()).attribute("w:val").value(), "bullet");
    EXPECT_STREQ(numbering.node("//w:num[@w:numId='7']/w:abstractNumId").attribute("w:val").value(), "0");
    // The picture and the link.
    const QString embed = QString::fromUtf8(doc.node("//a:blip").attribute("r:embed").value());
    const Xml rels(out, QStringLiteral("word/_rels/document.xml.rels"));
    const QByteArray relPath = "//*[@Id='" + embed.toUtf8() + "']";
    const QString target = QString::fromUtf8(rels.node(relPath.constData()).attribute("Target").value());
    ASSERT_FALSE(target.isEmpty());
    EXPECT_EQ(readPart(out, QStringLiteral("word/") + target), pngBytes());
    const QString link = QString::fromUtf8(doc.node("//w:hyperlink").attribute("r:id").value());
    const QByteArray linkPath = "//*[@Id='" + link.toUtf8() + "']";
    EXPECT_STREQ(rels.node(linkPath.constData()).attribute("Target").value(), "https://example.org/devis");
    EXPECT_STREQ(rels.node(linkPath.constData()).attribute("TargetMode").value(), "External");
    // The quote itself is untouched.
    EXPECT_TRUE(
        Xml(quote, QStringLiteral("word/document.xml")).text().startsWith(QStringLiteral("Devis D-0001\n")));
}

TEST(WordClipboard, CopyWithinAParagraphKeepsRunFormatting)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body = p(r("Net ") + r("1 000,00", QStringLiteral("<w:b/>")) + r(" EUR")) + p(r("Copie : "));
    b.write(dir.file(QStringLiteral("c.docx")));
    word::Application app;
    word::Document *doc = app.open(dir.file(QStringLiteral("c.docx")));
    word::Selection &s = doc->selection();
    s.setRange(2, 10);
    s.copy();
    EXPECT_EQ(app.clipboardText(), QStringLiteral("t 1 000,"));
    s.setRange(25, 25);
    s.paste();
    EXPECT_EQ(s.start(), 33);
    EXPECT_EQ(doc->content().text(), QStringLiteral("Net 1 000,00 EUR\rCopie : t 1 000,\r"));
    EXPECT_EQ(doc->range(27, 33).font().bold, true);
    EXPECT_EQ(doc->range(25, 26).font().bold, false);
    // Cutting moves the text.
    s.setRange(0, 4);
    s.cut();
    s.endKey(Unit::Story);
    s.paste();
    EXPECT_EQ(doc->content().text(), QStringLiteral("1 000,00 EUR\rCopie : t 1 000,Net \r"));
}

} // namespace
