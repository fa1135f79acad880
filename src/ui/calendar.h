#pragma once

class QWidget;

namespace ui {

// core::ctx().Calendrier_Actif is true while a date picker is open. The date field sets it
// before it calls Appel_Calendrier, so that its own check on leaving does not run meanwhile; it
// is false again once the picker has closed, or could not open.

// Opens the date picker chosen by the workstation setting Ini_Calendrier (0: F_CALENDAR,
// otherwise F_CALENDAR2) on `target`, the focus widget when nullptr: a date field, or a grid
// whose active cell receives the date as "dd/mm/yyyy". Modal; returns once the picker closed.
void Appel_Calendrier(QWidget *target = nullptr);

// Makes F4 in a date field or date cell of any form run Appel_Calendrier.
void installCalendarKey();

namespace testing {
// Makes F_CALENDAR fail as when its calendar is missing from the workstation.
void setCalendarMissing(bool missing);
} // namespace testing

} // namespace ui
