#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace forms {

// A business window. It follows the keyboard rules of the forms (see KeyboardRules) and
// turns F10 and F8 into signals for its own handlers.
class Form : public QWidget
{
    Q_OBJECT

public:
    explicit Form(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::Window);

Q_SIGNALS:
    // F10: save the record (the open cell editors have been closed, their text kept).
    void saveRequested();
    // F8: back from the record to the list.
    void listRequested();
};

// The keyboard rules of the forms, in one application-wide filter that sees each key before the
// field that has the focus:
// - Enter moves to the next field (a button is pressed, a grid or a multi-line text keeps it;
//   a field marked with setEnterMovesFocus(false) keeps it too);
// - F4 opens the list of a combo, of a combo cell, or the calendar of a date field or date cell;
// - F10 and F8 become the Form's saveRequested() and listRequested();
// - Escape closes the pop-up panel shown on top (see setPopupPanel), when there is one.
// Windows that are not a Form get the rules once enabled; F10 and F8 stay theirs.
class KeyboardRules
{
public:
    static void install();
    static void enable(QWidget *window, bool enabled = true);
    // The calendar run by F4; `target` is the date field, or the grid whose active cell is a date.
    // Registered for the run (a new run has none until the program registers it again).
    static void setCalendarHandler(std::function<void(QWidget *target)> handler);
};

// Closes the open cell editors of a window's grids, keeping what was typed.
void commitEdits(QWidget *window);

// The access level the rights gave a window: 0 hidden, 1 read-only, 2 full. `refusal` is the
// message a refused write shows. The toolkit's writes ask it at the moment they write, so a
// level set after a control was made still holds for it.
void setWindowAccess(QWidget *window, int level, const QString &refusal = {});
// The lowest level set on the widget of `object` (the object itself or its nearest widget
// parent) or on any widget above it; 2 when none was set.
int windowAccess(const QObject *object);
// The refusal message set with that level; empty when none was set.
QString accessRefusal(const QObject *object);

} // namespace forms
