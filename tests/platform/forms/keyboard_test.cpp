// The keyboard rules of the forms: Enter, F4, F10, F8 and Escape.
#include "forms/boundwidgets.h"
#include "forms/form.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
struct Window {
    Window()
    {
        auto *layout = new QVBoxLayout(&form);
        for (QWidget *w : std::initializer_list<QWidget *>{first, second, date, combo, grid, button, panel})
            layout->addWidget(w);
        combo->addItems({QStringLiteral("un"), QStringLiteral("deux")});
        grid->setMaxCols(2);
        grid->setMaxRows(2);
        grid->setColumnCellType(2, forms::CellType::Date);
        forms::setPopupPanel(panel);
        form.show();
        QApplication::setActiveWindow(&form);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void focus(QWidget *w)
    {
        w->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), w->focusProxy() ? w->focusProxy() : w);
    }
    forms::Form form;
    forms::TextBox *first = new forms::TextBox(&form);
    forms::TextBox *second = new forms::TextBox(&form);
    forms::DateField *date = new forms::DateField(&form);
    QComboBox *combo = new QComboBox(&form);
    forms::SpreadGrid *grid = new forms::SpreadGrid(&form);
    QPushButton *button = new QPushButton(QStringLiteral("OK"), &form);
    QWidget *panel = new QWidget(&form);
};

QWidget *focused()
{
    return QApplication::focusWidget();
}
} // namespace

TEST(KeyboardRules, EnterMovesToTheNextFieldUnlessTheFieldKeepsIt)
{
    Window w;
    w.focus(w.first);
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), w.second);
    forms::setEnterMovesFocus(w.second, false);
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), w.second);

    // A grid keeps Enter for itself; a button is pressed.
    w.focus(w.grid);
    w.grid->setActiveCell(1, 1);
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(focused(), static_cast<QWidget *>(w.grid->view()));
    EXPECT_EQ(w.grid->activeCol(), 2);
    QSignalSpy clicks(w.button, &QPushButton::clicked);
    w.focus(w.button);
    QTest::keyClick(focused(), Qt::Key_Return);
    EXPECT_EQ(clicks.count(), 1);
}

TEST(KeyboardRules, F4OpensTheListOrTheCalendar)
{
    Window w;
    QList<QWidget *> calendars;
    forms::KeyboardRules::setCalendarHandler([&](QWidget *target) { calendars.append(target); });
    w.focus(w.date);
    QTest::keyClick(focused(), Qt::Key_F4);
    ASSERT_EQ(calendars.size(), 1);
    EXPECT_EQ(calendars.at(0), w.date);

    // In a grid, only a date cell opens the calendar, on the grid.
    w.focus(w.grid);
    w.grid->setActiveCell(1, 1);
    QTest::keyClick(focused(), Qt::Key_F4);
    EXPECT_EQ(calendars.size(), 1);
    w.grid->setActiveCell(1, 2);
    QTest::keyClick(focused(), Qt::Key_F4);
    ASSERT_EQ(calendars.size(), 2);
    EXPECT_EQ(calendars.at(1), w.grid);

    w.focus(w.combo);
    QTest::keyClick(focused(), Qt::Key_F4);
    EXPECT_TRUE(w.combo->view()->isVisible());
    w.combo->hidePopup();
    forms::KeyboardRules::setCalendarHandler({});
}

TEST(KeyboardRules, F10AndF8ReachTheFormAndEscapeClosesThePanel)
{
    Window w;
    QSignalSpy saves(&w.form, &forms::Form::saveRequested);
    QSignalSpy lists(&w.form, &forms::Form::listRequested);
    // F10 while a cell is being edited: the typed text is in the cell before the save.
    w.focus(w.grid);
    w.grid->setActiveCell(2, 1);
    QTest::keyClick(w.grid->view(), Qt::Key_A);
    ASSERT_TRUE(w.grid->editMode());
    QTest::keyClick(focused(), Qt::Key_F10);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_FALSE(w.grid->editMode());
    EXPECT_EQ(w.grid->cellText(2, 1), QStringLiteral("a"));
    QTest::keyClick(focused(), Qt::Key_F8);
    EXPECT_EQ(lists.count(), 1);

    w.focus(w.first);
    EXPECT_TRUE(w.panel->isVisible());
    QTest::keyClick(focused(), Qt::Key_Escape);
    EXPECT_FALSE(w.panel->isVisible());
}
