#include "desktop/msgbox.h"

#include "desktop/runlog.h"
#include "desktop/runstate.h"

#include <QApplication>
#include <QGridLayout>
#include <QInputDialog>

namespace desktop {

namespace {
QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
        if (buttons.testFlag(QMessageBox::StandardButton(bit)))
            return QMessageBox::StandardButton(bit);
    return QMessageBox::Ok;
}

// No window can be shown: headless runs and programs without a widget application.
bool nothingShown()
{
    return isHeadless() || !qobject_cast<QApplication *>(QCoreApplication::instance());
}
} // namespace

ScriptedAnswers &scriptedAnswers()
{
    return runState().slot<ScriptedAnswers>();
}

QMessageBox::StandardButton msgBox(const QString &text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::Icon icon, QMessageBox::StandardButton defaultButton,
                                   const QString &title)
{
    ScriptedAnswers &answers = scriptedAnswers();
    answers.shown.append(text);
    RunLog::append(QStringLiteral("[message] ") +
                   (title.isEmpty() ? text : title + QStringLiteral(" : ") + text));
    if (!answers.buttons.isEmpty())
        return answers.buttons.dequeue();
    // Buttons are laid out by the platform; the default is the first one the caller listed.
    const QMessageBox::StandardButton fallback =
        defaultButton != QMessageBox::NoButton ? defaultButton : firstButton(buttons);
    if (nothingShown())
        return fallback;
    QMessageBox box(icon, title, text, buttons);
    box.setDefaultButton(fallback);
    // Wide enough for the window manager to show the title whole beside its own buttons (a box
    // sizes itself to its text alone, and a short text under a long title had it cut).
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()); grid && !title.isEmpty())
        grid->addItem(new QSpacerItem(box.fontMetrics().horizontalAdvance(title) + 160, 0,
                                      QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return QMessageBox::StandardButton(box.exec());
}

QString inputBox(const QString &prompt, const QString &title, const QString &defaultText, bool masked,
                 QWidget *parent)
{
    ScriptedAnswers &answers = scriptedAnswers();
    answers.shown.append(prompt);
    RunLog::append(QStringLiteral("[input] ") + prompt);
    QQueue<QString> &queue = masked ? answers.passwords : answers.inputs;
    if (!queue.isEmpty())
        return queue.dequeue();
    if (nothingShown())
        return masked ? QString() : defaultText;
    bool ok = false;
    const QString text = QInputDialog::getText(parent ? parent : QApplication::activeWindow(), title, prompt,
                                               masked ? QLineEdit::Password : QLineEdit::Normal,
                                               masked ? QString() : defaultText, &ok);
    return ok ? text : QString();
}

} // namespace desktop
