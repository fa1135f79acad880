#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace db {
class Database;
}

namespace ui {

// Whether the form holds unsaved changes: a bound text box, data combo, combo box, check box or
// option group whose DataChanged is set, a list combo with a text and DataChanged, or a grid
// with its change mark. Unbound controls (no DataField) do not count, nor a control the user
// cannot see (it or a container of it hidden; a tab page behind another is not hidden).
bool Saisie_En_Cours(const QWidget *form);

// The check a record window makes before it closes, held for every way of closing it: its quit
// button (which calls close()), the title bar, Alt+F4, and Escape where Escape closes the window.
// `peutFermer` returns false to keep the window open, having told the user why.
void Garder_Fermeture(QWidget *window, std::function<bool()> peutFermer);
// The usual check: an entry in progress (Saisie_En_Cours) keeps the window open with
// "Enregistrez ou annulez d'abord votre saisie.".
bool Fermer_Sans_Saisie(QWidget *window);

// Points every record control of the form at the module database named by `path` (its folder
// followed by its file name, as the form code writes it), among the open databases of the run,
// then translates the form. The record controls are not refreshed here.
void Init_Data_Form(QWidget *form, const QString &path);
void Init_Data_Form(QWidget *form, db::Database *database);

// Releases the lists of the form's data combos from their record controls (when it closes).
void Liberer_Combos(QWidget *form);

// Gives the number columns of every grid of the form the workstation's decimal mark.
void Sep_Decimal_Grilles(QWidget *form);

} // namespace ui
