// Tables of the family's document databases: the document base GRESSAL (kept beside the stock
// module's database) and the revision history EvolutionV95 of the family folder.
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

QList<Table> documentTables()
{
    QList<Table> t;

    // Document base: one project per kind of linked record, found by its key.
    t.append({Base::Gressal,
              {QStringLiteral("TPROJ"),
               {text(QStringLiteral("PROJET"), 50, true), text(QStringLiteral("PATHBASE"), 255),
                text(QStringLiteral("NOMBASE"), 255), text(QStringLiteral("NomTable"), 64),
                text(QStringLiteral("NOMCHAMP"), 64), text(QStringLiteral("NOMCHAMP2"), 64),
                text(QStringLiteral("NOMCHAMP3"), 64)},
               {QStringLiteral("PROJET")},
               {}}});
    // One row per attached file; PATHDOC ends with its separator.
    t.append({Base::Gressal,
              {QStringLiteral("TPROJ_DETAIL"),
               {text(QStringLiteral("PROJET"), 50, true), text(QStringLiteral("VALCHAMP"), 50, true),
                column(QStringLiteral("NUMDOC"), FieldType::Long, true), text(QStringLiteral("PATHDOC"), 255),
                text(QStringLiteral("NOMDOC"), 255), text(QStringLiteral("TYPEDOC"), 50),
                text(QStringLiteral("TITREDOC"), 255)},
               {QStringLiteral("PROJET"), QStringLiteral("VALCHAMP"), QStringLiteral("NUMDOC")},
               {}}});

    // Revision history, read only: one row per change of a module's revision.
    t.append({Base::Evolution,
              {QStringLiteral("TEVOLUTION"),
               {column(QStringLiteral("NUMAPPLI"), FieldType::Long, true),
                column(QStringLiteral("REVISION"), FieldType::Integer, true),
                column(QStringLiteral("DATE"), FieldType::Date), text(QStringLiteral("DETAIL"), 255)},
               {},
               {}}});
    t.append(
        {Base::Evolution,
         {QStringLiteral("TNUMAPPLI"),
          {column(QStringLiteral("NUMAPPLI"), FieldType::Long, true), text(QStringLiteral("MODULE"), 50)},
          {QStringLiteral("NUMAPPLI")},
          {}}});

    return t;
}

} // namespace schema
