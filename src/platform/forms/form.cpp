#include "forms/form.h"

#include "desktop/runstate.h"
#include "forms/accessibility.h"
#include "forms/gridbase.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace forms {

namespace {

const char *const kRules = "formsKeyboardRules";

const QWidget *widgetOf(const QObject *object)
{
    for (const QObject *o = object; o; o = o->parent())
        if (o->isWidgetType())
            return static_cast<const QWidget *>(o);
    return nullptr;
}

// The levels set, by widget, beside the widgets' own properties: a record set asks at each
// write (twice a row of a grid's batch), and a property read by its name compares it with
// every declared property of each widget's classes first.
struct Access {
    int level = 2;
    QString refusal;
};
QHash<const QWidget *, Access> &accessLevels()
{
    // Never destroyed: a window destroyed among the program's statics at exit still leaves it.
    static auto *levels = new QHash<const QWidget *, Access>;
    return *levels;
}

// The widget, at or above that of `object`, that holds the lowest level; nullptr when none.
const QWidget *accessHolder(const QObject *object)
{
    const QHash<const QWidget *, Access> &levels = accessLevels();
    if (levels.isEmpty())
        return nullptr;
    const QWidget *holder = nullptr;
    int lowest = 3;
    for (const QWidget *w = widgetOf(object); w; w = w->parentWidget()) {
        const auto it = levels.constFind(w);
        if (it != levels.constEnd() && it->level < lowest) {
            lowest = it->level;
            holder = w;
        }
    }
    return holder;
}

// The date picker the program registered for this run.
struct CalendarHandler {
    std::function<void(QWidget *)> handler;
};

std::function<void(QWidget *)> &calendarHandler()
{
    return desktop::runState().slot<CalendarHandler>().handler;
}

template <typename T> T *ancestorOf(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *found = qobject_cast<T *>(w))
            return found;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

bool applies(const QWidget *window)
{
    return qobject_cast<const Form *>(window) || window->property(kRules).toBool();
}

bool enter(QWidget *widget)
{
    if (!enterMovesFocus(widget) || ancestorOf<GridBase>(widget))
        return false;
    if (qobject_cast<QTextEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget) ||
        qobject_cast<QAbstractItemView *>(widget))
        return false;
    // A push button is pressed; check boxes and option buttons pass on like fields.
    if (auto *button = qobject_cast<QAbstractButton *>(widget); button && !button->isCheckable()) {
        button->click();
        return true;
    }
    if (auto *combo = ancestorOf<QComboBox>(widget); combo && !enterMovesFocus(combo))
        return false;
    // As a Tab key: the widgets' own focus order decides where it goes.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &tab);
    return true;
}

bool f4(QWidget *widget)
{
    if (auto *grid = ancestorOf<SpreadGrid>(widget)) {
        const CellType type = grid->cellType(grid->activeRow(), grid->activeCol());
        if (type == CellType::Date && calendarHandler()) {
            grid->setEditMode(false);
            calendarHandler()(grid);
            return true;
        }
        if (type == CellType::ComboBox) {
            grid->openCellList();
            return true;
        }
        return false;
    }
    if (auto *combo = ancestorOf<QComboBox>(widget)) {
        combo->showPopup();
        return true;
    }
    if (isDateField(widget) && calendarHandler()) {
        calendarHandler()(widget);
        return true;
    }
    return false;
}

bool escape(QWidget *window)
{
    const QList<QWidget *> all = window->findChildren<QWidget *>();
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        if (isPopupPanel(*it) && (*it)->isVisible()) {
            (*it)->hide();
            return true;
        }
    }
    return false;
}

class RulesFilter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        // Only the first delivery, to the field that has the focus (not its parents after it).
        QWidget *focus = QApplication::focusWidget();
        if (focus && focus != widget)
            return false;
        QWidget *window = widget->window();
        if (!applies(window))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return enter(widget);
        case Qt::Key_F4:
            return f4(widget);
        case Qt::Key_F10:
            if (auto *form = qobject_cast<Form *>(window)) {
                if (!entryAccepted(widget))
                    return true;
                commitEdits(form);
                Q_EMIT form->saveRequested();
                return true;
            }
            return false;
        case Qt::Key_F8:
            if (auto *form = qobject_cast<Form *>(window)) {
                if (!entryAccepted(widget))
                    return true;
                commitEdits(form);
                Q_EMIT form->listRequested();
                return true;
            }
            return false;
        case Qt::Key_Escape:
            return escape(window);
        default:
            return false;
        }
    }
};

} // namespace

Form::Form(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    KeyboardRules::install();
    installQuietAccessibility();
}

void KeyboardRules::install()
{
    static RulesFilter *filter = nullptr;
    if (filter || !QCoreApplication::instance())
        return;
    filter = new RulesFilter;
    filter->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(filter);
}

void KeyboardRules::enable(QWidget *window, bool enabled)
{
    install();
    window->setProperty(kRules, enabled);
}

void KeyboardRules::setCalendarHandler(std::function<void(QWidget *)> handler)
{
    calendarHandler() = std::move(handler);
}

void commitEdits(QWidget *window)
{
    const QList<SpreadGrid *> grids = SpreadGrid::ofForm(window);
    for (SpreadGrid *grid : grids)
        if (grid->editMode())
            grid->setEditMode(false);
}

void setWindowAccess(QWidget *window, int level, const QString &refusal)
{
    if (!window)
        return;
    QHash<const QWidget *, Access> &levels = accessLevels();
    if (!levels.contains(window))
        QObject::connect(window, &QObject::destroyed, [window] { accessLevels().remove(window); });
    levels.insert(window, Access{level, refusal});
}

int windowAccess(const QObject *object)
{
    const QWidget *holder = accessHolder(object);
    return holder ? accessLevels().value(holder).level : 2;
}

QString accessRefusal(const QObject *object)
{
    const QWidget *holder = accessHolder(object);
    return holder ? accessLevels().value(holder).refusal : QString();
}

} // namespace forms
