// Tables of the office documents: the bookmark catalogue SIGNETS of the family folder.
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

// Bookmark catalogue: which bookmark each form of each module looks for in its templates. Rows
// are only added. The file belongs to the installation: the program never creates it.
db::TableDef signetsTable()
{
    return {QStringLiteral("TSIGNETS"),
            {column(QStringLiteral("SIGNETS_Appli"), FieldType::Integer, true),
             text(QStringLiteral("SIGNETS_nomdot"), 64, true),
             text(QStringLiteral("SIGNETS_nomsignet"), 64, true)},
            {QStringLiteral("SIGNETS_Appli"), QStringLiteral("SIGNETS_nomdot"),
             QStringLiteral("SIGNETS_nomsignet")},
            {}};
}

QList<Table> officeTables()
{
    return {{Base::Signets, signetsTable()}};
}

} // namespace schema
