#pragma once

#include <QString>

class QWidget;

namespace db {
class Recordset;
}
namespace forms {
class RecordControl;
}

namespace ui {

// Gives the focus to a control that can take it: a button, combo, check box, option button or
// text box that is shown and enabled, or a grid that is shown. True when the focus was asked
// for (even if the window, not shown yet, could not give it); false for any other control.
bool Donner_Focus(QWidget *control);

// The tab guard of the record forms, run when the tab control SST_Onglet is turned: turning to
// the list (tab 0) while the record is being added or holds unsaved changes beeps, shows the
// record (tab 1) again with "Enregistrez ou Annulez d'abord votre saisie." and returns 1 (also
// set into `tab`). Otherwise `tab` comes back unchanged. A form without SST_Onglet or a record
// control without a record set raises an error to the caller.
int Controle_Onglet(QWidget *form, const db::Recordset *recordset, int &tab);
int Controle_Onglet(QWidget *form, const forms::RecordControl *control, int &tab);

// The activation hook of the business forms; it does nothing.
void Activation_Form(QWidget *form, const QString &databaseName);

} // namespace ui
