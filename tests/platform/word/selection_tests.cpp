#include "wordtestutil.h"

using namespace wordtest;
using word::Movement;
using word::Unit;

namespace {

// "Hello big world.\r" 0-16, "Second line\vwith break\r" 17-39, "Third\r" 40-45.
QString threeParagraphs()
{
    return p(r("Hello big world.")) +
           p(r("Second line") + QStringLiteral("<w:r><w:br/></w:r>") + r("with break")) + p(r("Third"));
}

struct Fixture
{
    testsupport::TempDir dir;
    word::Application app;
    word::Document *doc = nullptr;
    explicit Fixture(const QString &body)
    {
        DocxBuilder b;
        b.body = body;
        b.write(dir.file(QStringLiteral("s.docx")));
        doc = app.open(dir.file(QStringLiteral("s.docx")));
    }
};

TEST(WordSelection, MovesAsTheWordProcessorDoes)
{
    struct Case
    {
        const char *what;
        int start, end;
        std::function<int(word::Selection &)> move;
        int expectStart, expectEnd;
        int returned;
    };
    using S = word::Selection;
    const std::vector<Case> cases = {
        {"characters right", 0, 0, [](S &s) { return s.moveRight(Unit::Character, 3); }, 3, 3, 3},
        {"word right takes the blank", 0, 0, [](S &s) { return s.moveRight(Unit::Word); }, 6, 6, 1},
        {"two words extended", 0, 0, [](S &s) { return s.moveRight(Unit::Word, 2, Movement::Extend); }, 0, 10,
         2},
        {"punctuation is a word", 10, 10, [](S &s) { return s.moveRight(Unit::Word, 2); }, 16, 16, 2},
        {"paragraph mark is one character", 16, 16, [](S &s) { return s.moveRight(Unit::Character); }, 17, 17,
         1},
        {"moving collapses first", 0, 5, [](S &s) { return s.moveRight(Unit::Character); }, 5, 5, 1},
        {"moving left collapses to the start", 2, 5, [](S &s) { return s.moveLeft(Unit::Character); }, 2, 2,
         1},
        {"extend left from the end", 2, 5,
         [](S &s) { return s.moveLeft(Unit::Character, 2, Movement::Extend); }, 2, 3, 2},
        {"word left", 10, 10, [](S &s) { return s.moveLeft(Unit::Word); }, 6, 6, 1},
        {"start of line after a break", 34, 34, [](S &s) { return s.homeKey(Unit::Line); }, 29, 29, 1},
        {"end of line before a break", 20, 20, [](S &s) { return s.endKey(Unit::Line); }, 28, 28, 1},
        {"end of line extended takes the mark", 30, 30,
         [](S &s) { return s.endKey(Unit::Line, Movement::Extend); }, 30, 40, 1},
        {"end of story before the last mark", 3, 3, [](S &s) { return s.endKey(Unit::Story); }, 45, 45, 1},
        {"start of story extended", 44, 44, [](S &s) { return s.homeKey(Unit::Story, Movement::Extend); }, 0,
         44, 1},
        {"paragraph down", 3, 3, [](S &s) { return s.moveDown(Unit::Paragraph); }, 17, 17, 1},
        {"paragraph up to its start", 20, 20, [](S &s) { return s.moveUp(Unit::Paragraph); }, 17, 17, 1},
        {"paragraph up from a start", 17, 17, [](S &s) { return s.moveUp(Unit::Paragraph); }, 0, 0, 1},
        {"line down keeps the column", 5, 5, [](S &s) { return s.moveDown(Unit::Line, 2); }, 34, 34, 2},
        {"line down into a shorter line", 14, 14, [](S &s) { return s.moveDown(Unit::Line, 3); }, 45, 45, 3},
        {"no move past the last mark", 44, 44, [](S &s) { return s.moveRight(Unit::Character, 3); }, 45, 45,
         1},
        {"extending takes the last mark", 45, 45,
         [](S &s) { return s.moveRight(Unit::Character, 1, Movement::Extend); }, 45, 46, 1},
        {"nothing before the start", 0, 0, [](S &s) { return s.moveLeft(Unit::Character); }, 0, 0, 0},
        {"start of word", 8, 8, [](S &s) { return s.startOf(Unit::Word); }, 6, 6, 1},
        {"end of paragraph", 3, 3, [](S &s) { return s.endOf(Unit::Paragraph, Movement::Extend); }, 3, 17, 1},
    };
    Fixture f(threeParagraphs());
    word::Selection &s = f.doc->selection();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        s.setRange(c.start, c.end);
        EXPECT_EQ(c.move(s), c.returned);
        EXPECT_EQ(s.start(), c.expectStart);
        EXPECT_EQ(s.end(), c.expectEnd);
    }
    s.setRange(17, 17);
    s.endKey(Unit::Line, Movement::Extend);
    EXPECT_EQ(s.text(), QStringLiteral("Second line\v"));
    s.setRange(0, 0);
    s.moveRight(Unit::Word, 2, Movement::Extend);
    EXPECT_EQ(s.text(), QStringLiteral("Hello big "));
}

TEST(WordSelection, TypingDeletingAndParagraphs)
{
    Fixture f(threeParagraphs());
    word::Selection &s = f.doc->selection();
    s.setRange(6, 9);
    s.typeText(QStringLiteral("small"));
    EXPECT_EQ(s.start(), 11);
    EXPECT_TRUE(s.isCollapsed());
    s.homeKey(Unit::Story);
    EXPECT_EQ(s.remove(), 1);
    s.endKey(Unit::Line);
    s.remove(); // the paragraph mark: the next paragraph joins this one
    s.typeText(QStringLiteral("\tA\rB\vC"));
    EXPECT_EQ(f.doc->content().text(),
              QStringLiteral("ello small world.\tA\rB\vCSecond line\vwith break\rThird\r"));
    s.setRange(0, 4);
    s.remove();
    s.remove(-1); // nothing before the story's start
    EXPECT_TRUE(f.doc->content().text().startsWith(QStringLiteral(" small world.")));
    s.endKey(Unit::Story);
    s.typeParagraph();
    s.typeText(QStringLiteral("Fin"));
    EXPECT_TRUE(f.doc->content().text().endsWith(QStringLiteral("Third\rFin\r")));
    EXPECT_FALSE(f.doc->isSaved());
}

TEST(WordSelection, GoToSectionsTablesPagesAndNotes)
{
    DocxBuilder b;
    const QString sectionBreak = QStringLiteral("<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr>");
    b.body = p(r("one") + QStringLiteral("<w:r><w:footnoteReference w:id=\"1\"/></w:r>")) +
             p(pageBreak() + r("two")) + tbl({tr({tc(QStringLiteral("t1"))})}, 1) +
             p(r("end of section one"), sectionBreak) + p(r("three")) +
             tbl({tr({tc(QStringLiteral("t2"))})}, 1) + p(QString());
    b.footnotes = QStringLiteral("<w:footnote w:id=\"1\">") + p(r("note")) + QStringLiteral("</w:footnote>");
    testsupport::TempDir dir;
    b.write(dir.file(QStringLiteral("g.docx")));
    word::Application app;
    word::Document *doc = app.open(dir.file(QStringLiteral("g.docx")));
    word::Selection &s = doc->selection();
    EXPECT_EQ(doc->sectionCount(), 2);
    EXPECT_EQ(doc->pageCount(), 3);
    EXPECT_EQ(s.information(word::Information::NumberOfPagesInDocument).toInt(), 3);
    ASSERT_TRUE(s.goTo(word::GoToItem::Section, word::GoToDirection::Next));
    s.moveRight(Unit::Word, 1, Movement::Extend);
    EXPECT_EQ(s.text(), QStringLiteral("three"));
    EXPECT_EQ(s.information(word::Information::ActiveEndSectionNumber).toInt(), 2);
    EXPECT_EQ(s.information(word::Information::ActiveEndPageNumber).toInt(), 3);
    EXPECT_FALSE(s.goTo(word::GoToItem::Section, word::GoToDirection::Next));
    ASSERT_TRUE(s.goTo(word::GoToItem::Table, word::GoToDirection::Next));
    EXPECT_TRUE(s.inTable());
    EXPECT_EQ(s.cells().first().range().text(), QStringLiteral("t2"));
    ASSERT_TRUE(s.goTo(word::GoToItem::Table, word::GoToDirection::Previous));
    EXPECT_EQ(s.cells().first().range().text(), QStringLiteral("t1"));
    EXPECT_EQ(s.information(word::Information::ActiveEndPageNumber).toInt(), 2);
    ASSERT_TRUE(s.goTo(word::GoToItem::Page, word::GoToDirection::First, 2));
    EXPECT_EQ(s.information(word::Information::ActiveEndPageNumber).toInt(), 2);
    s.homeKey(Unit::Story);
    ASSERT_TRUE(s.goTo(word::GoToItem::Footnote, word::GoToDirection::Next));
    EXPECT_EQ(s.start(), 3);
    EXPECT_EQ(doc->footnoteCount(), 1);
    EXPECT_EQ(doc->footnotes().text(), QStringLiteral("note\r"));
    EXPECT_FALSE(s.goTo(word::GoToItem::Bookmark, word::GoToDirection::Next, 1, QStringLiteral("NONE")));
    // Section ranges and removing all but the first section.
    EXPECT_EQ(doc->sectionRange(2).text(), QStringLiteral("three\rt2\r\a\r\a\r"));
    s.homeKey(Unit::Story);
    s.goTo(word::GoToItem::Section, word::GoToDirection::Next);
    s.moveLeft(Unit::Character, 1);
    s.endKey(Unit::Story, Movement::Extend);
    s.remove();
    EXPECT_EQ(doc->sectionCount(), 1);
    EXPECT_EQ(doc->tableCount(), 1);
}

} // namespace
