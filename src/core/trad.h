#pragma once

#include <QString>

class QLocale;
class QWidget;

namespace core {

// Whether TRAD hands the stored translation through the character-set conversion.
enum class TradMode { Converti, Brut };

// Translates one text of the program into the workstation's language; with no language set
// the text comes back unchanged. Blanks around the text are kept around its translation.
QString TRAD(const QString &text, TradMode mode = TradMode::Converti);

// Reads the language settings of the family settings file and, when a language is set, fills
// the translation work table of the local work database from the translation database.
void Ouvre_Trad();

// Translates a window's title and its controls' texts, and gives them the translation font;
// nothing when no language is set.
void Trad_Form(QWidget *form);

// The character-set conversion of the translations: a text stored as the single-byte image of
// UTF-8 (as translation tables imported from older systems hold them) is decoded; any other
// text comes back as it is.
QString convertirCharset(const QString &text);

// The language of Qt's own texts: French, the program's language, when no translation is set;
// with a language number set, the workstation's locale (the number names no language).
QLocale langueQt(int tradLangue, const QLocale &systeme);

// Installs Qt's own translations (qtbase) for `langueQt` of the run's settings in the
// application, in place of those installed before; false when they are missing (logged; Qt's
// texts then stay in English).
bool installerTraductionsQt();

} // namespace core
