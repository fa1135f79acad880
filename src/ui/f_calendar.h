#pragma once

#include "forms/calendarpopup.h"

#include <QPointer>

namespace ui {

// What both date pickers share: the target taken at opening (the field or grid that had the
// focus), the placement beside it, and the writing of the chosen date into it.
class DatePicker : public forms::CalendarPopup
{
    Q_OBJECT

public:
    explicit DatePicker(QWidget *target, QWidget *parent = nullptr);

    QWidget *target() const { return m_target; }
    // Beside the field (opening upward or to the left at the screen's edges), or centred over
    // the form for a grid.
    void placeBesideTarget();
    void writeDate(const QDate &date);

protected:
    void done(int result) override;

private:
    QPointer<QWidget> m_target;
};

// The picker on the calendar: it always opens on today.
class F_CALENDAR : public DatePicker
{
    Q_OBJECT

public:
    explicit F_CALENDAR(QWidget *target, QWidget *parent = nullptr);
};

} // namespace ui
