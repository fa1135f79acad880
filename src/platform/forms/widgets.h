#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class QObject;
class QPushButton;
class QWidget;

namespace forms {

// A control made in its parent under its control name (its objectName), as windows build them.
template <typename T> T *named(QWidget *parent, const QString &name)
{
    auto *w = new T(parent);
    w->setObjectName(name);
    return w;
}

// A push button made under its control name with its caption and tip (none when empty or
// null). It is no default button: Enter in a form goes to the form's own handling.
QPushButton *namedButton(QWidget *parent, const char *name, const QString &text, const QString &tip = {});
QPushButton *namedButton(QWidget *parent, const char *name, const char *text, const char *tip = nullptr);

// Colours as the form code writes them: 0xBBGGRR (blue in the high byte).
QColor fromBgr(quint32 bgr);
quint32 toBgr(const QColor &color);

// The background colour of a control: the palette colour of its background role (the base
// colour of edits and combos, the window colour of containers).
QColor backColor(const QWidget *widget);
void setBackColor(QWidget *widget, const QColor &color);
QColor foreColor(const QWidget *widget);
void setForeColor(QWidget *widget, const QColor &color);

// Shows or hides a control with the label of its row when it stands in a form layout of its
// parent (a hidden field would leave its label alone on the form); else the control alone.
void setRowVisible(QWidget *field, bool visible);

// Appearance: 0 flat, 1 raised (the default). Frames take a plain or sunken shadow; edits and
// combos, drawn flat by the Qt styles anyway, only keep the value for the form code.
// A control without a value of its own reads flat when it is a text box or combo of a form given
// setFlatControls (a text box inside a combo or spin box, and a multi-column list, are not).
int appearance(const QWidget *widget);
void setAppearance(QWidget *widget, int appearance);
// Gives every text box and combo of the form the flat look, those made later included: one mark
// on the form, where a value on each control would cost an event to each.
void setFlatControls(QWidget *form);
// Border style of containers: 0 none, 1 a single line.
int borderStyle(const QWidget *widget);
void setBorderStyle(QWidget *widget, int style);

// The free text that the form code keeps on a control or a record control.
QString tag(const QObject *object);
void setTag(QObject *object, const QString &text);

// A control of a form by its name, compared without regard to case; nullptr when absent.
QObject *findControl(const QObject *form, const QString &name);
template <typename T> T *findControl(const QObject *form, const QString &name)
{
    return qobject_cast<T *>(findControl(form, name));
}
// Whether `object` is a child of `form` at any depth (across windows, as findChildren).
bool descendsFrom(const QObject *object, const QObject *form);
// Every widget inside `parent`, in the order findChildren<QWidget *>() gives them, each object
// told a widget by its flag rather than cast through its class's chain.
QList<QWidget *> widgetsOf(const QObject *parent);

// Geometry in twips, relative to the parent (to the screen for a window).
double leftTwips(const QWidget *widget);
double topTwips(const QWidget *widget);
double widthTwips(const QWidget *widget);
double heightTwips(const QWidget *widget);
void moveTwips(QWidget *widget, double left, double top);
void resizeTwips(QWidget *widget, double width, double height);
void setGeometryTwips(QWidget *widget, double left, double top, double width, double height);

// The hourglass for the length of a scope.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

// The application-wide mouse pointer: 0 default, 5 size-all (moving), 11 hourglass.
void setScreenPointer(int pointer);
int screenPointer();

// A pop-up panel is a floating part of a form that Escape closes (hides).
void setPopupPanel(QWidget *widget, bool popup = true);
bool isPopupPanel(const QWidget *widget);

// A date field opens the calendar on F4; date fields of the toolkit are marked already, a plain
// line edit can be marked here.
void setDateField(QWidget *widget, bool dateField = true);
bool isDateField(const QWidget *widget);

// Whether Enter in this field moves to the next one (the default) or is left to the field.
void setEnterMovesFocus(QWidget *widget, bool moves);
bool enterMovesFocus(const QWidget *widget);

// The check of what was typed in a field, which also runs before the save and list keys (F10, F8)
// of its window act: false refuses the entry (the check says why and keeps the focus), and the
// key then does nothing.
void setEntryCheck(QWidget *field, std::function<bool()> check);
// The field's check; true when it has none.
bool entryAccepted(QWidget *field);

} // namespace forms
