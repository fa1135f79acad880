#include "excelerror.h"

namespace excel {

ExcelError::ExcelError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{
}

} // namespace excel
