// The custom-job window's labour button opens the routing of the job shown, through the service
// the routing library registers.
#include "fenetrefaff.h"

#include "core/context.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "routing/faffgam.h"
#include "routing/gamme.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(FaffGamme, TheLabourButtonOpensTheRoutingOfTheJobShown)
{
    FenetreFaff f;
    routing::installRoutingServices(); // in the family's run
    f.open();
    f.fiche("A0107");
    ASSERT_TRUE(f.w->Cmd_DetMDO->isEnabled());
    QTest::mouseClick(f.w->Cmd_DetMDO, Qt::LeftButton);
    QApplication::processEvents();
    routing::FAFFGAM *gamme = f.w->findChild<routing::FAFFGAM *>();
    ASSERT_TRUE(gamme);
    EXPECT_EQ(gamme->NumAff(), "A0107");
    EXPECT_EQ(gamme->QteFab(), 2);
    EXPECT_TRUE(gamme->isModal());
    EXPECT_EQ(gamme->DBG_GAM->cellText(1, routing::COL_SECTION), "SOUD");
    // Its save writes the forecast time per unit into the job window, which then holds an edit.
    gamme->Cmd_Update_Click();
    EXPECT_EQ(f.w->CTX_AFF_TmpsPrev->text(), "21");
    EXPECT_TRUE(gamme->close());
}

TEST(FaffGamme, NoLabourButtonWithoutThePlanningModule)
{
    FenetreFaff f([](Family &fam) { fam.removeRoute(3); });
    routing::installRoutingServices();
    f.open();
    EXPECT_FALSE(f.w->Cmd_DetMDO->isEnabled());
}
