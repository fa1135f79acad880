#pragma once

#include <QString>

namespace core {

// The text without the blanks (spaces) around it; tabs and line breaks stay.
QString trimBlanks(const QString &s);

} // namespace core
