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

// The activation hook of the work windows that carry the macro button: their macros and those
// for every window ("*") become the run's macro list (Requete_Macro), and the window the one the
// macros are replayed into. The database name is that of the program's database; the macro
// box is shown whether the window has macros or not, so the name is not needed here.
void Activation_Form(QWidget *form, const QString &databaseName);

// The query of the macros of a window: the TMACRO rows whose TMACRO_Form is the window's name
// or "*", in the order they were written.
QString requeteMacros(const QString &formName);

} // namespace ui
