// The invoice window's "E&diter": the window's own refusals, then the composer of the invoice's
// Word document on the invoice shown.
#include "invoicing/ffacgen.h"

#include "core/rights.h"
#include "core/trad.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "invoicing/compofac.h"
#include "ui/formdata.h"

#include <QComboBox>
#include <QPushButton>

namespace invoicing {

namespace {

// The label of a statistics code among the rows its list holds; none when the code is empty or
// not among them. The list's current row is kept.
std::optional<QString> libelleStat(forms::RecordControl *liste, int niveau, const QString &code)
{
    db::Recordset *rs = liste ? liste->recordset() : nullptr;
    if (code.isEmpty() || !rs || rs->recordCount() == 0)
        return std::nullopt;
    const bool place = !rs->eof() && !rs->bof();
    const db::Bookmark retour = place ? rs->bookmark() : db::Bookmark();
    std::optional<QString> lib;
    if (rs->findFirst(QStringLiteral("TSTAT%1_CODE = ?").arg(niveau), {code}))
        lib = rs->text(QStringLiteral("TSTAT%1_LIBELLE").arg(niveau));
    if (place)
        rs->setBookmark(retour);
    return lib;
}

} // namespace

void FFACGEN::brancherDocument()
{
    Cmd_Editer->setToolTip(QStringLiteral("Créer le document"));
    connect(Cmd_Editer, &QPushButton::clicked, this, &FFACGEN::Cmd_Editer_Click);
}

void FFACGEN::Cmd_Editer_Click()
{
    try {
        // The document locks the invoice: a read-only profile makes none.
        if (!core::Ecriture_Autorisee(this))
            return;
        if (Saisie_Modifiee || ui::Saisie_En_Cours(this)) {
            forms::messageBox(core::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie")));
            return;
        }
        if (SST_Onglet->tab() == 0) {
            Focus_Onglet(0);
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
        SourceComposition src;
        src.form = this;
        src.formulaire = QStringLiteral("FFACGEN");
        src.procedure = QStringLiteral("cmd_editer_click");
        src.facture = fac;
        src.affaire = affaires();
        src.numFact = CTX_FAC_NumFact->text();
        src.codCli = CTX_FAC_CodCli->text();
        src.numAff = CTX_FAC_Numaff->text();
        src.qteAff = CTX_QteAff->text();
        src.datFact = CTX_FAC_DatFact->date();
        src.port = CTX_FAC_FraisTransp->text();
        src.tauxPort = BXC_TVAPort->currentText();
        src.frais = CTX_FAC_FraisFac->text();
        src.tauxFrais = BXC_TVAFraisFac->currentText();
        src.produitsHT = CTX_FAC_MtHT->text();
        src.produitsTVA = CTX_FAC_MtTVA->text();
        lireStats();
        forms::RecordControl *listes[3] = {DBD_Stat1, DBD_Stat2, DBD_Stat3};
        for (int n = 0; n < 3; ++n)
            src.libStat[n] =
                libelleStat(listes[n], n + 1, fac->text(QStringLiteral("TFAC_Stat%1").arg(n + 1)));
        for (const forms::TextBox *b : {CTX_RSFact, CTX_AdrFact1, CTX_AdrFact2, CTX_AdrFact3})
            src.adresseFacturation = src.adresseFacturation || !b->text().isEmpty();
        // Once its document is saved the invoice is shown again, read-only.
        if (Composer_Document(App_Word, src))
            INIT_DETAIL_FICHE();
    } catch (const std::exception &) {
        piege("cmd_editer_click");
    }
}

} // namespace invoicing
