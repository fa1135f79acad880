// Tabs, UpDown, input boxes, the hourglass, twips and colours.
#include "forms/containers.h"
#include "forms/messages.h"
#include "forms/widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "desktop/runlog.h"
#include "testsupport.h"

namespace {
// The message boxes of the tests are logged in a folder of their own.
class LogEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { desktop::RunLog::setFolder(m_dir.path()); }

private:
    testsupport::TempDir m_dir;
};

[[maybe_unused]] ::testing::Environment *const logEnvironment =
    ::testing::AddGlobalTestEnvironment(new LogEnvironment);
} // namespace

TEST(Containers, TabControlTellsThePreviousTab)
{
    forms::TabControl tabs;
    tabs.addTab(new QWidget, QStringLiteral("Liste (F8)"));
    tabs.addTab(new QWidget, QStringLiteral("Fiche"));
    QSignalSpy clicks(&tabs, &forms::TabControl::tabClicked);
    tabs.setTab(1);
    EXPECT_EQ(tabs.tab(), 1);
    EXPECT_EQ(tabs.previousTab(), 0);
    ASSERT_EQ(clicks.count(), 1);
    EXPECT_EQ(clicks.at(0).at(0).toInt(), 0);
    tabs.setTabCaption(0, QStringLiteral("Liste des affaires (F8)"));
    EXPECT_EQ(tabs.tabCaption(0), QStringLiteral("Liste des affaires (F8)"));
}

TEST(Containers, UpDownStepsItsBuddyWithinTheRange)
{
    forms::UpDown updown;
    QLineEdit buddy;
    updown.setRange(1, 3);
    updown.setBuddy(&buddy);
    EXPECT_EQ(buddy.text(), QStringLiteral("1"));
    QSignalSpy changes(&updown, &forms::UpDown::change);
    updown.stepUp();
    updown.stepUp();
    updown.stepUp();
    EXPECT_EQ(updown.value(), 3);
    EXPECT_EQ(changes.count(), 2);
    buddy.setText(QStringLiteral("2")); // typed in the buddy: the next step starts from it
    updown.stepDown();
    EXPECT_EQ(buddy.text(), QStringLiteral("1"));
    updown.setWrap(true);
    updown.stepDown();
    EXPECT_EQ(updown.value(), 3);
}

TEST(Containers, InputBoxAnswersAndHeadlessDefault)
{
    forms::testing::reset();
    forms::testing::queueInput(QStringLiteral("DUPONT"));
    EXPECT_EQ(forms::inputBox(QStringLiteral("Nom ?")), QStringLiteral("DUPONT"));
    EXPECT_EQ(forms::inputBox(QStringLiteral("Code ?"), {}, QStringLiteral("C1")),
              QStringLiteral("C1")); // headless
    EXPECT_EQ(forms::testing::shownMessages(),
              (QStringList{QStringLiteral("Nom ?"), QStringLiteral("Code ?")}));
    forms::testing::queueAnswer(QMessageBox::No);
    EXPECT_EQ(forms::messageBox(QStringLiteral("Sûr ?"), QMessageBox::Yes | QMessageBox::No),
              QMessageBox::No);
    EXPECT_EQ(forms::messageBox(QStringLiteral("Sûr ?"), QMessageBox::Yes | QMessageBox::No),
              QMessageBox::Yes);
    forms::testing::reset();
}

TEST(Containers, HourglassTwipsAndColours)
{
    {
        const forms::WaitCursor wait;
        ASSERT_TRUE(QApplication::overrideCursor());
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_FALSE(QApplication::overrideCursor());

    QWidget parent;
    auto *child = new QWidget(&parent);
    forms::setGeometryTwips(child, 150, 300, 1500, 450);
    const double px = 1440.0 / child->screen()->logicalDotsPerInchX();
    EXPECT_NEAR(forms::leftTwips(child), 150, px);
    EXPECT_NEAR(forms::widthTwips(child), 1500, px);
    EXPECT_NEAR(forms::heightTwips(child), 450, px);

    EXPECT_EQ(forms::fromBgr(0xFDAD7D), QColor(125, 173, 253));
    EXPECT_EQ(forms::toBgr(QColor(255, 255, 0)), 0x00FFFFu);
    forms::setTag(child, QStringLiteral("***"));
    EXPECT_EQ(forms::tag(child), QStringLiteral("***"));
    child->setObjectName(QStringLiteral("CTX_AFF_Numaff"));
    EXPECT_EQ(forms::findControl(&parent, QStringLiteral("ctx_aff_numaff")), child);
}
