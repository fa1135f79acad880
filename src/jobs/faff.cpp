#include "jobs/faff.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/memobox.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "jobs/champslibres.h"
#include "jobs/devispanneau.h"
#include "jobs/faffregles.h"
#include "office/macros.h"
#include "reference/codetables.h"
#include "stock/destocker.h"
#include "stock/ouvrestock.h"
#include "ui/appearance.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/gridrows.h"
#include "ui/keyfilters.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"
#include "ui/menulighting.h"
#include "ui/ongletfiche.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace jobs {

using core::TRAD;
using forms::named;

namespace {

const QString kSaisieEnCours = QStringLiteral("Enregistrez ou Annulez d'abord votre saisie.");
const QString kSourceAffaires =
    QStringLiteral("select * from TAFF order by TAFF_DatCrea DESC,TAFF_NumAff DESC;");
const QString kSourceHistorique =
    QStringLiteral("SELECT TAFF_ETAT_Date, TAFF_ETAT_Code, TETAT_Libelle, TAFF_ETAT_Ordre FROM TAFF_ETAT "
                   "LEFT JOIN TETAT ON TETAT_CODE = TAFF_ETAT_Code WHERE TAFF_ETAT_Numaff = ? "
                   "ORDER BY TAFF_ETAT_Ordre");

// The number a text field holds, 0 for an empty or non-numeric text.
int entier(const QString &text, bool *ok = nullptr)
{
    const std::optional<double> n = forms::parseNumber(text.trimmed());
    if (ok)
        *ok = n.has_value();
    return n ? int(*n) : 0;
}

} // namespace

// --- The window

FAFF::FAFF(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(QStringLiteral("FAFF"));
    setWindowTitle(QStringLiteral("VOLSKAR: Affaires sur mesure"));

    const auto controle = [this](const char *name, const QString &source = {},
                                 const QVariantList &params = {}) {
        auto *c = new forms::RecordControl(this);
        c->setObjectName(QString::fromLatin1(name));
        if (!source.isEmpty())
            c->setRecordSource(source, params);
        return c;
    };
    DBD_AFF = controle("DBD_AFF", kSourceAffaires);
    DBD_CLI =
        controle("DBD_CLI", QStringLiteral("select TCLI_CODE, TCLI_RS, TCLI_CODP,TCLI_VILLE,TCLI_VALIDE, "
                                           "TCLI_FIABILITE from TCLI order by TCLI_CODE"));
    DBD_DETAIL = controle("DBD_DETAIL",
                          QStringLiteral("SELECT * FROM TAFF_DETAIL WHERE TAFF_DETAIL_Numaff = ? ORDER BY "
                                         "TAFF_DETAIL_NumSeq"),
                          {QString()});
    DBD_DOS = controle("DBD_DOS");
    DBD_SITE = controle("DBD_SITE");
    DBD_Contacts =
        controle("DBD_Contacts",
                 QStringLiteral("SELECT * FROM TCLI_Contact WHERE TCLI_Contact_Codcli = ? ORDER BY "
                                "TCLI_Contact_Num"),
                 {QString()});
    DBD_AFFETAT = controle("DBD_AFFETAT", kSourceHistorique, {QString()});
    DBD_VEH = controle("DBD_VEH", QStringLiteral("select * from TVEH order by TVEH_CODCLI, TVEH_IMMAT"));
    DBD_TypTrav = controle("DBD_TypTrav", QStringLiteral("TTYP"));
    DBD_Stat1 = controle("DBD_Stat1", QStringLiteral("TSTAT1"));
    DBD_Stat2 = controle("DBD_Stat2", QStringLiteral("select * from TSTAT2 "));
    DBD_Stat3 = controle("DBD_Stat3", QStringLiteral("select * from TSTAT3"));

    auto *layout = new QVBoxLayout(this);
    SST_Onglet = named<forms::TabControl>(this, QStringLiteral("SST_Onglet"));
    layout->addWidget(SST_Onglet, 1);
    auto *liste = new QWidget;
    construireListe(liste);
    SST_Onglet->addTab(liste, QStringLiteral("Liste des affaires (F8)"));
    auto *fiche = new QWidget;
    construireFiche(fiche);
    SST_Onglet->addTab(fiche, QStringLiteral("Détail fiche affaire"));
    construireBoutons();
    layout->addWidget(FRM_BOUTONS);
    construirePanneaux();
    construireVehicules(FRM1_Fiche);
    initClasseursExcel();

    // Handlers.
    connecterVehicules();
    initCalcul();
    ui::TouchesFiche touches;
    touches.enregistrer = [this] { Cmd_Update_Click(); };
    touches.creation = [this] { return enAjout(); };
    touches.messageSaisie = kSaisieEnCours;
    touches.focus = [this](int page) { Focus_Onglet(page); };
    touches.piege = [this](const char *procedure) { piege(procedure); };
    Onglet_Fiche.installer(this, SST_Onglet, DBD_AFF, std::move(touches));
    connect(DBD_AFF, &forms::RecordControl::validate, this, &FAFF::DBD_AFF_Validate);
    connect(SST_Onglet, &forms::TabControl::tabClicked, this, &FAFF::SST_Onglet_Click);
    connect(SST_DetailOpe, &forms::TabControl::tabClicked, this, &FAFF::SST_DetailOpe_Click);
    connect(DBG_Liste, &forms::GridBase::cellClicked, this, &FAFF::DBG_Liste_Click);
    connect(DBG_Liste, &forms::GridBase::cellDoubleClicked, this, &FAFF::DBG_Liste_DblClick);
    connect(DBG_Liste, &forms::GridBase::cellRightClicked, this, &FAFF::DBG_Liste_RightClick);
    connect(DBG_Liste, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Liste_KeyDown(keyCode); });
    connect(DBG_CLI, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_CLI_KeyDown(keyCode); });
    connect(DBG_CLI, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_CLI_Prendre();
    });
    connect(DBG_AFFETAT, &forms::GridBase::keyDown, this, [this](int *keyCode, Qt::KeyboardModifiers) {
        if (*keyCode == forms::KeyEscape) {
            *keyCode = 0;
            Cmd_Close_AffEtat_Click();
        }
    });
    connect(Cmd_ADD, &QPushButton::clicked, this, &FAFF::Cmd_ADD_Click);
    connect(Cmd_Annul, &QPushButton::clicked, this, &FAFF::Cmd_Annul_Click);
    connect(CMD_REFRESH, &QPushButton::clicked, this, &FAFF::CMD_REFRESH_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FAFF::Cmd_Quitter_Click);
    ui::Garder_Fermeture(this, [this] { return peutFermer(); });
    connect(Cmd_RestaureSQL, &QPushButton::clicked, this, &FAFF::Cmd_RestaureSQL_Click);
    connect(Cmd_Update, &QPushButton::clicked, this, &FAFF::Cmd_Update_Click);
    connect(Cmd_AffEtat, &QPushButton::clicked, this, &FAFF::Cmd_AffEtat_Click);
    connect(Cmd_Devis, &QPushButton::clicked, this, [this] { jobs::Cmd_Devis_Click(this); });
    connect(Cmd_Close_AffEtat, &QPushButton::clicked, this, &FAFF::Cmd_Close_AffEtat_Click);
    connect(Cmd_Lst_CodCli, &QPushButton::clicked, this, &FAFF::Cmd_Lst_CodCli_Click);
    connect(Cmd_Fermer_ListeCli, &QPushButton::clicked, this, &FAFF::Cmd_Fermer_ListeCli_Click);
    for (int i = 0; i < 4; ++i)
        connect(Cmd_Op_ListeCli[i], &QPushButton::clicked, this, [this, i] { Cmd_Op_ListeCli_Click(i); });
    // The coded fields' combos and the state combo are filled when first needed.
    m_combosCodes = new reference::CombosAuBesoin(
        this, {BXC_TypFact, BXC_CondPaie, BXC_TypTrav, BXC_Cal, BXC_EtatAff}, [this] { remplirCombos(); },
        [this](QComboBox *box) { selectionnerCode(box); });
    connect(CTX_AFF_Etat, &QLineEdit::textChanged, this, &FAFF::CTX_AFF_Etat_Change);
    connect(DBC_Contact, &QComboBox::activated, this, &FAFF::DBC_Contact_Click);
    connect(DBC_Stat1, &QComboBox::activated, this, &FAFF::DBC_Stat1_Change);
    connect(DBC_Stat2, &QComboBox::activated, this, &FAFF::DBC_Stat2_Change);

    for (QWidget *w : QList<QWidget *>{DBG_Liste->view()->viewport(), CTX_AFF_Numaff, CTX_TAFF_CodCli,
                                       BXC_EtatAff, DBC_Stat2, DBC_Stat3, DBC_Stat1, BXC_CondPaie, BXC_Cal,
                                       CHK_AFF_PEC, CTX_AFF_CM, CTX_TAFF_CONTACT})
        w->installEventFilter(this);
    installerSaisie();
    installerBoutons();
    initDocuments();
    initDupli();
    initOutilsListe();
    resize(1100, 760);
}

FAFF::~FAFF()
{
    m_unloaded = true;
}

void FAFF::construireListe(QWidget *page)
{
    auto *v = new QVBoxLayout(page);
    auto *barre = named<forms::PictureBox>(page, QStringLiteral("Pic_Boutons_Liste"));
    auto *h = new QHBoxLayout(barre);
    h->setContentsMargins(0, 0, 0, 0);
    Cmd_RestaureSQL =
        forms::namedButton(barre, "Cmd_RestaureSQL", "&Restaurer", "Restauration de la liste précédente");
    h->addWidget(Cmd_RestaureSQL);
    h->addStretch();
    v->addWidget(barre);
    DBG_Liste = named<forms::DataGrid>(page, QStringLiteral("DBG_Liste"));
    DBG_Liste->setDataSource(DBD_AFF);
    const auto col = [](const char *field, const char *caption, double width, int decimals = -1) {
        return forms::DataGrid::Column{QString::fromLatin1(field), QString::fromUtf8(caption), width,
                                       decimals};
    };
    QList<forms::DataGrid::Column> colonnesDeListe;
    colonnesDeListe = {col("TAFF_Numaff", "N° Aff.", 800),
                       col("TAFF_NumDev", "Devis", 900),
                       col("TAFF_CodCli", "Code Client", 1200),
                       col("TAFF_Etat", "Etat", 600),
                       col("TAFF_LieuN", " ", 300),
                       col("TAFF_LieuR", " ", 300),
                       col("TAFF_NomClient", "Nom client", 1600),
                       col("TAFF_CM", "Contre marque", 1500),
                       col("TAFF_LibOpe", "Libellé", 2600),
                       col("TAFF_NatVeh", "", 1600),
                       col("TAFF_Immatr", "", 1300),
                       col("TAFF_ComplIdent", "Compl Ident.", 1200),
                       col("TAFF_DatLivrSouh", "Date livr.", 1000),
                       col("TAFF_USER1", "User1", 1300),
                       col("TAFF_USER2", "User2", 1300),
                       col("TAFF_DatCrea", "Créé le", 1200),
                       col("TAFF_TypTrav", "Type trav.", 800),
                       col("TAFF_STYPTRAV", "Sous type", 1000),
                       col("TAFF_CAL", "Cal", 600),
                       col("TAFF_Site", "Site", 700),
                       col("TAFF_TypFact", "Type fact.", 700),
                       col("TAFF_DatSortieEff", "Date sortie eff.", 1100),
                       col("TAFF_NumCmde", "N° cde client", 1200),
                       col("TAFF_Stat1", "", 900),
                       col("TAFF_Stat2", "", 900),
                       col("TAFF_Stat3", "", 900),
                       col("TAFF_MONTANT", "Mt devis", 1000, 2),
                       col("TAFF_TmpsPrev", "Tmps prév", 800, 2)};
    DBG_Liste->setColumns(colonnesDeListe);
    for (int c = 24; c <= 26; ++c)
        cacherColonne(c, true);
    appliquerCouleurs();
    v->addWidget(DBG_Liste, 1);
    Page_Liste.installer(
        this, DBG_Liste, DBD_AFF, QStringLiteral("TAFF_Numaff"),
        [this] {
            SST_Onglet->setTab(1);
            Focus_Onglet(1);
        },
        QStringLiteral("Proc. FAFF/"));
}

void FAFF::construireFiche(QWidget *page)
{
    auto *pageLayout = new QVBoxLayout(page);
    FRM1_Fiche = named<QWidget>(page, QStringLiteral("FRM1_Fiche"));
    pageLayout->addWidget(FRM1_Fiche);
    QWidget *f = FRM1_Fiche;

    const auto texte = [this](QWidget *parent, const char *name, const char *field,
                              const char *tip = nullptr) {
        auto *t = named<forms::TextBox>(parent, QString::fromLatin1(name));
        t->setDataField(QString::fromLatin1(field));
        t->setDataSource(DBD_AFF);
        if (tip)
            t->setToolTip(QString::fromUtf8(tip));
        return t;
    };
    const auto date = [this](QWidget *parent, const char *name, const char *field,
                             const char *tip = nullptr) {
        auto *t = named<forms::DateField>(parent, QString::fromLatin1(name));
        t->setDataField(QString::fromLatin1(field));
        t->setDataSource(DBD_AFF);
        t->setMaxLength(10);
        if (tip)
            t->setToolTip(QString::fromUtf8(tip));
        return t;
    };
    const auto libre = [](QWidget *parent, const char *name) {
        auto *t = named<forms::TextBox>(parent, QString::fromLatin1(name));
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
        return t;
    };
    const auto etiquette = [](QWidget *parent, const char *name, const char *text) {
        auto *l = named<QLabel>(parent, QString::fromLatin1(name));
        l->setText(QString::fromUtf8(text));
        return l;
    };
    const auto label = [](QWidget *parent, const char *text) {
        return new QLabel(QString::fromUtf8(text), parent);
    };
    const auto combo = [](QWidget *parent, const char *name, const char *tip = nullptr) {
        auto *c = named<QComboBox>(parent, QString::fromLatin1(name));
        if (tip)
            c->setToolTip(QString::fromUtf8(tip));
        return c;
    };

    auto *g = new QGridLayout(f);
    int r = 0;
    // Number, dates, state.
    CTX_AFF_Numaff = texte(f, "CTX_AFF_Numaff", "TAFF_Numaff");
    CTX_AFF_Numaff->setReadOnly(true);
    CTX_AFF_DatCrea = date(f, "CTX_AFF_DatCrea", "TAFF_DatCrea");
    CTX_AFF_DatMaj = date(f, "CTX_AFF_DatMaj", "TAFF_DatMaj");
    for (forms::DateField *d : {CTX_AFF_DatCrea, CTX_AFF_DatMaj}) {
        d->setReadOnly(true);
        d->setFocusPolicy(Qt::NoFocus);
    }
    CTX_AFF_Etat = texte(f, "CTX_AFF_Etat", "TAFF_Etat");
    CTX_AFF_Etat->hide();
    BXC_EtatAff = combo(f, "BXC_EtatAff", "Etat d'avancement de l'affaire");
    g->addWidget(label(f, "N° affaire"), r, 0);
    g->addWidget(CTX_AFF_Numaff, r, 1);
    g->addWidget(label(f, "Créée le"), r, 2);
    g->addWidget(CTX_AFF_DatCrea, r, 3);
    g->addWidget(label(f, "Modifiée le"), r, 4);
    g->addWidget(CTX_AFF_DatMaj, r, 5);
    g->addWidget(label(f, "Etat"), r, 6);
    g->addWidget(BXC_EtatAff, r, 7);
    ++r;

    // Customer.
    CTX_TAFF_CodCli = texte(f, "CTX_TAFF_CodCli", "TAFF_CodCli", "Code client");
    CTX_TAFF_CodCli->setMaxLength(12);
    forms::setEnterMovesFocus(CTX_TAFF_CodCli, false);
    Cmd_Lst_CodCli = forms::namedButton(f, "Cmd_Lst_CodCli", "...", "Liste des clients");
    Cmd_Lst_CodCli->setFocusPolicy(Qt::NoFocus);
    CTX_RSClient = libre(f, "CTX_RSClient");
    CTX_AFF_NomClient = texte(f, "CTX_AFF_NomClient", "TAFF_NomClient");
    CTX_AFF_NomClient->hide();
    CTX_TAFF_CONTACT = texte(f, "CTX_TAFF_CONTACT", "TAFF_Contact", "Contact chez le client");
    DBC_Contact = named<forms::DataCombo>(f, QStringLiteral("DBC_Contact"));
    DBC_Contact->setListField(QStringLiteral("TCLI_Contact_Nom"));
    DBC_Contact->setRowSource(DBD_Contacts);
    g->addWidget(label(f, "Client"), r, 0);
    g->addWidget(CTX_TAFF_CodCli, r, 1);
    g->addWidget(Cmd_Lst_CodCli, r, 2);
    g->addWidget(CTX_RSClient, r, 3, 1, 3);
    g->addWidget(label(f, "Contact"), r, 6);
    g->addWidget(CTX_TAFF_CONTACT, r, 7);
    g->addWidget(DBC_Contact, r, 8);
    ++r;

    CTX_AFF_CondPaie = texte(f, "CTX_AFF_CondPaie", "TAFF_CondPaie");
    CTX_AFF_CondPaie->hide();
    BXC_CondPaie = combo(f, "BXC_CondPaie", "Cond. paiement (pour l'affaire)");
    CTX_AFF_CAL = texte(f, "CTX_AFF_CAL", "TAFF_CAL");
    CTX_AFF_CAL->hide();
    BXC_Cal = combo(f, "BXC_Cal", "Commercial en charge");
    CTX_AFF_CM = texte(f, "CTX_AFF_CM", "TAFF_CM", "Contremarque");
    g->addWidget(label(f, "Cond. paiement"), r, 0);
    g->addWidget(BXC_CondPaie, r, 1, 1, 2);
    g->addWidget(label(f, "Commercial"), r, 3);
    g->addWidget(BXC_Cal, r, 4);
    g->addWidget(label(f, "Contremarque"), r, 6);
    g->addWidget(CTX_AFF_CM, r, 7, 1, 2);
    ++r;

    // Work and invoicing.
    CTX_AFF_LibOpe = texte(f, "CTX_AFF_LibOpe", "TAFF_LibOpe", "Résumé de l'affaire");
    CTX_AFF_TypFact = texte(f, "CTX_AFF_TypFact", "TAFF_TypFact");
    CTX_AFF_TypFact->hide();
    BXC_TypFact = combo(f, "BXC_TypFact", "Type de facturation");
    g->addWidget(label(f, "Libellé"), r, 0);
    g->addWidget(CTX_AFF_LibOpe, r, 1, 1, 5);
    g->addWidget(label(f, "Type fact."), r, 6);
    g->addWidget(BXC_TypFact, r, 7);
    ++r;

    CTX_AFF_TYPTRAV = texte(f, "CTX_AFF_TYPTRAV", "TAFF_TypTrav");
    CTX_AFF_TYPTRAV->hide();
    BXC_TypTrav = combo(f, "BXC_TypTrav", "Type de travaux");
    CTX_AFF_STYPTRAV = texte(f, "CTX_AFF_STYPTRAV", "TAFF_STYPTRAV", "Sous type de travaux");
    CTX_AFF_LieuN = texte(f, "CTX_AFF_LieuN", "TAFF_LieuN", "Fabrication neuve");
    CTX_AFF_LieuR = texte(f, "CTX_AFF_LieuR", "TAFF_LieuR", "Réparation");
    g->addWidget(label(f, "Type trav."), r, 0);
    g->addWidget(BXC_TypTrav, r, 1, 1, 2);
    g->addWidget(CTX_AFF_STYPTRAV, r, 3);
    g->addWidget(label(f, "Neuf / Réparation"), r, 4);
    g->addWidget(CTX_AFF_LieuN, r, 5);
    g->addWidget(CTX_AFF_LieuR, r, 6);
    ++r;

    // Vehicle.
    CTL_NatVeh = etiquette(f, "CTL_NatVeh", "Marque");
    CTX_AFF_NatVeh = texte(f, "CTX_AFF_NatVeh", "TAFF_NatVeh", "Marque");
    CTL_Immatr = etiquette(f, "CTL_Immatr", "Immatriculation");
    CTX_AFF_Immatr = texte(f, "CTX_AFF_Immatr", "TAFF_Immatr", "Immatriculé");
    CTX_AFF_ComplIdent = texte(f, "CTX_AFF_ComplIdent", "TAFF_ComplIdent", "N° série");
    CTX_TAFF_QTE = texte(f, "CTX_TAFF_QTE", "TAFF_QTE", "Quantité de véhicules à fabriquer");
    CTX_AFF_TmpsPrev = texte(f, "CTX_AFF_TmpsPrev", "TAFF_TmpsPrev", "Temps prévu par véhicule");
    g->addWidget(CTL_NatVeh, r, 0);
    g->addWidget(CTX_AFF_NatVeh, r, 1, 1, 2);
    g->addWidget(CTL_Immatr, r, 3);
    g->addWidget(CTX_AFF_Immatr, r, 4);
    g->addWidget(CTX_AFF_ComplIdent, r, 5);
    g->addWidget(label(f, "Qté / Tps prévu"), r, 6);
    g->addWidget(CTX_TAFF_QTE, r, 7);
    g->addWidget(CTX_AFF_TmpsPrev, r, 8);
    ++r;

    // Order and quote.
    CTX_AFF_NumCmde = texte(f, "CTX_AFF_NumCmde", "TAFF_NumCmde", "N° de commande du client");
    CTX_AFF_DatCdeCli = date(f, "CTX_AFF_DatCdeCli", "TAFF_DatCdeCli", "Date commande Client");
    CTX_AFF_NUMDEV = texte(f, "CTX_AFF_NUMDEV", "TAFF_NumDev", "N° du devis");
    CTX_AFF_MONTANT = texte(f, "CTX_AFF_MONTANT", "TAFF_MONTANT", "Montant du devis");
    CTX_TOTMAG = texte(f, "CTX_TOTMAG", "TAFF_MtDevMAG");
    CTX_TOTFOU = texte(f, "CTX_TOTFOU", "TAFF_MtDevFOU");
    CTX_TOTMO = texte(f, "CTX_TOTMO", "TAFF_MtDevMO");
    for (forms::TextBox *t : {CTX_TOTMAG, CTX_TOTFOU, CTX_TOTMO})
        t->hide();
    g->addWidget(label(f, "N° cde client"), r, 0);
    g->addWidget(CTX_AFF_NumCmde, r, 1, 1, 2);
    g->addWidget(CTX_AFF_DatCdeCli, r, 3);
    g->addWidget(label(f, "Devis / Montant"), r, 4);
    g->addWidget(CTX_AFF_NUMDEV, r, 5);
    g->addWidget(CTX_AFF_MONTANT, r, 6);
    ++r;

    // Dates.
    CTX_Aff_DatDepot = date(f, "CTX_Aff_DatDepot", "TAFF_DatDepot");
    CTX_AFF_DatDepotPrev = date(f, "CTX_AFF_DatDepotPrev", "TAFF_DatDepotPrev");
    CTX_AFF_DatLivrPrev = date(f, "CTX_AFF_DatLivrPrev", "TAFF_DatLivrPrev");
    CTX_AFF_DatLivrSouh =
        date(f, "CTX_AFF_DatLivrSouh", "TAFF_DatLivrSouh", "Livraison souhaitée par le client");
    CTX_AFF_DatSortieEff = date(f, "CTX_AFF_DatSortieEff", "TAFF_DatSortieEff");
    CTX_TAFF_DATEARRETE = date(f, "CTX_TAFF_DATEARRETE", "TAFF_DATEARRETE", "Facturation arrêtée au ");
    g->addWidget(label(f, "Dépôt prévu / réel"), r, 0);
    g->addWidget(CTX_AFF_DatDepotPrev, r, 1);
    g->addWidget(CTX_Aff_DatDepot, r, 2);
    g->addWidget(label(f, "Livr. souhaitée / prévue"), r, 3);
    g->addWidget(CTX_AFF_DatLivrSouh, r, 4);
    g->addWidget(CTX_AFF_DatLivrPrev, r, 5);
    g->addWidget(label(f, "Sortie eff."), r, 6);
    g->addWidget(CTX_AFF_DatSortieEff, r, 7);
    g->addWidget(CTX_TAFF_DATEARRETE, r, 8);
    ++r;

    // Site and statistic codes.
    CTL_Site = etiquette(f, "CTL_Site", "Site");
    DBC_SITE = named<forms::DataCombo>(f, QStringLiteral("DBC_SITE"));
    DBC_SITE->setListField(QStringLiteral("TSITE_Libelle"));
    DBC_SITE->setBoundColumn(QStringLiteral("TSITE_CODE"));
    DBC_SITE->setRowSource(DBD_SITE);
    DBC_SITE->setDataField(QStringLiteral("TAFF_Site"));
    DBC_SITE->setDataSource(DBD_AFF);
    CTL_Stat1 = etiquette(f, "CTL_Stat1", "");
    CTL_Stat2 = etiquette(f, "CTL_Stat2", "");
    CTL_Stat3 = etiquette(f, "CTL_Stat3", "");
    const auto stat = [this, f](const char *name, const char *field, int columns) {
        auto *c = named<forms::MultiColumnCombo>(f, QString::fromLatin1(name));
        c->setColumnCount(columns);
        QStringList headers = {QStringLiteral("Code"), QStringLiteral("Libellé")};
        if (columns > 2)
            headers << QStringLiteral("Père");
        c->setColumnHeaders(headers);
        c->setBoundColumn(0);
        c->setDataField(QString::fromLatin1(field));
        c->setDataSource(DBD_AFF);
        forms::setEnterMovesFocus(c, true);
        return c;
    };
    DBC_Stat1 = stat("DBC_Stat1", "TAFF_Stat1", 2);
    DBC_Stat2 = stat("DBC_Stat2", "TAFF_Stat2", 3);
    DBC_Stat3 = stat("DBC_Stat3", "TAFF_Stat3", 3);
    m_stats = reference::ListesStats({DBC_Stat1, DBC_Stat2, DBC_Stat3}, {DBD_Stat1, DBD_Stat2, DBD_Stat3});
    g->addWidget(CTL_Site, r, 0);
    g->addWidget(DBC_SITE, r, 1);
    g->addWidget(CTL_Stat1, r, 2);
    g->addWidget(DBC_Stat1, r, 3);
    g->addWidget(CTL_Stat2, r, 4);
    g->addWidget(DBC_Stat2, r, 5);
    g->addWidget(CTL_Stat3, r, 6);
    g->addWidget(DBC_Stat3, r, 7);
    ++r;

    // Last invoice.
    CTX_NumFact = libre(f, "CTX_NumFact");
    CTX_NumFact->setToolTip(QStringLiteral("Dernière facture"));
    CTX_MTFact = libre(f, "CTX_MTFact");
    CTX_MTFact->setToolTip(QStringLiteral("Montant dernière facture"));
    CMD_ListeFact = forms::namedButton(f, "CMD_ListeFact", "<<");
    CTL_ListeFact = etiquette(f, "CTL_ListeFact", "Détail");
    CTX_AFF_Notes1 = texte(f, "CTX_AFF_Notes1", "TAFF_Notes1", "Notes (1)");
    CTX_AFF_Notes2 = texte(f, "CTX_AFF_Notes2", "TAFF_Notes2", "Notes (2)");
    CTX_AFF_Notes1->setPlaceholderText(QStringLiteral("Notes (1)"));
    CTX_AFF_Notes2->setPlaceholderText(QStringLiteral("Notes (2)"));
    g->addWidget(label(f, "Dernière facture"), r, 0);
    g->addWidget(CTX_NumFact, r, 1);
    g->addWidget(CTX_MTFact, r, 2);
    g->addWidget(CMD_ListeFact, r, 3);
    g->addWidget(CTL_ListeFact, r, 4);
    g->addWidget(CTX_AFF_Notes1, r, 5, 1, 2);
    g->addWidget(CTX_AFF_Notes2, r, 7, 1, 2);
    ++r;

    // Technical and commercial details.
    SST_DetailOpe = named<forms::TabControl>(f, QStringLiteral("SST_DetailOpe"));
    CTX_AFF_DetailOpe = named<forms::MemoBox>(SST_DetailOpe, QStringLiteral("CTX_AFF_DetailOpe"));
    CTX_AFF_DetailOpe->setDataField(QStringLiteral("TAFF_DetailOpe"));
    CTX_AFF_DetailOpe->setDataSource(DBD_AFF);
    CTX_AFF_DetailOpe->setToolTip(QStringLiteral("Détail des travaux"));
    CTX_AFF_DetailOpeComm = named<forms::MemoBox>(SST_DetailOpe, QStringLiteral("CTX_AFF_DetailOpeComm"));
    CTX_AFF_DetailOpeComm->setDataField(QStringLiteral("TAFF_DetailOpeComm"));
    CTX_AFF_DetailOpeComm->setDataSource(DBD_AFF);
    CTX_AFF_DetailOpeComm->setToolTip(QStringLiteral("Détail des travaux"));
    SST_DetailOpe->addTab(CTX_AFF_DetailOpe, QStringLiteral("Infos Techniques"));
    SST_DetailOpe->addTab(CTX_AFF_DetailOpeComm, QStringLiteral("Infos commerciales"));
    g->addWidget(SST_DetailOpe, r, 0, 1, 9);
    ++r;

    // The free fields (their labels and kinds are the free-field code's).
    auto *libres = new QGridLayout;
    for (int n = 0; n < 22; ++n) {
        CTX_TAFF_USER[n] = named<forms::TextBox>(f, QStringLiteral("CTX_TAFF_USER"));
        CTX_TAFF_USER[n]->setProperty("Index", n);
        CTX_TAFF_USER[n]->setDataField(QStringLiteral("TAFF_USER%1").arg(n + 1));
        CTX_TAFF_USER[n]->setDataSource(DBD_AFF);
        CTX_TAFF_USER[n]->setToolTip(QStringLiteral("Champ utilisateur %1").arg(n + 1));
        if (n >= 2)
            CTX_TAFF_USER[n]->hide();
        else
            libres->addWidget(CTX_TAFF_USER[n], 0, n);
    }
    g->addLayout(libres, r, 0, 1, 9);
    ++r;

    // The insurance conditions panel.
    FRM_OPTFAC = named<forms::PictureBox>(f, QStringLiteral("FRM_OPTFAC"));
    {
        auto *h = new QHBoxLayout(FRM_OPTFAC);
        CTX_AFF_Vetuste = texte(FRM_OPTFAC, "CTX_AFF_Vetuste", "TAFF_Assur_Vetuste");
        CTX_AFF_Franchise = texte(FRM_OPTFAC, "CTX_AFF_Franchise", "TAFF_Assur_Franchise");
        CHK_AFF_TVASurCli = named<forms::CheckBox>(FRM_OPTFAC, QStringLiteral("CHK_AFF_TVASurCli"));
        CHK_AFF_TVASurCli->setDataField(QStringLiteral("TAFF_Assur_TVACLI"));
        CHK_AFF_TVASurCli->setDataSource(DBD_AFF);
        CHK_AFF_TVASurCli->setText(QStringLiteral("TVA sur client"));
        CHK_AFF_PEC = named<forms::CheckBox>(FRM_OPTFAC, QStringLiteral("CHK_AFF_PEC"));
        CHK_AFF_PEC->setDataField(QStringLiteral("TAFF_Assur_PEC"));
        CHK_AFF_PEC->setDataSource(DBD_AFF);
        CHK_AFF_PEC->setText(QStringLiteral("Prise en charge"));
        h->addWidget(label(FRM_OPTFAC, "Vétusté"));
        h->addWidget(CTX_AFF_Vetuste);
        h->addWidget(label(FRM_OPTFAC, "Franchise"));
        h->addWidget(CTX_AFF_Franchise);
        h->addWidget(CHK_AFF_TVASurCli);
        h->addWidget(CHK_AFF_PEC);
    }
    g->addWidget(FRM_OPTFAC, r, 0, 1, 9);
    ++r;

    // The unit panel of a job of several units.
    FRM_Detail = named<forms::PictureBox>(f, QStringLiteral("FRM_Detail"));
    FRM_Detail->setFrameShape(QFrame::Box);
    {
        auto *v = new QVBoxLayout(FRM_Detail);
        DBG_Detail = named<forms::BoundGrid>(FRM_Detail, QStringLiteral("DBG_Detail"));
        DBG_Detail->setDataSource(DBD_DETAIL);
        v->addWidget(DBG_Detail);
    }
    FRM_Detail->hide();
    g->addWidget(FRM_Detail, r, 0, 1, 9);
    ++r;
    g->setRowStretch(r, 1);

    // Entry rules of the fields.
    for (forms::TextBox *t :
         {CTX_TAFF_CodCli, CTX_AFF_LibOpe, CTX_AFF_NatVeh, CTX_AFF_Immatr, CTX_AFF_ComplIdent,
          CTX_AFF_NumCmde, CTX_AFF_NUMDEV, CTX_AFF_Notes1, CTX_AFF_Notes2})
        ui::installSelectOnEntry(t);
    ui::installNumberField(CTX_TAFF_QTE, 0);
    ui::installNumberField(CTX_AFF_TmpsPrev);
    ui::installNumberField(CTX_AFF_MONTANT);
    ui::installNumberField(CTX_AFF_Vetuste);
    ui::installNumberField(CTX_AFF_Franchise);
}

void FAFF::construireBoutons()
{
    FRM_BOUTONS = named<forms::PictureBox>(this, QStringLiteral("FRM_BOUTONS"));
    // Two rows: the list and record groups above, the job's other windows below.
    auto *lignes = new QVBoxLayout(FRM_BOUTONS);
    lignes->setContentsMargins(0, 0, 0, 0);
    auto *bas = new QHBoxLayout;
    auto *second = new QHBoxLayout;
    lignes->addLayout(bas);
    lignes->addLayout(second);
    const auto groupe = [this, &bas](const char *name) {
        auto *p = named<forms::PictureBox>(FRM_BOUTONS, QString::fromLatin1(name));
        auto *h = new QHBoxLayout(p);
        h->setContentsMargins(0, 0, 0, 0);
        bas->addWidget(p);
        return p;
    };
    const auto ajouter = [](forms::PictureBox *p, QPushButton *b) {
        p->layout()->addWidget(b);
        return b;
    };
    Pic_Boutons_1 = groupe("Pic_Boutons_1");
    Cmd_ADD = ajouter(Pic_Boutons_1,
                      forms::namedButton(Pic_Boutons_1, "Cmd_ADD", "&Nouveau", "Créer une nouvelle affaire"));
    CMD_REFRESH = ajouter(Pic_Boutons_1, forms::namedButton(Pic_Boutons_1, "CMD_REFRESH", "&Actualiser",
                                                            "Actualiser l'affichage"));
    Cmd_Delete = ajouter(Pic_Boutons_1,
                         forms::namedButton(Pic_Boutons_1, "Cmd_Delete", "&Suppr.", "Supprimer l'affaire"));
    Cmd_Dupli = ajouter(Pic_Boutons_1,
                        forms::namedButton(Pic_Boutons_1, "Cmd_Dupli", "Dupli&quer", "Dupliquer l'affaire"));
    Pic_boutons_2 = groupe("Pic_boutons_2");
    Cmd_Annul = ajouter(Pic_boutons_2,
                        forms::namedButton(Pic_boutons_2, "Cmd_Annul", "A&nnuler", "Annuler la saisie"));
    Cmd_Update = ajouter(Pic_boutons_2, forms::namedButton(Pic_boutons_2, "Cmd_Update", "&Enreg.",
                                                           "Enregistrer la saisie (F10)"));
    Pic_Boutons_5 = groupe("Pic_Boutons_5");
    Cmd_Infos =
        ajouter(Pic_Boutons_5, forms::namedButton(Pic_Boutons_5, "Cmd_Infos", "&Infos", "Informations"));
    Cmd_Devis = ajouter(Pic_Boutons_5,
                        forms::namedButton(Pic_Boutons_5, "Cmd_Devis", "&Devis", "Reprise d'un devis"));
    Pic_Boutons_12 = groupe("Pic_Boutons_12");
    Cmd_Docu = ajouter(Pic_Boutons_12, forms::namedButton(Pic_Boutons_12, "Cmd_Docu", "Doc&uments",
                                                          "Documents de l'affaire"));
    Cmd_AffEtat = ajouter(Pic_Boutons_12, forms::namedButton(Pic_Boutons_12, "Cmd_AffEtat", "&Etats",
                                                             "Historique des états de l'affaire"));
    Pic_boutons_18 = groupe("Pic_boutons_18");
    Cmd_Kestrin = ajouter(Pic_boutons_18,
                          forms::namedButton(Pic_boutons_18, "Cmd_Kestrin", "&Certificat", "Certificat"));
    Pic_Boutons_3 = groupe("Pic_Boutons_3");
    Cmd_Fatelier = ajouter(Pic_Boutons_3, forms::namedButton(Pic_Boutons_3, "Cmd_Fatelier", "&Fiche atelier",
                                                             "Fiche de travail atelier"));
    QHBoxLayout *premier = bas;
    bas = second;
    Pic_Boutons_11 = groupe("Pic_Boutons_11");
    Cmd_DetPiece = ajouter(Pic_Boutons_11,
                           forms::namedButton(Pic_Boutons_11, "Cmd_DetPiece", "&Pièces", "Nomenclature"));
    Cmd_DetMDO = ajouter(Pic_Boutons_11,
                         forms::namedButton(Pic_Boutons_11, "Cmd_DetMDO", "&M.O.", "Gamme de main d'oeuvre"));
    cmd_Excel = ajouter(Pic_Boutons_11,
                        forms::namedButton(Pic_Boutons_11, "cmd_Excel", "E&xcel", "Classeur de calcul"));
    cmd_InsExcel = ajouter(Pic_Boutons_11, forms::namedButton(Pic_Boutons_11, "cmd_InsExcel", "Re&lire",
                                                              "Relire le classeur de calcul"));
    CMD_Facture =
        ajouter(Pic_Boutons_11, forms::namedButton(Pic_Boutons_11, "CMD_Facture", "Fac&tures", "Factures"));
    CMD_Acompte =
        ajouter(Pic_Boutons_11, forms::namedButton(Pic_Boutons_11, "CMD_Acompte", "Acompte(s)", "Acomptes"));
    CMD_ACCR = ajouter(Pic_Boutons_11,
                       forms::namedButton(Pic_Boutons_11, "CMD_ACCR", "Accusé", "Accusé de réception"));
    CMD_DEPENSES =
        ajouter(Pic_Boutons_11, forms::namedButton(Pic_Boutons_11, "CMD_DEPENSES", "Dépenses", "Dépenses"));
    second->addStretch();
    bas = premier;
    bas->addStretch();
    bas->addWidget(office::creerBoiteMacro(this));
    TLB_MACRO = findChild<QAbstractButton *>(QStringLiteral("TLB_MACRO"));
    Pic_boutons_13 = groupe("Pic_boutons_13");
    Cmd_Quitter = ajouter(Pic_boutons_13, forms::namedButton(Pic_boutons_13, "Cmd_Quitter", "&Quitter"));
    // The windows these buttons open are not in the program yet.
    for (QPushButton *b : {Cmd_Delete, Cmd_Dupli, Cmd_Docu, Cmd_DetPiece, Cmd_DetMDO, cmd_Excel, cmd_InsExcel,
                           CMD_Acompte, CMD_ACCR})
        b->setEnabled(false);
}

void FAFF::construirePanneaux()
{
    const auto panneau = [this](const char *name, const char *title) {
        auto *p = named<forms::PictureBox>(this, QString::fromLatin1(name));
        p->setFrameShape(QFrame::Box);
        p->setAutoFillBackground(true);
        auto *v = new QVBoxLayout(p);
        if (title)
            v->addWidget(new QLabel(QString::fromUtf8(title), p));
        p->hide();
        forms::setPopupPanel(p);
        return p;
    };
    // Panels of the later subsystems of the window, kept under their names.
    FRM_DEVIS = jobs::FRM_DEVIS::of(this);
    FRM_DEVIS->hide();
    FRM_Docu = panneau("FRM_Docu", nullptr);
    Frm_Immat = panneau("Frm_Immat", nullptr);
    FRM_DUPLI = panneau("FRM_DUPLI", nullptr);
    FRM_Infos = panneau("FRM_Infos", nullptr);
    FRM_KESTRIN_DETAIL = panneau("FRM_KESTRIN_DETAIL", nullptr);
    BXC_KESTRIN_DETAIL =
        named<forms::MultiColumnCombo>(FRM_KESTRIN_DETAIL, QStringLiteral("BXC_KESTRIN_DETAIL"));
    FRM_KESTRIN_DETAIL->layout()->addWidget(BXC_KESTRIN_DETAIL);

    // The customer list.
    FRM_CLI = panneau("FRM_CLI", "Liste des clients");
    {
        auto *v = static_cast<QVBoxLayout *>(FRM_CLI->layout());
        DBG_CLI = named<forms::DataGrid>(FRM_CLI, QStringLiteral("DBG_CLI"));
        DBG_CLI->setDataSource(DBD_CLI);
        DBG_CLI->setColumns({{QStringLiteral("TCLI_CODE"), QStringLiteral("Code"), 1400, -1},
                             {QStringLiteral("TCLI_RS"), QStringLiteral("Raison sociale"), 2600, -1},
                             {QStringLiteral("TCLI_CODP"), QStringLiteral("Cod.Post."), 700, -1},
                             {QStringLiteral("TCLI_VILLE"), QStringLiteral("Ville"), 1500, -1},
                             {QStringLiteral("TCLI_VALIDE"), QStringLiteral("Validé"), 500, -1},
                             {QStringLiteral("TCLI_FIABILITE"), QStringLiteral("Fiab."), 500, -1}});
        v->addWidget(DBG_CLI, 1);
        auto *h = new QHBoxLayout;
        const QList<QPushButton *> ops = ui::Boutons_Operations_Liste(FRM_CLI, "Cmd_Op_ListeCli", h);
        for (int i = 0; i < 4; ++i)
            Cmd_Op_ListeCli[i] = ops.at(i);
        Cmd_Fermer_ListeCli =
            forms::namedButton(FRM_CLI, "Cmd_Fermer_ListeCli", "&Fermer", "Fermer la fenêtre");
        h->addWidget(Cmd_Fermer_ListeCli);
        v->addLayout(h);
        FRM_CLI->setGeometry(40, 80, 760, 360);
    }

    // The customer's alert.
    Frm_Alerte = panneau("Frm_Alerte", "Message d'alerte");
    CTX_Alerte = named<forms::TextBox>(Frm_Alerte, QStringLiteral("CTX_Alerte"));
    CTX_Alerte->setReadOnly(true);
    Frm_Alerte->layout()->addWidget(CTX_Alerte);
    Frm_Alerte->setGeometry(120, 160, 480, 90);

    // The state history.
    Frm_AffEtat = panneau("Frm_AffEtat", "Historique des changements d'état");
    {
        DBG_AFFETAT = named<forms::DataGrid>(Frm_AffEtat, QStringLiteral("DBG_AFFETAT"));
        DBG_AFFETAT->setDataSource(DBD_AFFETAT);
        DBG_AFFETAT->setColumns({{QStringLiteral("TAFF_ETAT_Date"), QStringLiteral("Date"), 1100, -1},
                                 {QStringLiteral("TAFF_ETAT_Code"), QStringLiteral("Etat"), 500, -1},
                                 {QStringLiteral("TETAT_Libelle"), QStringLiteral("Libellé"), 2400, -1}});
        Frm_AffEtat->layout()->addWidget(DBG_AFFETAT);
        Cmd_Close_AffEtat =
            forms::namedButton(Frm_AffEtat, "Cmd_Close_AffEtat", "&Fermer", "Fermer la fenêtre");
        Frm_AffEtat->layout()->addWidget(Cmd_Close_AffEtat);
        Frm_AffEtat->setGeometry(300, 100, 420, 300);
    }
    CTL_POSITFRAME = named<QLabel>(this, QStringLiteral("CTL_POSITFRAME"));
    CTL_POSITFRAME->setGeometry(300, 100, 1, 1);
    CTL_POSITFRAME->hide();

    // The job's invoices.
    Frm_ListeFact = panneau("Frm_ListeFact", "Détail Facture(s)");
    {
        DBG_ListeFact = named<forms::SpreadGrid>(Frm_ListeFact, QStringLiteral("DBG_ListeFact"));
        DBG_ListeFact->setMaxCols(7);
        DBG_ListeFact->setMaxRows(0);
        const char *headers[7] = {"N° Facture", "Date", "Total HT", "Total TVA", "TTC", "Reste Dû", "Acpt"};
        for (int c = 1; c <= 7; ++c) {
            DBG_ListeFact->setHeaderText(c, QString::fromUtf8(headers[c - 1]));
            DBG_ListeFact->setColumnLocked(c, true);
        }
        DBG_ListeFact->setColumnCellType(2, forms::CellType::Date);
        for (int c = 3; c <= 6; ++c) {
            DBG_ListeFact->setColumnCellType(c, forms::CellType::Float);
            DBG_ListeFact->setColumnNumber(c, 2, -1e12, 1e12);
        }
        DBG_ListeFact->setColumnCellType(7, forms::CellType::CheckBox);
        const double largeurs[7] = {1300, 1100, 1200, 1100, 1200, 1200, 500};
        for (int c = 1; c <= 7; ++c)
            DBG_ListeFact->setColWidthTwips(c, largeurs[c - 1]);
        Frm_ListeFact->layout()->addWidget(DBG_ListeFact);
        Frm_ListeFact->setGeometry(160, 300, 700, 200);
    }
}

// --- Helpers

void FAFF::piege(const char *procedure)
{
    core::showTrap(
        core::trapText(QStringLiteral("Proc. FAFF/") + QLatin1String(procedure), core::currentErrorInfo()));
}

bool FAFF::enAjout() const
{
    return DBD_AFF->recordset() && DBD_AFF->editMode() == db::EditMode::Add;
}

bool FAFF::listeVide() const
{
    return Page_Liste.listeVide();
}

bool FAFF::positionnerSurNumero(const QString &numero, bool *trouve)
{
    if (trouve)
        *trouve = false;
    db::Recordset *rs = DBD_AFF->recordset();
    if (!rs || (rs->bof() && rs->eof()))
        return false;
    const db::Bookmark before = rs->bookmark();
    // The number is a bound value of the criterion, whatever it holds.
    if (!rs->findFirst(QStringLiteral("TAFF_Numaff = ?"), {numero})) {
        rs->setBookmark(before);
        return false;
    }
    if (trouve)
        *trouve = true;
    const db::Bookmark found = rs->bookmark();
    return ui::allerAuTrouve(DBG_Liste, DBD_AFF, before, found);
}

void FAFF::cacherColonne(int col, bool cachee)
{
    DBG_Liste->setColHidden(col, cachee);
}

void FAFF::libelleColonne(int col, const QString &texte)
{
    DBG_Liste->setHeaderText(col, texte);
}

void FAFF::appliquerCouleurs()
{
    // A row's colour is its state's, from the map read when the window loads and activates.
    DBG_Liste->setRowForeColor([this](const QVariantList &values) {
        return Couleurs_Etats.value(values.value(3).toString().toUpper());
    });
}

void FAFF::afficherPanneau(QWidget *panel)
{
    panel->raise();
    panel->show();
}

void FAFF::cacherPanneau(QWidget *panel)
{
    panel->lower();
    panel->hide();
}

QString FAFF::siteChoisi() const
{
    if (DBC_SITE->isHidden() || DBC_SITE->currentIndex() < 0)
        return QString();
    return DBC_SITE->boundText().toString();
}

// --- Window life

void FAFF::Form_Load()
{
    core::Context &c = core::ctx();
    try {
        // The window sized, with its menu entry lit, outside any entry.
        Colonne_Active = 1;
        Premiere_Activation = true;
        Etat_Dimension = ui::Dimensionner_Form(this);
        ui::Allumer_Menu(QStringLiteral("CMD_M_SAIAFF"));
        Mode_Ajout = false;
        Enreg_En_Cours = false;
        Devis_Importe = false;
        // The form's data sources.
        ui::Init_Data_Form(this, c.Db_Appli.get());
        // The colours of the states and the free fields' definitions: on a server before the
        // list opens, since a statement run while the list's cursor is open takes a savepoint
        // (two more round trips); in a file just after, since the open cursor holds the file's
        // read lock, which each statement run before it would take and drop on its own.
        const bool lectureAvantListe = c.Db_Appli->engine() == db::Engine::PostgreSQL;
        if (lectureAvantListe)
            Couleurs_Etats = lireCouleursEtats(*c.Db_Appli);
        // The free-field look-up database, when it is there: a file beside the program's
        // database (a server folder holds none, and the file's name is no schema's).
        Db_Velmoric.reset();
        Velmoric_Present = false;
        if (!c.Rep_Appli.isEmpty() && !db::Database::isServerFolder(c.Rep_Appli) &&
            db::Database::exists(c.Rep_Appli, QStringLiteral("VELMORIC.db"))) {
            Db_Velmoric = db::Database::open(c.Rep_Appli, QStringLiteral("VELMORIC.db"));
            Velmoric_Present = true;
        }
        if (lectureAvantListe)
            lire_user();
        // The sites of the stock module.
        bool sites = false;
        if (!c.Rep_Stock.isEmpty()) {
            stock::ouvre_stock();
            DBD_SITE->setDatabase(c.Db_Stock.get());
            DBD_SITE->setDatabaseName(c.Rep_Stock + c.Nom_Stock);
            DBD_SITE->setRecordSource(QStringLiteral("select * from TSITE where TSITE_Inactif = ? order by "
                                                     "TSITE_CODE"),
                                      {false});
            if (c.Db_Stock) {
                DBD_SITE->refresh();
                DBC_SITE->refreshList();
            }
            sites = DBD_SITE->recordset() && !DBD_SITE->recordset()->eof();
            c.MultiSites = sites;
        } else {
            DBD_SITE->setDatabase(nullptr);
            DBD_SITE->setDatabaseName(QString());
        }
        // The statistics combos are filled when the record page is first shown, the customers
        // list when its panel is, the vehicles and work types by the code that uses them (the
        // vehicle file may be missing from a database made before it).
        m_stats.aLire();
        // The list: the columns it shows and hides apply to the columns it has.
        DBD_AFF->refresh();
        if (!lectureAvantListe) {
            // The rows read so far take their colours now, as if the map had been there.
            Couleurs_Etats = lireCouleursEtats(*c.Db_Appli);
            if (!Couleurs_Etats.isEmpty())
                appliquerCouleurs();
            lire_user();
        }
        for (int col = 24; col <= 26; ++col)
            cacherColonne(col, true);
        // The labels of the general parameters.
        CTL_NatVeh->setText(c.ParamG_LibNatVeh);
        CTL_Immatr->setText(c.ParamG_LibImmatr);
        CTL_Stat1->setText(c.ParamG_LibStat1);
        CTL_Stat2->setText(c.ParamG_LibStat2);
        CTL_Stat3->setText(c.ParamG_LibStat3);
        libelleColonne(10, c.ParamG_LibNatVeh);
        libelleColonne(11, c.ParamG_LibImmatr);
        libelleColonne(24, c.ParamG_LibStat1);
        libelleColonne(25, c.ParamG_LibStat2);
        libelleColonne(26, c.ParamG_LibStat3);
        cacherColonne(24, c.ParamG_LibStat1.isEmpty());
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        Titre_Fenetre = windowTitle();
        // The quote and labour-detail buttons only with their folders.
        if (c.Rep_Devis.isEmpty())
            Cmd_Devis->setEnabled(false);
        if (c.Rep_Planning.isEmpty())
            Cmd_DetMDO->setEnabled(false);
        // The panels behind the sheet.
        FRM_DEVIS->lower();
        FRM_Infos->hide();
        for (QWidget *p : {static_cast<QWidget *>(FRM_CLI), static_cast<QWidget *>(FRM_OPTFAC),
                           static_cast<QWidget *>(Frm_Alerte), static_cast<QWidget *>(FRM_Docu),
                           static_cast<QWidget *>(Frm_Immat), static_cast<QWidget *>(Frm_AffEtat),
                           static_cast<QWidget *>(FRM_DUPLI)})
            p->lower();
        // The coded fields, each a hidden code with its label combo.
        m_combos = {new reference::ComboCode(BXC_TypFact, CTX_AFF_TypFact, &core::Context::Tab_NatureAff_Code,
                                             &core::Context::Tab_NatureAff_Lib),
                    new reference::ComboCode(BXC_CondPaie, CTX_AFF_CondPaie, &core::Context::Tab_TCDP_CODE,
                                             &core::Context::Tab_TCDP_libelle),
                    new reference::ComboCode(BXC_TypTrav, CTX_AFF_TYPTRAV, &core::Context::Tab_TTYP_Code,
                                             &core::Context::Tab_TTYP_LIBELLE),
                    new reference::ComboCode(BXC_Cal, CTX_AFF_CAL, &core::Context::Tab_TCAL_CODE,
                                             &core::Context::Tab_TCAL_NOM)};
        for (reference::ComboCode *combo : std::as_const(m_combos))
            combo->setAuBesoin(m_combosCodes);
        m_combosCodes->aRemplir();
        // Without an active site, no site field or column (the sites were read before the list).
        if (!c.Rep_Stock.isEmpty() && !sites) {
            CTL_Site->hide();
            DBC_SITE->hide();
            DBC_SITE->setCurrentIndex(-1);
            cacherColonne(20, true);
        }
        // The free fields read before the list.
        init_user();
        ui::Sep_Decimal_Grilles(this);
        SST_Onglet->setTab(0);
        // The unit grid.
        for (int i = 1; i <= 8; ++i)
            Col_Detail[i] = i;
        DBG_Detail->setHeaderText(Col_Detail[2], c.ParamG_LibImmatr);
        // The user's rights, with the always-usable buttons shown and enabled.
        Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_SAIAFF"));
        for (QPushButton *b : {Cmd_Quitter, Cmd_Annul, CMD_REFRESH}) {
            b->setVisible(true);
            b->setEnabled(true);
        }
        // No statistics focus yet, and the list unfiltered.
        Focus_Stat = false;
        ui::contexteListe().Requete_Where.clear();
        DBD_AFF->updateControls();
        // The list fitted to the window, in the flat look.
        Rcalibrage();
        ui::Aspect_Plat(this);
        // The typing limits of three fields are the sizes of their columns.
        const db::TableDef taff = c.Db_Appli->tableDefs().table(QStringLiteral("TAFF"));
        const std::pair<forms::TextBox *, const char *> champs[] = {
            {CTX_AFF_CM, "TAFF_CM"}, {CTX_AFF_NumCmde, "TAFF_NumCmde"}, {CTX_AFF_LibOpe, "TAFF_LibOpe"}};
        for (const auto &[field, name] : champs)
            for (const db::ColumnDef &col : taff.columns)
                if (col.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0 && col.size > 0)
                    field->setMaxLength(col.size);
        // The list's query stack, then the list tab.
        init_pile_requetes(DBD_AFF);
        SST_Onglet_Click(1);
        m_loaded = true;
    } catch (const std::exception &) {
        piege("form_load");
        m_loaded = true;
    }
}

void FAFF::Form_Activate()
{
    if (!m_loaded || m_unloaded)
        return;
    core::Context &c = core::ctx();
    try {
        forms::setScreenPointer(0);
        Ouverture_Externe = false;
        // A state colour changed by the code-table editor shows at the next activation (the
        // first follows the load, which has just read them).
        if (c.Db_Appli && !Premiere_Activation) {
            QHash<QString, QColor> couleurs = lireCouleursEtats(*c.Db_Appli);
            if (couleurs != Couleurs_Etats) {
                Couleurs_Etats = std::move(couleurs);
                appliquerCouleurs();
            }
        }
        if (c.Appel_Externe) {
            Ouverture_Externe = true;
            c.Appel_Externe = false;
            const QString actuelle = DBD_AFF->value(QStringLiteral("TAFF_Numaff")).toString();
            if (!c.Appel_NumAff.isEmpty() && c.Appel_NumAff != actuelle && !enAjout()) {
                // A job left with a pending entry is refused by the record control, with its
                // own message: the job asked for is then not "not found".
                bool trouve = false;
                if (!positionnerSurNumero(c.Appel_NumAff, &trouve) && !trouve)
                    forms::messageBox(TRAD(QStringLiteral("Affaire non trouvée.")));
            }
            c.Appel_NumAff.clear();
            DBD_CLI->refresh();
            if (!CTX_TAFF_CodCli->text().isEmpty() && DBD_CLI->recordset())
                DBD_CLI->recordset()->findFirst(QStringLiteral("TCLI_Code = ?"), {CTX_TAFF_CodCli->text()});
            if (SST_Onglet->tab() != 1) {
                SST_Onglet->setTab(1);
            } else {
                INIT_DETAIL_FICHE();
            }
            Focus_Onglet(1);
        }
        if (Premiere_Activation && listeVide() && !enAjout() && Niveau_Acces >= core::Acces_Complet) {
            SST_Onglet->setTab(1);
            Cmd_ADD_Click();
        } else if (Premiere_Activation && !Ouverture_Externe) {
            Focus_Onglet(SST_Onglet->tab());
        }
        ui::Activation_Form(this, c.Rep_Appli + c.Nom_Appli);
        FRM_DEVIS->move(7, FRM_DEVIS->y());
        SST_DetailOpe->setTab(0);
        if (Premiere_Activation)
            ui::Couleurs_Boutons(this);
    } catch (const std::exception &) {
        piege("form_activate");
    }
    Premiere_Activation = false;
    forms::setScreenPointer(0);
}

void FAFF::Form_KeyDown(int *keyCode)
{
    Onglet_Fiche.toucheBas(keyCode);
}

void FAFF::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    const auto etape = [](auto f) {
        try {
            f();
        } catch (...) {
        }
    };
    etape([this] { ui::Liberer_Combos(this); });
    etape([this] { Db_Velmoric.reset(); });
    etape([this] { Fin_Classeur_Excel(); });
    etape([] { ui::Eteindre_Menu(QStringLiteral("CMD_M_SAIAFF")); });
    etape([] {
        core::ctx().Appel_Accuse = false;
        core::ctx().Appel_Accuse_NumAff.clear();
    });
    etape([] {
        if (ui::Trouver_Fenetre(QStringLiteral("ZURK-AFFAIRES-SM")))
            ui::Fermer_Fenetres(QStringLiteral("ZURK-AFFAIRES-SM"));
    });
}

void FAFF::changeEvent(QEvent *event)
{
    forms::Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FAFF::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    forms::Form::closeEvent(event);
}

bool FAFF::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (watched == CTX_TAFF_CodCli) {
            int code = enter ? int(forms::KeyReturn) : key->key() == Qt::Key_F4 ? int(forms::KeyF4) : 0;
            if (code) {
                CTX_TAFF_CodCli_KeyDown(&code);
                if (code == 0)
                    return true;
            }
        } else if (enter && (watched == BXC_EtatAff || watched == BXC_CondPaie || watched == BXC_Cal ||
                             watched == CHK_AFF_PEC || watched == CTX_AFF_CM || watched == CTX_TAFF_CONTACT ||
                             watched == DBC_Stat1 || watched == DBC_Stat2 || watched == DBC_Stat3)) {
            // Enter moves on to the next field.
            focusNextChild();
            return true;
        }
        return forms::Form::eventFilter(watched, event);
    }
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return forms::Form::eventFilter(watched, event);
    if (m_dansFocus)
        return forms::Form::eventFilter(watched, event);
    const bool in = type == QEvent::FocusIn;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (!in && (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason))
        return forms::Form::eventFilter(watched, event);
    m_dansFocus = true;
    try {
        if (watched == CTX_AFF_Numaff && in) {
            CTX_AFF_Numaff_GotFocus();
        } else if (watched == CTX_TAFF_CodCli) {
            if (in) {
                ui::Selection_Texte(CTX_TAFF_CodCli);
            } else {
                m_dansFocus = false;
                CTX_TAFF_CodCli_LostFocus();
            }
        } else if (watched == BXC_EtatAff && !in) {
            BXC_EtatAff_LostFocus();
        } else if (watched == DBC_Stat2) {
            in ? DBC_Stat2_GotFocus() : DBC_Stat2_LostFocus();
        } else if (watched == DBC_Stat3) {
            in ? DBC_Stat3_GotFocus() : DBC_Stat3_LostFocus();
        } else if (in && (watched == CTX_AFF_CM || watched == CTX_TAFF_CONTACT)) {
            ui::Selection_Texte(static_cast<QWidget *>(watched));
        }
    } catch (const std::exception &) {
        piege("focus");
    }
    m_dansFocus = false;
    return forms::Form::eventFilter(watched, event);
}

// --- List

void FAFF::DBD_AFF_Validate(forms::RecordControl::Action *action, bool *)
{
    using A = forms::RecordControl::Action;
    const A a = *action;
    if (a != A::MoveFirst && a != A::MovePrevious && a != A::MoveNext && a != A::MoveLast && a != A::Bookmark)
        return;
    // A job is written by its save alone, after its checks: leaving one that holds changes is
    // refused, as the list page is.
    if (!enAjout() && !ui::Saisie_En_Cours(this))
        return;
    *action = A::Cancel;
    forms::beep();
    forms::messageBox(TRAD(kSaisieEnCours));
}

void FAFF::DBD_AFF_Error(int number)
{
    if (number != 0)
        forms::messageBox(
            QString::number(number) +
            TRAD(QStringLiteral(" : Une erreur a pu se produire lors de l'accès aux affaires")));
}

void FAFF::DBG_Liste_Click(int row, int col)
{
    Page_Liste.clic(row, col);
}

void FAFF::DBG_Liste_DblClick(int row, int col)
{
    Page_Liste.doubleClic(row, col);
}

void FAFF::DBG_Liste_KeyDown(int *keyCode)
{
    Page_Liste.toucheBas(keyCode);
}

void FAFF::DBG_Liste_RightClick(int row, int col, const QPoint &globalPos)
{
    Page_Liste.clicDroit(row, col, globalPos);
}

void FAFF::init_pile_requetes(forms::RecordControl *control)
{
    Page_Liste.init_pile_requetes(control);
}

void FAFF::empiler_requete(forms::RecordControl *control)
{
    Page_Liste.empiler_requete(control);
}

QString FAFF::depiler_requete()
{
    return Page_Liste.depiler_requete();
}

void FAFF::Cmd_RestaureSQL_Click()
{
    Page_Liste.restaurer(Cmd_RestaureSQL);
}

void FAFF::Rcalibrage()
{
    // The visible columns' widths plus the margins; the list scrolls when its columns are wider.
    ui::Rcalibrage(this, SST_Onglet, FRM_BOUTONS, ui::Largeur_Colonnes(DBG_Liste) + 600, {});
}

// --- Pages and focus

void FAFF::Focus_Onglet(int page)
{
    try {
        if (page == 0) {
            ui::Donner_Focus(DBG_Liste);
        } else if (page == 1) {
            if (!listeVide() || enAjout()) {
                if (!ui::Donner_Focus(CTX_TAFF_CodCli))
                    ui::Donner_Focus(CTX_AFF_Numaff);
            } else {
                Cmd_ADD_Click();
            }
        }
        DBG_Liste->setFocusPolicy(page == 0 ? Qt::StrongFocus : Qt::ClickFocus);
    } catch (...) {
    }
}

void FAFF::SST_Onglet_Click(int previousTab)
{
    try {
        if (SST_Onglet->tab() == 1 && m_loaded)
            lireStats();
        // The guard's own turn back to the record shows it as it is.
        if (Onglet_Fiche.enGarde())
            return;
        // Leaving the record page is refused during an entry; the load's own turn to the list
        // follows the record's fill, before anything can have been typed.
        if (m_loaded && Onglet_Fiche.quitterFiche(previousTab))
            return;
        // A job being created keeps its buttons.
        if (Mode_Ajout && m_loaded)
            return;
        const bool fiche = SST_Onglet->tab() == 1;
        if (fiche && m_loaded)
            INIT_DETAIL_FICHE();
        for (QWidget *p : {static_cast<QWidget *>(Pic_boutons_2), static_cast<QWidget *>(Pic_Boutons_11),
                           static_cast<QWidget *>(Pic_Boutons_12), static_cast<QWidget *>(Pic_Boutons_3),
                           static_cast<QWidget *>(Pic_Boutons_5), static_cast<QWidget *>(Pic_boutons_18)})
            p->setVisible(fiche);
        if (!fiche) {
            for (QWidget *p : {static_cast<QWidget *>(FRM_CLI), static_cast<QWidget *>(Frm_Alerte),
                               static_cast<QWidget *>(Frm_AffEtat), static_cast<QWidget *>(Frm_ListeFact)})
                p->hide();
        }
        if (m_loaded) {
            QCoreApplication::processEvents();
            Focus_Onglet(SST_Onglet->tab());
        }
    } catch (const std::exception &) {
        piege("sst_onglet_gotfocus");
    }
}

void FAFF::SST_DetailOpe_Click(int)
{
    ui::Donner_Focus(SST_DetailOpe->tab() == 0 ? CTX_AFF_DetailOpe : CTX_AFF_DetailOpeComm);
}

void FAFF::CTX_AFF_Numaff_GotFocus()
{
    try {
        ui::Selection_Texte(CTX_AFF_Numaff);
        if (listeVide() && !enAjout())
            ui::Donner_Focus(Cmd_ADD);
    } catch (const std::exception &) {
        piege("ctx_aff_numaff_gotfocus");
    }
}

// --- New, cancel, refresh, quit

void FAFF::Cmd_ADD_Click()
{
    try {
        Enreg_En_Cours = false;
        if (enAjout()) {
            forms::beep();
            ui::Donner_Focus(CTX_TAFF_CodCli);
            return;
        }
        if (ui::Saisie_En_Cours(this)) {
            forms::messageBox(TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")));
            return;
        }
        if (!core::Ecriture_Autorisee(this))
            return;
        const core::Context &c = core::ctx();
        if (SST_Onglet->tab() == 0)
            SST_Onglet->setTab(1);
        if (!DBD_AFF->addNew())
            return;
        Mode_Ajout = true;
        setWindowTitle(Titre_Fenetre + QStringLiteral("  (Création)"));
        Etat_Initial = QStringLiteral("S");
        CTX_AFF_Etat->setText(QStringLiteral("S"));
        etatDansCombo();
        CTX_AFF_TypFact->setText(QStringLiteral("N"));
        reference::Select_Combo(BXC_TypFact, QStringLiteral("N"), c.Tab_NatureAff_Code);
        Cmd_DetPiece->hide();
        Cmd_DetMDO->hide();
        CTX_RSClient->setText(QString());
        CTX_NumFact->setText(QString());
        CTX_MTFact->setText(QString());
        // Nothing of the job shown before stays in the panels.
        Frm_ListeFact->hide();
        DBG_ListeFact->setMaxRows(0);
        CMD_ListeFact->hide();
        CTL_ListeFact->hide();
        DBD_AFFETAT->setRecordSource(kSourceHistorique, {QString()});
        DBD_AFFETAT->refresh();
        DBD_DETAIL->setRecordSource(DBD_DETAIL->recordSource(), {QString()});
        DBG_Detail->reload();
        DBG_Detail->setChangeMade(false);
        Rs_TNOM_Aff = c.Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TNOM WHERE TNOM_NumAff = ?"),
                                                {QString()}, db::OpenMode::ReadOnly);
        CTX_TAFF_QTE->setEnabled(true);
        forms::setBackColor(CTX_TAFF_QTE, forms::backColor(CTX_AFF_NatVeh));
        Affiche_Mode_Vehicule(1, 1);
        if (!c.Ini_Site.isEmpty() && !DBC_SITE->isHidden())
            DBC_SITE->setBoundText(c.Ini_Site);
        Focus_Onglet(SST_Onglet->tab());
    } catch (const std::exception &) {
        piege("cmd_add_click");
    }
}

void FAFF::Cmd_Annul_Click()
{
    try {
        if (SST_Onglet->tab() == 0) {
            Focus_Onglet(0);
            return;
        }
        Enreg_En_Cours = false;
        DBD_AFF->cancelUpdate();
        DBG_Detail->setChangeMade(false);
        DBC_Contact->setDataChanged(false);
        // A quote's options still to be chosen go with the entry they were for.
        if (auto *devis = qobject_cast<jobs::FRM_DEVIS *>(FRM_DEVIS))
            devis->Cmd_AnnulImportOption_Click();
        if (!listeVide()) {
            DBD_AFF->updateControls();
            Mode_Ajout = false;
            setWindowTitle(Titre_Fenetre);
            INIT_DETAIL_FICHE();
            Cmd_DetPiece->show();
            Cmd_DetMDO->show();
            Focus_Onglet(SST_Onglet->tab());
            Devis_Importe = false;
        } else {
            Mode_Ajout = false;
            forms::beep();
            Cmd_ADD_Click();
            Devis_Importe = false;
        }
    } catch (const std::exception &) {
        piege("cmd_annul_click");
    }
}

void FAFF::CMD_REFRESH_Click()
{
    Focus_Onglet(SST_Onglet->tab());
    if (Mode_Ajout || listeVide()) {
        for (int i = 0; i < 3; ++i)
            forms::beep();
        return;
    }
    try {
        const QString numero = CTX_AFF_Numaff->text();
        forms::WaitCursor attente;
        CMD_REFRESH->setEnabled(false);
        DBD_AFF->refresh();
        positionnerSurNumero(numero);
    } catch (const std::exception &) {
        piege("cmd_refresh_click");
    }
    ui::Marquer_Colonne(DBG_Liste);
    Mode_Ajout = false;
    forms::setScreenPointer(0);
    CMD_REFRESH->setEnabled(true);
    if (SST_Onglet->tab() == 1)
        INIT_DETAIL_FICHE();
}

bool FAFF::peutFermer()
{
    if (m_unloaded)
        return true;
    DBG_Detail->setChangeMade(false);
    return listeVide() || ui::Fermer_Sans_Saisie(this);
}

bool FAFF::Cmd_Quitter_Click()
{
    // The check of a pending entry is the window's close guard (set in the constructor); the
    // close unloads the window.
    if (!close())
        return false;
    forms::setScreenPointer(0);
    return true;
}

void FAFF::TLB_MACRO_Click()
{
    office::Lancer_Macro();
}

// --- States

void FAFF::CTX_AFF_Etat_Change()
{
    m_combosCodes->selectionner(BXC_EtatAff, CTX_AFF_Etat->loading());
}

void FAFF::remplirCombos()
{
    for (reference::ComboCode *combo : std::as_const(m_combos))
        combo->fill();
    reference::init_combo(BXC_EtatAff, core::ctx().Tab_TETAT_Libelle);
    // As a record shown selects its state.
    BXC_EtatAff->setCurrentIndex(-1);
    etatDansCombo();
}

void FAFF::selectionnerCode(QComboBox *combo)
{
    if (combo == BXC_EtatAff) {
        etatDansCombo();
        return;
    }
    for (reference::ComboCode *code : std::as_const(m_combos))
        if (code->combo() == combo)
            code->select();
}

void FAFF::etatDansCombo()
{
    const core::Context &c = core::ctx();
    const QString code = CTX_AFF_Etat->text();
    if (code.isEmpty()) {
        BXC_EtatAff->setCurrentIndex(-1);
        return;
    }
    if (c.Tab_TETAT_CODE.indexOf(code) >= 0)
        reference::Select_Combo(BXC_EtatAff, code, c.Tab_TETAT_CODE);
}

void FAFF::BXC_EtatAff_LostFocus()
{
    const core::Context &c = core::ctx();
    const int index = BXC_EtatAff->currentIndex();
    if (index >= 0 && index < c.Tab_TETAT_CODE.size() && CTX_AFF_Etat->text() != c.Tab_TETAT_CODE.at(index))
        CTX_AFF_Etat->setText(c.Tab_TETAT_CODE.at(index));
    if (passageFactureRefuse(Etat_Initial, CTX_AFF_Etat->text(), CTX_AFF_TypFact->text())) {
        CTX_AFF_Etat->setText(Etat_Initial);
        etatDansCombo();
        const bool was = m_dansFocus;
        m_dansFocus = true;
        ui::Donner_Focus(BXC_EtatAff);
        m_dansFocus = was;
        forms::beep();
        forms::messageBox(
            TRAD(QStringLiteral("Le passage à l'état facturé ne peut être effectué manuellement.")));
    }
}

void FAFF::Cmd_AffEtat_Click()
{
    Frm_AffEtat->move(CTL_POSITFRAME->x(), Frm_AffEtat->y());
    afficherPanneau(Frm_AffEtat);
    ui::Donner_Focus(DBG_AFFETAT);
}

void FAFF::Cmd_Close_AffEtat_Click()
{
    Frm_AffEtat->raise();
    Frm_AffEtat->hide();
}

bool FAFF::Garde_Facturee()
{
    core::Context &c = core::ctx();
    if (Garde_Affaire_Facturee(*c.Db_Appli, CTX_AFF_Numaff->text(), Etat_Initial,
                               CTX_AFF_Etat->dataChanged()))
        return true;
    Cmd_Annul_Click();
    return false;
}

bool FAFF::Etape_Etat_Enregistrement(bool *historique)
{
    core::Context &c = core::ctx();
    const QString numero = CTX_AFF_Numaff->text();
    const QString client = CTX_TAFF_CodCli->text();
    const QString site = siteChoisi();
    const EtapeEtat etape =
        Etape_Etat(CTX_AFF_Etat->text(), CTX_AFF_Etat->dataChanged(), Etat_Initial, Mode_Ajout, [&] {
            const auto f = destockage ? destockage : reference::destocker;
            return f(numero, client, site);
        });
    switch (etape.issue) {
    case IssueEtape::AnnulerSaisie:
        ui::Donner_Focus(BXC_EtatAff);
        Cmd_Annul_Click();
        return false;
    case IssueEtape::Arreter:
        ui::Donner_Focus(BXC_EtatAff);
        return false;
    case IssueEtape::Continuer:
        break;
    }
    if (historique) {
        *historique = etape.historique;
        return true;
    }
    if (etape.historique) {
        if (!core::Ecriture_Autorisee(this))
            return false;
        ajouterHistoriqueEtat(*c.Db_Appli, numero, CTX_AFF_Etat->text(), QDate::currentDate());
    }
    return true;
}

// --- Customer

void FAFF::CTX_TAFF_CodCli_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        if (!CTX_TAFF_CodCli->dataChanged())
            focusNextChild();
        else
            Choix_Client(0);
    } else if (*keyCode == forms::KeyF4) {
        if (CTX_TAFF_CodCli->isVisible() && !CTX_TAFF_CodCli->isReadOnly()) {
            *keyCode = 0;
            Choix_Client(1);
        }
    }
}

void FAFF::Cmd_Lst_CodCli_Click()
{
    if (!CTX_TAFF_CodCli->isVisible())
        return;
    ui::Donner_Focus(CTX_TAFF_CodCli);
    QCoreApplication::processEvents();
    Choix_Client(1);
}

void FAFF::Choix_Client(int mode)
{
    try {
        db::Database &appli = *core::ctx().Db_Appli;
        const ChoixClient choix = choixClient(appli, CTX_TAFF_CodCli->text(), mode);
        if (choix.issue == ChoixClient::TableVide) {
            CTX_TAFF_CodCli->setText(QString());
            forms::messageBox(TRAD(QStringLiteral("La table des clients est vide.")));
            return;
        }
        m_clientCourant = choix.code;
        if (choix.issue == ChoixClient::Exact) {
            FRM_CLI->hide();
            INIT_CLI();
            return;
        }
        // The list on the first customer whose code is not below the typed one.
        if (!DBD_CLI->recordset())
            DBD_CLI->refresh();
        if (db::Recordset *rs = DBD_CLI->recordset(); rs && !(rs->bof() && rs->eof())) {
            const db::Bookmark before = rs->bookmark();
            rs->moveFirst();
            if (!rs->findFirst(QStringLiteral("TCLI_Code >= ?"), {CTX_TAFF_CodCli->text()}))
                rs->moveLast();
            ui::allerAuTrouve(DBG_CLI, DBD_CLI, before, rs->bookmark());
        }
        afficherPanneau(FRM_CLI);
        DBG_CLI->show();
        DBG_CLI->setFocus();
    } catch (const std::exception &) {
        piege("choix_client");
    }
}

void FAFF::DBG_CLI_Prendre()
{
    try {
        FRM_CLI->hide();
        m_clientCourant = DBD_CLI->value(QStringLiteral("TCLI_CODE")).toString();
        INIT_CLI();
    } catch (const std::exception &) {
        piege("dbg_cli_keydown");
    }
}

void FAFF::DBG_CLI_KeyDown(int *keyCode)
{
    const int key = *keyCode;
    if (key == forms::KeyReturn) {
        *keyCode = 0;
        DBG_CLI_Prendre();
        return;
    }
    if (key == forms::KeyEscape) {
        *keyCode = 0;
        FRM_CLI->hide();
        ui::Donner_Focus(CTX_TAFF_CodCli);
        return;
    }
    QChar typed;
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        typed = QChar(key);
    else if (key >= 96 && key <= 105)
        typed = QChar('0' + key - 96);
    else
        return;
    *keyCode = 0;
    db::Recordset *rs = DBD_CLI->recordset();
    if (!rs || (rs->bof() && rs->eof()))
        return;
    const db::Bookmark before = rs->bookmark();
    rs->moveFirst();
    if (!rs->findFirst(QStringLiteral("TCLI_CODE >= ?"), {QString(typed)}))
        rs->moveLast();
    ui::allerAuTrouve(DBG_CLI, DBD_CLI, before, rs->bookmark());
}

void FAFF::Cmd_Op_ListeCli_Click(int index)
{
    try {
        ui::Recherche_Liste(DBD_CLI, DBG_CLI, index);
    } catch (const std::exception &) {
        piege("cmd_op_listecli_click");
    }
}

void FAFF::Cmd_Fermer_ListeCli_Click()
{
    cacherPanneau(FRM_CLI);
}

void FAFF::INIT_CLI()
{
    CTX_RSClient->setText(QString());
    if (Mode_Ajout)
        CTX_AFF_NomClient->setText(QString());
    ui::Donner_Focus(CTX_TAFF_CodCli);
    CTX_Alerte->setText(QString());
    cacherPanneau(Frm_Alerte);
    if (m_clientCourant.isEmpty())
        return;
    const PriseClient p = priseClient(*core::ctx().Db_Appli, m_clientCourant, true);
    if (!p.trouve)
        return;
    if (!p.valide) {
        forms::messageBox(TRAD(QStringLiteral("Ce client n'est pas validé !")));
        return;
    }
    CTX_RSClient->setText(p.raisonSociale);
    if (p.code != CTX_TAFF_CodCli->text())
        CTX_TAFF_CodCli->setText(p.code);
    DBD_Contacts->setRecordSource(DBD_Contacts->recordSource(), {p.code});
    DBD_Contacts->refresh();
    DBC_Contact->refreshList();
    DBC_Contact->setCurrentIndex(-1);
    DBC_Contact->setDataChanged(false);
    if (CTX_AFF_NomClient->text() != p.nomClient) {
        const bool saisi = CTX_TAFF_CodCli->dataChanged() || Mode_Ajout;
        CTX_AFF_NomClient->setText(p.nomClient);
        // Showing a job is no entry: a name kept in the job that the customer no longer has is
        // shown as the customer's, and written only with a customer code that was typed.
        if (!saisi)
            CTX_AFF_NomClient->setDataChanged(false);
    }
    // The customer's terms replace the job's only when its code was changed.
    if (CTX_TAFF_CodCli->dataChanged() && CTX_AFF_CondPaie->text() != p.condPaie)
        CTX_AFF_CondPaie->setText(p.condPaie);
    CTX_Alerte->setText(p.alerte);
    // Leaving the code field shows the alert.
    if (CTX_TAFF_CodCli->hasFocus())
        focusNextChild();
    else
        CTX_TAFF_CodCli_LostFocus();
}

void FAFF::CTX_TAFF_CodCli_LostFocus()
{
    try {
        if (CTX_TAFF_CodCli->dataChanged()) {
            const QString etat =
                etatApresCodeClient(CTX_AFF_Etat->text(), CTX_TAFF_CodCli->text(), true, enAjout());
            if (etat != CTX_AFF_Etat->text())
                CTX_AFF_Etat->setText(etat);
        }
        etatDansCombo();
        if (!CTX_Alerte->text().isEmpty()) {
            const PriseClient p = priseClient(*core::ctx().Db_Appli, CTX_TAFF_CodCli->text(), false);
            CTX_Alerte->setText(p.alerte);
            if (!p.alerte.isEmpty()) {
                afficherPanneau(Frm_Alerte);
                const bool was = m_dansFocus;
                m_dansFocus = true;
                CTX_Alerte->setFocus();
                m_dansFocus = was;
            }
        }
    } catch (const std::exception &) {
        piege("ctx_taff_codcli_lostfocus");
    }
}

// --- Record display

void FAFF::lireStats()
{
    m_stats.lire(DBD_AFF);
}

void FAFF::INIT_DETAIL_FICHE()
{
    core::Context &c = core::ctx();
    const auto etape = [this](auto f) {
        try {
            f();
        } catch (const std::exception &) {
            const core::ErrInfo e = core::currentErrorInfo();
            forms::messageBox(QStringLiteral("Proc. INIT_DETAIL_FICHE : ") + e.description +
                              QStringLiteral(" (") + QString::number(e.number) + QStringLiteral(")"));
        }
    };
    const QString numero = CTX_AFF_Numaff->text();
    // The invoice panel.
    etape([&] {
        Frm_ListeFact->hide();
        DBG_ListeFact->show();
        DBG_ListeFact->setMaxRows(0);
        CMD_ListeFact->hide();
        CMD_ListeFact->setText(QStringLiteral("<<"));
        CTL_ListeFact->hide();
    });
    // One unit or several, from the quantity.
    etape([&] {
        Choix_Vehicule = 0;
        Multi_Unites = false;
        if (!CTX_TAFF_QTE->text().isEmpty()) {
            bool ok = false;
            const int n = entier(CTX_TAFF_QTE->text(), &ok);
            if (!ok)
                throw core::AppError(13, TRAD(QStringLiteral("Incompatibilité de type")));
            Multi_Unites = n > 1;
        }
    });
    // The detail choice hidden and cleared.
    etape([&] {
        FRM_KESTRIN_DETAIL->hide();
        BXC_KESTRIN_DETAIL->setCurrentIndex(-1);
        BXC_KESTRIN_DETAIL->setEditText(QString());
    });
    // An empty list outside an entry has nothing more to show.
    if (!Mode_Ajout && listeVide())
        return;
    // The invoices.
    etape([&] {
        CTX_NumFact->setText(QString());
        CTX_MTFact->setText(QString());
        const FacturesAffaire f = facturesAffaire(*c.Db_Appli, numero, CTX_AFF_TypFact->text(),
                                                  CTX_AFF_Etat->text(), Mode_Ajout || listeVide());
        CTX_NumFact->setText(f.derniereFacture);
        CTX_MTFact->setText(f.montantDerniere);
        if (f.masque || f.lignes.isEmpty())
            return;
        DBG_ListeFact->setMaxRows(f.lignes.size());
        int row = 1;
        for (const LigneFacture &l : f.lignes) {
            DBG_ListeFact->setCellValue(row, 1, l.numFact);
            DBG_ListeFact->setCellValue(row, 2, l.date.isNull() ? QVariant() : QVariant(l.date.toDate()));
            DBG_ListeFact->setCellValue(row, 3, l.totalHT);
            DBG_ListeFact->setCellValue(row, 4, l.totalTVA);
            DBG_ListeFact->setCellValue(row, 5, l.ttc);
            DBG_ListeFact->setCellValue(row, 6, l.resteDu);
            DBG_ListeFact->setCellValue(row, 7, l.acompte);
            ++row;
        }
        DBG_ListeFact->setChangeMade(false);
        CMD_ListeFact->show();
        CTL_ListeFact->show();
    });
    // The state remembered for the save.
    etape([&] {
        Etat_Initial = CTX_AFF_Etat->text();
        BXC_EtatAff->setCurrentIndex(-1);
        etatDansCombo();
    });
    // The customer.
    etape([&] { Choix_Client(0); });
    // No alert shown yet.
    etape([&] {
        CTX_Alerte->setText(QString());
        cacherPanneau(Frm_Alerte);
    });
    // The units.
    etape([&] {
        DBD_DETAIL->setRecordSource(DBD_DETAIL->recordSource(), {numero});
        try {
            DBG_Detail->reload();
        } catch (const std::exception &) {
        }
        const int n = entier(CTX_TAFF_QTE->text());
        if (n > DBG_Detail->maxRows())
            DBG_Detail->setMaxRows(n);
        DBG_Detail->setChangeMade(false);
    });
    // The state history.
    etape([&] {
        DBD_AFFETAT->setRecordSource(kSourceHistorique, {numero});
        DBD_AFFETAT->refresh();
    });
    // Whether the number of units may still change.
    etape([&] {
        Rs_TNOM_Aff = c.Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TNOM WHERE TNOM_NumAff = ?"),
                                                {numero}, db::OpenMode::ReadOnly);
        CTX_TAFF_QTE->setEnabled(true);
        forms::setBackColor(CTX_TAFF_QTE, forms::backColor(CTX_AFF_NatVeh));
        if (quantiteVerrouillee(*c.Db_Appli, numero, entier(CTX_TAFF_QTE->text()))) {
            CTX_TAFF_QTE->setEnabled(false);
            forms::setBackColor(CTX_TAFF_QTE, forms::backColor(FRM1_Fiche));
        }
    });
    // The contact as read counts as unchanged.
    etape([&] { DBC_Contact->setDataChanged(false); });
    // The vehicle fields for one unit or several.
    etape([&] { Affiche_Mode_Vehicule(entier(CTX_TAFF_QTE->text()), entier(CTX_TAFF_QTE->text())); });
}

void FAFF::DBC_Contact_Click()
{
    if (DBC_Contact->currentIndex() < 0)
        return;
    CTX_TAFF_CONTACT->setText(DBC_Contact->currentText());
    ui::Donner_Focus(CTX_TAFF_CONTACT);
}

void FAFF::DBC_Stat1_Change()
{
    if (SST_Onglet->tab() != 1)
        return;
    // A code valid under every parent ("*") stays; any other is emptied, even one under the new
    // level-1 code.
    reference::vider_stat_fille(DBC_Stat2);
    reference::vider_stat_fille(DBC_Stat3);
}

void FAFF::DBC_Stat2_Change()
{
    if (SST_Onglet->tab() != 1 || Focus_Stat)
        return;
    reference::vider_stat_fille(DBC_Stat3);
}

void FAFF::DBC_Stat2_GotFocus()
{
    Focus_Stat = true;
    reference::refresh_stat2(this, 1);
    Focus_Stat = false;
}

void FAFF::DBC_Stat2_LostFocus()
{
    Focus_Stat = true;
    reference::refresh_stat2(this, 2);
    Focus_Stat = false;
}

void FAFF::DBC_Stat3_GotFocus()
{
    Focus_Stat = true;
    reference::refresh_stat3(this, 1);
    Focus_Stat = false;
}

void FAFF::DBC_Stat3_LostFocus()
{
    Focus_Stat = true;
    reference::refresh_stat3(this, 2);
    Focus_Stat = false;
}

// --- Services of the window's other subsystems

void FAFF::Maj_Lien_Doc_Devis(const QString &numAff)
{
    jobs::Maj_Lien_Doc_Devis(this, numAff);
}

// --- Opener

void ouvrirFAFF()
{
    ui::Ouvrir_Fenetre_Unique<FAFF>();
}

} // namespace jobs
