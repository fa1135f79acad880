#pragma once

#include "core/textes.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace core {

// The lines of the family settings file; nullopt when the file does not exist. Throws an
// AppError when it exists but cannot be read.
std::optional<QStringList> lignesIni();

} // namespace core
