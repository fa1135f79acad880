#pragma once

#include "ui/f_calendar.h"

#include <QVariant>

namespace ui {

// The picker on the month view: it opens on the date the field holds, today otherwise.
class F_CALENDAR2 : public DatePicker
{
    Q_OBJECT

public:
    explicit F_CALENDAR2(QWidget *target, QWidget *parent = nullptr);

    // False when the field holds a text that is no date: the picker is not to be shown.
    bool canOpen() const { return m_canOpen; }
    // Null without a start date.
    QVariant startDate() const { return m_start; }

private:
    QVariant m_start;
    bool m_canOpen = true;
};

} // namespace ui
