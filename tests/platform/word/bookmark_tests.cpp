#include "wordtestutil.h"

using namespace wordtest;

namespace {

// A template with a bookmark in each kind of place the document forms fill.
QString invoiceTemplate(const testsupport::TempDir &dir)
{
    DocxBuilder b;
    const QString red = QStringLiteral("<w:b/><w:color w:val=\"FF0000\"/>");
    b.body = p(r("Vehicule : ") + bm(QStringLiteral("TYPVEH"), r("placeholder", red)) + r(" fin")) +
             tbl({tr({tc(QStringLiteral("Ref")), tc(p(bm(QStringLiteral("IMMAT"), r("AA-000-AA"))))})}, 2) +
             p(r("avant ") + bm(QStringLiteral("EMPTY")) + r("apres"));
    b.defaultHeader = p(r("Facture n. ") + bm(QStringLiteral("NUMFACT"), r("0000")));
    b.footnotes = QStringLiteral("<w:footnote w:id=\"1\">") +
                  p(r("Total : ") + bm(QStringLiteral("STTC"), r("0,00"))) + QStringLiteral("</w:footnote>");
    const QString path = dir.file(QStringLiteral("FACGEN.dotx"));
    b.kind = DocxBuilder::Dotx;
    b.write(path);
    return path;
}

TEST(WordBookmarks, FillingSpansExactlyTheTextAndFillsAgain)
{
    testsupport::TempDir dir;
    const QString tpl = invoiceTemplate(dir);
    struct Case
    {
        const char *bookmark;
        const char *part;
        const char *before; // text of the bookmark's paragraph that is not the bookmark
    };
    const Case cases[] = {
        {"TYPVEH", "word/document.xml", "Vehicule : | fin"}, {"IMMAT", "word/document.xml", "|"},
        {"EMPTY", "word/document.xml", "avant |apres"},      {"NUMFACT", "word/header1.xml", "Facture n. |"},
        {"STTC", "word/footnotes.xml", "Total : |"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bookmark);
        const QString name = QString::fromLatin1(c.bookmark);
        word::Application app;
        word::Document *doc = app.add(tpl);
        for (const QString &value :
             {QStringLiteral("Semi-remorque 3 essieux"), QStringLiteral(""), QStringLiteral("FA-42")}) {
            fill(*doc, name, value);
            EXPECT_EQ(doc->bookmarks().range(name).text(), value);
        }
        const QString out = dir.file(name + QStringLiteral(".FAC"));
        ASSERT_TRUE(doc->saveAs(out));
        const Xml xml(out, QString::fromLatin1(c.part));
        EXPECT_EQ(xml.bookmarkText(name), QStringLiteral("FA-42"));
        EXPECT_EQ(xml.count(QStringLiteral("//w:bookmarkStart[@w:name='%1']").arg(name).toUtf8().constData()),
                  1);
        const QString expected =
            QString::fromLatin1(c.before).replace(QLatin1Char('|'), QStringLiteral("FA-42"));
        EXPECT_TRUE(xml.text().contains(expected)) << xml.text().toStdString();
    }
}

TEST(WordBookmarks, TypedTextTakesThePlaceholderFormat)
{
    testsupport::TempDir dir;
    word::Application app;
    word::Document *doc = app.add(invoiceTemplate(dir));
    fill(*doc, QStringLiteral("TYPVEH"), QStringLiteral("Porteur"));
    const word::Font f = doc->bookmarks().range(QStringLiteral("TYPVEH")).font();
    EXPECT_EQ(f.bold, true);
    ASSERT_TRUE(doc->saveAs(dir.file(QStringLiteral("f.docx"))));
    const Xml xml(dir.file(QStringLiteral("f.docx")), QStringLiteral("word/document.xml"));
    const pugi::xml_node run = xml.node("//w:r[w:t='Porteur']");
    ASSERT_TRUE(run);
    EXPECT_TRUE(run.child("w:rPr").child("w:b"));
    EXPECT_STREQ(run.child("w:rPr").child("w:color").attribute("w:val").value(), "FF0000");
    EXPECT_FALSE(xml.node("//w:r[w:t=' fin']/w:rPr/w:b"));

    // A placeholder without a format of its own gives none, whatever the text before it.
    DocxBuilder plain;
    plain.body = p(r("Total : ", QStringLiteral("<w:b/>")) + bm(QStringLiteral("STTC"), r("0,00")));
    plain.write(dir.file(QStringLiteral("p.docx")));
    word::Document *other = app.open(dir.file(QStringLiteral("p.docx")));
    fill(*other, QStringLiteral("STTC"), QStringLiteral("1 255,80"));
    EXPECT_EQ(other->bookmarks().range(QStringLiteral("STTC")).font().bold, false);
    EXPECT_EQ(other->content().text(), QStringLiteral("Total : 1 255,80\r"));
}

TEST(WordBookmarks, RangeTextThenExtendRightMarksTheValue)
{
    // The record filler sets the bookmark's range text and then extends the selection right.
    testsupport::TempDir dir;
    word::Application app;
    word::Document *doc = app.add(invoiceTemplate(dir));
    for (const QString &value : {QStringLiteral("Tracteur"), QStringLiteral("Benne")}) {
        doc->bookmarks().select(QStringLiteral("TYPVEH"));
        word::Range target = doc->bookmarks().range(QStringLiteral("TYPVEH"));
        target.setText(value);
        EXPECT_EQ(target.text(), value);
        word::Selection &s = doc->selection();
        EXPECT_TRUE(s.isCollapsed());
        s.moveRight(word::Unit::Character, int(value.size()), word::Movement::Extend);
        doc->bookmarks().add(QStringLiteral("TYPVEH"), s.range());
        EXPECT_EQ(doc->bookmarks().range(QStringLiteral("TYPVEH")).text(), value);
    }
    EXPECT_EQ(doc->content().text().section(QLatin1Char('\r'), 0, 0), QStringLiteral("Vehicule : Benne fin"));
}

TEST(WordBookmarks, MarksBetweenBlocksAreKept)
{
    // Marks written outside paragraphs, as around a whole table, are read into the paragraphs
    // next to them; the bookmark keeps covering the table.
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body = p(r("avant")) + QStringLiteral("<w:bookmarkStart w:id=\"9\" w:name=\"TABLEAU\"/>") +
             tbl({tr({tc(QStringLiteral("a")), tc(QStringLiteral("b"))})}, 2) +
             QStringLiteral("<w:bookmarkEnd w:id=\"9\"/>") + p(r("apres"));
    b.write(dir.file(QStringLiteral("t.docx")));
    word::Application app;
    word::Document *doc = app.open(dir.file(QStringLiteral("t.docx")));
    EXPECT_EQ(doc->bookmarks().range(QStringLiteral("TABLEAU")).text(), QStringLiteral("a\r\ab"));
    doc->bookmarks().select(QStringLiteral("TABLEAU"));
    EXPECT_TRUE(doc->selection().inTable());
    // The whole story, copied with its last mark, pastes whole.
    word::Document *one = app.add();
    one->selection().typeText(QStringLiteral("seul"));
    one->content().copy();
    doc->selection().homeKey(word::Unit::Story);
    doc->selection().paste();
    EXPECT_EQ(doc->content().text().left(11), QStringLiteral("seul\ravant\r"));
    ASSERT_TRUE(doc->saveAs(dir.file(QStringLiteral("t2.docx"))));
    const Xml xml(dir.file(QStringLiteral("t2.docx")), QStringLiteral("word/document.xml"));
    EXPECT_EQ(xml.count("/w:document/w:body/w:bookmarkStart"), 0);
    EXPECT_EQ(xml.bookmarkText(QStringLiteral("TABLEAU")), QStringLiteral("a\nb"));
}

TEST(WordBookmarks, Collection)
{
    testsupport::TempDir dir;
    word::Application app;
    word::Document *doc = app.add(invoiceTemplate(dir));
    word::Bookmarks marks = doc->bookmarks();
    EXPECT_TRUE(marks.exists(QStringLiteral("numfact")));
    EXPECT_FALSE(marks.exists(QStringLiteral("NUMFACT_P1")));
    EXPECT_EQ(marks.names(),
              (QStringList{QStringLiteral("EMPTY"), QStringLiteral("IMMAT"), QStringLiteral("NUMFACT"),
                           QStringLiteral("STTC"), QStringLiteral("TYPVEH")}));
    doc->selection().homeKey(word::Unit::Story);
    marks.add(QStringLiteral("_Hidden"), doc->selection().range());
    EXPECT_TRUE(marks.exists(QStringLiteral("_hidden")));
    EXPECT_EQ(marks.count(), 5);
    for (const QString &bad :
         {QStringLiteral("1ABC"), QStringLiteral("A B"), QString(41, QLatin1Char('A')), QString()}) {
        try {
            marks.add(bad, doc->selection().range());
            ADD_FAILURE() << "accepted " << bad.toStdString();
        } catch (const word::WordError &e) {
            EXPECT_EQ(e.number(), word::ErrBadBookmarkName);
        }
    }
    // Deleting every first bookmark as many times as there are bookmarks empties the list.
    for (int n = marks.count(); n > 0; --n)
        marks.remove(marks.names().first());
    EXPECT_EQ(marks.count(), 0);
    EXPECT_THROW(marks.range(QStringLiteral("TYPVEH")), word::WordError);
    EXPECT_EQ(doc->content().text().section(QLatin1Char('\r'), 0, 0),
              QStringLiteral("Vehicule : placeholder fin"));
}

} // namespace

TEST(WordBookmarks, IdsAtTheTopOfTheRangeGiveNewIdsWithoutOverflow)
{
    // Ids as large as a document may carry: new bookmarks take the lowest ids left free.
    testsupport::TempDir dir;
    const auto mark = [](const char *id, const char *name, const char *text) -> QString {
        return QStringLiteral("<w:bookmarkStart w:id=\"%1\" w:name=\"%2\"/>").arg(id, name) + r(text) +
               QStringLiteral("<w:bookmarkEnd w:id=\"%1\"/>").arg(id);
    };
    DocxBuilder b;
    b.body = p(mark("2147483647", "HAUT", "a") + mark("9223372036854775807", "PLUSHAUT", "b") +
               mark("0", "BAS", "c") + mark("2147483648", "DESSUS", "d"));
    b.write(dir.file(QStringLiteral("ids.docx")));
    word::Application app;
    word::Document *doc = app.open(dir.file(QStringLiteral("ids.docx")));
    for (const char *name : {"HAUT", "PLUSHAUT", "BAS", "DESSUS"})
        EXPECT_TRUE(doc->bookmarks().exists(QString::fromLatin1(name))) << name;
    EXPECT_EQ(doc->bookmarks().range(QStringLiteral("HAUT")).text(), QStringLiteral("a"));
    EXPECT_EQ(doc->bookmarks().range(QStringLiteral("DESSUS")).text(), QStringLiteral("d"));
    doc->bookmarks().add(QStringLiteral("NOUVEAU1"), doc->bookmarks().range(QStringLiteral("BAS")));
    doc->bookmarks().add(QStringLiteral("NOUVEAU2"), doc->bookmarks().range(QStringLiteral("HAUT")));
    ASSERT_TRUE(doc->saveAs(dir.file(QStringLiteral("ids2.docx"))));
    const Xml xml(dir.file(QStringLiteral("ids2.docx")), QStringLiteral("word/document.xml"));
    EXPECT_EQ(xml.count("//w:bookmarkStart[@w:name='NOUVEAU1' and @w:id='1']"), 1);
    EXPECT_EQ(xml.count("//w:bookmarkStart[@w:name='NOUVEAU2' and @w:id='2']"), 1);
    EXPECT_EQ(xml.count("//w:bookmarkEnd[@w:id='2147483648']"), 1);
    EXPECT_EQ(xml.bookmarkText(QStringLiteral("NOUVEAU2")), QStringLiteral("a"));
}
