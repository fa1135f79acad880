// The auxiliary panels of the custom-job invoice window (the billing address, the closing of the
// options and grouped-edition panels) and the checks and keys of its date and header fields.
#include "invoicing/ffacgen.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/trad.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "invoicing/factures.h"
#include "invoicing/numerotationfac.h"
#include "invoicing/reglementfac.h"
#include "ui/calendar.h"
#include "ui/focus.h"
#include "ui/windows.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace invoicing {

namespace {

// Enter, consumed, moves to the next field.
void entreeChampSuivant(int *keyCode)
{
    if (*keyCode != forms::KeyReturn)
        return;
    *keyCode = 0;
    ui::Envoi_Touches(QStringLiteral("{TAB}"));
}

} // namespace

void FFACGEN::brancherPanneaux()
{
    // The billing address: its button bar along the bottom edge.
    Frm_boutons_FermerAdrLivr = forms::named<forms::PictureBox>(FRM_AdrFact, QStringLiteral("Frm_boutons_FermerAdrLivr"));
    auto *barre = new QHBoxLayout(Frm_boutons_FermerAdrLivr);
    barre->setContentsMargins(4, 2, 4, 2);
    CMD_AdrClient = forms::namedButton(Frm_boutons_FermerAdrLivr, "CMD_AdrClient", "Adresse du client");
    Cmd_FermerAdrFact = forms::namedButton(Frm_boutons_FermerAdrLivr, "Cmd_FermerAdrFact", "Fermer", "Fermer la fenêtre");
    barre->addWidget(CMD_AdrClient);
    barre->addStretch();
    barre->addWidget(Cmd_FermerAdrFact);
    Frm_boutons_FermerAdrLivr->setFixedHeight(34);
    static_cast<QVBoxLayout *>(FRM_AdrFact->layout())->setContentsMargins(6, 6, 6, 40);
    FRM_AdrFact->setGeometry(100, 60, 420, 260);
    Cmd_AdrFact->setToolTip(QStringLiteral("Saisie de l'adresse de livraison"));

    connect(Cmd_AdrFact, &QPushButton::clicked, this, &FFACGEN::Cmd_AdrFact_Click);
    connect(Cmd_FermerAdrFact, &QPushButton::clicked, this, &FFACGEN::Cmd_FermerAdrFact_Click);
    connect(CMD_AdrClient, &QPushButton::clicked, this, &FFACGEN::CMD_AdrClient_Click);
}

void FFACGEN::Cmd_AdrFact_Click()
{
    const int hauteur = Frm_boutons_FermerAdrLivr->height();
    Frm_boutons_FermerAdrLivr->setGeometry(0, FRM_AdrFact->height() - hauteur, FRM_AdrFact->width(), hauteur);
    FRM_AdrFact->raise();
    FRM_AdrFact->show();
    ui::Donner_Focus(CTX_RSFact);
}

void FFACGEN::Cmd_FermerAdrFact_Click()
{
    FRM_AdrFact->hide();
}

void FFACGEN::CMD_AdrClient_Click()
{
    // No action is attached to the customer's address.
}

void FFACGEN::Ctx_Mult_Date_KeyDown(int *keyCode)
{
    entreeChampSuivant(keyCode);
}

void FFACGEN::Ctx_Mult_Date_LostFocus(forms::TextBox *champ)
{
    try {
        const std::optional<QString> date = Controle_Date_Periode(champ->text());
        if (date) {
            if (*date != champ->text())
                champ->setText(*date);
            return;
        }
        forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte.")));
        ui::Donner_Focus(champ);
    } catch (const std::exception &) {
        piege("ctx_mult_datdeb_lostfocus");
    }
}

void FFACGEN::CTX_FAC_DatFact_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyF4)
        return;
    *keyCode = 0;
    if (CTX_FAC_DatFact->isReadOnly() || !CTX_FAC_DatFact->isEnabled())
        return;
    core::ctx().Calendrier_Actif = true;
    ui::Appel_Calendrier(CTX_FAC_DatFact);
}

void FFACGEN::CTX_FAC_DatFact_LostFocus()
{
    try {
        const QDate d = forms::parseDate(CTX_FAC_DatFact->text().trimmed());
        if (!d.isValid()) {
            if (core::ctx().Calendrier_Actif)
                return;
            forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte")));
            ui::Donner_Focus(CTX_FAC_DatFact);
            return;
        }
        const bool change = CTX_FAC_DatFact->dataChanged();
        const QString ecrit = forms::dateText(d);
        if (CTX_FAC_DatFact->text() != ecrit)
            CTX_FAC_DatFact->setText(ecrit);
        // A numbered invoice keeps its place in its series: its date stays between its neighbours'.
        const QString numero = CTX_FAC_NumFact->text().trimmed();
        if (Mode_Creation || !change || !Numero_Conforme(numero, core::ctx().ParamG_NumContinue))
            return;
        const std::optional<RefusNumFact> refus = Controle_Date_NumFact(
            *core::ctx().Db_Appli, QString(), numero, d, ParametresNumFact::duContexte());
        if (refus) {
            forms::messageBox(refus->description());
            ui::Donner_Focus(CTX_FAC_DatFact);
        }
    } catch (const std::exception &) {
        piege("ctx_fac_datfact_lostfocus");
    }
}

void FFACGEN::CTX_FAC_NumCmdCli_KeyDown(int *keyCode)
{
    entreeChampSuivant(keyCode);
}

} // namespace invoicing
