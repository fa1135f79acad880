// The query stack of a list page.
#include "ui/pageliste.h"

#include <gtest/gtest.h>

using ui::PileRequetes;

TEST(PileRequetes, FourSelectionsRecordedThenBackToTheInitialQuery)
{
    PileRequetes pile;
    pile.init("initiale");
    pile.empiler("s1");
    pile.empiler("s2");
    EXPECT_EQ(pile.depiler(), "s1");
    EXPECT_EQ(pile.depiler(), "initiale");
    EXPECT_EQ(pile.depiler(), "initiale");

    // Six selections: the fifth and sixth are applied but not recorded.
    pile.init("initiale");
    for (const char *s : {"s1", "s2", "s3", "s4", "s5", "s6"})
        pile.empiler(s);
    EXPECT_EQ(pile.nombre(), 4);
    EXPECT_EQ(pile.depiler(), "s3");
    EXPECT_EQ(pile.depiler(), "s2");
    EXPECT_EQ(pile.depiler(), "s1");
    EXPECT_EQ(pile.depiler(), "initiale");
    EXPECT_EQ(pile.nombre(), 0);
}
