#pragma once

#include "office/gword.h"

#include <QString>

namespace office {

// Copies the commercial text of a quote document, with its formatting, to the Word object's
// clipboard and returns it as plain text; the caller then pastes it at its own selection. The
// quote is opened read-only and closed without saving, so its file never changes; the caller's
// document is the active one again, its selection unchanged. An empty text, and nothing else
// done, when no file exists at the path or the quote cannot be opened.
QString Charger_Texte_Devis(WordObject &objWord, const QString &path);

} // namespace office
