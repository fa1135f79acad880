#pragma once

#include <QMessageBox>
#include <QString>

namespace desktop {

// The program's message box: no title of its own, the text logged to the run log, and in
// headless runs not shown at all, answering with its default button.
QMessageBox::StandardButton msgBox(const QString &text,
                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                   QMessageBox::Icon icon = QMessageBox::NoIcon,
                                   QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

} // namespace desktop
