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

    // Translations: each French text and its translation into each language number.
    {
        db::TableDef ttrad{QStringLiteral("TTRAD"), {memo(QStringLiteral("T_VALEUR"))}, {}, {}};
        for (int language = 1; language <= 9; ++language)
            ttrad.columns.append(memo(QStringLiteral("T_TRAD%1").arg(language)));
        t.append({Base::Trad, ttrad});
    }

    return t;
}

} // namespace schema
