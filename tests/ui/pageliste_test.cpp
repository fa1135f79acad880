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

// Each query goes back with the values bound to it, the initial query's included.
TEST(PileRequetes, EachQueryKeepsItsBoundValues)
{
    PileRequetes pile;
    pile.init("initiale = ?", {"PF-"});
    pile.empiler("s1 = ? AND x", {"PF-"});
    pile.empiler("s2");
    EXPECT_EQ(pile.depiler(), "s1 = ? AND x");
    EXPECT_EQ(pile.parametres(), QVariantList{"PF-"});
    pile.empiler("s3 = ?", {2});
    EXPECT_EQ(pile.parametres(), QVariantList{2});
    EXPECT_EQ(pile.depiler(), "s1 = ? AND x");
    EXPECT_EQ(pile.depiler(), "initiale = ?");
    EXPECT_EQ(pile.parametres(), QVariantList{"PF-"});
    EXPECT_EQ(pile.depiler(), "initiale = ?");
    EXPECT_EQ(pile.parametres(), QVariantList{"PF-"});
    EXPECT_EQ(pile.parametresInitiaux(), QVariantList{"PF-"});
    // A new start forgets the values of the queries it drops.
    pile.init("autre");
    pile.empiler("s1");
    EXPECT_EQ(pile.parametres(), QVariantList());
    EXPECT_EQ(pile.depiler(), "autre");
    EXPECT_EQ(pile.parametres(), QVariantList());
}
