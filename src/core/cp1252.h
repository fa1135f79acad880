#pragma once

// The Windows-1252 code page of the text files other programs write and read (the map program's
// point file, the accounting files); Qt has no codec of its own for it.

#include <QByteArray>
#include <QString>

namespace core {

// A text in Windows-1252; a character the code page lacks becomes "?".
QByteArray Texte_Cp1252(const QString &text);
// Windows-1252 bytes as a text; the five codes the page leaves unused read as "?".
QString Texte_De_Cp1252(const QByteArray &bytes);

} // namespace core
