// The header and footer code language of grid prints.
#include "forms/gridprint.h"

#include <gtest/gtest.h>

using forms::parsePrintCodes;
using forms::PrintLine;
using forms::PrintRun;

TEST(GridPrintCodes, FontsLinesAndTheRightPart)
{
    QFont base(QStringLiteral("Sans Serif"));
    base.setPointSize(8);
    const QList<PrintLine> lines = parsePrintCodes(
        QStringLiteral("/fn\"Arial\"/fz\"12\"/fb0/fi0/fu1/fk0/fs1/fn\"Arial\"/fz\"12\"/fb1/fi0/fu0/fk0/fs2"
                       "/f1Titre :/f2   Projet/n/fn\"Courier\"/fz\"10\"/fi1/fk1/fs3/f3/nNote/f1/rà droite"),
        base);
    ASSERT_EQ(lines.size(), 3);
    ASSERT_EQ(lines[0].left.size(), 2);
    const PrintRun &titre = lines[0].left[0];
    EXPECT_EQ(titre.text, "Titre :");
    EXPECT_EQ(titre.font.family(), "Arial");
    EXPECT_EQ(titre.font.pointSizeF(), 12);
    EXPECT_TRUE(titre.font.underline());
    EXPECT_FALSE(titre.font.bold());
    EXPECT_EQ(lines[0].left[1].text, "   Projet");
    EXPECT_TRUE(lines[0].left[1].font.bold());
    EXPECT_FALSE(lines[0].left[1].font.underline());
    EXPECT_TRUE(lines[1].left.isEmpty() && lines[1].right.isEmpty());
    ASSERT_EQ(lines[2].left.size(), 1);
    EXPECT_EQ(lines[2].left[0].text, "Note");
    EXPECT_EQ(lines[2].left[0].font.family(), "Courier");
    EXPECT_TRUE(lines[2].left[0].font.italic());
    EXPECT_TRUE(lines[2].left[0].font.strikeOut());
    EXPECT_TRUE(lines[2].left[0].font.bold()); // what /fb1 set stays until changed
    ASSERT_EQ(lines[2].right.size(), 1);
    EXPECT_EQ(lines[2].right[0].text, "à droite");
    EXPECT_TRUE(lines[2].right[0].font.underline());

    // Text before any code takes the grid's font; unknown codes and a lone slash stay text; an
    // unknown font number writes with the font being defined; no codes, no lines.
    const QList<PrintLine> plain = parsePrintCodes(QStringLiteral("a/x b/f9c/"), base);
    ASSERT_EQ(plain.size(), 1);
    QString text;
    for (const PrintRun &r : plain[0].left)
        text += r.text;
    EXPECT_EQ(text, "a/x bc/");
    EXPECT_EQ(plain[0].left[0].font.family(), "Sans Serif");
    EXPECT_TRUE(parsePrintCodes(QString(), base).isEmpty());
    // An unclosed quote or a size out of range does no harm.
    EXPECT_EQ(parsePrintCodes(QStringLiteral("/fz\"9999\"x/fn\"Ari"), base).size(), 1);
}
