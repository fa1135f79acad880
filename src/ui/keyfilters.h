#pragma once

#include <QString>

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

// Makes a field a number box, the one way every number box of the program takes its number.
// With decimals, "," and "." both type the program's decimal mark (40,5 and 40.5 give 40.5) and
// no character is swallowed; a whole-number box (`decimals` 0) takes the keys of
// Filtre_Touche_Num, refusing the others with a beep. When the field is left, or before F10 or
// F8 act, a text that is not a number (a whole number when `decimals` is 0) is refused: a beep,
// the field's message through TRAD, the focus back on the field and its text kept as typed, so
// nothing is written.
void installNumberField(QLineEdit *field, int decimals = 1,
                        const QString &message = QStringLiteral("Valeur numérique incorrecte."));
// Whether a box's text is a number as installNumberField takes it (blank counts as one).
bool texteNumerique(const QString &text, int decimals = 1);

// Puts the date filter on a field, and the whole-text selection on each entry into it.
void installDateFilter(QLineEdit *field);
void installSelectOnEntry(QLineEdit *field);

} // namespace ui
