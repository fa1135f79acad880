#include "ui/calendar.h"

#include "core/context.h"
#include "core/errors.h"
#include "forms/form.h"
#include "forms/gridbase.h"
#include "ui/f_calendar.h"
#include "ui/f_calendar2.h"

#include <QApplication>
#include <QPointer>
#include <stdexcept>

namespace ui {

namespace {
// Set by the tests: F_CALENDAR fails as when its calendar is missing, for this run.
struct CalendrierManquant {
    bool missing = false;
};

bool &calendarMissing()
{
    return core::ctx().state<CalendrierManquant>().missing;
}

// The field itself, or the grid whose view, viewport or cell editor has the focus.
QWidget *targetOf(QWidget *widget)
{
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (auto *grid = qobject_cast<forms::GridBase *>(w))
            return grid;
    return widget;
}

void showMonthView(QWidget *target)
{
    F_CALENDAR2 picker(target, target->window());
    if (!picker.canOpen()) {
        core::ctx().Calendrier_Actif = false; // so that the field's own date check runs
        return;
    }
    picker.placeBesideTarget();
    picker.exec();
}

void showCalendar(QWidget *target)
{
    if (calendarMissing())
        throw std::runtime_error("calendar control missing");
    F_CALENDAR picker(target, target->window());
    picker.placeBesideTarget();
    picker.exec();
}
} // namespace

void Appel_Calendrier(QWidget *target)
{
    QWidget *field = targetOf(target ? target : QApplication::focusWidget());
    if (!field) {
        core::ctx().Calendrier_Actif = false;
        return;
    }
    const QPointer<QWidget> back(field);
    if (core::ctx().Ini_Calendrier != 0) {
        showMonthView(field);
    } else {
        try {
            showCalendar(field);
        } catch (...) {
            core::logTrap(core::currentErrorInfo());
            showMonthView(field); // the month view stands in, without a message
        }
    }
    core::ctx().Calendrier_Actif = false;
    // The field had the focus before; it has it again.
    if (back && back->isVisible()) {
        back->window()->activateWindow();
        back->setFocus(Qt::OtherFocusReason);
    }
}

void installCalendarKey()
{
    forms::KeyboardRules::setCalendarHandler([](QWidget *target) {
        core::ctx().Calendrier_Actif = true;
        Appel_Calendrier(target);
    });
}

namespace testing {
void setCalendarMissing(bool missing)
{
    calendarMissing() = missing;
}
} // namespace testing

} // namespace ui
