// Code tables of the reference data.
#include "schema/catalogue.h"

namespace schema {

QList<Table> referenceTables()
{
    QList<Table> t;

    // Countries: the label printed in addresses for a customer's country code.
    t.append({Base::Appli,
              {QStringLiteral("TPAYS"),
               {text(QStringLiteral("TPAYS_CODE"), 5, true), text(QStringLiteral("TPAYS_LIBELLE"), 50)},
               {QStringLiteral("TPAYS_CODE")},
               {}}});

    return t;
}

} // namespace schema
