#include "product_invoices/ffacprod_codes.h"

#include "core/context.h"
#include "forms/boundwidgets.h"
#include "product_invoices/ffacprod.h"
#include "reference/codetables.h"

#include <QComboBox>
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
}

void CodesFFACPROD::CTX_FAC_ModPaie_Change()
{
    const bool traite = f->CTX_FAC_ModPaie->text() == QLatin1String("TRT");
    f->BXC_TYPTRAIT->setVisible(traite);
    f->CTL_FAC_TypTrait->setVisible(traite);
}

} // namespace product_invoices
