#include "forms/calendarpopup.h"

#include <QCalendarWidget>
#include <QVBoxLayout>

namespace forms {

CalendarPopup::CalendarPopup(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_calendar(new QCalendarWidget(this))
{
    m_calendar->setObjectName(QStringLiteral("CAL"));
    m_calendar->setGridVisible(true);
    m_calendar->setFirstDayOfWeek(Qt::Monday);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(m_calendar);
    connect(m_calendar, &QCalendarWidget::clicked, this, &CalendarPopup::choose);
    connect(m_calendar, &QCalendarWidget::activated, this, &CalendarPopup::choose);
    setModal(true);
}

void CalendarPopup::choose(const QDate &date)
{
    if (!date.isValid())
        return;
    m_chosen = date;
    Q_EMIT dateChosen(date);
    accept();
}

} // namespace forms
