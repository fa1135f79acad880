#include "forms/messages.h"

#include "desktop/msgbox.h"
#include "desktop/runlog.h"

#include <QApplication>
#include <QInputDialog>
#include <QQueue>

namespace forms {

namespace {
struct Answers {
    QQueue<QMessageBox::StandardButton> buttons;
    QQueue<QString> inputs;
    QStringList shown;
};

Answers &answers()
{
    static Answers a;
    return a;
}
} // namespace

QMessageBox::StandardButton messageBox(const QString &text, QMessageBox::StandardButtons buttons,
                                       QMessageBox::Icon icon, QMessageBox::StandardButton defaultButton)
{
    Answers &a = answers();
    a.shown.append(text);
    if (!a.buttons.isEmpty()) {
        desktop::RunLog::append(QStringLiteral("[message] ") + text);
        return a.buttons.dequeue();
    }
    return desktop::msgBox(text, buttons, icon, defaultButton);
}

QString inputBox(const QString &prompt, const QString &title, const QString &defaultText)
{
    Answers &a = answers();
    a.shown.append(prompt);
    if (!a.inputs.isEmpty())
        return a.inputs.dequeue();
    if (desktop::isHeadless() || !qobject_cast<QApplication *>(QCoreApplication::instance()))
        return defaultText;
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal,
                                               defaultText, &ok);
    return ok ? text : QString();
}

namespace testing {

void queueAnswer(QMessageBox::StandardButton answer)
{
    answers().buttons.enqueue(answer);
}

void queueInput(const QString &text)
{
    answers().inputs.enqueue(text);
}

QStringList shownMessages()
{
    return answers().shown;
}

void reset()
{
    answers() = Answers();
}

} // namespace testing

} // namespace forms
