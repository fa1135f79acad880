// Code tables of the reference data.
#include "schema/catalogue.h"

namespace schema {

QList<Table> referenceTables()
{
    return {};
}

} // namespace schema
