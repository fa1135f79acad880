#include "stock/forfait.h"

#include "core/context.h"
#include "db/recordset.h"
#include "stock/ouvrestock.h"

namespace stock {

bool Article_Forfait(const QString &code)
{
    core::Context &c = core::ctx();
    if (code.isEmpty() || c.Rep_Stock.isEmpty() || !ouvre_stock() || !c.Rs_TARTI)
        return false;
    return c.Rs_TARTI->seek(QStringLiteral("="), {code}) &&
           c.Rs_TARTI->text(QStringLiteral("TARTI_SOUS_TYPE")) == u"FOR";
}

} // namespace stock
