// The pre-invoice window's "Aperçu de la facture Word": the pre-invoice composed with the
// invoice's templates and composer, saved as "<PF- number>.PREFAC" and shown.
#include "preinvoice/fprefact.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "invoicing/compofac.h"
#include "ui/formdata.h"

#include <QComboBox>
#include <QLayout>
#include <QPushButton>

namespace preinvoice {

namespace {

// The label of a statistics code in its table; none for an empty or unknown code.
std::optional<QString> libelleStat(int niveau, const QString &code)
{
    if (code.isEmpty())
        return std::nullopt;
    auto rs = core::ctx().Db_Appli->openRecordset(
        QStringLiteral("SELECT TSTAT%1_LIBELLE FROM TSTAT%1 WHERE TSTAT%1_CODE = ?").arg(niveau), {code},
        db::OpenMode::ReadOnly);
    if (rs->eof())
        return std::nullopt;
    return rs->value(0).isNull() ? QString() : rs->value(0).toString();
}

} // namespace

void FPREFACT::brancherApercu()
{
    CMD_ApercuFacture =
        forms::namedButton(Pic_Boutons_3, "CMD_ApercuFacture", QStringLiteral("Aperçu de la facture Word"));
    Pic_Boutons_3->layout()->addWidget(CMD_ApercuFacture);
    connect(CMD_ApercuFacture, &QPushButton::clicked, this, &FPREFACT::CMD_ApercuFacture_Click);
}

void FPREFACT::CMD_ApercuFacture_Click()
{
    core::Context &c = core::ctx();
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
        // The job, as the composition reads it.
        auto affaire = c.Db_Appli->openTable(QStringLiteral("TAFF"), db::OpenMode::ReadOnly);
        affaire->setIndex(QStringLiteral("PrimaryKey"));
        affaire->seek(QStringLiteral("="), {CTX_FAC_Numaff->text()});

        invoicing::SourceComposition src;
        src.form = this;
        src.formulaire = QStringLiteral("FPREFACT");
        src.procedure = QStringLiteral("cmd_apercufacture_click");
        src.apercu = true;
        src.facture = fac;
        src.affaire = affaire.get();
        src.numFact = CTX_FAC_NumFact->text();
        src.codCli = CTX_FAC_CodCli->text();
        src.numAff = CTX_FAC_Numaff->text();
        src.qteAff = CTX_QTEAFF->text();
        src.datFact = CTX_FAC_DatFact->date();
        src.port = CTX_FAC_FraisTransp->text();
        src.tauxPort = BXC_CodTVAPort->currentText();
        src.produitsHT = CTX_FAC_MtHT->text();
        src.produitsTVA = CTX_FAC_MtTVA->text();
        for (int n = 0; n < 3; ++n)
            src.libStat[n] = libelleStat(n + 1, fac->text(QStringLiteral("TFAC_Stat%1").arg(n + 1)));
        invoicing::Composer_Document(App_Word, src);
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FPREFACT/cmd_apercufacture_click"),
                                      core::currentErrorInfo()));
    }
}

} // namespace preinvoice
