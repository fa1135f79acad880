#include "ui/f_calendar2.h"

#include "forms/spreadgrid.h"
#include "forms/values.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QMetaProperty>

namespace ui {

F_CALENDAR2::F_CALENDAR2(QWidget *target, QWidget *parent)
    : DatePicker(target, parent)
{
    setObjectName(QStringLiteral("F_CALENDAR2"));
    bool inGrid = false;
    for (QWidget *w = target; w && !w->isWindow(); w = w->parentWidget())
        inGrid = inGrid || qobject_cast<forms::SpreadGrid *>(w);
    if (target && !inGrid) {
        QString shown;
        if (auto *edit = qobject_cast<QLineEdit *>(target)) {
            shown = edit->text();
        } else {
            const QMetaProperty property = target->metaObject()->userProperty();
            if (property.isValid())
                shown = property.read(target).toString();
        }
        if (!shown.isEmpty()) {
            QDate date = forms::parseDate(shown);
            if (!date.isValid())
                date = forms::parseDateTime(shown).date();
            if (date.isValid())
                m_start = date;
            else
                m_canOpen = false; // a text that is no date: the picker does not open
        }
    }
    calendar()->setSelectedDate(QDate::currentDate());
    if (!m_start.isNull())
        calendar()->setSelectedDate(m_start.toDate());
}

} // namespace ui
