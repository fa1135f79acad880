// The custom-job window's labour button opens the routing of the job shown, through the service
// the routing library registers.
#include "fenetrefaff.h"

#include "core/context.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "routing/faffgam.h"
#include "routing/gamme.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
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

// A routing's hours changed and saved from the job: the forecast time it gives waits in the job
// window for the job's save, and "Annuler" drops it, so that the job closes at once.
TEST(FaffGamme, AForecastFromTheRoutingIsDroppedByTheJobsCancel)
{
    FenetreFaff f;
    routing::installRoutingServices();
    f.open();
    f.fiche("A0107");
    const QString avant = f.w->CTX_AFF_TmpsPrev->text();
    QTest::mouseClick(f.w->Cmd_DetMDO, Qt::LeftButton);
    QApplication::processEvents();
    QPointer<routing::FAFFGAM> gamme = f.w->findChild<routing::FAFFGAM *>();
    ASSERT_TRUE(gamme);
    // The hours typed in their cell as the user types them, the routing saved by F10 and closed.
    QTableView *vue = gamme->DBG_GAM->view();
    vue->setFocus();
    gamme->DBG_GAM->setActiveCell(1, routing::COL_HEURES);
    QTest::keyClicks(vue, "30");
    QTest::keyClick(vue, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    ASSERT_NE(f.w->CTX_AFF_TmpsPrev->text(), avant);
    QTest::mouseClick(gamme->Cmd_Quitter, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    ASSERT_TRUE(gamme.isNull() || !gamme->isVisible());
    forms::testing::reset();
    QTest::mouseClick(f.w->Cmd_Annul, Qt::LeftButton);
    EXPECT_EQ(f.w->CTX_AFF_TmpsPrev->text(), avant);
    for (int i = 0; i < 3; ++i)
        forms::testing::queueAnswer(QMessageBox::Ok);
    QTest::mouseClick(f.w->Cmd_Quitter, Qt::LeftButton);
    EXPECT_EQ(forms::testing::shownMessages(), QStringList());
    EXPECT_FALSE(f.w->isVisible());
}
