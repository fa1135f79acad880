#pragma once

#include <QEvent>
#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace forms {

// The message box of the forms: desktop::msgBox (no title, logged, scripted answers, headless
// default). Callers pass texts already translated.
QMessageBox::StandardButton messageBox(const QString &text,
                                       QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                       QMessageBox::Icon icon = QMessageBox::NoIcon,
                                       QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

// Whether `window` is one of the program's message or input boxes: a window the user comes back
// to from one of them only had it answered, and is not activated anew.
bool isMessageWindow(const QWidget *window);

// Tells a window's activations from its returns from the program's message and input boxes:
// leaving for one and coming back only had it answered, and is no activation of the window.
class ActivationWatch
{
public:
    // For each change event of the window: true when it became the active window other than by
    // coming back from a message or input box.
    bool activated(const QWidget *window, const QEvent *event);

private:
    bool m_versMessage = false;
};

// Asks for a text (desktop::inputBox); the empty text when the user cancels. Headless runs answer
// with the default.
QString inputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {});

// Answers given in place of the user, first in first out, for the tests; they answer every
// message box of the run (desktop::scriptedAnswers) and go with the run. When no answer is queued
// the ordinary box runs (headless: its default button or text).
namespace testing {
void queueAnswer(QMessageBox::StandardButton answer);
void queueInput(const QString &text);
// Texts of the message and input boxes shown (or answered) since the last reset.
QStringList shownMessages();
// Drops the queued answers (not the queued passwords) and the texts shown.
void reset();
} // namespace testing

} // namespace forms
