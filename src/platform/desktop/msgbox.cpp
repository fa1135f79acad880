#include "desktop/msgbox.h"

#include "desktop/runlog.h"

#include <QApplication>

namespace desktop {

namespace {
QMessageBox::StandardButton firstButton(QMessageBox::StandardButtons buttons)
{
    for (unsigned bit = QMessageBox::FirstButton; bit <= QMessageBox::LastButton; bit <<= 1)
        if (buttons.testFlag(QMessageBox::StandardButton(bit)))
            return QMessageBox::StandardButton(bit);
    return QMessageBox::Ok;
}
} // namespace

QMessageBox::StandardButton msgBox(const QString &text, QMessageBox::StandardButtons buttons,
                                   QMessageBox::Icon icon, QMessageBox::StandardButton defaultButton)
{
    // Buttons are laid out by the platform; the default is the first one the caller listed.
    const QMessageBox::StandardButton fallback =
        defaultButton != QMessageBox::NoButton ? defaultButton : firstButton(buttons);
    if (isHeadless() || !qobject_cast<QApplication *>(QCoreApplication::instance())) {
        RunLog::append(QStringLiteral("[message] ") + text);
        return fallback;
    }
    RunLog::append(QStringLiteral("[message] ") + text);
    QMessageBox box(icon, QString(), text, buttons);
    box.setDefaultButton(fallback);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace desktop
