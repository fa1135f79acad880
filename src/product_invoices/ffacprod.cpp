#include "product_invoices/ffacprod.h"

#include "product_invoices/ffacprod_codes.h"
#include "product_invoices/ffacprod_entete.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/macros.h"
#include "reference/codetables.h"
#include "reference/entetefac.h"
#include "stock/ouvrestock.h"
#include "ui/appearance.h"
#include "ui/disposition.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"
#include "ui/menulighting.h"
#include "ui/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace product_invoices {

using core::TRAD;
using forms::named;

namespace {

const QString kNomForm = QStringLiteral("FFACPROD");

QLabel *etiquette(QWidget *parent, const char *text, const char *name = nullptr)
{
    auto *l = new QLabel(QString::fromUtf8(text), parent);
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    return l;
}

} // namespace

FFACPROD::FFACPROD(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(kNomForm);
    setWindowTitle(QStringLiteral("VOLSKAR: Factures/Avoirs produits"));

    const auto controle = [this](const char *name, const QString &source = {},
                                 const QVariantList &params = {}) {
        auto *c = new forms::RecordControl(this);
        c->setObjectName(QString::fromLatin1(name));
        if (!source.isEmpty())
            c->setRecordSource(source, params);
        return c;
    };
    DBD_FAC = controle("DBD_FAC", requeteFacturesProduits());
    // No line until an invoice is shown: an empty number, bound as any value.
    DBD_FAC_DETAIL = controle("DBD_FAC_DETAIL", requeteLignes(), {QString()});
    DBD_AFSListe = controle("DBD_AFSListe", requeteAffairesAFacturer(), requeteAffairesAFacturerParametres());
    DBD_AFSListe->setReadOnly(true);
    DBD_AFS = controle("DBD_AFS", QStringLiteral("TAFS"));
    DBD_AFS->setReadOnly(true);
    DBD_CLI =
        controle("DBD_CLI", QStringLiteral("SELECT TCLI_CODE, TCLI_RS, TCLI_CODP, TCLI_VILLE, TCLI_VALIDE, "
                                           "TCLI_FIABILITE FROM TCLI ORDER BY TCLI_CODE"));
    DBD_CLI->setReadOnly(true);
    // The delivery notes of the chosen job and the customer's trading orders come with their imports.
    DBD_BLI = controle("DBD_BLI");
    DBD_CMD = controle("DBD_CMD");
    DBD_ARTI = controle("DBD_ARTI");
    DBD_SITE = controle("DBD_SITE");
    DBD_SITE2 = controle("DBD_SITE2");
    DBD_TCLI2 = controle("DBD_TCLI2", QStringLiteral("TCLI"));
    DBD_TCAL = controle("DBD_TCAL", QStringLiteral("TCAL"));
    DBD_Stat1 = controle("DBD_Stat1", QStringLiteral("SELECT * FROM TSTAT1 ORDER BY TSTAT1_CODE"));
    DBD_Stat2 = controle("DBD_Stat2", QStringLiteral("SELECT * FROM TSTAT2 ORDER BY TSTAT2_CODE"));
    DBD_Stat3 = controle("DBD_Stat3", QStringLiteral("SELECT * FROM TSTAT3 ORDER BY TSTAT3_CODE"));
    for (forms::RecordControl *r : {DBD_BLI, DBD_CMD, DBD_ARTI, DBD_SITE, DBD_SITE2, DBD_TCLI2, DBD_TCAL,
                                    DBD_Stat1, DBD_Stat2, DBD_Stat3})
        r->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    construireBoutons();
    layout->addWidget(Frm_Boutons_Barre);
    SST_Onglet = named<forms::TabControl>(this, QStringLiteral("SST_Onglet"));
    layout->addWidget(SST_Onglet, 1);
    auto *liste = new QWidget;
    construireListe(liste);
    SST_Onglet->addTab(liste, QStringLiteral(" Liste factures (F8)"));
    auto *fiche = new QWidget;
    construireFiche(fiche);
    SST_Onglet->addTab(fiche, QStringLiteral("   Détail facture"));
    construirePanneaux(fiche);

    // F10 saves through its button, only while it is offered; F8 goes back to the list, a beep
    // alone during a creation, refused over pending input.
    ui::TouchesFiche touches;
    touches.enregistrer = [this] { Cmd_Update->click(); };
    touches.enregistrementOffert = [this] { return Cmd_Update->isVisible() && Cmd_Update->isEnabled(); };
    touches.creation = [this] { return enAjout() || Mode_Creation; };
    touches.messageSaisie = QStringLiteral("Enregistrez ou Annulez d'abord votre saisie.");
    touches.focus = [this](int page) { Focus_Onglet(page); };
    touches.piege = [this](const char *procedure) { piege(procedure); };
    Onglet_Fiche.installer(this, SST_Onglet, DBD_FAC, std::move(touches));
    connect(SST_Onglet, &forms::TabControl::tabClicked, this, &FFACPROD::SST_Onglet_Click);
    SST_Onglet->tabBar()->installEventFilter(this);
    connect(DBG_Liste, &forms::GridBase::cellClicked, this, &FFACPROD::DBG_Liste_Click);
    connect(DBG_Liste, &forms::GridBase::cellDoubleClicked, this, &FFACPROD::DBG_Liste_DblClick);
    connect(DBG_Liste, &forms::GridBase::cellRightClicked, this, &FFACPROD::DBG_Liste_RightClick);
    connect(DBG_Liste, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Liste_KeyDown(keyCode); });
    connect(Cmd_ADD, &QPushButton::clicked, this, &FFACPROD::Cmd_ADD_Click);
    connect(Cmd_Annul, &QPushButton::clicked, this, &FFACPROD::Cmd_Annul_Click);
    connect(CMD_REFRESH, &QPushButton::clicked, this, &FFACPROD::CMD_REFRESH_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FFACPROD::Cmd_Quitter_Click);
    connect(Cmd_RestaureSQL, &QPushButton::clicked, this, &FFACPROD::Cmd_RestaureSQL_Click);
    connect(CHK_EnCours, &QAbstractButton::clicked, this, &FFACPROD::CHK_EnCours_Click);
    connect(CMD_Zoom, &QPushButton::clicked, this, &FFACPROD::CMD_Zoom_Click);
    connect(Cmd_Fermer_ListeTVA, &QPushButton::clicked, this, &FFACPROD::Cmd_Fermer_ListeTVA_Click);
    connect(DBG_ListeTVA, &forms::GridBase::cellDoubleClicked, this, &FFACPROD::DBG_ListeTVA_DblClick);
    connect(DBG_ListeTVA, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_ListeTVA_KeyDown(keyCode); });
    connect(DBG_Detail, &forms::BoundGrid::rowLoaded, this,
            [this](int row) { reference::Ecrire_Montant(DBG_Detail, row, colonnesMontant()); });
    connect(DBG_Detail, &forms::GridBase::keyDown, this, [this](int *keyCode, Qt::KeyboardModifiers) {
        // F4 in a VAT cell: the list of the VAT codes.
        if (*keyCode == forms::KeyF4 && DBG_Detail->activeCol() == Col_CodTVA && !Facture_Verrouillee) {
            *keyCode = 0;
            Afficher_Liste_TVA();
        }
    });
    BXC_TypeFact->installEventFilter(this);
    CTX_FAC_Detail->installEventFilter(this);

    // The commands whose code comes with the save, the deletion, the duplication, the payments,
    // the trading orders, the documents and the customer file.
    Commandes_A_Venir = {Cmd_Update, Cmd_Delete,       Cmd_Dupli_Fact, Cmd_Reglement, Cmd_LstCde,  Cmd_Editer,
                         Cmd_Voir,   CMD_AnnulEdition, CMD_Mail,       CMD_PDF,       CMD_Editions};
    for (QPushButton *b : Commandes_A_Venir)
        b->setEnabled(false);
    Entete = new EnteteFFACPROD(this);
    Codes = new CodesFFACPROD(this);

    // The title bar and Alt+F4 ask as the quit button does: while the list holds an invoice and
    // input is pending.
    ui::Garder_Fermeture(this, [this] {
        if (m_unloaded || listeVide() || !ui::Saisie_En_Cours(this))
            return true;
        ui::Donner_Focus(Cmd_Annul);
        forms::messageBox(TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")));
        forms::beep();
        forms::beep();
        return false;
    });
    // Designed no wider than the band, so that the load lays it out right under the band (a form
    // wider than the band keeps its place, over the band).
    resize(1000, 820);
}

FFACPROD::~FFACPROD()
{
    m_unloaded = true;
    // The base class's destruction closes the window, and the focus leaving an open cell commits
    // it: nothing of that may reach this window's handlers, gone by then.
    for (QObject *enfant : findChildren<QObject *>())
        QObject::disconnect(enfant, nullptr, this, nullptr);
}

void FFACPROD::construireBoutons()
{
    Frm_Boutons_Barre = named<forms::PictureBox>(this, QStringLiteral("Frm_Boutons_Barre"));
    auto *barre = new QHBoxLayout(Frm_Boutons_Barre);
    barre->setContentsMargins(0, 0, 0, 0);
    const auto groupe = [this, barre](const char *name) {
        auto *p = named<forms::PictureBox>(Frm_Boutons_Barre, QString::fromLatin1(name));
        auto *h = new QHBoxLayout(p);
        h->setContentsMargins(0, 0, 0, 0);
        barre->addWidget(p);
        return p;
    };
    const auto bouton = [](forms::PictureBox *p, const char *name, const char *text,
                           const char *tip = nullptr) {
        QPushButton *b = forms::namedButton(p, name, text, tip);
        p->layout()->addWidget(b);
        return b;
    };
    Pic_Boutons_1 = groupe("Pic_Boutons_1");
    Cmd_ADD = bouton(Pic_Boutons_1, "Cmd_ADD", "&Créer", "Créer une nouvelle facture");
    CMD_REFRESH = bouton(Pic_Boutons_1, "CMD_REFRESH", "Ac&tu.", "Actualiser l'affichage");
    Cmd_Delete = bouton(Pic_Boutons_1, "Cmd_Delete", "&Suppr.", "Supprimer la facture");
    Cmd_Dupli_Fact = bouton(Pic_Boutons_1, "Cmd_Dupli_Fact", "&Dupli", "Duplication de l'article");
    Pic_boutons_2 = groupe("Pic_boutons_2");
    Cmd_Annul = bouton(Pic_boutons_2, "Cmd_Annul", "A&nnul", "Annuler les modifications");
    Cmd_Update = bouton(Pic_boutons_2, "Cmd_Update", "&Enreg.", "Enregistrer la saisie (F10)");
    Frm_SeqFac = new invoicing::FrmSeqFac(Frm_Boutons_Barre);
    barre->addWidget(Frm_SeqFac);
    Pic_Boutons_5 = groupe("Pic_Boutons_5");
    Cmd_Editer = bouton(Pic_Boutons_5, "Cmd_Editer", "E&diter", "Editer la facture");
    Cmd_Voir = bouton(Pic_Boutons_5, "Cmd_Voir", "Re&voir", "Voir la facture");
    CMD_AnnulEdition = bouton(Pic_Boutons_5, "CMD_AnnulEdition", "Annul édition");
    CMD_Mail = bouton(Pic_Boutons_5, "CMD_Mail", "&Mail PDF");
    Pic_Boutons_8 = groupe("Pic_Boutons_8");
    Cmd_Reglement = bouton(Pic_Boutons_8, "Cmd_Reglement", "&Règl.", "Saisie des règlements");
    Pic_Boutons_20 = groupe("Pic_Boutons_20");
    Cmd_LstCde = bouton(Pic_Boutons_20, "Cmd_LstCde", "C&mdes", "Import commandes négoce");
    Pic_boutons_Quitter = groupe("Pic_boutons_Quitter");
    Cmd_Quitter = bouton(Pic_boutons_Quitter, "Cmd_Quitter", "&Quit");
    barre->addStretch();
    Pic_Boutons_Macro = office::creerBoiteMacro(this);
    barre->addWidget(Pic_Boutons_Macro);
    TLB_MACRO = findChild<QAbstractButton *>(QStringLiteral("TLB_MACRO"));
    ui::Replier_Barre(barre);
}

void FFACPROD::construireListe(QWidget *page)
{
    auto *v = new QVBoxLayout(page);
    auto *h = new QHBoxLayout;
    v->addLayout(h, 1);
    DBG_Liste = named<forms::DataGrid>(page, QStringLiteral("DBG_Liste"));
    DBG_Liste->setDataSource(DBD_FAC);
    DBG_Liste->setToolTip(QStringLiteral("Factures produits"));
    const auto col = [](const char *field, const char *caption, double width, int decimals = -1) {
        return forms::DataGrid::Column{QString::fromLatin1(field), QString::fromUtf8(caption), width,
                                       decimals, decimals > 0};
    };
    // The columns without a field of TFAC are the query's empty columns, filled as each row is
    // read once the list's computed cells are part of the window.
    DBG_Liste->setColumns({col("TFAC_NumFact", "N° fact.", 1400),
                           col("TFAC_DatFact", "Date", 1300),
                           col("TFAC_NumAff", "N° aff.", 800),
                           col("TFAC_CodCli", "Client", 1100),
                           col("TFAC_MtHT", "HT Produits ", 1200, 2),
                           col("FAC_HTFRAIS", "HT frais", 1000, 2),
                           col("FAC_TOTHT", "Total HT", 1200, 2),
                           col("TFAC_MtTVA", "TVA Produits", 1100, 2),
                           col("FAC_TOTTVA", "Total TVA", 1100, 2),
                           col("FAC_TTC", "Mt TTC", 1200, 2),
                           col("FAC_DU", "Reste dû", 1100, 2),
                           col("TFAC_DatRegl", "Dern. regl.", 1300),
                           col("TFAC_FRAISTRANSP", "HT port", 900, 2),
                           col("TFAC_FraisFac", "Frais fac.", 900, 2),
                           col("TFAC_CodTVAPort", "CodTvaPort", 700),
                           col("TFAC_CodTVAFraisFac", "CodTvaFrFac", 700),
                           col("TFAC_Regle", "Réglé", 1000, 2),
                           col("TFAC_Site", "Site", 800),
                           col("FAC_OBJET", "Objet", 2500),
                           col("TFAC_NumCmdCli", "N° Cde client", 1300),
                           col("TFAC_Acompte", "Acpte", 500),
                           col("FAC_EDITEE", "Editée", 600)});
    h->addWidget(DBG_Liste, 1);
    Pic_Boutons_ToolBar = named<forms::PictureBox>(page, QStringLiteral("Pic_Boutons_ToolBar"));
    auto *outils = new QVBoxLayout(Pic_Boutons_ToolBar);
    outils->setContentsMargins(0, 0, 0, 0);
    m_outilsListe = ui::Boutons_Outils_Liste(
        Pic_Boutons_ToolBar, [outils](int, QPushButton *b) { outils->addWidget(b); },
        [this](int i) { Cmd_ToolBar_Click(i); }, "Imprimer la liste", "Export au format Excel");
    Cmd_RestaureSQL = forms::namedButton(Pic_Boutons_ToolBar, "Cmd_RestaureSQL", "Restaurer",
                                         "Restauration de la liste initiale");
    outils->addWidget(Cmd_RestaureSQL);
    outils->addStretch();
    h->addWidget(Pic_Boutons_ToolBar);
    auto *pied = new QHBoxLayout;
    v->addLayout(pied);
    CHK_EnCours = named<forms::CheckBox>(page, QStringLiteral("CHK_EnCours"));
    CHK_EnCours->setText(QStringLiteral("Factures en-cours"));
    pied->addWidget(CHK_EnCours);
    CMD_Editions = forms::namedButton(page, "CMD_Editions", "Editions");
    pied->addWidget(CMD_Editions);
    pied->addStretch();
    Page_Liste.installer(
        this, DBG_Liste, DBD_FAC, QStringLiteral("TFAC_NumFact"),
        [this] {
            SST_Onglet->setTab(1);
            Focus_Onglet(1);
        },
        QStringLiteral("Proc. FFACPROD/"));
}

void FFACPROD::construireFiche(QWidget *page)
{
    auto *pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    FRM1_Detail = named<forms::PictureBox>(page, QStringLiteral("FRM1_Detail"));
    pageLayout->addWidget(FRM1_Detail);
    QWidget *f = FRM1_Detail;
    const auto texte = [this](QWidget *parent, const char *name, const char *field = nullptr,
                              int longueur = 0) {
        auto *t = named<forms::TextBox>(parent, QString::fromLatin1(name));
        if (field) {
            t->setDataField(QString::fromLatin1(field));
            t->setDataSource(DBD_FAC);
        }
        if (longueur > 0)
            t->setMaxLength(longueur);
        return t;
    };
    const auto date = [this](QWidget *parent, const char *name, const char *field) {
        auto *d = named<forms::DateField>(parent, QString::fromLatin1(name));
        d->setDataField(QString::fromLatin1(field));
        d->setDataSource(DBD_FAC);
        d->setMaxLength(10);
        return d;
    };
    const auto combo = [](QWidget *parent, const char *name) {
        return named<QComboBox>(parent, QString::fromLatin1(name));
    };
    // A code combo shows the labels and writes the code into the bound box beside it, which stays hidden.
    const auto code = [&texte](QWidget *parent, const char *name, const char *field) {
        forms::TextBox *t = texte(parent, name, field);
        t->hide();
        return t;
    };
    const auto stat = [this, f](const char *name, const char *field, int columns) {
        auto *c = named<forms::MultiColumnCombo>(f, QString::fromLatin1(name));
        c->setColumnCount(columns);
        QStringList headers = {QStringLiteral("Code"), QStringLiteral("Libellé")};
        if (columns > 2)
            headers << QStringLiteral("Père");
        c->setColumnHeaders(headers);
        c->setBoundColumn(0);
        c->setDataField(QString::fromLatin1(field));
        c->setDataSource(DBD_FAC);
        return c;
    };

    auto *g = new QGridLayout(f);
    g->setContentsMargins(4, 4, 4, 4);
    g->setVerticalSpacing(3);
    int r = 0;
    CTL_NumFact = etiquette(f, "Facture n°", "CTL_NumFact");
    CTX_FAC_NumFact = texte(f, "CTX_FAC_NumFact", "TFAC_NumFact", 10);
    CTX_FAC_NumFact->setReadOnly(true);
    CTX_FAC_DatFact = date(f, "CTX_FAC_DatFact", "TFAC_DatFact");
    CTL_CodCLi = etiquette(f, "Client", "CTL_CodCLi");
    CTX_FAC_CodCli = texte(f, "CTX_FAC_CodCli", "TFAC_CodCli", 10);
    CTX_RSClient = texte(f, "CTX_RSClient");
    CTX_RSClient->setReadOnly(true);
    CTX_RSClient->setFocusPolicy(Qt::NoFocus);
    CTL_NumAff = etiquette(f, "N° d'affaire", "CTL_NumAff");
    CTX_FAC_Numaff = texte(f, "CTX_FAC_Numaff", "TFAC_NumAff", 5);
    CTX_FAC_Numaff->setReadOnly(true);
    DBC_FAC_NumAff = named<forms::MultiColumnCombo>(f, QStringLiteral("DBC_FAC_NumAff"));
    DBC_FAC_NumAff->setColumnCount(4);
    DBC_FAC_NumAff->setColumnHeaders({QStringLiteral("Affaire"), QStringLiteral("Client"),
                                      QStringLiteral("Date"), QStringLiteral("Opération")});
    DBC_FAC_NumAff->setEditable(true);
    DBC_FAC_NumAff->setEditColumn(0);
    DBC_FAC_NumAff->hide();
    LBL_Direct = etiquette(f, "Facture en direct", "LBL_Direct");
    LBL_Direct->hide();
    auto *affaire = new QHBoxLayout;
    affaire->addWidget(CTX_FAC_Numaff);
    affaire->addWidget(DBC_FAC_NumAff, 1);
    affaire->addWidget(LBL_Direct);
    g->addWidget(CTL_NumFact, r, 0);
    g->addWidget(CTX_FAC_NumFact, r, 1);
    g->addWidget(etiquette(f, "Date"), r, 2);
    g->addWidget(CTX_FAC_DatFact, r, 3);
    g->addWidget(CTL_CodCLi, r, 4);
    auto *client = new QHBoxLayout;
    CTX_FAC_CodCli->setMaximumWidth(
        CTX_FAC_CodCli->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMMMMMM")));
    // The customer's code and name whole (the demo's longest, "ULTRAFROID" and "Transports
    // Lefèvre & Fils"), the date no wider than a date.
    CTX_FAC_CodCli->setMinimumWidth(
        CTX_FAC_CodCli->fontMetrics().horizontalAdvance(QStringLiteral("ULTRAFROID")) + 12);
    CTX_RSClient->setMinimumWidth(
        CTX_RSClient->fontMetrics().horizontalAdvance(QStringLiteral("Transports Lefèvre & Fils")) + 12);
    CTX_FAC_DatFact->setMaximumWidth(
        CTX_FAC_DatFact->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 24);
    client->addWidget(CTX_FAC_CodCli);
    client->addWidget(CTX_RSClient, 2);
    g->addLayout(client, r, 5);
    g->addWidget(CTL_NumAff, r, 6);
    g->addLayout(affaire, r, 7);
    ++r;
    CTX_FAC_NumCmdCli = texte(f, "CTX_FAC_NumCmdCli", "TFAC_NumCmdCli", 30);
    CTL_Site = etiquette(f, "Site", "CTL_Site");
    DBC_FAC_SITE = named<forms::DataCombo>(f, QStringLiteral("DBC_FAC_SITE"));
    DBC_FAC_SITE->setDataField(QStringLiteral("TFAC_Site"));
    DBC_FAC_SITE->setDataSource(DBD_FAC);
    DBC_FAC_SITE->setRowSource(DBD_SITE);
    DBC_FAC_SITE->setListField(QStringLiteral("TSITE_Libelle"));
    DBC_FAC_SITE->setBoundColumn(QStringLiteral("TSITE_Libelle"));
    CTX_FAC_Detail = texte(f, "CTX_FAC_Detail", "TFAC_Detail", 255);
    CMD_Zoom = forms::namedButton(f, "CMD_Zoom", "Zoom");
    g->addWidget(etiquette(f, "N° Cde client"), r, 0);
    g->addWidget(CTX_FAC_NumCmdCli, r, 1);
    g->addWidget(CTL_Site, r, 2);
    g->addWidget(DBC_FAC_SITE, r, 3);
    g->addWidget(etiquette(f, "Objet :"), r, 4, Qt::AlignTop);
    auto *objet = new QHBoxLayout;
    m_ligneObjet = objet;
    m_placeObjet = new QWidget(f);
    m_placeObjet->hide();
    objet->addWidget(CTX_FAC_Detail, 1);
    objet->addWidget(CMD_Zoom, 0, Qt::AlignTop);
    g->addLayout(objet, r, 5, 1, 3);
    ++r;
    BXC_TVA = combo(f, "BXC_TVA");
    CTX_FAC_CodTVA = code(f, "CTX_FAC_CodTVA", "TFAC_CodTVA");
    BXC_Imputdef = combo(f, "BXC_Imputdef");
    CTX_FAC_IMPUTDef = code(f, "CTX_FAC_IMPUTDef", "TFAC_Imputdef");
    BXC_ModPaie = combo(f, "BXC_ModPaie");
    CTX_FAC_ModPaie = code(f, "CTX_FAC_ModPaie", "TFAC_ModRegl");
    BXC_CondPaie = combo(f, "BXC_CondPaie");
    CTX_FAC_CondPaie = code(f, "CTX_FAC_CondPaie", "TFAC_CondPaie");
    g->addWidget(etiquette(f, "TVA par défaut :"), r, 0);
    g->addWidget(BXC_TVA, r, 1);
    g->addWidget(etiquette(f, "Imputation par défaut"), r, 2);
    g->addWidget(BXC_Imputdef, r, 3);
    g->addWidget(etiquette(f, "Mode paiem."), r, 4);
    g->addWidget(BXC_ModPaie, r, 5);
    g->addWidget(etiquette(f, "Cond. paiem."), r, 6);
    g->addWidget(BXC_CondPaie, r, 7);
    ++r;
    CTL_FAC_TypTrait = etiquette(f, "Type traite", "CTL_FAC_TypTrait");
    BXC_TYPTRAIT = combo(f, "BXC_TYPTRAIT");
    CTX_FAC_TypTrait = code(f, "CTX_FAC_TypTrait", "TFAC_TYPTRAIT");
    BXC_Cal = combo(f, "BXC_Cal");
    CTX_FAC_CAL = code(f, "CTX_FAC_CAL", "TFAC_Cal");
    CTX_FAC_TxESC = texte(f, "CTX_FAC_TxESC", "TFAC_TxESC");
    Chk_Acompte = named<forms::CheckBox>(f, QStringLiteral("Chk_Acompte"));
    Chk_Acompte->setText(QStringLiteral("Facture d'acompte"));
    Chk_Acompte->setDataField(QStringLiteral("TFAC_Acompte"));
    Chk_Acompte->setDataSource(DBD_FAC);
    g->addWidget(etiquette(f, "Commercial"), r, 0);
    g->addWidget(BXC_Cal, r, 1);
    g->addWidget(CTL_FAC_TypTrait, r, 2);
    g->addWidget(BXC_TYPTRAIT, r, 3);
    g->addWidget(etiquette(f, "% escompte / produits"), r, 4);
    g->addWidget(CTX_FAC_TxESC, r, 5);
    g->addWidget(Chk_Acompte, r, 6, 1, 2);
    ++r;
    CTL_Stat1 = etiquette(f, "", "CTL_Stat1");
    CTL_Stat2 = etiquette(f, "", "CTL_Stat2");
    CTL_Stat3 = etiquette(f, "", "CTL_Stat3");
    DBC_Stat1 = stat("DBC_Stat1", "TFAC_Stat1", 2);
    DBC_Stat2 = stat("DBC_Stat2", "TFAC_Stat2", 3);
    DBC_Stat3 = stat("DBC_Stat3", "TFAC_Stat3", 3);
    CMD_CLIENT = forms::namedButton(f, "CMD_CLIENT", "Client", "Consultation de la fiche clients");
    g->addWidget(CTL_Stat1, r, 0);
    g->addWidget(DBC_Stat1, r, 1);
    g->addWidget(CTL_Stat2, r, 2);
    g->addWidget(DBC_Stat2, r, 3);
    g->addWidget(CTL_Stat3, r, 4);
    g->addWidget(DBC_Stat3, r, 5);
    g->addWidget(CMD_CLIENT, r, 6);
    for (int c : {1, 3, 5, 7})
        g->setColumnStretch(c, c == 5 || c == 7 ? 3 : 2);

    // The hidden work fields.
    const auto cache = [&texte, page](const char *name) {
        forms::TextBox *t = texte(page, name);
        t->hide();
        return t;
    };
    CTX_TypeFact = cache("CTX_TypeFact");
    CTX_NumBL = cache("CTX_NumBL");
    CTX_DatBL = cache("CTX_DatBL");
    CTX_Modexp = cache("CTX_Modexp");
    CTX_Transp = cache("CTX_Transp");
    CTX_AFFDATCREA = cache("CTX_AFFDATCREA");
    CTX_DatCmdCli = cache("CTX_DatCmdCli");
    CTX_QTEDISP = cache("CTX_QTEDISP");
    CTX_testaff = cache("CTX_testaff");

    // The lines, between their two focus traps.
    const auto piegeFocus = [page, pageLayout](const char *name) {
        auto *t = named<forms::TextBox>(page, QString::fromLatin1(name));
        t->setFixedSize(1, 1);
        pageLayout->addWidget(t);
        return t;
    };
    CTX_DEB1 = piegeFocus("CTX_DEB1");
    DBG_Detail = named<forms::BoundGrid>(page, QStringLiteral("DBG_Detail"));
    using forms::CellType;
    DBG_Detail->setColumns(
        {{QStringLiteral("TFAC_DETAIL_TypLig"), QStringLiteral("Li"), CellType::Edit, 1, 0, 350},
         {QStringLiteral("TFAC_DETAIL_CodArt"), QStringLiteral("Produit"), CellType::Edit, 20, 0, 1500},
         {QStringLiteral("TFAC_DETAIL_LibArt"), QStringLiteral("Libellé"), CellType::Edit, 50, 0, 4800},
         {QStringLiteral("TFAC_DETAIL_Qte"), QStringLiteral("Qté"), CellType::Float, 0, 3, 850},
         {QStringLiteral("TFAC_DETAIL_Unite"), QStringLiteral("Un."), CellType::Edit, 5, 0, 500},
         {QStringLiteral("TFAC_DETAIL_Destocke"), QStringLiteral("Stk"), CellType::CheckBox, 0, 0, 400},
         {QStringLiteral("TFAC_DETAIL_PrixRevUnitHT"), QStringLiteral("PU rev."), CellType::Float, 0, 2, 950},
         {QStringLiteral("TFAC_DETAIL_PCCoeff"), QStringLiteral("% +"), CellType::Float, 0, 2, 650},
         {QStringLiteral("TFAC_DETAIL_PrixVenUnitHT"), QStringLiteral("PU ven."), CellType::Float, 0, 2, 950},
         {QStringLiteral("TFAC_DETAIL_PCRemise"), QStringLiteral("% rem"), CellType::Float, 0, 2, 650},
         {QString(), QStringLiteral("Total H.T."), CellType::Float, 0, 2, 1100},
         {QStringLiteral("TFAC_DETAIL_CodTVA"), QStringLiteral("Tva"), CellType::Edit, 6, 0, 450},
         {QStringLiteral("TFAC_DETAIL_Imput"), QStringLiteral("Imp.(F4)"), CellType::Edit, 6, 0, 800},
         {QStringLiteral("TFAC_DETAIL_NumFact"), QStringLiteral("N° fact"), CellType::Edit, 10, 0, 1000},
         {QStringLiteral("TFAC_DETAIL_NumLig"), QStringLiteral("N lig."), CellType::Integer, 0, 0, 600},
         {QString(), QStringLiteral("Qteini"), CellType::Float, 0, 3, 800},
         {QStringLiteral("TFAC_DETAIL_NumBL"), QStringLiteral("n° BL"), CellType::Edit, 9, 0, 1000},
         {QStringLiteral("TFAC_DETAIL_NumLigBL"), QStringLiteral("NLigBL"), CellType::Integer, 0, 0, 700}});
    const double max = 99999999.99;
    for (int c : {Col_PrixRev, Col_PrixVen, Col_TotalHT})
        DBG_Detail->setColumnNumber(c, 2, -max, max);
    DBG_Detail->setColumnNumber(Col_PCCoeff, 2, -99, 1000);
    DBG_Detail->setColumnNumber(Col_PCRemise, 2, -99, 100);
    reference::Garder_Montant_Ligne(DBG_Detail, colonnesMontant());
    // The line's number, its invoice's, the reference price and the note's line are the
    // window's own: they stay out of sight.
    for (int c : {Col_NumFact, Col_NumLig, Col_PrixIni, Col_NumLigBL})
        DBG_Detail->setColHidden(c, true);
    DBG_Detail->setDataSource(DBD_FAC_DETAIL);
    DBG_Detail->setBatchMode(true);
    DBG_Detail->setAddRowOnEnter(false);
    DBG_Detail->setMaxRows(0);
    pageLayout->addWidget(DBG_Detail, 1);
    CTX_FIN1 = piegeFocus("CTX_FIN1");

    // The charges and the totals under the grid.
    Pic_Totaux = named<forms::PictureBox>(page, QStringLiteral("Pic_Totaux"));
    auto *t = new QGridLayout(Pic_Totaux);
    t->setContentsMargins(4, 2, 4, 2);
    t->setVerticalSpacing(3);
    QWidget *p = Pic_Totaux;
    const auto total = [&texte, p](const char *name) {
        forms::TextBox *b = texte(p, name);
        b->setReadOnly(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setAlignment(Qt::AlignRight);
        return b;
    };
    BXC_ImputPort = combo(p, "BXC_ImputPort");
    CTX_FAC_ImputPort = code(p, "CTX_FAC_ImputPort", "TFAC_ImputPort");
    CTX_FAC_FraisTransp = texte(p, "CTX_FAC_FraisTransp", "TFAC_FraisTransp");
    CTX_FAC_FraisTransp->setAlignment(Qt::AlignRight);
    BXC_TVAPort = combo(p, "BXC_TVAPort");
    CTX_FAC_CodTVAPort = code(p, "CTX_FAC_CodTVAPort", "TFAC_CodTVAPort");
    Pic_FraisFac = named<forms::PictureBox>(p, QStringLiteral("Pic_FraisFac"));
    auto *frais = new QHBoxLayout(Pic_FraisFac);
    frais->setContentsMargins(0, 0, 0, 0);
    BXC_ImputFraisFac = combo(Pic_FraisFac, "BXC_ImputFraisFac");
    CTX_FAC_ImputFraisFac = code(Pic_FraisFac, "CTX_FAC_ImputFraisFac", "TFAC_ImputFraisFac");
    CTX_FAC_FraisFac = texte(Pic_FraisFac, "CTX_FAC_FraisFac", "TFAC_FraisFac");
    CTX_FAC_FraisFac->setAlignment(Qt::AlignRight);
    BXC_TVAFraisFac = combo(Pic_FraisFac, "BXC_TVAFraisFac");
    CTX_FAC_CodTVAFraisFac = code(Pic_FraisFac, "CTX_FAC_CodTVAFraisFac", "TFAC_CodTVAFraisFac");
    frais->addWidget(etiquette(Pic_FraisFac, "Imputation frais fact."));
    frais->addWidget(BXC_ImputFraisFac, 2);
    frais->addSpacing(12);
    frais->addWidget(etiquette(Pic_FraisFac, "Frais fact. HT"));
    frais->addWidget(CTX_FAC_FraisFac, 1);
    frais->addSpacing(12);
    frais->addWidget(etiquette(Pic_FraisFac, "TVA. / Fr.fac"));
    frais->addWidget(BXC_TVAFraisFac, 1);
    int l = 0;
    t->addWidget(etiquette(p, "Imputation port"), l, 0);
    t->addWidget(BXC_ImputPort, l, 1);
    t->addWidget(etiquette(p, "Frais port HT"), l, 2);
    t->addWidget(CTX_FAC_FraisTransp, l, 3);
    t->addWidget(etiquette(p, "TVA. / port"), l, 4);
    t->addWidget(BXC_TVAPort, l, 5);
    ++l;
    t->addWidget(Pic_FraisFac, l, 0, 1, 8);
    ++l;
    CTX_TotRevMAG = total("CTX_TotRevMAG");
    CTX_TotRevFOU = total("CTX_TotRevFOU");
    CTX_TotRev = total("CTX_TotRev");
    CTX_Marge = total("CTX_Marge");
    CTX_PCMarge = total("CTX_PCMarge");
    t->addWidget(etiquette(p, "Revient magasin", "CTL_TotRevMAG"), l, 0);
    t->addWidget(CTX_TotRevMAG, l, 1);
    t->addWidget(etiquette(p, "Revient fournit.", "CTL_TotRevFOU"), l, 2);
    t->addWidget(CTX_TotRevFOU, l, 3);
    t->addWidget(etiquette(p, "Total revient", "CTL_TotRev"), l, 4);
    t->addWidget(CTX_TotRev, l, 5);
    t->addWidget(etiquette(p, "Marge", "CTL_Marge"), l, 6);
    t->addWidget(CTX_Marge, l, 7);
    t->addWidget(etiquette(p, "% marge", "CTL_PCMarge"), l, 8);
    t->addWidget(CTX_PCMarge, l, 9);
    ++l;
    CTX_TotVenMAG = total("CTX_TotVenMAG");
    CTX_TotVenFOU = total("CTX_TotVenFOU");
    CTX_FAC_MtHT = texte(p, "CTX_FAC_MtHT", "TFAC_MtHT");
    CTX_FAC_MtTVA = texte(p, "CTX_FAC_MtTVA", "TFAC_MtTVA");
    for (forms::TextBox *b : {CTX_FAC_MtHT, CTX_FAC_MtTVA})
        b->setAlignment(Qt::AlignRight);
    CTX_FAC_MtTVA->setReadOnly(true);
    t->addWidget(etiquette(p, "Ventes magasin"), l, 0);
    t->addWidget(CTX_TotVenMAG, l, 1);
    t->addWidget(etiquette(p, "Ventes fournit."), l, 2);
    t->addWidget(CTX_TotVenFOU, l, 3);
    t->addWidget(etiquette(p, "HT produits"), l, 4);
    t->addWidget(CTX_FAC_MtHT, l, 5);
    t->addWidget(etiquette(p, "TVA produits"), l, 6);
    t->addWidget(CTX_FAC_MtTVA, l, 7);
    ++l;
    CTX_TotHT = total("CTX_TotHT");
    CTX_TotTVA = total("CTX_TotTVA");
    CTX_MtTTC = total("CTX_MtTTC");
    CTX_Du = total("CTX_Du");
    CTL_DEVISE = etiquette(p, "Soit", "CTL_DEVISE");
    CTX_DEVISE = total("CTX_DEVISE");
    CMD_PDF = forms::namedButton(p, "CMD_PDF", "PDF", "Document au format PDF");
    t->addWidget(etiquette(p, "Total HT"), l, 0);
    t->addWidget(CTX_TotHT, l, 1);
    t->addWidget(etiquette(p, "Total TVA"), l, 2);
    t->addWidget(CTX_TotTVA, l, 3);
    t->addWidget(etiquette(p, "Total TTC"), l, 4);
    t->addWidget(CTX_MtTTC, l, 5);
    t->addWidget(etiquette(p, "Reste dû"), l, 6);
    t->addWidget(CTX_Du, l, 7);
    t->addWidget(CTL_DEVISE, l, 8);
    t->addWidget(CTX_DEVISE, l, 9);
    t->addWidget(CMD_PDF, l, 10);
    // Room for "-99 999 999,99" in every amount.
    for (forms::TextBox *b : Pic_Totaux->findChildren<forms::TextBox *>())
        b->setMinimumWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("-99 999 999,99")) + 12);
    for (int c : {1, 3, 5, 7, 9})
        t->setColumnStretch(c, 1);
    pageLayout->addWidget(Pic_Totaux);
}

void FFACPROD::construirePanneaux(QWidget *page)
{
    // Floating frames over the record page, hidden until their command shows them.
    const auto panneau = [page](const char *name, const char *titre = nullptr) {
        auto *p = named<forms::PictureBox>(page, QString::fromLatin1(name));
        p->setFrameShape(QFrame::Box);
        p->setAutoFillBackground(true);
        auto *v = new QVBoxLayout(p);
        v->setContentsMargins(4, 4, 4, 4);
        if (titre)
            v->addWidget(new QLabel(QString::fromUtf8(titre), p));
        p->hide();
        return p;
    };
    Frm_regl = panneau("Frm_regl", "Règlements");
    CTX_FAC_Regle = named<forms::TextBox>(Frm_regl, QStringLiteral("CTX_FAC_Regle"));
    CTX_FAC_Regle->setDataField(QStringLiteral("TFAC_Regle"));
    CTX_FAC_Regle->setDataSource(DBD_FAC);
    CTX_FAC_DatRegl = named<forms::DateField>(Frm_regl, QStringLiteral("CTX_FAC_DatRegl"));
    CTX_FAC_DatRegl->setDataField(QStringLiteral("TFAC_DatRegl"));
    CTX_FAC_DatRegl->setDataSource(DBD_FAC);
    Frm_regl->layout()->addWidget(CTX_FAC_Regle);
    Frm_regl->layout()->addWidget(CTX_FAC_DatRegl);
    Pic_NewRegl = named<forms::PictureBox>(Frm_regl, QStringLiteral("Pic_NewRegl"));
    Frm_regl->layout()->addWidget(Pic_NewRegl);
    FRM1_ListeArti = panneau("FRM1_ListeArti", "Liste des articles");
    FRM1_ListeImput = panneau("FRM1_ListeImput");
    DBG_ListeImput = named<forms::SpreadGrid>(FRM1_ListeImput, QStringLiteral("DBG_ListeImput"));
    FRM1_ListeTVA = panneau("FRM1_ListeTVA");
    DBG_ListeTVA = named<forms::SpreadGrid>(FRM1_ListeTVA, QStringLiteral("DBG_ListeTVA"));
    for (forms::SpreadGrid *liste : {DBG_ListeImput, DBG_ListeTVA}) {
        liste->setMaxCols(2);
        liste->setMaxRows(0);
        liste->setColumnLocked(1, true);
        liste->setColumnLocked(2, true);
        liste->parentWidget()->layout()->addWidget(liste);
    }
    DBG_ListeImput->setHeaderText(1, QStringLiteral("Code"));
    DBG_ListeImput->setHeaderText(2, QStringLiteral("Libellé"));
    DBG_ListeImput->setColWidthTwips(1, 900);
    DBG_ListeImput->setColWidthTwips(2, 3000);
    DBG_ListeTVA->setHeaderText(1, QStringLiteral("Code"));
    DBG_ListeTVA->setHeaderText(2, QStringLiteral("Taux"));
    DBG_ListeTVA->setColWidthTwips(1, 700);
    DBG_ListeTVA->setColWidthTwips(2, 1100);
    FRM1_ListeTVA->setFixedSize(200, 220);
    FRM1_ListeImput->setFixedSize(320, 260);
    auto *boutonsTva = named<forms::PictureBox>(FRM1_ListeTVA, QStringLiteral("Frm_Boutons_ListeTVA"));
    auto *bt = new QHBoxLayout(boutonsTva);
    bt->setContentsMargins(0, 0, 0, 0);
    Cmd_Fermer_ListeTVA = forms::namedButton(boutonsTva, "Cmd_Fermer_ListeTVA", "Fermer");
    bt->addWidget(Cmd_Fermer_ListeTVA);
    FRM1_ListeTVA->layout()->addWidget(boutonsTva);
    FRM_CLI = panneau("FRM_CLI");
    FRM_LSTBL = panneau("FRM_LSTBL");
    FRM_LSTCMDE = panneau("FRM_LSTCMDE");
    Frm_Alerte = panneau("Frm_Alerte", "Message d'alerte");
    CTX_Alerte = named<forms::TextBox>(Frm_Alerte, QStringLiteral("CTX_Alerte"));
    CTX_Alerte->setReadOnly(true);
    Frm_Alerte->layout()->addWidget(CTX_Alerte);
    Frm_Alerte->setMinimumWidth(320);
    FRM_TypeFact = panneau("FRM_TypeFact");
    BXC_TypeFact = named<QComboBox>(FRM_TypeFact, QStringLiteral("BXC_TypeFact"));
    BXC_TypeFact->addItems({QStringLiteral("Facture"), QStringLiteral("Avoir")});
    FRM_TypeFact->layout()->addWidget(BXC_TypeFact);
    FRM_TypeFact->setFixedSize(160, 50);
    Frm_Edition = panneau("Frm_Edition", "Editions");
}

void FFACPROD::piege(const char *procedure) const
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FFACPROD/") + QLatin1String(procedure),
                                  core::currentErrorInfo()));
}

void FFACPROD::etape(const std::function<void()> &f) const
{
    try {
        f();
    } catch (const std::exception &) {
        piege("form_load");
    }
}

void FFACPROD::Activer_Commande(QPushButton *bouton, bool actif)
{
    bouton->setEnabled(actif && !Commandes_A_Venir.contains(bouton));
}

bool FFACPROD::listeVide() const
{
    return Page_Liste.listeVide();
}

bool FFACPROD::enAjout() const
{
    return DBD_FAC->recordset() && DBD_FAC->editMode() == db::EditMode::Add;
}

// --- Window life

void FFACPROD::Form_Load()
{
    core::Context &c = core::ctx();
    // Without the stock or the invoice table the window closes, as Quit closes it.
    try {
        if (!stock::ouvre_stock() || !reference::ouvre_fac()) {
            Fermeture_Demandee = true;
            return;
        }
    } catch (const std::exception &) {
        piege("form_load");
        Fermeture_Demandee = true;
        return;
    }
    etape([&] {
        Premiere_Activation = true;
        Etat_Fenetre = ui::Dimensionner_Form(this);
        ui::Etendre_Sous_Bandeau(this);
        ui::Allumer_Menu(QStringLiteral("CMD_M_FACMAG"));
        ui::Init_Data_Form(this, c.Db_Appli.get());
    });
    etape([&] { setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees); });
    c.Appel_CodArt.clear();
    etape([&] {
        for (forms::RecordControl *r : {DBD_ARTI, DBD_SITE, DBD_SITE2}) {
            r->setDatabase(c.Db_Stock.get());
            r->setDatabaseName(c.Rep_Stock + c.Nom_Stock);
        }
        DBD_ARTI->setRecordSource(requeteArticles(), {false});
        DBD_SITE->setRecordSource(requeteSites(), {false});
        DBD_SITE2->setRecordSource(QStringLiteral("TSITE"));
    });
    etape([&] {
        // The trading orders only with the purchasing module.
        if (!c.Rep_Achats.isEmpty() && c.Db_Achats) {
            DBD_CMD->setDatabase(c.Db_Achats.get());
            DBD_CMD->setDatabaseName(c.Rep_Achats + c.Nom_Achats);
        } else {
            DBD_CMD->setRecordSource(QString());
            DBD_CMD->setDatabase(nullptr);
            Pic_Boutons_20->hide();
        }
        Pic_boutons_2->hide();
    });
    Mode_Creation = Enregistrement_Actif = Retour_Client = Aucun_BL = Cde_Importee = false;
    Calcul_Actif = true;
    Type_Facture = QStringLiteral("F");
    CTX_TypeFact->setText(Type_Facture);
    etape([&] {
        ui::Sep_Decimal_Grilles(this);
        Col_TypLig = 1, Col_CodArt = 2, Col_LibArt = 3, Col_Qte = 4, Col_Unite = 5, Col_Destocke = 6,
        Col_PrixRev = 7, Col_PCCoeff = 8, Col_PrixVen = 9, Col_PCRemise = 10, Col_TotalHT = 11,
        Col_CodTVA = 12, Col_Imput = 13, Col_NumFact = 14, Col_NumLig = 15, Col_PrixIni = 16, Col_NumBL = 17,
        Col_NumLigBL = 18;
        DBG_Detail->setColumnNumber(Col_Qte, c.Stock_NBRDEC, -99999999, 99999999);
        DBG_Detail->setColHidden(Col_PrixRev, !c.ParamG_PdrSurFact);
    });
    etape([&] {
        QStringList taux;
        for (float t : c.Tab_TTVA_Taux)
            taux.append(forms::numberText(QString::number(double(t)).toDouble()));
        reference::init_combo(BXC_Cal, c.Tab_TCAL_NOM);
        reference::init_combo(BXC_ModPaie, c.Tab_ModeRegl_Lib);
        reference::init_combo(BXC_TYPTRAIT, c.Tab_ModeFact_Lib);
        reference::init_combo(BXC_CondPaie, c.Tab_TCDP_libelle);
        for (QComboBox *b : {BXC_TVA, BXC_TVAPort, BXC_TVAFraisFac})
            reference::init_combo(b, taux);
        QStringList imputations;
        // The code tables end with an empty entry.
        for (int i = 0; i + 1 < c.Tab_TIMP_libelle.size() && i < c.Tab_TIMP_Code.size(); ++i)
            imputations.append(Entree_Imputation(c.Tab_TIMP_Code.at(i), c.Tab_TIMP_libelle.at(i)));
        for (QComboBox *b : {BXC_Imputdef, BXC_ImputPort, BXC_ImputFraisFac}) {
            b->clear();
            b->addItems(imputations);
            b->setCurrentIndex(-1);
        }
    });
    etape([&] {
        CTL_Stat1->setText(c.ParamG_LibStat1);
        CTL_Stat2->setText(c.ParamG_LibStat2);
        CTL_Stat3->setText(c.ParamG_LibStat3);
        for (forms::TextBox *t : {CTX_FAC_CodTVA, CTX_FAC_CodTVAPort, CTX_FAC_CodTVAFraisFac,
                                  CTX_FAC_IMPUTDef, CTX_FAC_ImputPort, CTX_FAC_ImputFraisFac})
            t->clear();
    });
    etape([&] {
        remplir_liste_imput();
        remplir_liste_tva();
    });
    etape([&] {
        for (QWidget *w : std::initializer_list<QWidget *>{FRM_LSTCMDE, FRM_LSTBL, FRM1_ListeArti, FRM_CLI,
                                                           FRM1_ListeImput})
            w->lower();
        Frm_regl->raise();
        Titre_Fenetre = windowTitle();
        Frm_Alerte->lower();
    });
    etape([&] {
        if (c.ParamG_COEFFDEV == 0) {
            CTL_DEVISE->hide();
            CTX_DEVISE->hide();
        }
        SST_Onglet->setTab(0);
        if (!c.Rep_Encaissement.isEmpty())
            Pic_NewRegl->hide();
    });
    etape([&] { Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_FACMAG")); });
    etape([&] {
        // The cost and the margin, with their labels, only where the cost is shown on invoices.
        for (forms::TextBox *b : {CTX_TotRevMAG, CTX_TotRevFOU, CTX_TotRev, CTX_Marge, CTX_PCMarge}) {
            b->setVisible(c.ParamG_PdrSurFact);
            if (auto *l = findChild<QLabel *>(QStringLiteral("CTL_") + b->objectName().mid(4)))
                l->setVisible(c.ParamG_PdrSurFact);
        }
        Pic_FraisFac->setVisible(c.ParamG_SeuilFraisFac != 0);
    });
    etape([&] { Entete->Form_Load(); });
    etape([&] { ui::Aspect_Plat(this); });
    etape([&] {
        Rs_AFS = c.Db_Appli->openTable(QStringLiteral("TAFS"), db::OpenMode::ReadOnly);
        Rs_AFS->setIndex(QStringLiteral("PrimaryKey"));
        Rs_AFF = c.Db_Appli->openTable(QStringLiteral("TAFF"), db::OpenMode::ReadOnly);
        Rs_AFF->setIndex(QStringLiteral("PrimaryKey"));
        Rs_FAC = c.Db_Appli->openTable(QStringLiteral("TFAC"), db::OpenMode::ReadOnly);
        Rs_FAC->setIndex(QStringLiteral("PrimaryKey"));
    });
    etape([&] {
        try {
            DBD_FAC->refresh();
        } catch (const std::exception &) {
            DBD_FAC_Error(core::currentErrorInfo().number);
        }
        // The customer list's failure is silent: the pick list shows nothing.
        try {
            DBD_CLI->refresh();
        } catch (const std::exception &) {
        }
        for (forms::RecordControl *r : {DBD_SITE, DBD_Stat1, DBD_Stat2, DBD_Stat3})
            r->refresh();
        DBC_FAC_SITE->refreshList();
        init_requetes(DBD_FAC);
    });
    // The list page: the record page's groups hidden.
    montrerPanneauxFiche(false);
    etape([&] { Rcalibrage(); });
    m_loaded = true;
}

void FFACPROD::Form_Activate()
{
    if (!m_loaded || m_unloaded)
        return;
    core::Context &c = core::ctx();
    try {
        forms::setScreenPointer(0);
        if (Retour_Client) {
            Retour_Client = false;
            try {
                DBD_CLI->refresh();
                if (!CTX_FAC_CodCli->text().isEmpty() && DBD_CLI->recordset())
                    DBD_CLI->recordset()->findFirst(QStringLiteral("TCLI_CODE = ?"),
                                                    {CTX_FAC_CodCli->text()});
            } catch (const std::exception &) {
            }
        }
        // An invoice asked for by the invoice lists; one not in the list leaves the list where it is.
        if (c.Appel_Facture) {
            c.Appel_Facture = false;
            positionner(c.Appel_NumFact);
            SST_Onglet->setTab(1);
            Focus_Onglet(1);
        }
        // The standard jobs whose notes are still to invoice, read again at every activation:
        // the notes of the other workstations are offered too.
        DBD_AFSListe->setRecordSource(requeteAffairesAFacturer(), requeteAffairesAFacturerParametres());
        DBD_AFSListe->refresh();
        DBC_FAC_NumAff->clearRows();
        if (db::Recordset *rs = DBD_AFSListe->recordset())
            DBC_FAC_NumAff->fill(*rs, {QStringLiteral("TAFS_Numaff"), QStringLiteral("TAFS_NomClient"),
                                       QStringLiteral("TAFS_DatCrea"), QStringLiteral("TAFS_LibOpe")});
        Aucun_BL = DBC_FAC_NumAff->rowCount() == 0;
        // An article code composed in another window, written into the cell it was asked for, as
        // a typed code is.
        if (!c.Appel_CodArt.isEmpty()) {
            const QString code = std::exchange(c.Appel_CodArt, QString());
            if (Ligne_Appel >= 1 && Ligne_Appel <= DBG_Detail->maxRows()) {
                DBG_Detail->setFocus();
                DBG_Detail->setActiveCell(Ligne_Appel, Col_CodArt);
                DBG_Detail->typeCellText(Ligne_Appel, Col_CodArt, code);
            }
        }
        ui::Activation_Form(this, c.Rep_Appli + c.Nom_Appli);
        forms::setScreenPointer(0);
        if (Premiere_Activation) {
            if (listeVide()) {
                // The record page's focus rule starts a new invoice, for a profile that may write.
                if (Niveau_Acces >= 2) {
                    SST_Onglet->setTab(1);
                    Focus_Onglet(1);
                }
            } else if (SST_Onglet->tab() == 0) {
                DBD_FAC->moveFirst();
                DBG_Liste->setActiveCell(1, 1);
            }
            CTX_FAC_FraisFac->setDataChanged(false);
            if (!c.MultiSites) {
                CTL_Site->hide();
                DBC_FAC_SITE->hide();
                DBG_Liste->setColHidden(18, true);
            }
            Pic_Boutons_20->hide();
            ui::Couleurs_Boutons(this);
        }
    } catch (const std::exception &) {
        piege("form_activate");
    }
    Premiere_Activation = false;
}

void FFACPROD::Form_Paint()
{
    forms::setScreenPointer(0);
}

void FFACPROD::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        // A new invoice or changes are written only by the save: closing drops them.
        DBD_FAC->cancelUpdate();
        DBG_Detail->setChangeMade(false);
        ui::Liberer_Combos(this);
        Rs_Detail.reset();
        Rs_BLI.reset();
        Rs_BLI_Detail.reset();
        ui::Eteindre_Menu(QStringLiteral("CMD_M_FACMAG"));
    } catch (const std::exception &) {
        piege("form_unload");
    }
}

void FFACPROD::changeEvent(QEvent *event)
{
    // Coming back from one of the program's messages is no activation.
    if (m_activation.activated(this, event) && !m_unloaded)
        Form_Activate();
    forms::Form::changeEvent(event);
}

void FFACPROD::closeEvent(QCloseEvent *event)
{
    forms::Form::closeEvent(event);
    if (event->isAccepted())
        Form_Unload();
}

void FFACPROD::paintEvent(QPaintEvent *event)
{
    Form_Paint();
    forms::Form::paintEvent(event);
}

bool FFACPROD::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SST_Onglet->tabBar() && event->type() == QEvent::FocusIn) {
        SST_Onglet_GotFocus();
    } else if (watched == BXC_TypeFact) {
        if (event->type() == QEvent::FocusIn)
            BXC_TypeFact->setCurrentIndex(0);
        else if (event->type() == QEvent::FocusOut && FRM_TypeFact->isVisible())
            BXC_TypeFact_LostFocus();
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                BXC_TypeFact_LostFocus();
                return true;
            }
        }
    } else if (watched == CTX_FAC_Detail && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        CMD_Zoom_Click();
        return true;
    }
    return forms::Form::eventFilter(watched, event);
}

void FFACPROD::TLB_MACRO_Click()
{
    office::Lancer_Macro();
}

void FFACPROD::DBD_FAC_Error(int code)
{
    forms::messageBox(
        TRAD(QStringLiteral("Une erreur est survenue lors de l'accès au fichier des factures : ")) +
        QString::number(code));
}

bool FFACPROD::positionner(const QString &numero)
{
    db::Recordset *rs = DBD_FAC->recordset();
    if (!rs || !DBD_FAC->hasRecord() || numero.isEmpty())
        return false;
    const db::Bookmark avant = rs->bookmark();
    // The number is bound: one holding a quote is found as well.
    if (!rs->findFirst(QStringLiteral("TFAC_NumFact = ?"), {numero})) {
        rs->setBookmark(avant);
        return false;
    }
    return ui::allerAuTrouve(DBG_Liste, DBD_FAC, avant, rs->bookmark());
}

void FFACPROD::Rcalibrage()
{
    const double besoin = std::max(ui::Largeur_Colonnes(DBG_Liste), ui::Largeur_Colonnes(DBG_Detail)) + 600;
    ui::Rcalibrage(this, SST_Onglet, Frm_Boutons_Barre, besoin, [this](const ui::Calibrage &c) {
        const int grilleListe = std::max(0, std::min(c.pixels(c.besoin), c.onglet));
        const int cadreFiche = std::max(0, c.onglet - c.pixels(300));
        DBG_Liste->setMinimumWidth(std::max(0, grilleListe - Pic_Boutons_ToolBar->sizeHint().width()));
        FRM1_Detail->setMinimumWidth(cadreFiche);
        DBG_Detail->setMinimumWidth(std::max(0, cadreFiche - c.pixels(300)));
    });
}

// --- Opener

void ouvrirFFACPROD()
{
    ui::Ouvrir_Fenetre_Unique<FFACPROD>(true);
}

} // namespace product_invoices
