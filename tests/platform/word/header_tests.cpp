#include "wordtestutil.h"

using namespace wordtest;
using word::SeekView;
using word::Unit;

namespace {

DocxBuilder twoPageInvoice()
{
    DocxBuilder b;
    b.body = p(r("page un")) + p(pageBreak() + r("page deux"));
    b.titlePage = true;
    b.firstHeader = p(r("Entete P1 ") + bm(QStringLiteral("NUMFACT_P1"), r("0000")));
    b.defaultHeader = p(r("Entete ") + bm(QStringLiteral("NUMFACT"), r("0000")));
    b.firstFooter = p(r("Premier pied"));
    b.defaultFooter = p(r("Pied de page courant ok"));
    return b;
}

TEST(WordHeaders, HeaderWalkFillsFirstAndFollowingPages)
{
    testsupport::TempDir dir;
    twoPageInvoice().write(dir.file(QStringLiteral("FACGEN.dotx")));
    word::Application app;
    word::Document *doc = app.add(dir.file(QStringLiteral("FACGEN.dotx")));
    word::Selection &s = doc->selection();

    const int pages = s.information(word::Information::NumberOfPagesInDocument).toInt();
    EXPECT_EQ(pages, 2);
    s.homeKey(Unit::Story);
    EXPECT_EQ(doc->seekView(), SeekView::MainDocument);
    doc->setSeekView(SeekView::CurrentPageHeader);
    EXPECT_EQ(doc->seekView(), SeekView::FirstPageHeader);
    EXPECT_EQ(s.storyType(), word::StoryType::FirstPageHeader);
    EXPECT_EQ(s.information(word::Information::HeaderFooterType).toInt(), 4);
    doc->bookmarks().select(QStringLiteral("NUMFACT_P1"));
    s.typeText(QStringLiteral("FA0042"));
    if (pages > 1) {
        doc->nextHeaderFooter();
        EXPECT_EQ(doc->seekView(), SeekView::PrimaryHeader);
        doc->bookmarks().select(QStringLiteral("NUMFACT"));
        s.typeText(QStringLiteral("FA0042"));
    }
    EXPECT_THROW(doc->nextHeaderFooter(), word::WordError);
    doc->setSeekView(SeekView::MainDocument);
    EXPECT_EQ(s.storyType(), word::StoryType::Main);

    // The footer of the last page loses its first 20 characters to the clipboard.
    s.endKey(Unit::Story);
    doc->setSeekView(SeekView::CurrentPageFooter);
    EXPECT_EQ(doc->seekView(), SeekView::PrimaryFooter);
    s.moveRight(Unit::Character, 20, word::Movement::Extend);
    s.cut();
    EXPECT_EQ(app.clipboardText(), QStringLiteral("Pied de page courant"));
    doc->setSeekView(SeekView::CurrentPageFooter);
    doc->setSeekView(SeekView::MainDocument);
    s.homeKey(Unit::Story);
    EXPECT_EQ(s.start(), 0);

    const QString out = dir.file(QStringLiteral("f.FAC"));
    ASSERT_TRUE(doc->saveAs(out));
    EXPECT_EQ(Xml(out, QStringLiteral("word/header2.xml")).text(), QStringLiteral("Entete P1 FA0042\n"));
    EXPECT_EQ(Xml(out, QStringLiteral("word/header1.xml")).text(), QStringLiteral("Entete FA0042\n"));
    EXPECT_EQ(Xml(out, QStringLiteral("word/footer3.xml")).text(), QStringLiteral(" ok\n"));
    EXPECT_EQ(Xml(out, QStringLiteral("word/footer4.xml")).text(), QStringLiteral("Premier pied\n"));
}

TEST(WordHeaders, CurrentPageHeaderFollowsTheLayoutRules)
{
    struct Case
    {
        bool titlePage;
        bool evenAndOdd;
        int page;
        SeekView expected;
    };
    const Case cases[] = {
        {false, false, 1, SeekView::PrimaryHeader}, {true, false, 1, SeekView::FirstPageHeader},
        {true, false, 2, SeekView::PrimaryHeader},  {false, true, 2, SeekView::EvenPagesHeader},
        {true, true, 3, SeekView::PrimaryHeader},   {true, true, 2, SeekView::EvenPagesHeader},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("title %1 even %2 page %3")
                         .arg(c.titlePage)
                         .arg(c.evenAndOdd)
                         .arg(c.page)
                         .toStdString());
        testsupport::TempDir dir;
        DocxBuilder b;
        b.body = p(r("p1")) + p(pageBreak() + r("p2")) + p(pageBreak() + r("p3"));
        b.titlePage = c.titlePage;
        b.evenAndOddHeaders = c.evenAndOdd;
        b.defaultHeader = p(r("primary"));
        b.write(dir.file(QStringLiteral("h.docx")));
        word::Application app;
        word::Document *doc = app.open(dir.file(QStringLiteral("h.docx")));
        word::Selection &s = doc->selection();
        s.goTo(word::GoToItem::Page, word::GoToDirection::First, c.page);
        doc->setSeekView(SeekView::CurrentPageHeader);
        EXPECT_EQ(doc->seekView(), c.expected);
        EXPECT_EQ(s.information(word::Information::InHeaderFooter).toBool(), true);
        // A header the template lacks is made, empty, as the page needs it.
        EXPECT_EQ(s.range().text(), QString());
        EXPECT_EQ(doc->header(1, word::HeaderFooterKind::Primary).text(), QStringLiteral("primary\r"));
    }
}

TEST(WordHeaders, PreviousHeaderAndFootnoteView)
{
    testsupport::TempDir dir;
    DocxBuilder b = twoPageInvoice();
    b.footnotes = QStringLiteral("<w:footnote w:id=\"1\">") +
                  p(r("Total TTC : ") + bm(QStringLiteral("STTC"), r("0,00"))) +
                  QStringLiteral("</w:footnote>");
    b.body = p(r("un") + QStringLiteral("<w:r><w:footnoteReference w:id=\"1\"/></w:r>")) +
             p(pageBreak() + r("deux"));
    b.write(dir.file(QStringLiteral("n.docx")));
    word::Application app;
    word::Document *doc = app.open(dir.file(QStringLiteral("n.docx")));
    word::Selection &s = doc->selection();
    s.endKey(Unit::Story);
    doc->setSeekView(SeekView::CurrentPageHeader);
    EXPECT_EQ(doc->seekView(), SeekView::PrimaryHeader);
    doc->previousHeaderFooter();
    EXPECT_EQ(doc->seekView(), SeekView::FirstPageHeader);
    EXPECT_THROW(doc->previousHeaderFooter(), word::WordError);
    doc->setSeekView(SeekView::MainDocument);
    EXPECT_EQ(s.start(), 9);

    doc->setSeekView(SeekView::Footnotes);
    EXPECT_EQ(s.storyType(), word::StoryType::Footnotes);
    fill(*doc, QStringLiteral("STTC"), QStringLiteral("1 255,80"));
    EXPECT_EQ(doc->footnotes().text(), QStringLiteral("Total TTC : 1 255,80\r"));
    doc->setSeekView(SeekView::MainDocument);
    EXPECT_EQ(s.storyType(), word::StoryType::Main);

    word::Document *plain = app.add();
    EXPECT_THROW(plain->setSeekView(SeekView::Footnotes), word::WordError);
    EXPECT_THROW(plain->nextHeaderFooter(), word::WordError);
}

} // namespace
