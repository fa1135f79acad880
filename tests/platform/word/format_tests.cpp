#include "wordtestutil.h"

using namespace wordtest;

namespace {

TEST(WordFormat, HiddenFontOnARange)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body = p(r("Option A visible"));
    b.write(dir.file(QStringLiteral("h.docx")));
    word::Application app;
    word::Document *doc = app.open(dir.file(QStringLiteral("h.docx")));
    word::Selection &s = doc->selection();
    s.setRange(0, 8);
    EXPECT_EQ(s.font().hidden, false);
    s.setFont({.hidden = true});
    EXPECT_EQ(s.font().hidden, true);
    EXPECT_EQ(doc->range(4, 12).font().hidden, std::nullopt);
    ASSERT_TRUE(doc->saveAs(dir.file(QStringLiteral("h2.docx"))));
    const Xml xml(dir.file(QStringLiteral("h2.docx")), QStringLiteral("word/document.xml"));
    EXPECT_TRUE(xml.node("//w:r[w:t='Option A']/w:rPr/w:vanish"));
    EXPECT_FALSE(xml.node("//w:r[w:t=' visible']/w:rPr/w:vanish"));
    // Text stays text for the program, hidden or not.
    EXPECT_EQ(doc->content().text(), QStringLiteral("Option A visible\r"));
    s.setRange(0, 6);
    s.setFont({.hidden = false});
    EXPECT_EQ(doc->range(0, 6).font().hidden, false);
    EXPECT_EQ(doc->range(6, 8).font().hidden, true);
}

TEST(WordFormat, FormatAtTheInsertionPointIsTyped)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body = p(r("Total"));
    b.write(dir.file(QStringLiteral("f.docx")));
    word::Application app;
    word::Document *doc = app.open(dir.file(QStringLiteral("f.docx")));
    word::Selection &s = doc->selection();
    const word::Font base = s.font();
    EXPECT_EQ(base.size, 10.0);
    EXPECT_EQ(base.name, QStringLiteral("Arial"));
    s.endKey(word::Unit::Line);
    s.setFont({.size = 11, .name = QStringLiteral("Arial Narrow"), .bold = true, .underline = true});
    s.typeText(QStringLiteral(" 12,50"));
    s.setFont({.size = base.size, .bold = false});
    s.typeText(QStringLiteral(" EUR"));
    const word::Font typed = doc->range(5, 11).font();
    EXPECT_EQ(typed.size, 11.0);
    EXPECT_EQ(typed.name, QStringLiteral("Arial Narrow"));
    EXPECT_EQ(typed.bold, true);
    EXPECT_EQ(typed.underline, true);
    EXPECT_EQ(doc->range(11, 15).font().bold, false);
    EXPECT_EQ(doc->range(11, 15).font().size, 10.0);
    EXPECT_EQ(doc->range(0, 15).font().size, std::nullopt);
    ASSERT_TRUE(doc->saveAs(dir.file(QStringLiteral("f2.docx"))));
    const Xml xml(dir.file(QStringLiteral("f2.docx")), QStringLiteral("word/document.xml"));
    const pugi::xml_node run = xml.node("//w:r[w:t=' 12,50']");
    EXPECT_STREQ(run.child("w:rPr").child("w:sz").attribute("w:val").value(), "22");
    EXPECT_STREQ(run.child("w:rPr").child("w:rFonts").attribute("w:ascii").value(), "Arial Narrow");
    EXPECT_STREQ(run.child("w:rPr").child("w:u").attribute("w:val").value(), "single");
}

} // namespace
