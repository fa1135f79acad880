#include "reference/lotsvides.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/recordset.h"

namespace reference {

using core::TRAD;

namespace {

// Lots above this number are never looked at.
constexpr int LotMaxExamine = 32000;

} // namespace

void DELETE_LOT0(const QString &codart, QStringList *messages)
{
    try {
        db::Recordset *lots = core::ctx().Rs_TARTIS.get();
        if (!lots)
            throw core::AppError(core::ErrObjectNotSet,
                                 QStringLiteral("Variable objet non définie (Rs_TARTIS)"));
        // The article's lot with the highest number up to the limit, then the one before it.
        lots->seek(QStringLiteral(">"), {codart, LotMaxExamine});
        if (lots->noMatch())
            lots->moveLast();
        else
            lots->movePrevious();
        if (lots->bof())
            return;
        lots->movePrevious();
        if (lots->bof())
            return;
        while (!lots->bof() && lots->text(QStringLiteral("TARTIS_CODART")) == codart) {
            if (!lots->isNull(QStringLiteral("TARTIS_QTE")) &&
                lots->toDouble(QStringLiteral("TARTIS_QTE")) == 0)
                lots->remove();
            lots->movePrevious();
        }
    } catch (...) {
        const core::ErrInfo e = core::currentErrorInfo();
        core::logTrap(e);
        const QString message = QStringLiteral("Procedure DELETE_LOT0    Err. ") + QString::number(e.number) +
                                QStringLiteral("   ") + e.description + QChar(13) +
                                TRAD(QStringLiteral("Vous devrez contrôler votre stock sur l'article ")) +
                                codart;
        if (messages)
            messages->append(message);
        else
            core::showTrap(message);
    }
}

} // namespace reference
