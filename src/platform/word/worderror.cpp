#include "word/worderror.h"

namespace word {

WordError::WordError(int number, const QString &description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
    , m_description(description)
{
}

} // namespace word
