#pragma once

#include <QByteArray>

namespace word::detail {

// The zip of a blank .docx.
QByteArray blankDocument();

} // namespace word::detail
