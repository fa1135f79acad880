// Tables of the family folder's shared databases.
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

QList<Table> familyTables()
{
    QList<Table> t;

    // Routing: where each module's database lies. The folder ends with its separator.
    t.append({Base::Path,
              {QStringLiteral("TPATH"),
               {column(QStringLiteral("TPATH_Code"), FieldType::Integer, true),
                text(QStringLiteral("TPATH_NOMMDB"), 255), text(QStringLiteral("TPATH_path"), 255),
                text(QStringLiteral("TPATH_PROD"), 50)},
               {QStringLiteral("TPATH_Code")},
               {}}});

    return t;
}

} // namespace schema
