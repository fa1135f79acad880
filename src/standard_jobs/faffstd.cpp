#include "standard_jobs/faffstd.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/memobox.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/macros.h"
#include "reference/codetables.h"
#include "reference/montantligne.h"
#include "standard_jobs/faffstddevis.h"
#include "standard_jobs/faffstddocs.h"
#include "standard_jobs/faffstdentete.h"
#include "standard_jobs/faffstdgrille.h"
#include "standard_jobs/faffstdimpr.h"
#include "standard_jobs/reservation.h"
#include "stock/ouvrestock.h"
#include "ui/appearance.h"
#include "ui/disposition.h"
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
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace standard_jobs {

using core::TRAD;
using forms::named;

namespace {

const QString kSaisieEnCours = QStringLiteral("Enregistrez ou annulez d'abord votre saisie.");
const QString kSaisieEnCoursF8 = QStringLiteral("Enregistrez ou Annulez d'abord votre saisie.");
const QString kSourceAffaires =
    QStringLiteral("select * from TAFS order by TAFS_DatCrea DESC, TAFS_Numaff DESC;");
const QString kSourceLignes =
    QStringLiteral("SELECT * FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ? ORDER BY TAFS_DETAIL_NUMAFF, "
                   "TAFS_DETAIL_NUMLIG, TAFS_DETAIL_CODART");
const QString kCodeArticle = QStringLiteral("Code article (F4)");

} // namespace

// --- The window

FAFFSTD::FAFFSTD(QWidget *parent)
    : forms::Form(parent)
    , Etat_Reservation(std::make_unique<EtatReservation>())
{
    setObjectName(QStringLiteral("FAFFSTD"));
    setWindowTitle(QStringLiteral("VOLSKAR: Fichier des affaires standard"));

    const auto controle = [this](const char *name, const QString &source = {},
                                 const QVariantList &params = {}) {
        auto *c = new forms::RecordControl(this);
        c->setObjectName(QString::fromLatin1(name));
        if (!source.isEmpty())
            c->setRecordSource(source, params);
        return c;
    };
    DBD_AFS = controle("DBD_AFS", kSourceAffaires);
    DBD_AFF_DETAIL = controle("DBD_AFF_DETAIL", kSourceLignes, {QString()});
    DBD_AFF_DETAIL->setReadOnly(true);
    DBD_SITE = controle("DBD_SITE");
    DBD_ARTI = controle("DBD_ARTI");
    DBD_ENCOURS = controle("DBD_ENCOURS");
    DBD_CLI = controle("DBD_CLI", QStringLiteral("select TCLI_CODE, TCLI_RS, TCLI_CODP, TCLI_VILLE from TCLI "
                                                 "order by TCLI_CODE"));

    auto *layout = new QVBoxLayout(this);
    SST_Onglet = named<forms::TabControl>(this, QStringLiteral("SST_Onglet"));
    layout->addWidget(SST_Onglet, 1);
    auto *liste = new QWidget;
    construireListe(liste);
    SST_Onglet->addTab(liste, QStringLiteral(" Liste des affaires (F8)"));
    auto *fiche = new QWidget;
    construireFiche(fiche);
    SST_Onglet->addTab(fiche, QStringLiteral("  Détail fiche affaire"));
    construireBoutons();
    layout->addWidget(Frm_Boutons_Barre);
    construirePanneaux();
    Entete = new EnteteFAFFSTD(this);
    Documents = new DocumentsFAFFSTD(this);
    Lignes = new LignesFAFFSTD(this);
    Devis = new DevisFAFFSTD(this);
    Impressions = new ImpressionsFAFFSTD(this);

    ui::TouchesFiche touches;
    touches.enregistrer = [this] { Cmd_Update_Click(); };
    touches.creation = [this] { return enAjout() || En_Creation; };
    touches.messageSaisie = kSaisieEnCoursF8;
    touches.focus = [this](int page) { Focus_Onglet(page); };
    touches.piege = [this](const char *procedure) { piege(procedure); };
    Onglet_Fiche.installer(this, SST_Onglet, DBD_AFS, std::move(touches));
    connect(SST_Onglet, &forms::TabControl::tabClicked, this, &FAFFSTD::SST_Onglet_Click);
    connect(DBG_Liste, &forms::GridBase::cellClicked, this, &FAFFSTD::DBG_Liste_Click);
    connect(DBG_Liste, &forms::GridBase::cellDoubleClicked, this, &FAFFSTD::DBG_Liste_DblClick);
    connect(DBG_Liste, &forms::GridBase::cellRightClicked, this, &FAFFSTD::DBG_Liste_RightClick);
    connect(DBG_Liste, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Liste_KeyDown(keyCode); });
    connect(Cmd_ADD, &QPushButton::clicked, this, &FAFFSTD::Cmd_ADD_Click);
    connect(Cmd_Annul, &QPushButton::clicked, this, &FAFFSTD::Cmd_Annul_Click);
    connect(Cmd_Delete, &QPushButton::clicked, this, &FAFFSTD::Cmd_Delete_Click);
    connect(CMD_REFRESH, &QPushButton::clicked, this, &FAFFSTD::CMD_REFRESH_Click);
    connect(Cmd_Update, &QPushButton::clicked, this, &FAFFSTD::Cmd_Update_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FAFFSTD::Cmd_Quitter_Click);
    connect(Cmd_RestaureSQL, &QPushButton::clicked, this, &FAFFSTD::Cmd_RestaureSQL_Click);
    for (int i = 0; i < 3; ++i)
        connect(OPT_Recalcul[i], &QRadioButton::clicked, this, [this, i] { OPT_Recalcul_Click(i); });
    ui::Garder_Fermeture(this, [this] { return peutFermer(); });
    for (QWidget *w : QList<QWidget *>{SST_Onglet->tabBar(), CTX_AFF_Numaff})
        w->installEventFilter(this);
    resize(1100, 760);
}

FAFFSTD::~FAFFSTD()
{
    m_unloaded = true;
    // The header watches the window's fields: it goes first, so that the focus moves of the
    // fields' own destruction reach no handler of a window already partly destroyed.
    delete Devis;
    Devis = nullptr;
    delete Lignes;
    Lignes = nullptr;
    delete Entete;
    Entete = nullptr;
}

void FAFFSTD::construireListe(QWidget *page)
{
    auto *v = new QVBoxLayout(page);
    auto *barre = named<forms::PictureBox>(page, QStringLiteral("Pic_Boutons_Liste"));
    auto *h = new QHBoxLayout(barre);
    h->setContentsMargins(0, 0, 0, 0);
    Cmd_RestaureSQL =
        forms::namedButton(barre, "Cmd_RestaureSQL", "&Restaurer", "Restauration de la liste initiale");
    h->addWidget(Cmd_RestaureSQL);
    m_outilsListe = ui::Boutons_Outils_Liste(
        barre, [h](int i, QPushButton *b) { h->insertWidget(1 + i, b); },
        [this](int i) { Cmd_ToolBar_Click(i); }, "Imprimer la liste", "Export au format Excel");
    h->addStretch();
    v->addWidget(barre);

    DBG_Liste = named<forms::DataGrid>(page, QStringLiteral("DBG_Liste"));
    DBG_Liste->setDataSource(DBD_AFS);
    DBG_Liste->setToolTip(QStringLiteral("Affaire standard"));
    const auto col = [](const char *field, const char *caption, double width) {
        return forms::DataGrid::Column{QString::fromLatin1(field), QString::fromUtf8(caption), width, -1};
    };
    DBG_Liste->setColumns({col("TAFS_NUMAFF", "N° Aff.", 800), col("TAFS_CodCli", "Code Client", 1500),
                           col("TAFS_NomClient", "Nom Client", 1600), col("TAFS_LibOpe", "Libellé", 3000),
                           col("TAFS_NumCmde", "N° Cde", 1500), col("TAFS_DatCmde", "Date Cde", 1300),
                           col("TAFS_DatLivrSouh", "A livrer le", 1300), col("TAFS_USER1", "", 1300),
                           col("TAFS_USER2", "", 1300), col("TAFS_Site", "Site", 700)});
    v->addWidget(DBG_Liste, 1);
    Page_Liste.installer(
        this, DBG_Liste, DBD_AFS, QStringLiteral("TAFS_NUMAFF"),
        [this] {
            SST_Onglet->setTab(1);
            Focus_Onglet(1);
        },
        QStringLiteral("Proc. FAFFSTD/"));
}

void FAFFSTD::construireFiche(QWidget *page)
{
    auto *pageLayout = new QVBoxLayout(page);
    FRM1_Fiche = named<QWidget>(page, QStringLiteral("FRM1_Fiche"));
    pageLayout->addWidget(FRM1_Fiche);
    QWidget *f = FRM1_Fiche;
    const auto texte = [this, f](const char *name, const char *field, int longueur = 0) {
        auto *t = named<forms::TextBox>(f, QString::fromLatin1(name));
        t->setDataField(QString::fromLatin1(field));
        t->setDataSource(DBD_AFS);
        if (longueur > 0)
            t->setMaxLength(longueur);
        return t;
    };
    const auto date = [this, f](const char *name, const char *field) {
        auto *t = named<forms::DateField>(f, QString::fromLatin1(name));
        t->setDataField(QString::fromLatin1(field));
        t->setDataSource(DBD_AFS);
        t->setMaxLength(10);
        return t;
    };
    const auto libre = [f](const char *name) {
        auto *t = named<forms::TextBox>(f, QString::fromLatin1(name));
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
        return t;
    };
    const auto label = [f](const char *text) { return new QLabel(QString::fromUtf8(text), f); };

    auto *g = new QGridLayout(f);
    int r = 0;
    CTX_AFF_Numaff = texte("CTX_AFF_Numaff", "TAFS_NUMAFF");
    CTX_AFF_Numaff->setReadOnly(true);
    CTX_AFF_DatCrea = date("CTX_AFF_DatCrea", "TAFS_DatCrea");
    CTX_AFF_DatMaj = date("CTX_AFF_DatMaj", "TAFS_DatMaj");
    for (forms::DateField *d : {CTX_AFF_DatCrea, CTX_AFF_DatMaj}) {
        d->setReadOnly(true);
        d->setFocusPolicy(Qt::NoFocus);
    }
    g->addWidget(label("Affaire n°"), r, 0);
    g->addWidget(CTX_AFF_Numaff, r, 1);
    g->addWidget(label("Créée le"), r, 2);
    g->addWidget(CTX_AFF_DatCrea, r, 3);
    g->addWidget(label("Modifiée le"), r, 4);
    g->addWidget(CTX_AFF_DatMaj, r, 5);
    ++r;
    CTX_TAFF_CodCli = texte("CTX_TAFF_CodCli", "TAFS_CodCli", 12);
    CTX_RSClient = libre("CTX_RSClient");
    CTX_TAFS_NomClient = texte("CTX_TAFS_NomClient", "TAFS_NomClient", 15);
    CTX_TAFS_NomClient->hide();
    CTX_TAFF_CONTACT = texte("CTX_TAFF_CONTACT", "TAFS_Contact", 50);
    g->addWidget(label("Client"), r, 0);
    g->addWidget(CTX_TAFF_CodCli, r, 1);
    g->addWidget(CTX_RSClient, r, 2, 1, 2);
    g->addWidget(label("Contact chez le client"), r, 4);
    g->addWidget(CTX_TAFF_CONTACT, r, 5);
    ++r;
    CTX_AFF_LibOpe = texte("CTX_AFF_LibOpe", "TAFS_LibOpe", 100);
    g->addWidget(label("Résumé"), r, 0);
    g->addWidget(CTX_AFF_LibOpe, r, 1, 1, 5);
    ++r;
    for (int i = 0; i < 2; ++i) {
        CTX_AFF_DetailOpe[i] = named<forms::MemoBox>(f, QStringLiteral("CTX_AFF_DetailOpe"));
        CTX_AFF_DetailOpe[i]->setProperty("Index", i);
    }
    CTX_AFF_DetailOpe[0]->setDataField(QStringLiteral("TAFS_DetailOpe"));
    CTX_AFF_DetailOpe[0]->setDataSource(DBD_AFS);
    CTX_AFF_DetailOpe[0]->setMaximumHeight(70);
    CTX_AFF_DetailOpe[1]->hide();
    g->addWidget(label("Détail"), r, 0);
    g->addWidget(CTX_AFF_DetailOpe[0], r, 1, 1, 5);
    ++r;
    CTX_AFF_NumCmde = texte("CTX_AFF_NumCmde", "TAFS_NumCmde", 30);
    CTX_AFF_DatCmde = date("CTX_AFF_DatCmde", "TAFS_DatCmde");
    CTX_AFF_DatLivrSouh = date("CTX_AFF_DatLivrSouh", "TAFS_DatLivrSouh");
    g->addWidget(label("Cde client n°"), r, 0);
    g->addWidget(CTX_AFF_NumCmde, r, 1);
    g->addWidget(CTX_AFF_DatCmde, r, 2);
    g->addWidget(label("A livrer pour le"), r, 4);
    g->addWidget(CTX_AFF_DatLivrSouh, r, 5);
    ++r;
    CTX_AFF_CondPaie = texte("CTX_AFF_CondPaie", "TAFS_CondPaie", 3);
    CTX_AFF_CondPaie->hide();
    BXC_CondPaie = named<QComboBox>(f, QStringLiteral("BXC_CondPaie"));
    CTX_CAL = texte("CTX_CAL", "TAFS_Cal", 10);
    CTX_CAL->hide();
    BXC_Cal = named<QComboBox>(f, QStringLiteral("BXC_Cal"));
    g->addWidget(label("Cond. paiement"), r, 0);
    g->addWidget(BXC_CondPaie, r, 1);
    g->addWidget(label("Commercial"), r, 2);
    g->addWidget(BXC_Cal, r, 3);
    CTL_Site = named<QLabel>(f, QStringLiteral("CTL_Site"));
    CTL_Site->setText(QStringLiteral("Site"));
    DBC_SITE = named<forms::DataCombo>(f, QStringLiteral("DBC_SITE"));
    DBC_SITE->setDataField(QStringLiteral("TAFS_Site"));
    DBC_SITE->setDataSource(DBD_AFS);
    DBC_SITE->setRowSource(DBD_SITE);
    DBC_SITE->setListField(QStringLiteral("TSITE_CODE"));
    DBC_SITE->setBoundColumn(QStringLiteral("TSITE_CODE"));
    g->addWidget(CTL_Site, r, 4);
    g->addWidget(DBC_SITE, r, 5);
    ++r;
    CTL_Stat1 = named<QLabel>(f, QStringLiteral("CTL_Stat1"));
    CTL_Stat2 = named<QLabel>(f, QStringLiteral("CTL_Stat2"));
    CTL_Stat3 = named<QLabel>(f, QStringLiteral("CTL_Stat3"));
    g->addWidget(CTL_Stat1, r, 0);
    g->addWidget(CTL_Stat2, r, 2);
    g->addWidget(CTL_Stat3, r, 4);
    ++r;
    for (int i = 0; i < 2; ++i) {
        CTL_USER[i] = named<QLabel>(f, QStringLiteral("CTL_USER"));
        CTL_USER[i]->setProperty("Index", i);
        CTX_TAFF_USER[i] = texte("CTX_TAFF_USER", i == 0 ? "TAFS_USER1" : "TAFS_USER2", 50);
        CTX_TAFF_USER[i]->setProperty("Index", i);
        g->addWidget(CTL_USER[i], r, 2 * i);
        g->addWidget(CTX_TAFF_USER[i], r, 2 * i + 1);
    }
    ++r;
    CTX_AFF_Notes1 = texte("CTX_AFF_Notes1", "TAFS_Notes1", 100);
    CTX_AFF_Notes2 = texte("CTX_AFF_Notes2", "TAFS_Notes2", 100);
    g->addWidget(label("Notes"), r, 0);
    g->addWidget(CTX_AFF_Notes1, r, 1, 1, 2);
    g->addWidget(CTX_AFF_Notes2, r, 3, 1, 3);
    ++r;
    CTX_AFF_NUMDEV = texte("CTX_AFF_NUMDEV", "TAFS_NumDev", 20);
    CTX_AFF_MONTANT = texte("CTX_AFF_MONTANT", "TAFS_Montant");
    CTX_Montant = libre("CTX_Montant");
    CTX_Montant->setToolTip(QStringLiteral("Montant H.T. de l'affaire"));
    CTX_Montant->setAlignment(Qt::AlignRight);
    g->addWidget(label("Devis n°"), r, 0);
    g->addWidget(CTX_AFF_NUMDEV, r, 1);
    g->addWidget(label("Mt devis"), r, 2);
    g->addWidget(CTX_AFF_MONTANT, r, 3);
    g->addWidget(label("Montant H.T. de l'affaire"), r, 4);
    g->addWidget(CTX_Montant, r, 5);
    ++r;

    // The lines of the job.
    DBG_DetailAff = named<forms::SpreadGrid>(page, QStringLiteral("DBG_DetailAff"));
    DBG_DetailAff->setMaxCols(19);
    DBG_DetailAff->setMaxRows(0);
    const struct {
        const char *field;
        const char *caption;
        forms::CellType type;
        double width;
    } colonnes[] = {
        {"TAFS_DETAIL_NUMAFF", "N° Aff", forms::CellType::Edit, 700},
        {"TAFS_DETAIL_CODART", "Code article (F4)", forms::CellType::Edit, 1500},
        {"TAFS_DETAIL_LibArt", "Libellé", forms::CellType::Edit, 2600},
        {"TAFS_DETAIL_VARNOM", "Var. nom", forms::CellType::Edit, 500},
        {"TAFS_DETAIL_VARGAM", "Var. gam", forms::CellType::Edit, 500},
        {"TAFS_DETAIL_QTE", "Qté", forms::CellType::Number, 800},
        {"TAFS_DETAIL_QTERES", "Qté réservée", forms::CellType::Number, 800},
        {"TAFS_DETAIL_QTELIVR", "Qté Livrée", forms::CellType::Number, 800},
        {"TAFS_DETAIL_Unite", "Unit.", forms::CellType::Edit, 500},
        {"TAFS_DETAIL_PUNIT", "Prix unit.", forms::CellType::Number, 900},
        {"TAFS_DETAIL_PCREMISE", "% rem.", forms::CellType::Number, 600},
        {"TAFS_DETAIL_DATLIVR", "A livrer le", forms::CellType::Date, 1300},
        {"TAFS_DETAIL_NUMCMDE", "N° cde", forms::CellType::Edit, 1500},
        {"TAFS_DETAIL_DATCMDE", "Date cde", forms::CellType::Date, 1300},
        {"TAFS_DETAIL_LANCE", "Traité", forms::CellType::CheckBox, 500},
        {"TAFS_DETAIL_NUMBL", "N° BL", forms::CellType::Edit, 1200},
        {"", "PUNIT2", forms::CellType::Number, 900},
        {"TAFS_DETAIL_NUMLIG", "N° lig", forms::CellType::Integer, 700},
        {"TAFS_DETAIL_FLGATT", "A", forms::CellType::CheckBox, 300},
    };
    int c = 1;
    for (const auto &k : colonnes) {
        DBG_DetailAff->setHeaderText(c, QString::fromUtf8(k.caption));
        DBG_DetailAff->setColumnCellType(c, k.type);
        DBG_DetailAff->setColumnDataField(c, QString::fromLatin1(k.field));
        DBG_DetailAff->setColWidthTwips(c, k.width);
        if (k.type == forms::CellType::Number)
            DBG_DetailAff->setColumnNumber(c, 2, -1e12, 1e12);
        ++c;
    }
    pageLayout->addWidget(DBG_DetailAff, 1);
    CTX_QTEDISP = named<forms::TextBox>(page, QStringLiteral("CTX_QTEDISP"));
    CTX_QTEDISP->setReadOnly(true);
    CTX_QTEDISP->hide();
    pageLayout->addWidget(CTX_QTEDISP);
}

void FAFFSTD::construireBoutons()
{
    Frm_Boutons_Barre = named<forms::PictureBox>(this, QStringLiteral("Frm_Boutons_Barre"));
    auto *bas = new QHBoxLayout(Frm_Boutons_Barre);
    bas->setContentsMargins(0, 0, 0, 0);
    const auto groupe = [this, bas](const char *name) {
        auto *p = named<forms::PictureBox>(Frm_Boutons_Barre, QString::fromLatin1(name));
        auto *h = new QHBoxLayout(p);
        h->setContentsMargins(0, 0, 0, 0);
        bas->addWidget(p);
        return p;
    };
    const auto bouton = [](forms::PictureBox *p, const char *name, const char *text, const char *tip) {
        QPushButton *b = forms::namedButton(p, name, text, tip);
        p->layout()->addWidget(b);
        return b;
    };
    Pic_Boutons_1 = groupe("Pic_Boutons_1");
    Cmd_ADD = bouton(Pic_Boutons_1, "Cmd_ADD", "&Nouveau", "Créer une nouvelle affaire");
    CMD_REFRESH = bouton(Pic_Boutons_1, "CMD_REFRESH", "&Actualiser", "Actualiser l'affichage");
    Cmd_Delete = bouton(Pic_Boutons_1, "Cmd_Delete", "&Suppr.", "Supprimer l'affaire");
    Pic_Boutons_21 = groupe("Pic_Boutons_21");
    CMD_EnCours = bouton(Pic_Boutons_21, "CMD_EnCours", "EnCou&rs", "Valorisation des en-cours");
    Pic_boutons_2 = groupe("Pic_boutons_2");
    Cmd_Annul = bouton(Pic_boutons_2, "Cmd_Annul", "A&nnul", "Annuler la saisie");
    Cmd_Update = bouton(Pic_boutons_2, "Cmd_Update", "&Enreg.", "Enregistrer la saisie (F10)");
    Cmd_Devis = bouton(Pic_boutons_2, "Cmd_Devis", "Imp. de&v", "Import devis");
    Cmd_Import = bouton(Pic_boutons_2, "Cmd_Import", "&Import", "Importer une nomenclature standard");
    Pic_Boutons_12 = groupe("Pic_Boutons_12");
    Cmd_Docu = bouton(Pic_Boutons_12, "Cmd_Docu", "&Docu", "Documentation liée à l'affaire");
    Cmd_Images = bouton(Pic_Boutons_12, "Cmd_Images", "Doc. liés", "Images liées à l'affaire");
    Cmd_Fatelier = bouton(Pic_Boutons_12, "Cmd_Fatelier", "Aperçu/&Impr", "Impression fiche de travaux");
    CMD_CLIENT = bouton(Pic_Boutons_12, "CMD_CLIENT", "C&lient", "Fiche du client");
    CMD_ACCR = bouton(Pic_Boutons_12, "CMD_ACCR", "Accusé", "Accusé de réception");
    CMD_PVU = bouton(Pic_Boutons_12, "CMD_PVU", "PVU1 <> PVU2", "Echanger les prix de vente");
    CMD_Zoom = bouton(Pic_Boutons_12, "CMD_Zoom", "&Zoom", "Zoom sur le détail");
    bas->addStretch();
    bas->addWidget(office::creerBoiteMacro(this));
    TLB_MACRO = findChild<QAbstractButton *>(QStringLiteral("TLB_MACRO"));
    Pic_boutons_13 = groupe("Pic_boutons_13");
    Cmd_Quitter = bouton(Pic_boutons_13, "Cmd_Quitter", "&Quitter", nullptr);
    // The groups wrap onto a second row on a screen narrower than the bar.
    ui::Replier_Barre(bas);
    // The buttons of the job's other tools come with the code that runs them.
    for (QPushButton *b : {Cmd_Devis, Cmd_Import, CMD_CLIENT, CMD_ACCR})
        b->setEnabled(false);
}

void FAFFSTD::construirePanneaux()
{
    const auto panneau = [this](const char *name) {
        auto *p = named<forms::PictureBox>(this, QString::fromLatin1(name));
        p->setFrameShape(QFrame::Box);
        p->setAutoFillBackground(true);
        p->hide();
        return p;
    };
    FRM_DEVIS = panneau("FRM_DEVIS");
    Frm_Alerte = panneau("Frm_Alerte");
    CTX_Alerte = named<forms::TextBox>(Frm_Alerte, QStringLiteral("CTX_Alerte"));
    (new QVBoxLayout(Frm_Alerte))->addWidget(CTX_Alerte);
    FRM_Docu = panneau("FRM_Docu");
    FRM_LSTBL = panneau("FRM_LSTBL");
    FRM_EnCours = panneau("FRM_EnCours");
    FRM_RecalculPunit = panneau("FRM_RecalculPunit");
    auto *g = new QGridLayout(FRM_RecalculPunit);
    const char *options[] = {"Prix de Vente 2", "Prix de Vente 1", "Prix de Revient"};
    for (int i = 0; i < 3; ++i) {
        OPT_Recalcul[i] = named<QRadioButton>(FRM_RecalculPunit, QStringLiteral("OPT_Recalcul"));
        OPT_Recalcul[i]->setProperty("Index", i);
        OPT_Recalcul[i]->setText(QString::fromUtf8(options[i]));
        g->addWidget(OPT_Recalcul[i], 0, i);
    }
    CTL_RecalculCodart = named<QLabel>(FRM_RecalculPunit, QStringLiteral("CTL_RecalculCodart"));
    CTL_RowCour = named<QLabel>(FRM_RecalculPunit, QStringLiteral("CTL_RowCour"));
    CTX_PrixBase = named<forms::TextBox>(FRM_RecalculPunit, QStringLiteral("CTX_PrixBase"));
    CTX_PrixBase->setReadOnly(true);
    CTX_RecalculCoeff = named<forms::TextBox>(FRM_RecalculPunit, QStringLiteral("CTX_RecalculCoeff"));
    CTL_NewPunit = named<QLabel>(FRM_RecalculPunit, QStringLiteral("CTL_NewPunit"));
    g->addWidget(CTL_RecalculCodart, 1, 0);
    g->addWidget(CTL_RowCour, 1, 1);
    g->addWidget(CTX_PrixBase, 2, 0);
    g->addWidget(CTX_RecalculCoeff, 2, 1);
    g->addWidget(CTL_NewPunit, 2, 2);
}

void FAFFSTD::piege(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FAFFSTD/") + QLatin1String(procedure),
                                  core::currentErrorInfo()));
}

void FAFFSTD::preparerPanneau(QWidget *panel)
{
    if (!m_loaded)
        return;
    core::Trad_Form(panel);
    ui::Sep_Decimal_Grilles(panel);
    ui::Aspect_Plat(panel);
}

bool FAFFSTD::enAjout() const
{
    return DBD_AFS->recordset() && DBD_AFS->editMode() == db::EditMode::Add;
}

bool FAFFSTD::listeVide() const
{
    return Page_Liste.listeVide();
}

bool FAFFSTD::positionnerSurNumero(const QString &numero)
{
    db::Recordset *rs = DBD_AFS->recordset();
    if (!rs || (rs->bof() && rs->eof()))
        return false;
    const db::Bookmark before = rs->bookmark();
    // The number is a bound value of the criterion, whatever it holds.
    if (!rs->findFirst(QStringLiteral("TAFS_NUMAFF = ?"), {numero})) {
        rs->setBookmark(before);
        return false;
    }
    const db::Bookmark found = rs->bookmark();
    ui::allerAuTrouve(DBG_Liste, DBD_AFS, before, found);
    return true;
}

void FAFFSTD::reinitRecalcul()
{
    OPT_Recalcul[0]->setChecked(true);
    CTX_RecalculCoeff->setText(QStringLiteral("0"));
    CTL_NewPunit->setText(QStringLiteral("0"));
}

// --- Window life

void FAFFSTD::Form_Load()
{
    core::Context &c = core::ctx();
    try {
        Etat_Dimension = ui::Dimensionner_Form(this);
        // Under the band, down to the bottom of the work area: the line grid takes the height.
        ui::Etendre_Sous_Bandeau(this);
        ui::Allumer_Menu(QStringLiteral("CMD_M_FAFS"));
        Premiere_Activation = Premiere_Activation2 = true;
        En_Creation = false;
        Enreg_En_Cours = false;
        Colonne_Active = 1;
        DBD_AFS->setRecordSource(kSourceAffaires);
        ui::Init_Data_Form(this, c.Db_Appli.get());
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        Titre_Fenetre = windowTitle();
        c.Appel_CodArt.clear();
        DBD_ENCOURS->setDatabase(c.Db_Loc.get());
        DBD_ENCOURS->setDatabaseName(QStringLiteral("bdloc.mdb"));

        // The active sites and the articles of the stock module, read before the list opens.
        bool sites = false;
        if (!c.Rep_Stock.isEmpty()) {
            stock::ouvre_stock();
            DBD_SITE->setDatabase(c.Db_Stock.get());
            DBD_SITE->setDatabaseName(c.Rep_Stock + c.Nom_Stock);
            DBD_SITE->setRecordSource(
                QStringLiteral("select * from TSITE where TSITE_Inactif = ? order by TSITE_CODE"), {false});
            if (c.Db_Stock) {
                DBD_SITE->refresh();
                DBC_SITE->refreshList();
            }
            sites = DBD_SITE->recordset() && !DBD_SITE->recordset()->eof();
            DBD_ARTI->setDatabase(c.Db_Stock.get());
            DBD_ARTI->setDatabaseName(c.Rep_Stock + c.Nom_Stock);
            DBD_ARTI->setRecordSource(
                QStringLiteral("select * from TARTI where (TARTI_Desactive = ?) order by TARTI_CODART;"),
                {false});
        } else {
            for (forms::RecordControl *r : {DBD_SITE, DBD_ARTI}) {
                r->setDatabase(nullptr);
                r->setDatabaseName(QString());
            }
        }
        c.MultiSites = sites;

        DBD_AFS->refresh();
        if (!sites) {
            CTL_Site->hide();
            DBC_SITE->hide();
            DBC_SITE->setCurrentIndex(-1);
            DBG_Liste->setColHidden(10, true);
        }
        // The line grid's columns.
        Col_NumAff = 1, Col_CodArt = 2, Col_LibArt = 3, Col_VarNom = 4, Col_VarGam = 5, Col_Qte = 6,
        Col_QteRes = 7, Col_QteLivr = 8, Col_Unite = 9, Col_Punit = 10, Col_PcRemise = 11, Col_DatLivr = 12,
        Col_NumCmde = 13, Col_DatCmde = 14, Col_Lance = 15, Col_NumBL = 16, Col_Punit2 = 17, Col_NumLig = 18,
        Col_FlgAtt = 19;
        Devis->Form_Load();
        DBG_DetailAff->setColHidden(Col_Lance, c.Rep_Planning.isEmpty());

        for (QWidget *p : {static_cast<QWidget *>(FRM_DEVIS), static_cast<QWidget *>(Frm_Alerte),
                           static_cast<QWidget *>(FRM_Docu), static_cast<QWidget *>(FRM_LSTBL)})
            p->lower();
        reference::init_combo(BXC_CondPaie, c.Tab_TCDP_libelle);
        reference::init_combo(BXC_Cal, c.Tab_TCAL_NOM);
        Entete->Form_Load();
        Lignes->Form_Load();

        ui::Sep_Decimal_Grilles(this);
        for (int col : {Col_Qte, Col_QteRes, Col_QteLivr})
            DBG_DetailAff->setColumnNumber(col, c.Stock_NBRDEC, -1e12, 1e12);
        FRM_EnCours->hide();
        FRM_EnCours->lower();
        CTL_Stat1->setText(c.ParamG_LibStat1);
        CTL_Stat2->setText(c.ParamG_LibStat2);
        CTL_Stat3->setText(c.ParamG_LibStat3);

        Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_FAFS"));
        for (QPushButton *b : {Cmd_Quitter, Cmd_Annul, CMD_REFRESH}) {
            b->setVisible(true);
            b->setEnabled(true);
        }
        SST_Onglet->setTab(0);
        Rcalibrage();
        ui::Aspect_Plat(this);
        init_requete(DBD_AFS);
        m_loaded = true;
        // The list page's bars and focus, as a click back to it gives them. The tab strip's
        // guard is not run: nothing is being entered yet, and the window events it lets run
        // would read the list on past its first screen here rather than in idle time.
        barresOnglet(false);
        Focus_Onglet(0);
    } catch (const std::exception &) {
        piege("form_load");
        m_loaded = true;
    }
}

void FAFFSTD::Form_Activate()
{
    if (!m_loaded || m_unloaded)
        return;
    core::Context &c = core::ctx();
    try {
        bool externe = false;
        if (c.Appel_Externe) {
            externe = true;
            c.Appel_Externe = false;
            DBD_CLI->refresh();
            if (!CTX_TAFF_CodCli->text().isEmpty() && DBD_CLI->recordset())
                DBD_CLI->recordset()->findFirst(QStringLiteral("TCLI_Code = ?"), {CTX_TAFF_CodCli->text()});
            const QString actuelle =
                listeVide() || enAjout() ? QString() : DBD_AFS->value("TAFS_NUMAFF").toString();
            if (!c.Appel_NumAff.isEmpty() && c.Appel_NumAff != actuelle && !enAjout() &&
                !positionnerSurNumero(c.Appel_NumAff))
                forms::messageBox(TRAD(QStringLiteral("Affaire non trouvée.")));
            if (SST_Onglet->tab() != 1)
                SST_Onglet->setTab(1);
            else
                refresh_detail();
            Focus_Onglet(1);
        }
        forms::setScreenPointer(0);

        // The free fields, labelled by the general parameters, or hidden.
        const QString libelles[2] = {c.ParamG_AFSUSER1_LIB, c.ParamG_AFSUSER2_LIB};
        for (int i = 0; i < 2; ++i) {
            const bool vide = libelles[i].isEmpty();
            CTL_USER[i]->setText(libelles[i]);
            CTL_USER[i]->setVisible(!vide);
            CTX_TAFF_USER[i]->setVisible(!vide);
            DBG_Liste->setColHidden(8 + i, vide);
            if (!vide)
                DBG_Liste->setHeaderText(8 + i, libelles[i]);
        }

        // An empty file starts a creation at once, for a profile that may write.
        if (Premiere_Activation && listeVide() && !enAjout() && Niveau_Acces >= core::Acces_Complet) {
            SST_Onglet->setTab(1);
            Cmd_ADD_Click();
        } else if (Premiere_Activation && !externe) {
            Focus_Onglet(SST_Onglet->tab());
        }

        // The purchasing database, when it failed to open at start-up.
        if (!c.Rep_Achats.isEmpty() && !c.Db_Achats) {
            try {
                c.Db_Achats = db::Database::open(c.Rep_Achats, c.Nom_Achats);
            } catch (const std::exception &) {
                c.Db_Achats.reset();
            }
        }

        // An article code composed in the article-code window, written into the cell it was
        // asked for as a typed code is.
        if (!c.Appel_CodArt.isEmpty()) {
            const QString code = c.Appel_CodArt;
            c.Appel_CodArt.clear();
            if (Ligne_Article >= 1 && Ligne_Article <= DBG_DetailAff->maxRows()) {
                DBG_DetailAff->setFocus();
                DBG_DetailAff->setActiveCell(Ligne_Article, Col_CodArt);
                DBG_DetailAff->typeCellText(Ligne_Article, Col_CodArt, code);
            }
        }

        ui::Activation_Form(this, c.Rep_Appli + c.Nom_Appli);
        if (Premiere_Activation)
            ui::Couleurs_Boutons(this);
    } catch (const std::exception &) {
        piege("form_activate");
    }
    Premiere_Activation = Premiere_Activation2 = false;
    forms::setScreenPointer(0);
}

void FAFFSTD::Form_KeyDown(int *keyCode)
{
    Onglet_Fiche.toucheBas(keyCode);
}

void FAFFSTD::Form_Paint()
{
    forms::setScreenPointer(0);
}

void FAFFSTD::Form_Unload()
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
    etape([this] {
        for (forms::RecordControl *r : {DBD_AFF_DETAIL, DBD_SITE, DBD_ARTI, DBD_ENCOURS, DBD_CLI})
            r->close();
    });
    etape([] { ui::Eteindre_Menu(QStringLiteral("CMD_M_FAFS")); });
    // The program's windows of the job links and the viewers it started on them.
    etape([] { ui::Fermer_Fenetres(QString::fromLatin1(projetLiensAffairesStd)); });
}

void FAFFSTD::changeEvent(QEvent *event)
{
    forms::Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FAFFSTD::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    forms::Form::closeEvent(event);
}

void FAFFSTD::paintEvent(QPaintEvent *event)
{
    Form_Paint();
    forms::Form::paintEvent(event);
}

bool FAFFSTD::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (watched == CTX_AFF_Numaff)
            CTX_AFF_Numaff_GotFocus();
        else if (watched == SST_Onglet->tabBar())
            SST_Onglet_GotFocus();
    }
    return forms::Form::eventFilter(watched, event);
}

// --- List

void FAFFSTD::DBD_AFS_Error(int number)
{
    if (number != 0)
        forms::messageBox(
            QString::number(number) +
            TRAD(QStringLiteral(" : Une erreur a pu se produire lors de l'accès aux affaires")));
}

void FAFFSTD::DBG_Liste_Click(int row, int col)
{
    Page_Liste.clic(row, col);
}

void FAFFSTD::DBG_Liste_DblClick(int row, int col)
{
    Page_Liste.doubleClic(row, col);
}

void FAFFSTD::DBG_Liste_KeyDown(int *keyCode)
{
    Page_Liste.toucheBas(keyCode);
}

void FAFFSTD::DBG_Liste_RightClick(int row, int col, const QPoint &globalPos)
{
    Page_Liste.clicDroit(row, col, globalPos);
}

void FAFFSTD::init_requete(forms::RecordControl *control)
{
    Page_Liste.init_pile_requetes(control);
}

void FAFFSTD::empiler_requete(forms::RecordControl *control)
{
    Page_Liste.empiler_requete(control);
}

QString FAFFSTD::depiler_requete()
{
    return Page_Liste.depiler_requete();
}

void FAFFSTD::Cmd_RestaureSQL_Click()
{
    // The page reads the list again with its painting off, then gives it the focus.
    Page_Liste.restaurer(Cmd_RestaureSQL);
}

QPushButton *FAFFSTD::Cmd_ToolBar(int index) const
{
    return m_outilsListe.value(index);
}

void FAFFSTD::Cmd_ToolBar_Click(int index)
{
    if (index == 3) {
        Impressions->imprimer_liste();
        return;
    }
    ui::BarreOutilsListe barre;
    barre.grille = DBG_Liste;
    barre.data = DBD_AFS;
    barre.listeVide = [this] { return listeVide(); };
    barre.empiler = [this] { empiler_requete(DBD_AFS); };
    barre.procedure = QStringLiteral("Proc. FAFFSTD/cmd_toolbar_click");
    ui::lancerOutilListe(index, barre);
}

void FAFFSTD::TLB_MACRO_Click()
{
    office::Lancer_Macro();
}

void FAFFSTD::Rcalibrage()
{
    const double besoin =
        std::max(ui::Largeur_Colonnes(DBG_Liste), ui::Largeur_Colonnes(DBG_DetailAff, true)) + 300;
    ui::Rcalibrage(this, SST_Onglet, Frm_Boutons_Barre, besoin, [this](const ui::Calibrage &c) {
        const int grilles = std::max(0, std::min(c.pixels(c.besoin), c.onglet - c.pixels(300)));
        DBG_Liste->setMinimumWidth(grilles);
        DBG_DetailAff->setMinimumWidth(grilles);
        FRM1_Fiche->setMinimumWidth(
            std::max(0, std::min(c.pixels(c.besoin + 300 - 150) - FRM1_Fiche->x(), grilles)));
    });
}

// --- Pages and focus

void FAFFSTD::Focus_Onglet(int tab)
{
    if (tab == 0) {
        ui::Donner_Focus(DBG_Liste);
    } else if (tab == 1) {
        if (!listeVide() || enAjout())
            ui::Donner_Focus(CTX_TAFF_CodCli);
        else if (Niveau_Acces >= core::Acces_Complet)
            Cmd_ADD->click();
    }
    DBG_Liste->setFocusPolicy(tab == 0 ? Qt::StrongFocus : Qt::ClickFocus);
}

void FAFFSTD::barresOnglet(bool fiche)
{
    Pic_boutons_2->setVisible(fiche);
    Pic_Boutons_12->setVisible(fiche);
    Pic_Boutons_21->setVisible(!fiche);
}

void FAFFSTD::SST_Onglet_Click(int previousTab)
{
    if (!m_loaded || Onglet_Fiche.enGarde())
        return;
    // Leaving the record with a job being added or pending changes turns back to it.
    if (Onglet_Fiche.quitterFiche(previousTab) || En_Creation)
        return;
    const bool fiche = SST_Onglet->tab() == 1;
    if (fiche && previousTab != 1)
        refresh_detail();
    barresOnglet(fiche);
    if (fiche)
        ui::Donner_Focus(CTX_TAFF_CodCli);
}

void FAFFSTD::SST_Onglet_GotFocus()
{
    if (m_loaded)
        Onglet_Fiche.focusOnglet();
}

void FAFFSTD::CTX_AFF_Numaff_GotFocus()
{
    try {
        if (listeVide() && !enAjout())
            ui::Donner_Focus(Cmd_ADD);
        ui::Selection_Texte(CTX_AFF_Numaff);
    } catch (const std::exception &) {
        piege("ctx_aff_numaff_gotfocus");
    }
}

// --- The record and its lines

void FAFFSTD::RECH_CLI(int mode)
{
    if (Entete)
        Entete->RECH_CLI(mode);
}

void FAFFSTD::refresh_detail()
{
    const core::Context &c = core::ctx();
    if (Entete)
        Entete->lireStatsSiBesoin();
    if (!En_Creation && listeVide())
        return;
    CTX_QTEDISP->hide();
    DBG_DetailAff->setColumnLocked(Col_CodArt, false);
    DBG_DetailAff->setMaxRows(0);
    const QString numero = En_Creation || listeVide() || enAjout()
                               ? QString()
                               : DBD_AFS->value(QStringLiteral("TAFS_NUMAFF")).toString();
    DBD_AFF_DETAIL->setDatabase(c.Db_Appli.get());
    DBD_AFF_DETAIL->setRecordSource(kSourceLignes, {numero});
    // The lines are read once, forward, into the grid, which holds them from then on.
    if (c.Db_Appli) {
        const auto lecture = c.Db_Appli->openRecordset(
            DBD_AFF_DETAIL->recordSource(), DBD_AFF_DETAIL->recordSourceParameters(), db::OpenMode::ReadOnly);
        db::Recordset *rs = lecture.get();
        // The rows read first, then the grid sized once and filled with its painting off.
        QList<int> colonnes, champs;
        for (int col = 1; col <= DBG_DetailAff->maxCols(); ++col) {
            const int champ = rs->fieldIndex(DBG_DetailAff->columnDataField(col));
            if (champ >= 0) {
                colonnes.append(col);
                champs.append(champ);
            }
        }
        QList<QVariantList> lignes;
        for (; !rs->eof(); rs->moveNext()) {
            QVariantList valeurs;
            valeurs.reserve(champs.size());
            for (int champ : std::as_const(champs))
                valeurs.append(rs->value(champ));
            lignes.append(valeurs);
        }
        const bool peint = DBG_DetailAff->redraw();
        DBG_DetailAff->setRedraw(false);
        DBG_DetailAff->setMaxRows(int(lignes.size()));
        {
            const EcritureGroupee groupee(DBG_DetailAff, 1, int(lignes.size()));
            for (int row = 1; row <= lignes.size(); ++row)
                for (int i = 0; i < colonnes.size(); ++i)
                    DBG_DetailAff->setCellValue(row, colonnes.at(i), lignes.at(row - 1).at(i));
        }
        DBG_DetailAff->setRedraw(peint);
    }
    if (Lignes)
        Lignes->remplir_lignes();
    DBG_DetailAff->setChangeMade(false);
    calcul_total();
    RECH_CLI(0);
    CTX_Alerte->setText(QString());
    Frm_Alerte->hide();
    Frm_Alerte->lower();
    for (forms::MemoBox *m : CTX_AFF_DetailOpe)
        m->setDataChanged(false);
    reinitRecalcul();
}

void FAFFSTD::calcul_total()
{
    double total = 0;
    for (int row = 1; row <= DBG_DetailAff->maxRows(); ++row) {
        // The rows holding data, an empty row between them included; removed ones are hidden.
        if (DBG_DetailAff->cellText(row, Col_CodArt).trimmed().isEmpty() || DBG_DetailAff->rowHidden(row))
            continue;
        total += reference::Montant_Ligne(DBG_DetailAff->cellValue(row, Col_Qte).toDouble(),
                                          DBG_DetailAff->cellValue(row, Col_Punit).toDouble(),
                                          DBG_DetailAff->cellValue(row, Col_PcRemise).toDouble());
    }
    CTX_Montant->setText(core::Format_Montant(total));
}

void FAFFSTD::afficher_prix_base()
{
    const double prix[3] = {PVU2_Ligne, PVU1_Ligne, PrixRevient_Ligne};
    for (int i = 0; i < 3; ++i)
        if (OPT_Recalcul[i]->isChecked()) {
            // Written as the window's other figures are (the workstation's decimal mark).
            CTX_PrixBase->setText(forms::numberText(prix[i]));
            return;
        }
}

void FAFFSTD::OPT_Recalcul_Click(int index)
{
    if (Lignes)
        Lignes->OPT_Recalcul_Click(index);
}

// --- Buttons

void FAFFSTD::Cmd_ADD_Click()
{
    Enreg_En_Cours = false;
    if (enAjout()) {
        forms::beep();
        ui::Donner_Focus(CTX_TAFF_CodCli);
        return;
    }
    if (ui::Saisie_En_Cours(this)) {
        forms::beep();
        ui::Donner_Focus(CTX_TAFF_CodCli);
        forms::messageBox(TRAD(kSaisieEnCours));
        return;
    }
    if (!core::Ecriture_Autorisee(this))
        return;
    if (Entete)
        Entete->lireStatsSiBesoin();
    // Each step goes on after a failure, the creation flag cleared first.
    const auto etape = [this](auto f) {
        try {
            f();
        } catch (const std::exception &) {
            En_Creation = false;
            piege("cmd_add_click");
        }
    };
    etape([this] {
        if (SST_Onglet->tab() == 0)
            SST_Onglet->setTab(1);
    });
    etape([this] {
        DBG_DetailAff->setMaxRows(0);
        DBG_DetailAff->setChangeMade(false);
        if (DBD_AFS->addNew()) {
            En_Creation = true;
            ++Numero_Fiche;
        }
    });
    etape([this] { setWindowTitle(Titre_Fenetre + QStringLiteral("     (Création)")); });
    etape([this] {
        CTX_RSClient->setText(QString());
        CTX_Montant->setText(QString());
        BXC_CondPaie->setCurrentIndex(-1);
        BXC_Cal->setCurrentIndex(-1);
        DBG_DetailAff->setColumnLocked(Col_CodArt, false);
        reinitRecalcul();
    });
    etape([this] { Focus_Onglet(SST_Onglet->tab()); });
}

void FAFFSTD::Cmd_Annul_Click()
{
    try {
        if (SST_Onglet->tab() == 0) {
            Focus_Onglet(0);
            return;
        }
        En_Creation = false;
        Enreg_En_Cours = false;
        DBG_DetailAff->setChangeMade(false);
        for (int row = 1; row <= DBG_DetailAff->maxRows(); ++row)
            DBG_DetailAff->setRowHidden(row, false);
        // The stored values come back into the fields (an addition is dropped).
        DBD_AFS->cancelUpdate();
        if (!listeVide()) {
            DBD_AFS->updateControls();
            refresh_detail();
            ui::Donner_Focus(CTX_TAFF_CodCli);
            setWindowTitle(Titre_Fenetre);
        } else {
            forms::beep();
            Cmd_ADD->click();
        }
    } catch (const std::exception &) {
        piege("cmd_annul_click");
    }
}

void FAFFSTD::CMD_REFRESH_Click()
{
    Focus_Onglet(SST_Onglet->tab());
    Enreg_En_Cours = false;
    if (En_Creation || listeVide()) {
        forms::beep();
        return;
    }
    try {
        const QString numero = CTX_AFF_Numaff->text();
        forms::WaitCursor attente;
        CMD_REFRESH->setEnabled(false);
        const bool peint = DBG_DetailAff->redraw();
        DBG_DetailAff->setRedraw(false);
        DBD_AFS->refresh();
        positionnerSurNumero(numero);
        ui::Marquer_Colonne(DBG_Liste);
        En_Creation = false;
        if (SST_Onglet->tab() == 1)
            refresh_detail();
        DBG_DetailAff->setRedraw(peint);
    } catch (const std::exception &) {
        piege("cmd_refresh_click");
    }
    forms::setScreenPointer(0);
    CMD_REFRESH->setEnabled(true);
}

bool FAFFSTD::peutFermer()
{
    if (m_unloaded)
        return true;
    if (listeVide() && !enAjout())
        return true;
    if (!ui::Saisie_En_Cours(this))
        return true;
    forms::messageBox(TRAD(kSaisieEnCours));
    forms::beep();
    return false;
}

bool FAFFSTD::Cmd_Quitter_Click()
{
    if (!close())
        return false;
    forms::setScreenPointer(0);
    return true;
}

// --- Opener

void ouvrirFAFFSTD()
{
    ui::Ouvrir_Fenetre_Unique<FAFFSTD>();
}

} // namespace standard_jobs
