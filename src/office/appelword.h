#pragma once

#include "office/gword.h"

#include <QString>

namespace office {

// Opens Word on a template: a new Word application in the caller's variable, shown, with one
// new document made from the template (folder and name without extension; the .dot, then
// .dotm, then .dotx file), or a blank document when the path is empty. False after a message
// when the template is missing (Word is then not started) or the document cannot be made.
bool appel_word(WordObject &objWord, const QString &modele);

} // namespace office
