#pragma once

#include <QMessageBox>
#include <QQueue>
#include <QString>
#include <QStringList>

class QWidget;

namespace desktop {

// The program's one message box, under every other (forms::messageBox, core::showTrap): no title
// unless one is given, the text logged to the run log, answered by the next scripted answer when
// one is queued, and in headless runs not shown at all, answering with its default button.
QMessageBox::StandardButton msgBox(const QString &text,
                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                   QMessageBox::Icon icon = QMessageBox::NoIcon,
                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                   const QString &title = {});

// The program's one input box: asks for a text and gives the empty text when the user cancels.
// The prompt is logged, never the answer. `masked` hides what is typed (passwords) and takes its
// scripted answers from a queue of its own. Headless runs with no scripted answer get
// `defaultText` (a masked box the empty text).
QString inputBox(const QString &prompt, const QString &title = {}, const QString &defaultText = {},
                 bool masked = false, QWidget *parent = nullptr);

// Answers given in place of the user, first in first out, and the texts of the boxes shown; part
// of the run state, so a fresh run starts with none.
struct ScriptedAnswers {
    QQueue<QMessageBox::StandardButton> buttons;
    QQueue<QString> inputs;
    QQueue<QString> passwords;
    QStringList shown;
};
ScriptedAnswers &scriptedAnswers();

} // namespace desktop
