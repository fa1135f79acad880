#include "invoicing/echeance.h"

#include "core/context.h"
#include "core/errors.h"
#include "db/database.h"
#include "db/recordset.h"
#include "reference/regles.h"

#include <limits>

namespace invoicing {

namespace {

// A 16-bit count of days; a Null counts 0.
qint16 jours(const db::Recordset &tcdp, const QString &champ)
{
    const QVariant v = tcdp.value(champ);
    if (v.isNull())
        return 0;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok || n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max())
        throw core::AppError(6, QStringLiteral("Dépassement de capacité"));
    return qint16(n);
}

} // namespace

QDate Calcul_Echeance(const QString &codeCondition, const QDate &date)
{
    if (codeCondition.isEmpty())
        return date;
    auto tcdp = core::ctx().Db_Appli->openTable(QStringLiteral("TCDP"), db::OpenMode::ReadOnly);
    tcdp->setIndex(QStringLiteral("PrimaryKey"));
    if (!tcdp->seek(QStringLiteral("="), {codeCondition}))
        return date;
    const qint16 nbJours = jours(*tcdp, QStringLiteral("TCDP_Jours"));
    const qint16 le = jours(*tcdp, QStringLiteral("TCDP_le"));
    const bool fdm = tcdp->toBool(QStringLiteral("TCDP_FDM"));
    return reference::Calcul_Date_Regl(date, nbJours, fdm, le);
}

} // namespace invoicing
