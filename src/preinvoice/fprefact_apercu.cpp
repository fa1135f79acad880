// The pre-invoice window's "Aperçu de la facture Word": the pre-invoice composed with the
// invoice's templates and composer (the core's Apercu_PreFacture service), saved as
// "<PF- number>.PREFAC" and shown.
#include "preinvoice/fprefact.h"

#include "core/errors.h"
#include "core/services.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "ui/formdata.h"

#include <QLayout>
#include <QPushButton>

namespace preinvoice {

void FPREFACT::brancherApercu()
{
    CMD_ApercuFacture =
        forms::namedButton(Pic_Boutons_3, "CMD_ApercuFacture", QStringLiteral("Aperçu de la facture Word"));
    Pic_Boutons_3->layout()->addWidget(CMD_ApercuFacture);
    connect(CMD_ApercuFacture, &QPushButton::clicked, this, &FPREFACT::CMD_ApercuFacture_Click);
}

void FPREFACT::CMD_ApercuFacture_Click()
{
    try {
        // A pre-invoice being created has nothing to preview yet.
        if (Mode_Creation)
            return;
        if (ui::Saisie_En_Cours(this)) {
            forms::messageBox(core::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie")));
            return;
        }
        db::Recordset *fac = DBD_FAC->recordset();
        if (!fac || fac->recordCount() == 0 || fac->eof() || fac->bof()) {
            forms::beep();
            Cmd_ADD->setFocus();
            return;
        }
        if (CTX_FAC_NumFact->text().isEmpty()) {
            forms::messageBox(core::TRAD(QStringLiteral("Enregistrez d'abord votre facture")));
            return;
        }
        // Composed by the invoices' composer, which builds after the pre-invoices.
        if (const auto &apercu = core::services().Apercu_PreFacture)
            apercu(this);
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FPREFACT/cmd_apercufacture_click"),
                                      core::currentErrorInfo()));
    }
}

} // namespace preinvoice
