#include "product_invoices/ffacprod_codes.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "product_invoices/ffacprod.h"
#include "product_invoices/reglescharges.h"
#include "reference/codetables.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>

namespace product_invoices {

CodesFFACPROD::CodesFFACPROD(FFACPROD *form)
    : QObject(form)
    , f(form)
{
    using C = core::Context;
    // The window fills the combos itself (the VAT rates and the imputation entries are not label
    // arrays): each pair only selects its item and writes back the code chosen.
    const struct {
        QComboBox *combo;
        forms::TextBox *code;
        reference::ComboCode::Array codes, libelles;
    } liste[] = {
        {f->BXC_TVA, f->CTX_FAC_CodTVA, &C::Tab_TTVA_Code, &C::Tab_TTVA_Code},
        {f->BXC_Imputdef, f->CTX_FAC_IMPUTDef, &C::Tab_TIMP_Code, &C::Tab_TIMP_libelle},
        {f->BXC_ModPaie, f->CTX_FAC_ModPaie, &C::Tab_ModeRegl_Code, &C::Tab_ModeRegl_Lib},
        {f->BXC_CondPaie, f->CTX_FAC_CondPaie, &C::Tab_TCDP_CODE, &C::Tab_TCDP_libelle},
        {f->BXC_TYPTRAIT, f->CTX_FAC_TypTrait, &C::Tab_ModeFact_Code, &C::Tab_ModeFact_Lib},
        {f->BXC_Cal, f->CTX_FAC_CAL, &C::Tab_TCAL_CODE, &C::Tab_TCAL_NOM},
        {f->BXC_ImputPort, f->CTX_FAC_ImputPort, &C::Tab_TIMP_Code, &C::Tab_TIMP_libelle},
        {f->BXC_TVAPort, f->CTX_FAC_CodTVAPort, &C::Tab_TTVA_Code, &C::Tab_TTVA_Code},
        {f->BXC_ImputFraisFac, f->CTX_FAC_ImputFraisFac, &C::Tab_TIMP_Code, &C::Tab_TIMP_libelle},
        {f->BXC_TVAFraisFac, f->CTX_FAC_CodTVAFraisFac, &C::Tab_TTVA_Code, &C::Tab_TTVA_Code},
    };
    for (const auto &p : liste)
        paires.append(new reference::ComboCode(p.combo, p.code, p.codes, p.libelles));
    connect(f->CTX_FAC_ModPaie, &QLineEdit::textChanged, this, &CodesFFACPROD::CTX_FAC_ModPaie_Change);
    connect(f->CTX_FAC_CodTVAFraisFac, &QLineEdit::textChanged, this, [this] {
        // A record being shown is not an entry: its totals come with its display.
        if (!f->CTX_FAC_CodTVAFraisFac->loading() && !f->Enregistrement_Actif)
            calcul_frais_fac(1);
    });
    connect(f->CTX_MtTTC, &QLineEdit::textChanged, this, &CodesFFACPROD::CTX_MtTTC_Change);
    for (QObject *o : QList<QObject *>{f->CTX_FAC_FraisTransp, f->CTX_FAC_FraisFac, f->CTX_FAC_TxESC,
                                       f->BXC_TVAPort, f->BXC_TVAFraisFac})
        o->installEventFilter(this);
}

void CodesFFACPROD::Charge_LostFocus(forms::TextBox *champ)
{
    if (champ->isReadOnly())
        return;
    if (const std::optional<double> v = Charge_Quittee(champ->text(), f->Type_Facture))
        champ->setText(forms::numberText(*v));
    f->calcul_totaux();
}

void CodesFFACPROD::CTX_FAC_TxESC_LostFocus()
{
    if (f->CTX_FAC_TxESC->isReadOnly())
        return;
    if (f->CTX_FAC_TxESC->text().trimmed().isEmpty())
        f->CTX_FAC_TxESC->setText(QStringLiteral("0"));
    f->calcul_totaux();
}

void CodesFFACPROD::calcul_frais_fac(int mode)
{
    try {
        core::Context &c = core::ctx();
        forms::TextBox *frais = f->CTX_FAC_FraisFac;
        if (mode == 0) {
            const QString code = f->CTX_FAC_CodCli->text();
            db::Recordset *cli = c.Rs_TCLI.get();
            if (!cli || code.isEmpty() || !cli->seek(QStringLiteral("="), {code})) {
                forms::messageBox(core::TRAD(QStringLiteral("Le client ")) + code +
                                  core::TRAD(QStringLiteral(" n'existe plus")));
                frais->setText(QStringLiteral("0"));
                return;
            }
            const double base =
                core::Val_Decimal(f->CTX_FAC_MtHT->text().trimmed().isEmpty() ? QStringLiteral("0")
                                                                              : f->CTX_FAC_MtHT->text()) +
                core::Val_Decimal(f->CTX_FAC_FraisTransp->text().trimmed().isEmpty()
                                      ? QStringLiteral("0")
                                      : f->CTX_FAC_FraisTransp->text());
            double calcule = Frais_Calcules(f->CTX_TypeFact->text(),
                                            !cli->isNull(QStringLiteral("TCLI_FraisFac")) &&
                                                cli->toBool(QStringLiteral("TCLI_FraisFac")),
                                            base, c.ParamG_SeuilFraisFac, c.ParamG_MtFraisFac);
            const double saisi = frais->text().trimmed().isEmpty() ? 0.0 : core::Val_Decimal(frais->text());
            if (!f->Mode_Creation && core::Arrondi(saisi - calcule, 2) != 0 &&
                forms::messageBox(
                    core::TRAD(QStringLiteral("Souhaitez-vous recalculer les frais de facturation ? ")),
                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::No)
                calcule = saisi;
            frais->setText(core::Format_Nombre(calcule, QStringLiteral("### ##0.00")).trimmed());
        } else if (frais->text().isEmpty()) {
            frais->setText(QStringLiteral("0"));
        }
        const double fee = core::Val_Decimal(frais->text());
        if (fee != 0 && f->CTX_FAC_CodTVAFraisFac->text().isEmpty())
            f->CTX_FAC_CodTVAFraisFac->setText(c.ParamG_CODTVA);
        f->calcul_totaux();
    } catch (const std::exception &) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FFACPROD/calcul_frais_fac : "), core::currentErrorInfo()));
    }
}

void CodesFFACPROD::CTX_MtTTC_Change()
{
    const core::Context &c = core::ctx();
    if (const std::optional<double> du = Reste_Du(f->CTX_MtTTC->text(), f->CTX_FAC_Regle->text()))
        f->CTX_Du->setText(core::Format_Nombre(*du, QStringLiteral("# ### ##0.00")).trimmed());
    if (const std::optional<double> dev = Contre_Valeur(f->CTX_MtTTC->text(), c.ParamG_COEFFDEV))
        f->CTX_DEVISE->setText(core::Format_Nombre(*dev, QStringLiteral("# ##0.00")).trimmed() +
                               QLatin1Char(' ') + c.ParamG_LIBDEV2);
}

bool CodesFFACPROD::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return false;
    if (watched == f->CTX_FAC_FraisTransp || watched == f->CTX_FAC_FraisFac)
        Charge_LostFocus(static_cast<forms::TextBox *>(watched));
    else if (watched == f->CTX_FAC_TxESC)
        CTX_FAC_TxESC_LostFocus();
    // The charges' VAT codes enter the totals: recomputed once the code is written back.
    else if (watched == f->BXC_TVAPort || watched == f->BXC_TVAFraisFac)
        QMetaObject::invokeMethod(
            f, [w = f] { w->calcul_totaux(); }, Qt::QueuedConnection);
    return false;
}

void CodesFFACPROD::CTX_FAC_ModPaie_Change()
{
    const bool traite = f->CTX_FAC_ModPaie->text() == QLatin1String("TRT");
    f->BXC_TYPTRAIT->setVisible(traite);
    f->CTL_FAC_TypTrait->setVisible(traite);
}

} // namespace product_invoices
