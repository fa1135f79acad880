#include "forms/messages.h"

#include "desktop/msgbox.h"

#include <QApplication>
#include <QInputDialog>

#include <utility>

namespace forms {

QMessageBox::StandardButton messageBox(const QString &text, QMessageBox::StandardButtons buttons,
                                       QMessageBox::Icon icon, QMessageBox::StandardButton defaultButton)
{
    return desktop::msgBox(text, buttons, icon, defaultButton);
}

bool isMessageWindow(const QWidget *window)
{
    return qobject_cast<const QMessageBox *>(window) || qobject_cast<const QInputDialog *>(window);
}

bool ActivationWatch::activated(const QWidget *window, const QEvent *event)
{
    if (event->type() != QEvent::ActivationChange)
        return false;
    if (!window->isActiveWindow()) {
        m_versMessage = isMessageWindow(QApplication::activeWindow());
        return false;
    }
    return !std::exchange(m_versMessage, false);
}

QString inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    return desktop::inputBox(prompt, title, defaultText);
}

namespace testing {

void queueAnswer(QMessageBox::StandardButton answer)
{
    desktop::scriptedAnswers().buttons.enqueue(answer);
}

void queueInput(const QString &text)
{
    desktop::scriptedAnswers().inputs.enqueue(text);
}

QStringList shownMessages()
{
    return desktop::scriptedAnswers().shown;
}

void reset()
{
    desktop::ScriptedAnswers &a = desktop::scriptedAnswers();
    a.buttons.clear();
    a.inputs.clear();
    a.shown.clear();
}

} // namespace testing

} // namespace forms
