#include "forms/keys.h"

#include "desktop/runstate.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace forms {

int keyCode(const QKeyEvent *event)
{
    const int key = event->key();
    switch (key) {
    case Qt::Key_Backspace:
        return KeyBack;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return KeyTab;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return KeyReturn;
    case Qt::Key_Shift:
        return KeyShift;
    case Qt::Key_Control:
        return KeyControl;
    case Qt::Key_Escape:
        return KeyEscape;
    case Qt::Key_Space:
        return KeySpace;
    case Qt::Key_PageUp:
        return KeyPageUp;
    case Qt::Key_PageDown:
        return KeyPageDown;
    case Qt::Key_End:
        return KeyEnd;
    case Qt::Key_Home:
        return KeyHome;
    case Qt::Key_Left:
        return KeyLeft;
    case Qt::Key_Up:
        return KeyUp;
    case Qt::Key_Right:
        return KeyRight;
    case Qt::Key_Down:
        return KeyDown;
    case Qt::Key_Insert:
        return KeyInsert;
    case Qt::Key_Delete:
        return KeyDelete;
    default:
        break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
        return KeyF1 + (key - Qt::Key_F1);
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        return key; // Qt's codes for these are their capital characters
    return 0;
}

int charCode(const QKeyEvent *event)
{
    const int key = event->key();
    if ((event->modifiers() & Qt::ControlModifier) && key >= Qt::Key_A && key <= Qt::Key_Z)
        return key - Qt::Key_A + 1;
    const QString text = event->text();
    if (text.isEmpty())
        return 0;
    return text.at(0).unicode();
}

namespace {

// One filter on one widget; lives as a child of the widget.
class CharFilterObject : public QObject
{
public:
    CharFilterObject(QWidget *widget, CharFilter filter)
        : QObject(widget)
        , m_filter(std::move(filter))
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || m_replaying)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab moves the focus before a field sees it as a character: no filter may swallow it.
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        const int code = charCode(key);
        if (code == 0)
            return false;
        const int kept = m_filter(code);
        if (kept == code)
            return false;
        if (kept != 0) {
            // Another character: type it in place of the one pressed.
            const QString text{QChar(char16_t(kept))};
            QKeyEvent replaced(QEvent::KeyPress, 0, key->modifiers() & ~Qt::ControlModifier, text);
            m_replaying = true;
            QCoreApplication::sendEvent(watched, &replaced);
            m_replaying = false;
        }
        return true;
    }

private:
    CharFilter m_filter;
    bool m_replaying = false;
};

// Beeps of this run, for the tests.
struct Beeps {
    int count = 0;
};

int &beeps()
{
    return desktop::runState().slot<Beeps>().count;
}

} // namespace

void installCharFilter(QWidget *widget, CharFilter filter)
{
    new CharFilterObject(widget, std::move(filter));
}

void beep()
{
    ++beeps();
    QApplication::beep();
}

int beepCount()
{
    return beeps();
}

} // namespace forms
