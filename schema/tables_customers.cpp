// Tables of the customer file.
#include "schema/catalogue.h"

namespace schema {

using db::FieldType;

QList<Table> customerTables()
{
    QList<Table> t;

    // Customers.
    t.append({Base::Appli,
              {QStringLiteral("TCLI"),
               {text(QStringLiteral("TCLI_Code"), 10, true), text(QStringLiteral("TCLI_RS"), 50),
                text(QStringLiteral("TCLI_USER1"), 30), text(QStringLiteral("TCLI_USER2"), 30),
                text(QStringLiteral("TCLI_USER3"), 30), text(QStringLiteral("TCLI_USER4"), 30),
                text(QStringLiteral("TCLI_USER5"), 30), text(QStringLiteral("TCLI_SIRET"), 20),
                text(QStringLiteral("TCLI_APE"), 10), text(QStringLiteral("TCLI_EMAILFACT"), 60)},
               {QStringLiteral("TCLI_Code")},
               {}}});

    return t;
}

} // namespace schema
