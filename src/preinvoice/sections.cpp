// Labour lines priced from a workshop section of the planning module: the section's hourly
// cost, and as sale price the customer's own labour rate or the section's hourly rate.
#include "preinvoice/fprefact.h"

#include "core/context.h"
#include "core/errors.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "ui/valuehelpers.h"

#include <functional>

namespace preinvoice {

bool FPREFACT::Existe_Section(const QString &code)
{
    db::Recordset *rs = DBD_TSEC->recordset();
    if (!rs)
        return false;
    const bool avant = DBD_TSEC->hasRecord();
    const db::Bookmark position = avant ? rs->bookmark() : db::Bookmark();
    if (rs->seek(QStringLiteral("="), {code}))
        return true;
    // The list opens where it was, not on a record set without a current row.
    if (avant)
        rs->setBookmark(position);
    else
        rs->moveFirst();
    return false;
}

void FPREFACT::Init_Section(int row)
{
    core::Context &c = core::ctx();
    forms::BoundGrid *g = DBG_Detail;
    // Each step says what failed, untranslated, and the next one runs.
    const auto etape = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const std::exception &) {
            forms::messageBox(QStringLiteral("Init Section: ") + core::currentErrorInfo().description);
        }
    };
    const auto section = [this]() -> db::Recordset & {
        db::Recordset *rs = DBD_TSEC->recordset();
        if (!rs)
            throw core::AppError(ui::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));
        return *rs;
    };
    if (Taux_MO_Client == 0)
        etape([&] {
            if (!c.Rs_TCLI)
                throw core::AppError(ui::ErrObjectNotSet, QStringLiteral("Variable objet non définie"));
            if (!c.Rs_TCLI->seek(QStringLiteral("="), {CTX_FAC_CodCli->text()})) {
                c.Rs_TCLI->moveFirst();
                return;
            }
            // A customer without a rate of its own is looked up again at the next line.
            const QVariant taux = c.Rs_TCLI->value(QStringLiteral("TCLI_TauxMDO"));
            if (!taux.isNull() && taux.toDouble() != 0)
                Taux_MO_Client = taux.toDouble();
        });
    etape([&] { g->setCellText(row, COL_CODE, section().text(QStringLiteral("TSEC_CodSec"))); });
    etape([&] { g->setCellText(row, COL_LIBELLE, section().text(QStringLiteral("TSEC_LibSec"))); });
    etape(
        [&] { g->setCellValue(row, COL_PRIXREV, section().toDouble(QStringLiteral("TSEC_CoutHRevient"))); });
    etape([&] {
        g->setCellValue(row, COL_PRIXVEN,
                        Taux_MO_Client == 0 ? section().toDouble(QStringLiteral("TSEC_CoutHVente"))
                                            : Taux_MO_Client);
    });
    etape([&] {
        g->setCellText(row, COL_UNITE, QStringLiteral("H"));
        g->setCellLocked(row, COL_UNITE, true);
    });
    etape([&] {
        if (g->cellText(row, COL_TVA).isEmpty())
            g->setCellText(row, COL_TVA, CTX_FAC_CODTVADef->text());
    });
    etape([&] {
        QString imput = c.ParamG_IMPUTDEFMO;
        const QString propre = section().text(QStringLiteral("TSEC_Imput"));
        if (!propre.trimmed().isEmpty())
            imput = propre;
        g->setCellText(row, COL_IMPUT, imput);
    });
    etape([&] { g->setActiveCell(row, COL_QTE); });
    Code_Saisi = false;
}

} // namespace preinvoice
