#pragma once

#include <QString>

class QWidget;

namespace core {

// Translates one text of the program into the workstation's language; with no language set
// the text comes back unchanged.
QString TRAD(const QString &text);

// Sets up the translation at start-up (language settings, the translation work table).
void Ouvre_Trad();

// Translates a window's title and its controls' texts; nothing when no language is set.
void Trad_Form(QWidget *form);

} // namespace core
