#include "ui/f_calendar.h"

#include "core/context.h"

#include "forms/boundwidgets.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "ui/calendar.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QMetaProperty>
#include <QScreen>

namespace ui {

namespace {
forms::SpreadGrid *gridOf(QWidget *widget)
{
    for (QWidget *w = widget; w && !w->isWindow(); w = w->parentWidget())
        if (auto *grid = qobject_cast<forms::SpreadGrid *>(w))
            return grid;
    return nullptr;
}
} // namespace

DatePicker::DatePicker(QWidget *target, QWidget *parent)
    : forms::CalendarPopup(parent)
    , m_target(target)
{
    connect(this, &forms::CalendarPopup::dateChosen, this, &DatePicker::writeDate);
}

void DatePicker::placeBesideTarget()
{
    QWidget *target = m_target;
    if (!target)
        return;
    adjustSize();
    if (gridOf(target)) {
        // Centred over the form (the form's own position counts, so that the picker is on it).
        const QRect form = target->window()->frameGeometry();
        move(form.x() + (form.width() - width()) / 2, form.y() + (form.height() - height()) / 2);
        return;
    }
    const QPoint corner = target->mapToGlobal(QPoint(target->width(), 0));
    int x = corner.x();
    int y = corner.y();
    const QRect screen = target->screen() ? target->screen()->geometry() : QRect(0, 0, 800, 600);
    if (height() + y > screen.y() + screen.height())
        y = y - height() + target->height(); // upward: bottoms level
    if (width() + x > screen.x() + screen.width())
        x = x - width() - target->width(); // to the left of the field
    move(x, y);
}

void DatePicker::writeDate(const QDate &date)
{
    QWidget *target = m_target;
    if (!target || !date.isValid())
        return;
    if (forms::SpreadGrid *grid = gridOf(target)) {
        const int row = grid->activeRow();
        const int col = grid->activeCol();
        grid->setRow(row);
        grid->setCol(col);
        // As typed: the grid's change mark tells the form that something is to be saved.
        const QString text = date.toString(QStringLiteral("dd/MM/yyyy"));
        if (!grid->typeCellText(row, col, text))
            grid->setCellText(row, col, text);
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(target)) {
        edit->setText(forms::dateText(date));
        return;
    }
    const QMetaProperty property = target->metaObject()->userProperty();
    if (!property.isValid())
        return;
    switch (property.metaType().id()) {
    case QMetaType::QDate:
        property.write(target, date);
        break;
    case QMetaType::QDateTime:
        property.write(target, QDateTime(date, QTime(0, 0)));
        break;
    default:
        property.write(target, forms::dateText(date));
        break;
    }
}

void DatePicker::done(int result)
{
    core::ctx().Calendrier_Actif = false;
    forms::CalendarPopup::done(result);
}

F_CALENDAR::F_CALENDAR(QWidget *target, QWidget *parent)
    : DatePicker(target, parent)
{
    setObjectName(QStringLiteral("F_CALENDAR"));
    calendar()->setSelectedDate(QDate::currentDate());
}

} // namespace ui
