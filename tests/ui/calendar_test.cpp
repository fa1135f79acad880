// The date pickers: which one opens, where, on what date, and what they write.
#include "core/context.h"
#include "forms/boundwidgets.h"
#include "forms/calendarpopup.h"
#include "forms/form.h"
#include "forms/spreadgrid.h"
#include "ui/calendar.h"
#include "uitest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QScreen>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

using namespace ui;

namespace {
// What a picker showed when it opened.
struct Seen {
    QString name;
    QDate selected;
    QRect geometry;
};

// Runs `then` on the picker once it is shown (modal), after noting what it shows.
void whenPickerShown(Seen *seen, std::function<void(forms::CalendarPopup *)> then)
{
    QTimer::singleShot(0, [seen, then] {
        auto *picker = qobject_cast<forms::CalendarPopup *>(QApplication::activeModalWidget());
        ASSERT_TRUE(picker);
        seen->name = picker->objectName();
        seen->selected = picker->calendar()->selectedDate();
        seen->geometry = picker->frameGeometry();
        then(picker);
    });
}

// Chooses a date as the user does: moves the calendar to it and presses Enter.
void choose(forms::CalendarPopup *picker, const QDate &date)
{
    picker->calendar()->setSelectedDate(date);
    QWidget *cells = picker->calendar()->findChild<QAbstractItemView *>();
    QTest::keyClick(cells ? cells : picker->calendar(), Qt::Key_Return);
}
} // namespace

class Calendar : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        installCalendarKey();
        ui::testing::setCalendarMissing(false);
        auto *layout = new QVBoxLayout(&form);
        layout->addWidget(field);
        layout->addWidget(grid);
        grid->setMaxCols(2);
        grid->setMaxRows(2);
        grid->setColumnCellType(2, forms::CellType::Date);
        form.resize(400, 300);
        form.move(40, 40);
        form.show();
        QApplication::setActiveWindow(&form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        field->setFocus();
    }
    void TearDown() override
    {
        ui::testing::setCalendarMissing(false);
        forms::KeyboardRules::setCalendarHandler({});
        UiTest::TearDown();
    }
    void pressF4(QWidget *on)
    {
        core::ctx().Calendrier_Actif = false;
        QTest::keyClick(on, Qt::Key_F4);
    }
    forms::Form form;
    forms::DateField *field = new forms::DateField(&form);
    forms::SpreadGrid *grid = new forms::SpreadGrid(&form);
};

TEST_F(Calendar, TheSettingChoosesThePicker)
{
    struct Case {
        qint16 setting;
        bool missing;
        const char *fieldText;
        const char *picker;
        QDate shown;
    };
    const QDate today = QDate::currentDate();
    const Case cases[] = {
        {0, false, "15/03/2009", "F_CALENDAR", today}, // always on today
        {1, false, "15/03/2009", "F_CALENDAR2", QDate(2009, 3, 15)},
        {1, false, "", "F_CALENDAR2", today},
        {0, true, "", "F_CALENDAR2", today}, // the calendar missing: the month view stands in
    };
    for (const Case &c : cases) {
        core::ctx().Ini_Calendrier = c.setting;
        ui::testing::setCalendarMissing(c.missing);
        field->setText(QString::fromLatin1(c.fieldText));
        Seen seen;
        bool activeWhileOpen = false;
        whenPickerShown(&seen, [&](forms::CalendarPopup *picker) {
            activeWhileOpen = core::ctx().Calendrier_Actif;
            choose(picker, QDate(2010, 6, 21));
        });
        pressF4(field);
        EXPECT_EQ(seen.name, QString::fromLatin1(c.picker)) << c.picker << c.fieldText;
        EXPECT_EQ(seen.selected, c.shown) << c.picker << c.fieldText;
        EXPECT_TRUE(activeWhileOpen);
        EXPECT_FALSE(core::ctx().Calendrier_Actif);
        EXPECT_EQ(field->text(), QStringLiteral("21/06/2010"));
    }
}

TEST_F(Calendar, AFreshRunHasNeitherTheKeyNorTheMissingCalendar)
{
    ui::testing::setCalendarMissing(true);
    core::setContext(std::make_unique<core::Context>());
    // F4 does nothing until the program registers its date picker for the run.
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    pressF4(field);
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    // Registered again, F4 opens the calendar itself: its failure was the other run's.
    installCalendarKey();
    Seen seen;
    whenPickerShown(&seen, [](forms::CalendarPopup *picker) { QTest::keyClick(picker, Qt::Key_Escape); });
    pressF4(field);
    EXPECT_EQ(seen.name, QStringLiteral("F_CALENDAR"));
}

TEST_F(Calendar, EscapeWritesNothing)
{
    field->setText(QStringLiteral("15/03/2009"));
    field->setDataChanged(false);
    Seen seen;
    whenPickerShown(&seen, [](forms::CalendarPopup *picker) { QTest::keyClick(picker, Qt::Key_Escape); });
    pressF4(field);
    EXPECT_EQ(seen.name, QStringLiteral("F_CALENDAR"));
    EXPECT_EQ(field->text(), QStringLiteral("15/03/2009"));
    EXPECT_FALSE(field->dataChanged());
    EXPECT_FALSE(core::ctx().Calendrier_Actif);
}

TEST_F(Calendar, NoPickerOnATextThatIsNoDate)
{
    core::ctx().Ini_Calendrier = 1;
    field->setText(QStringLiteral("demain"));
    bool opened = false;
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = true;
            modal->close();
        }
    });
    core::ctx().Calendrier_Actif = true;
    Appel_Calendrier(field);
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_FALSE(core::ctx().Calendrier_Actif); // so that the field's own check runs
    EXPECT_EQ(field->text(), QStringLiteral("demain"));
}

TEST_F(Calendar, AGridCellGetsTheDateAsText)
{
    grid->setFocus();
    grid->setActiveCell(2, 2);
    Seen seen;
    whenPickerShown(&seen, [](forms::CalendarPopup *picker) { choose(picker, QDate(2011, 1, 5)); });
    pressF4(grid->view());
    EXPECT_EQ(seen.name, QStringLiteral("F_CALENDAR"));
    EXPECT_EQ(grid->cellText(2, 2), QStringLiteral("05/01/2011"));
    EXPECT_TRUE(grid->changeMade());
    // Centred over the form.
    const QRect frame = form.frameGeometry();
    EXPECT_NEAR(seen.geometry.center().x(), frame.center().x(), 2);
    EXPECT_NEAR(seen.geometry.center().y(), frame.center().y(), 2);
}

TEST_F(Calendar, AtTheScreenCornerThePickerOpensUpAndLeft)
{
    const QRect screen = form.screen()->geometry();
    // Beside the field in the open, at the bottom-right corner of the screen otherwise.
    for (const bool corner : {false, true}) {
        form.move(corner ? screen.right() - 150 : screen.x() + 10,
                  corner ? screen.bottom() - 60 : screen.y() + 10);
        QCoreApplication::processEvents();
        Seen seen;
        whenPickerShown(&seen, [](forms::CalendarPopup *picker) { QTest::keyClick(picker, Qt::Key_Escape); });
        field->setFocus();
        pressF4(field);
        const QRect target(field->mapToGlobal(QPoint(0, 0)), field->size());
        if (!corner) {
            EXPECT_EQ(seen.geometry.topLeft(), QPoint(target.right() + 1, target.top()));
        } else {
            EXPECT_EQ(seen.geometry.bottom(), target.bottom());
            EXPECT_EQ(seen.geometry.right(), target.left() - 1);
        }
    }
}
