// Tables of custom and standard jobs.
#include "schema/catalogue.h"

namespace schema {

QList<Table> jobTables()
{
    return {};
}

} // namespace schema
