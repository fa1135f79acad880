// What the customer window hands to other services: the customer report, mails, the list
// toolbar (selection, find, sort, print, export), the document base and the link buttons.
#include "customers/fclivsk.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/services.h"
#include "core/trad.h"
#include "customers/fvisit.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/widgets.h"
#include "office/f_rpt.h"
#include "office/fchxrpt.h"
#include "office/pdfmail.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "report/formulaliteral.h"
#include "ui/documents.h"
#include "ui/focus.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"
#include "ui/windows.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace customers {

using core::TRAD;
using forms::named;

namespace {

const QString kProjetClients = QStringLiteral("ZURK-CLIENTS");

QPushButton *boutonSortie(QWidget *parent, const char *name, const char *text, const char *tip,
                          int index = -1)
{
    auto *b = named<QPushButton>(parent, QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    if (tip)
        b->setToolTip(QString::fromUtf8(tip));
    b->setAutoDefault(false);
    if (index >= 0)
        b->setProperty("Index", index);
    return b;
}

} // namespace

void FCLIVSK::construireSorties()
{
    // The record page's band: the report, the mails, the document base and the links.
    auto *bande = named<forms::PictureBox>(FRM1_OngletFiche, QStringLiteral("Pic_Boutons_Sorties"));
    auto *h = new QHBoxLayout(bande);
    h->setContentsMargins(0, 0, 0, 0);
    const char *impr[][3] = {{"&Aperçu", "Aperçu", nullptr},
                             {"&Impr", "Impression par défaut", nullptr},
                             {"I&mpr/chx", "Impression avec choix", nullptr}};
    for (int i = 0; i < 3; ++i) {
        m_imprimer << boutonSortie(bande, "Cmd_Imprimer", impr[i][0], impr[i][1], i);
        h->addWidget(m_imprimer.last());
        connect(m_imprimer.last(), &QPushButton::clicked, this, [this, i] { Cmd_Imprimer_Click(i); });
    }
    const char *mails[] = {"Mail société", "Mail contact", "Mail factures"};
    for (int i = 0; i < 3; ++i) {
        m_mail << boutonSortie(bande, "CMD_Mail", mails[i], "Envoyer un mail", i);
        h->addWidget(m_mail.last());
        connect(m_mail.last(), &QPushButton::clicked, this, [this, i] { CMD_Mail_Click(i); });
    }
    Cmd_Images = boutonSortie(bande, "Cmd_Images", "&Images", nullptr);
    Cmd_AffSM = boutonSortie(bande, "Cmd_AffSM", "Aff. S&M", "Affaires sur mesure non facturées");
    CMD_AffProd = boutonSortie(bande, "CMD_AffProd", "Aff. &Pro.", "Affaires ventes produits en cours");
    Cmd_Suivis = boutonSortie(bande, "Cmd_Suivis", "&Visites", "Suivi des visites");
    // The customer's open jobs and products not delivered open through the reports' windows.
    Cmd_AffSM->setEnabled(bool(core::services().Ouvrir_FCLI_AFF));
    CMD_AffProd->setEnabled(bool(core::services().Ouvrir_FCLI_AFS));
    connect(Cmd_AffSM, &QPushButton::clicked, this,
            [this] { Ouvrir_En_Cours(core::services().Ouvrir_FCLI_AFF); });
    connect(CMD_AffProd, &QPushButton::clicked, this,
            [this] { Ouvrir_En_Cours(core::services().Ouvrir_FCLI_AFS); });
    for (QPushButton *b : {Cmd_Images, Cmd_AffSM, CMD_AffProd, Cmd_Suivis})
        h->addWidget(b);
    h->addStretch();
    FRM1_OngletFiche->layout()->addWidget(bande);
    connect(Cmd_Images, &QPushButton::clicked, this, &FCLIVSK::Cmd_Images_Click);
    connect(Cmd_Suivis, &QPushButton::clicked, this, &FCLIVSK::Cmd_Suivis_Click);

    // The list page's toolbar, after the restore button.
    auto *barre = findChild<forms::PictureBox *>(QStringLiteral("Pic_Boutons_Liste"));
    auto *hb = static_cast<QHBoxLayout *>(barre->layout());
    m_toolbar = ui::Boutons_Outils_Liste(
        barre, [hb](int i, QPushButton *b) { hb->insertWidget(1 + i, b); }, [this](int i) { Cmd_ToolBar_Click(i); });
    CTL_Infos = named<QLabel>(barre, QStringLiteral("CTL_Infos"));
    hb->insertWidget(6, CTL_Infos);
}

QPushButton *FCLIVSK::Cmd_Imprimer(int index) const
{
    return m_imprimer.value(index);
}

QPushButton *FCLIVSK::CMD_Mail(int index) const
{
    return m_mail.value(index);
}

QPushButton *FCLIVSK::Cmd_ToolBar(int index) const
{
    return m_toolbar.value(index);
}

void FCLIVSK::Cmd_Imprimer_Click(int index)
{
    try {
        core::Context &c = core::ctx();
        office::RequeteRpt &r = office::requete();
        r.Rpt_Base(1) = c.Rep_Appli + c.Nom_Appli;
        const QString fichier =
            office::Choix_Modele_Rpt(office::dossierModelesRpt(), QStringLiteral("IMPCLI"));
        if (fichier.isEmpty())
            return;
        r.Rpt_Fichier = fichier;
        // The code is data: it goes into the formula as a quoted literal.
        r.Rpt_Selection =
            QStringLiteral("{TCLI.TCLI_CODE} = ") + report::formulaLiteral(CTX_CLI_Code->text());
        r.Rpt_Sortie = qint16(index);
        office::Afficher_F_RPT(this);
    } catch (...) {
        core::showTrap(
            core::trapText(QStringLiteral("Proc. FCLIVSK/cmd_imprimer_click"), core::currentErrorInfo()));
    }
}

void FCLIVSK::CMD_Mail_Click(int index)
{
    forms::TextBox *champ = index == 0 ? CTX_CLI_EMAIL : index == 1 ? CTX_CLI_EMailC : CTX_CLI_EMAILFACT;
    ui::Donner_Focus(champ);
    if (!champ->text().isEmpty())
        office::Envoi_mail_cli(champ->text(), QString());
}

void FCLIVSK::Cmd_ToolBar_Click(int index)
{
    ui::BarreOutilsListe barre;
    barre.grille = DBG_Liste;
    barre.data = DBD_CLI;
    barre.infos = CTL_Infos;
    barre.listeVide = [this] { return listeVide(); };
    barre.empiler = [this] { empiler_requete(DBD_CLI); };
    barre.enCours = &Liste_En_Cours;
    barre.procedure = QStringLiteral("Proc. FCLIVSK/cmd_toolbar_click");
    barre.traduireInfos = true;
    barre.infosPendantOperation = true;
    barre.viderInfosSiVide = true;
    ui::lancerOutilListe(index, barre);
}

void FCLIVSK::Cmd_Images_Click()
{
    try {
        core::Context &c = core::ctx();
        const QString base = QString::fromLatin1(ui::nomBaseLiensDoc);
        if (!ui::programmeLiensDoc().isEmpty() && QFileInfo(c.Rep_Stock + base).isFile() &&
            !ui::Init_Projets_Doc(c.Rep_Stock, base, kProjetClients))
            forms::messageBox(
                TRAD(QStringLiteral("La définition des liens documentaires pour les commandes n'a pas "
                                    "été effectuée (GRESSAL.MDB)")) +
                QLatin1Char('\n') +
                QStringLiteral("Utiliser l'utilitaire TORNIVEL pour configurer cette liaison ..."));
        if (ui::Trouver_Fenetre(kProjetClients))
            ui::Fermer_Fenetres(kProjetClients);
        ui::Appel_Liens_Doc(kProjetClients, CTX_CLI_Code->text());
    } catch (const std::exception &) {
        piege("cmd_images_click");
    }
}

void FCLIVSK::Ouvrir_En_Cours(const std::function<void(QWidget *)> &ouvrir)
{
    // A customer not saved yet has nothing open.
    if (enAjout()) {
        forms::beep();
        ui::Donner_Focus(CTX_CLI_Code);
        return;
    }
    if (!ouvrir)
        return;
    core::ctx().Appel_CodeCli = DBD_CLI->value(QStringLiteral("TCLI_Code")).toString();
    ouvrir(this);
}

void FCLIVSK::Cmd_Suivis_Click()
{
    Appel_Liens_Client(4);
}

} // namespace customers
