#pragma once

// Window helpers shared by the report windows.

#include <QString>

class QWidget;

namespace office {

// Places a window in the work area under the menu band: centred in its height, and across the
// band's width; centred on the screen when there is no band.
void placerFenetre(QWidget *window);

// The caption of a window as every window shows it: its own caption, 17 blanks, the data folder.
QString legendeDonnees(const QString &caption);

// The mouse pointer back to the default arrow, whatever hourglasses are pending.
void pointeurNormal();

} // namespace office
