#pragma once

#include <QString>

class QWidget;

namespace ui {

// Shows the band's window button of that name at the end of the buttons shown; a name that
// is no window button of the band gives the "Nom de contrôle inconnu" message.
void Allumer_Menu(const QString &name);
// Hides a control of the band (the buttons after it close up).
void Eteindre_Menu(const QString &name);

// Fits a window to the work area under the band, on screens other than the design height:
// under the band, as wide as it, its height scaled by the band's width over its own; Qt's
// layouts place the controls. Returns 0 on the design screen, -2 for a minimised window, -1 for
// one wider than the band, else the window state after the fit (0 normal, 2 maximised).
int Dimensionner_Form(QWidget *form, int etat = -1);

// Makes a window fitted under the band reach down to the bottom of the work area, for the
// windows whose line grid takes the room left; a window that is not under the band, or reaches
// lower already, is left as it is.
void Etendre_Sous_Bandeau(QWidget *form);

// Centres a window in the work area under the band (top = (Zone_Hauteur - height) / 2 +
// Zone_Top, centred on the band's width), never higher than the work area's top, so that a tall
// window does not cover the band's menu bar. Without a band: centred on the screen.
void Centrer_Sous_Bandeau(QWidget *window);

} // namespace ui
