#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace core {

// The text with its leading and trailing blanks (spaces) removed.
QString trimBlanks(const QString &s);
// The lines of the family settings file; nullopt when the file does not exist. Throws an
// AppError when it exists but cannot be read.
std::optional<QStringList> lignesIni();

} // namespace core
