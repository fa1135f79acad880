#pragma once

#include <QColor>
#include <QString>

class QWidget;

namespace ui {

// The house colour (light blue) and the warning colour (yellow).
QColor Couleur_Maison();
QColor Couleur_Alerte();

// Paints the form in the house colour at each activation: the form, its button bars (picture
// boxes named PIC_BOUTONS..., flat without border; FRM_BOUTONS..., flat with a border, at 10
// twips from the left) and its main tab control (SST_ONGLET..., at 10, 10). Names compare in
// capitals; nine bars keep their own look.
void Couleurs_Boutons(QWidget *form);

// Gives the form's text boxes, combo boxes and data combos the flat look, those made later too
// (forms::setFlatControls).
void Aspect_Plat(QWidget *form);

// Shows the message (translated) with the field in yellow, then gives the field its colour back.
void Alerte_Champ(QWidget *control, const QString &message);

// Pins `control` along the bottom of `container`, full width, now and whenever the container
// is resized.
void Ancrer_Bas(QWidget *control, QWidget *container);

// The drag of a floating panel by its top-left corner (300 x 300 twips): the mouse-down and
// mouse-move handlers, with the button (1 = left) and the position in twips within the panel.
void Deplacer_Frame_Debut(QWidget *frame, int button, double x, double y);
void Deplacer_Frame(QWidget *frame, int button, double x, double y);
// Calls the two handlers from the panel's own mouse events.
void makeMovable(QWidget *frame);

} // namespace ui
