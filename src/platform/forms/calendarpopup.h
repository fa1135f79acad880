#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;

namespace forms {

// A small modal calendar: a click on a date or Enter chooses the date shown and closes the
// pop-up, Escape closes it without a choice.
class CalendarPopup : public QDialog
{
    Q_OBJECT

public:
    explicit CalendarPopup(QWidget *parent = nullptr);

    // The calendar, named "CAL".
    QCalendarWidget *calendar() const { return m_calendar; }
    // The date chosen; invalid when the pop-up was closed without a choice.
    QDate chosenDate() const { return m_chosen; }

Q_SIGNALS:
    void dateChosen(const QDate &date);

private:
    void choose(const QDate &date);

    QCalendarWidget *m_calendar;
    QDate m_chosen;
};

} // namespace forms
