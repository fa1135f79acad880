#pragma once

class QLineEdit;
class QWidget;

namespace ui {

// Key filters of the number and date fields, on character codes: they return the code to keep,
// 0 when the key is swallowed (with a beep, except Enter in a number field, which the field's
// own handler deals with). Backspace and the editing codes 7, 1, 6, 22 and 27 always pass.

// Digits and the blank; a sign at the start of the field (when something is selected, the field
// is empty or holds no sign yet); the workstation's decimal mark once, unless `decimals` is 0.
// `active` is the field typed into, the focus widget when nullptr.
int Filtre_Touche_Num(int keyAscii, int decimals = 1, QWidget *active = nullptr);
// Digits and "/".
int Filtre_Touche_Date(int keyAscii);

// When the focus (or `active`) is on a text box, selects its whole text so that what is typed
// replaces it. Anything else is left alone.
void Selection_Texte(QWidget *active = nullptr);

// Puts the filters on a field, and the whole-text selection on each entry into it.
void installNumberFilter(QLineEdit *field, int decimals = 1);
void installDateFilter(QLineEdit *field);
void installSelectOnEntry(QLineEdit *field);

} // namespace ui
