// The buttons of the custom-job window that open the job's other windows, and its floating
// panels: the customer file, the bill of materials, the invoice detail, the memo and the zoom of
// the operation texts. A button whose window is not in the program stays disabled.
#include "jobs/faff.h"

#include "core/context.h"
#include "core/services.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "customers/fclivsk.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/keys.h"
#include "forms/memobox.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "stock/ouvrestock.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "core/valeurs.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace jobs {

void FAFF::installerBoutons()
{
    const auto bouton = [](QWidget *parent, const char *name, const char *text, const char *tip) {
        auto *b = forms::named<QPushButton>(parent, QString::fromLatin1(name));
        b->setText(QString::fromUtf8(text));
        b->setToolTip(QString::fromUtf8(tip));
        b->setAutoDefault(false);
        if (parent->layout())
            parent->layout()->addWidget(b);
        return b;
    };
    CMD_CLIENT = bouton(Pic_Boutons_11, "CMD_CLIENT", "C&lient", "Fiche du client");
    Cmd_memo = bouton(Pic_Boutons_11, "Cmd_memo", "Mémo", "Mémo de l'affaire");
    CMD_Zoom = bouton(Pic_Boutons_11, "CMD_Zoom", "&Zoom", "Agrandir le détail des travaux");

    // The memo panel.
    Frm_Memo = forms::named<forms::PictureBox>(this, QStringLiteral("Frm_Memo"));
    Frm_Memo->setFrameShape(QFrame::Box);
    Frm_Memo->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(Frm_Memo);
    v->addWidget(new QLabel(QStringLiteral("Mémo"), Frm_Memo));
    CTX_MEMO = forms::named<forms::MemoBox>(Frm_Memo, QStringLiteral("CTX_MEMO"));
    CTX_MEMO->setDataField(QStringLiteral("TAFF_Memo"));
    CTX_MEMO->setDataSource(DBD_AFF);
    v->addWidget(CTX_MEMO);
    Frm_Memo->setGeometry(0, 120, 420, 220);
    Frm_Memo->hide();
    forms::setPopupPanel(Frm_Memo);

    connect(CMD_CLIENT, &QPushButton::clicked, this, &FAFF::CMD_CLIENT_Click);
    connect(Cmd_DetPiece, &QPushButton::clicked, this, &FAFF::Cmd_DetPiece_Click);
    connect(Cmd_memo, &QPushButton::clicked, this, &FAFF::Cmd_memo_Click);
    connect(CMD_Zoom, &QPushButton::clicked, this, &FAFF::CMD_Zoom_Click);
    connect(CMD_ListeFact, &QPushButton::clicked, this, &FAFF::CMD_ListeFact_Click);
    // The bill of materials opens through the service its subsystem registers.
    Cmd_DetPiece->setEnabled(bool(core::services().Ouvrir_FAFFNOM));
    // So does the labour routing (the load disables it without the planning module).
    connect(Cmd_DetMDO, &QPushButton::clicked, this, &FAFF::Cmd_DetMDO_Click);
    Cmd_DetMDO->setEnabled(bool(core::services().Ouvrir_FAFFGAM));
    // And the job's expenses.
    connect(CMD_DEPENSES, &QPushButton::clicked, this, &FAFF::CMD_DEPENSES_Click);
    CMD_DEPENSES->setEnabled(bool(core::services().Ouvrir_FDEPENSE));
    // And the workshop job sheets.
    connect(Cmd_Fatelier, &QPushButton::clicked, this, &FAFF::Cmd_Fatelier_Click);
    Cmd_Fatelier->setEnabled(bool(core::services().Ouvrir_FIMPTRAV));
    // And the job's invoices.
    connect(CMD_Facture, &QPushButton::clicked, this, &FAFF::CMD_Facture_Click);
    CMD_Facture->setEnabled(bool(core::services().Ouvrir_FFACGEN));
    // And its down payments.
    connect(CMD_Acompte, &QPushButton::clicked, this, &FAFF::CMD_Acompte_Click);
    CMD_Acompte->setEnabled(bool(core::services().Ouvrir_FAFFACPT));
    // And its order acknowledgement, the menu item's window.
    connect(CMD_ACCR, &QPushButton::clicked, this, &FAFF::CMD_ACCR_Click);
    CMD_ACCR->setEnabled(core::services().menuActions.contains(QStringLiteral("M_ACCUS")));
}

void FAFF::CMD_CLIENT_Click()
{
    try {
        ui::Donner_Focus(CTX_AFF_Numaff);
        core::Context &c = core::ctx();
        c.Appel_CodeCli = CTX_TAFF_CodCli->text();
        c.Appel_Externe = true;
        customers::ouvrirFCLIVSK();
    } catch (const std::exception &) {
        forms::setScreenPointer(0);
        piege("CMD_CLIENT_Click");
    }
}

void FAFF::Cmd_DetPiece_Click()
{
    core::Context &c = core::ctx();
    if (!stock::ouvre_stock()) {
        ui::Donner_Focus(CTX_TAFF_CodCli);
        return;
    }
    Focus_Onglet(SST_Onglet->tab());
    c.Appel_Site = siteChoisi();
    if (core::services().Ouvrir_FAFFNOM)
        core::services().Ouvrir_FAFFNOM(this);
}

void FAFF::Cmd_DetMDO_Click()
{
    Focus_Onglet(SST_Onglet->tab());
    if (core::services().Ouvrir_FAFFGAM)
        core::services().Ouvrir_FAFFGAM(this);
}

void FAFF::CMD_DEPENSES_Click()
{
    // A job being added has no expenses yet.
    if (enAjout() || !core::services().Ouvrir_FDEPENSE)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    core::services().Ouvrir_FDEPENSE(CTX_AFF_Numaff->text().trimmed(), core::Val_Decimal(CTX_TAFF_QTE->text()));
}

void FAFF::Cmd_Fatelier_Click()
{
    if (enAjout() || !core::services().Ouvrir_FIMPTRAV)
        return;
    if (ui::Saisie_En_Cours(this)) {
        forms::messageBox(core::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")));
        forms::beep();
        return;
    }
    // An empty list gets a new record and nothing more.
    const bool vide = listeVide();
    Focus_Onglet(SST_Onglet->tab());
    if (vide)
        return;
    core::services().Ouvrir_FIMPTRAV(CTX_AFF_Numaff->text());
}

void FAFF::CMD_Facture_Click()
{
    try {
        if (enAjout()) {
            ui::Donner_Focus(CTX_AFF_Numaff);
            return;
        }
        if (!core::services().Ouvrir_FFACGEN)
            return;
        core::Context &c = core::ctx();
        c.Appel_Externe = true;
        c.Appel_NumAff = CTX_AFF_Numaff->text().trimmed();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        core::services().Ouvrir_FFACGEN();
        QApplication::restoreOverrideCursor();
    } catch (const std::exception &) {
        forms::setScreenPointer(0);
        piege("CMD_FACTURE_Click");
    }
}

void FAFF::CMD_Acompte_Click()
{
    // A job being added has no down payments yet.
    if (enAjout() || !core::services().Ouvrir_FAFFACPT) {
        ui::Donner_Focus(CTX_AFF_Numaff);
        return;
    }
    if (CTX_AFF_Etat->text() == QLatin1String("F"))
        forms::messageBox(QStringLiteral("Cette affaire est déjà facturée ..."));
    core::services().Ouvrir_FAFFACPT(this);
}

void FAFF::CMD_ACCR_Click()
{
    if (ui::Saisie_En_Cours(this)) {
        forms::messageBox(core::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")));
        forms::beep();
        return;
    }
    const auto ouvrir = core::services().menuActions.value(QStringLiteral("M_ACCUS"));
    if (!ouvrir)
        return;
    // The acknowledgement works on this job alone; its window undoes the hand-off as it closes.
    core::Context &c = core::ctx();
    c.Appel_Accuse = true;
    c.Appel_Accuse_NumAff = CTX_AFF_Numaff->text().trimmed();
    ouvrir();
}

void FAFF::CMD_ListeFact_Click()
{
    Frm_ListeFact->raise();
    if (CTX_NumFact->text().trimmed().isEmpty())
        return;
    Frm_ListeFact->setVisible(!Frm_ListeFact->isVisible());
    CMD_ListeFact->setText(Frm_ListeFact->isVisible() ? QStringLiteral(">>") : QStringLiteral("<<"));
}

void FAFF::Cmd_memo_Click()
{
    if (Frm_Memo->isVisible()) {
        Frm_Memo->hide();
        return;
    }
    Frm_Memo->move(0, Frm_Memo->y());
    Frm_Memo->raise();
    Frm_Memo->show();
    CTX_MEMO->setFocus();
}

void FAFF::CMD_Zoom_Click()
{
    if (SST_Onglet->tab() != 1) {
        Focus_Onglet(SST_Onglet->tab());
        return;
    }
    const int hauteur = SST_DetailOpe->height();
    const int nouvelle = Zoom_Actif ? hauteur / 2 : hauteur * 2;
    Zoom_Actif = !Zoom_Actif;
    CMD_Zoom->setText(Zoom_Actif ? QStringLiteral("Normal") : QStringLiteral("&Zoom"));
    SST_DetailOpe->setMinimumHeight(nouvelle);
    SST_DetailOpe->setMaximumHeight(nouvelle);
    SST_DetailOpe->resize(SST_DetailOpe->width(), nouvelle);
    ui::Donner_Focus(SST_DetailOpe->tab() == 1 ? CTX_AFF_DetailOpeComm : CTX_AFF_DetailOpe);
}

} // namespace jobs
