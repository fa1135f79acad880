// Giving the focus, and the tab guard of the record forms.
#include "core/errors.h"
#include "demodb.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "ui/focus.h"
#include "uitest.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>

using namespace ui;

class Focus : public UiTest
{
};

TEST_F(Focus, DonnerFocusTakesOnlyWhatCanTakeIt)
{
    QWidget form;
    auto *hidden = new forms::TextBox(&form);
    hidden->hide();
    auto *disabled = new QComboBox(&form);
    disabled->setEnabled(false);
    auto *grid = new forms::SpreadGrid(&form);
    grid->setEnabled(false);
    auto *label = new QLabel(&form);
    auto *tool = new QToolButton(&form);
    auto *text = new forms::TextBox(&form);

    // A form not shown yet: the focus cannot be given, the answer is still true.
    EXPECT_TRUE(Donner_Focus(text));
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    EXPECT_FALSE(Donner_Focus(hidden));
    EXPECT_FALSE(Donner_Focus(disabled));
    EXPECT_TRUE(Donner_Focus(grid)); // a grid is tested for visibility only
    EXPECT_FALSE(Donner_Focus(label));
    EXPECT_FALSE(Donner_Focus(tool));
    EXPECT_FALSE(Donner_Focus(nullptr));
    EXPECT_TRUE(Donner_Focus(text));
    EXPECT_EQ(QApplication::focusWidget(), text);
    Activation_Form(&form, QStringLiteral("VOLSKAR.db"));
}

class TabGuard : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        demo = DemoDb::sqlite(2);
        tabs = new forms::TabControl(&form);
        tabs->setObjectName(QStringLiteral("SST_Onglet"));
        tabs->addTab(new QWidget, QStringLiteral("Liste (F8)"));
        tabs->addTab(new QWidget, QStringLiteral("Fiche"));
        tabs->setCurrentIndex(1);
        control = new forms::RecordControl(&form);
        control->setDatabase(&demo->database());
        control->setRecordSource(QStringLiteral("TDEMO"));
        name = new forms::TextBox(&form);
        name->setDataField(QStringLiteral("DEM_NOM"));
        name->setDataSource(control);
        control->refresh();
    }
    // Turns to the list and runs the guard, as the tab control's focus handler does.
    int turnToList()
    {
        tabs->setCurrentIndex(0);
        int tab = 0;
        return Controle_Onglet(&form, control, tab);
    }
    std::unique_ptr<DemoDb> demo;
    QWidget form;
    forms::TabControl *tabs = nullptr;
    forms::RecordControl *control = nullptr;
    forms::TextBox *name = nullptr;
};

TEST_F(TabGuard, TheListOpensWithoutPendingWork)
{
    int tab = 1;
    EXPECT_EQ(Controle_Onglet(&form, control, tab), 1);
    const int beeps = forms::beepCount();
    EXPECT_EQ(turnToList(), 0);
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(forms::beepCount(), beeps);
    EXPECT_TRUE(forms::testing::shownMessages().isEmpty());
}

TEST_F(TabGuard, AnAdditionOrAChangeKeepsTheRecord)
{
    const QString message = QStringLiteral("Enregistrez ou Annulez d'abord votre saisie.");
    for (const bool adding : {true, false}) {
        forms::testing::reset();
        tabs->setCurrentIndex(1);
        if (adding)
            control->addNew();
        else
            name->setText(QStringLiteral("changé"));
        const int beeps = forms::beepCount();
        int tab = 0;
        tabs->setCurrentIndex(0);
        EXPECT_EQ(Controle_Onglet(&form, control, tab), 1);
        EXPECT_EQ(tab, 1);
        EXPECT_EQ(tabs->currentIndex(), 1);
        EXPECT_EQ(forms::beepCount(), beeps + 1);
        EXPECT_EQ(forms::testing::shownMessages(), QStringList{message});
        if (adding) {
            EXPECT_EQ(control->editMode(), db::EditMode::Add); // still pending
        }
        control->cancelUpdate();
    }
}

TEST_F(TabGuard, AFormWithoutTabsOrRecordSetIsAnError)
{
    QWidget bare;
    int tab = 0;
    EXPECT_THROW(Controle_Onglet(&bare, control, tab), core::AppError);
    const forms::RecordControl closed;
    EXPECT_THROW(Controle_Onglet(&form, &closed, tab), core::AppError);
}
