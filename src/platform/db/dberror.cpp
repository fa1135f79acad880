#include "db/dberror.h"

namespace db {

DbError::DbError(int number, const QString &description)
    : std::runtime_error(QStringLiteral("%1 (%2)").arg(description).arg(number).toStdString())
    , m_number(number)
    , m_description(description)
{
}

} // namespace db
