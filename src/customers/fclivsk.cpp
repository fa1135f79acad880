#include "customers/fclivsk.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "db/tabledefs.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/gword.h"
#include "office/macros.h"
#include "reference/codetables.h"
#include "ui/appearance.h"
#include "ui/calendar.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/gridrows.h"
#include "ui/keyfilters.h"
#include "ui/listops.h"
#include "ui/menulighting.h"
#include "ui/ongletfiche.h"
#include "ui/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace customers {

using core::TRAD;

namespace {

using forms::named;

const QString kSaisieEnCours = QStringLiteral("Enregistrez ou Annulez d'abord votre saisie.");

// Colours written as the form code writes them (0xBBGGRR).
constexpr quint32 kVert = 0xFF00;
constexpr quint32 kRouge = 0xFF;
constexpr quint32 kBleu = 0xFF0000;

} // namespace

// --- Navigation bar

BarreNavigation::BarreNavigation(forms::RecordControl *control, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const auto fleche = [&](const char *text, auto move) {
        auto *b = new QToolButton(this);
        b->setText(QString::fromUtf8(text));
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        connect(b, &QToolButton::clicked, control, [control, move] {
            try {
                (control->*move)();
            } catch (const std::exception &) {
                core::showTrap(
                    core::trapText(QStringLiteral("Proc. FCLI/navigation"), core::currentErrorInfo()));
            }
        });
    };
    fleche("|<", &forms::RecordControl::moveFirst);
    fleche("<", &forms::RecordControl::movePrevious);
    m_caption = new QLabel(this);
    m_caption->setAlignment(Qt::AlignCenter);
    m_caption->setMinimumWidth(120);
    layout->addWidget(m_caption, 1);
    fleche(">", &forms::RecordControl::moveNext);
    fleche(">|", &forms::RecordControl::moveLast);
}

QString BarreNavigation::caption() const
{
    return m_caption->text();
}

void BarreNavigation::setCaption(const QString &text)
{
    m_caption->setText(text);
}

// --- The window

FCLIVSK::FCLIVSK(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(QStringLiteral("FCLIVSK"));
    setWindowTitle(QStringLiteral("VOLSKAR: Fichier des clients"));

    DBD_CLI = new forms::RecordControl(this);
    DBD_CLI->setObjectName(QStringLiteral("DBD_CLI"));
    DBD_CLI->setRecordSource(QStringLiteral("select * from TCLI order by TCLI_Code;"));
    DBD_Contacts = new forms::RecordControl(this);
    DBD_Contacts->setObjectName(QStringLiteral("DBD_Contacts"));
    DBD_Contacts->setRecordSource(
        QStringLiteral("SELECT * FROM TCLI_Contact WHERE TCLI_Contact_Codcli = ? ORDER BY TCLI_Contact_Num"),
        {QString()});

    auto *layout = new QVBoxLayout(this);
    SST_Onglet = named<forms::TabControl>(this, QStringLiteral("SST_Onglet"));
    layout->addWidget(SST_Onglet, 1);
    auto *liste = new QWidget;
    construireListe(liste);
    SST_Onglet->addTab(liste, QStringLiteral("Liste des clients (F8)"));
    auto *fiche = new QWidget;
    construireFiche(fiche);
    SST_Onglet->addTab(fiche, QStringLiteral("Détail fiche client"));

    // The button bands under the pages.
    auto *bas = new QHBoxLayout;
    layout->addLayout(bas);
    Pic_Boutons_1 = named<forms::PictureBox>(this, QStringLiteral("Pic_Boutons_1"));
    auto *b1 = new QHBoxLayout(Pic_Boutons_1);
    Cmd_ADD = forms::namedButton(Pic_Boutons_1, "Cmd_ADD", "&Nouveau", "Créer un nouveau client");
    CMD_REFRESH = forms::namedButton(Pic_Boutons_1, "CMD_REFRESH", "&Actualiser", "Actualiser l'affichage");
    Cmd_Delete = forms::namedButton(Pic_Boutons_1, "Cmd_Delete", "&Suppr.", "Supprimer le client");
    b1->addWidget(Cmd_ADD);
    b1->addWidget(CMD_REFRESH);
    b1->addWidget(Cmd_Delete);
    bas->addWidget(Pic_Boutons_1);
    Pic_boutons_2 = named<forms::PictureBox>(this, QStringLiteral("Pic_boutons_2"));
    auto *b2 = new QHBoxLayout(Pic_boutons_2);
    Cmd_Annul = forms::namedButton(Pic_boutons_2, "Cmd_Annul", "A&nnuler", "Annuler la saisie");
    Cmd_Update = forms::namedButton(Pic_boutons_2, "Cmd_Update", "&Enreg.", "Enregistrer la saisie (F10)");
    b2->addWidget(Cmd_Annul);
    b2->addWidget(Cmd_Update);
    bas->addWidget(Pic_boutons_2);
    Pic_Boutons_Memo = named<forms::PictureBox>(this, QStringLiteral("Pic_Boutons_Memo"));
    auto *bm = new QHBoxLayout(Pic_Boutons_Memo);
    Cmd_Alerte =
        forms::namedButton(Pic_Boutons_Memo, "Cmd_Alerte", "Ale&rte", "Gestion d'un message d'alerte");
    Cmd_memo = forms::namedButton(Pic_Boutons_Memo, "Cmd_memo", "&Bloc notes", "Bloc notes");
    bm->addWidget(Cmd_Alerte);
    bm->addWidget(Cmd_memo);
    bas->addWidget(Pic_Boutons_Memo);
    bas->addStretch();
    bas->addWidget(office::creerBoiteMacro(this));
    Pic_boutons_13 = named<forms::PictureBox>(this, QStringLiteral("Pic_boutons_13"));
    auto *b13 = new QHBoxLayout(Pic_boutons_13);
    Cmd_Quitter = forms::namedButton(Pic_boutons_13, "Cmd_Quitter", "&Quitter");
    b13->addWidget(Cmd_Quitter);
    bas->addWidget(Pic_boutons_13);

    // The floating alert and memo panels, over the record: opaque, the text of several lines
    // kept as typed, with its vertical scroll bar.
    const auto panneau = [this](const char *name, const char *title, forms::MemoBox **field,
                                const char *fieldName, const char *dataField, int height) {
        auto *p = named<forms::PictureBox>(this, QString::fromLatin1(name));
        p->setFrameShape(QFrame::Box);
        p->setAutoFillBackground(true);
        auto *v = new QVBoxLayout(p);
        v->addWidget(new QLabel(QString::fromUtf8(title), p));
        *field = named<forms::MemoBox>(p, QString::fromLatin1(fieldName));
        (*field)->setDataField(QString::fromLatin1(dataField));
        (*field)->setDataSource(DBD_CLI);
        (*field)->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        v->addWidget(*field, 1);
        p->setGeometry(60, 80, 420, height);
        p->hide();
        forms::setPopupPanel(p);
        return p;
    };
    Frm_Alerte = panneau("Frm_Alerte", "Message d'alerte", &CTX_Alerte, "CTX_Alerte", "TCLI_Alerte", 160);
    Frm_Memo = panneau("Frm_Memo", "Memo", &CTX_MEMO, "CTX_MEMO", "TCLI_MEMO", 240);
    Frm_Memo->layout()->addWidget(new QLabel(QStringLiteral("ESC pour fermer"), Frm_Memo));
    CTX_Alerte->setMaxLength(255);

    // Handlers.
    // F10 is left to the field after the save (the key is not consumed).
    ui::TouchesFiche touches;
    touches.enregistrer = [this] { Cmd_Update_Click(); };
    touches.f10Consomme = false;
    touches.creation = [this] { return enAjout(); };
    touches.messageSaisie = kSaisieEnCours;
    touches.focus = [this](int page) { Focus_Onglet(page); };
    touches.piege = [this](const char *procedure) { piege(procedure); };
    Onglet_Fiche.installer(this, SST_Onglet, DBD_CLI, std::move(touches));
    connect(DBD_CLI, &forms::RecordControl::reposition, this, &FCLIVSK::DBD_CLI_Reposition);
    connect(DBD_CLI, &forms::RecordControl::validate, this, &FCLIVSK::DBD_CLI_Validate);
    connect(DBD_Contacts, &forms::RecordControl::reposition, this, &FCLIVSK::DBD_Contacts_Reposition);
    connect(SST_Onglet, &forms::TabControl::tabClicked, this, &FCLIVSK::SST_Onglet_Click);
    connect(SST_Adresse, &QTabWidget::tabBarClicked, this,
            [this] { QTimer::singleShot(0, this, &FCLIVSK::SST_Adresse_GotFocus); });
    connect(SST_Infos, &QTabWidget::tabBarClicked, this,
            [this] { QTimer::singleShot(0, this, &FCLIVSK::SST_Infos_GotFocus); });
    connect(DBG_Liste, &forms::GridBase::cellClicked, this, &FCLIVSK::DBG_Liste_Click);
    connect(DBG_Liste, &forms::GridBase::cellDoubleClicked, this, &FCLIVSK::DBG_Liste_DblClick);
    connect(DBG_Liste, &forms::GridBase::cellRightClicked, this, &FCLIVSK::DBG_Liste_RightClick);
    connect(DBG_Liste, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Liste_KeyDown(keyCode); });
    connect(Cmd_ADD, &QPushButton::clicked, this, &FCLIVSK::Cmd_ADD_Click);
    connect(Cmd_Annul, &QPushButton::clicked, this, &FCLIVSK::Cmd_Annul_Click);
    connect(CMD_REFRESH, &QPushButton::clicked, this, &FCLIVSK::CMD_REFRESH_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FCLIVSK::Cmd_Quitter_Click);
    ui::Garder_Fermeture(this, [this] { return peutFermer(); });
    connect(Cmd_RestaureSQL, &QPushButton::clicked, this, &FCLIVSK::Cmd_RestaureSQL_Click);
    connect(Cmd_Update, &QPushButton::clicked, this, &FCLIVSK::Cmd_Update_Click);
    connect(Cmd_Delete, &QPushButton::clicked, this, &FCLIVSK::Cmd_Delete_Click);
    connect(Cmd_Alerte, &QPushButton::clicked, this, &FCLIVSK::Cmd_Alerte_Click);
    connect(Cmd_memo, &QPushButton::clicked, this, &FCLIVSK::Cmd_memo_Click);
    connect(Cmd_add_Contact, &QPushButton::clicked, this, &FCLIVSK::Cmd_add_Contact_Click);
    connect(Cmd_Annul_Contact, &QPushButton::clicked, this, &FCLIVSK::Cmd_Annul_Contact_Click);
    connect(Cmd_Update_Contact, &QPushButton::clicked, this, &FCLIVSK::Cmd_Update_Contact_Click);
    connect(Cmd_Delete_Contact, &QPushButton::clicked, this, &FCLIVSK::Cmd_Delete_Contact_Click);
    connect(Cmd_Liste_Contact, &QPushButton::clicked, this, &FCLIVSK::Cmd_Liste_Contact_Click);
    connect(DBG_Liste_Contacts, &forms::SpreadGrid::leaveCell, this, &FCLIVSK::DBG_Liste_Contacts_LeaveCell);
    connect(DBG_Liste_Contacts, &forms::BoundGrid::rowWritten, this, [this] {
        // The row written is the panel's contact or another one: the fields show the panel's again.
        try {
            if (DBD_Contacts->recordset() && DBD_Contacts->editMode() == db::EditMode::None)
                DBD_Contacts->updateControls();
        } catch (const std::exception &) {
        }
    });
    connect(
        DBG_Liste_Contacts, &forms::BoundGrid::writeRefused, this,
        [](int, forms::BoundGrid::Refusal, const QString &description) { forms::messageBox(description); });
    for (forms::TextBox *code :
         {CTX_CLI_Categ, CTX_CLI_Fiabilite, CTX_CLI_CondPaie, CTX_CLI_ModPaie, CTX_CLI_TYPTRAIT})
        connect(code, &QLineEdit::textChanged, this, [this, code] { CTX_Code_Change(code); });

    for (QWidget *w : QList<QWidget *>{
             DBG_Liste->view()->viewport(), DBG_Liste_Contacts->view()->viewport(), CTX_CLI_Code,
             CTX_CLI_DatValFiabilite, CTX_CLI_TauxMDO, CTX_TCLI_PCRemise, CTX_CLI_NumC, BXC_Categ,
             BXC_Fiabilite, BXC_CondPaie, BXC_ModPaie, BXC_TYPTRAIT, CTX_TCLI_USER[0], CTX_CLI_Notes1,
             DBG_Liste, DBG_Liste->view(), DBG_Liste_Contacts, DBG_Liste_Contacts->view()})
        w->installEventFilter(this);
    for (QWidget *w : std::as_const(m_champsContact))
        w->installEventFilter(this);
    construirePanneaux();
    resize(1000, 700);
}

FCLIVSK::~FCLIVSK() = default;

void FCLIVSK::construireListe(QWidget *page)
{
    auto *v = new QVBoxLayout(page);
    auto *barre = named<forms::PictureBox>(page, QStringLiteral("Pic_Boutons_Liste"));
    auto *h = new QHBoxLayout(barre);
    h->setContentsMargins(0, 0, 0, 0);
    Cmd_RestaureSQL =
        forms::namedButton(barre, "Cmd_RestaureSQL", "&Restaurer", "Restauration de la liste initiale");
    h->addWidget(Cmd_RestaureSQL);
    h->addStretch();
    v->addWidget(barre);
    DBG_Liste = named<forms::DataGrid>(page, QStringLiteral("DBG_Liste"));
    DBG_Liste->setToolTip(QStringLiteral("Liste des clients"));
    DBG_Liste->setDataSource(DBD_CLI);
    const auto col = [](const char *field, const char *caption, double width, int decimals = -1) {
        return forms::DataGrid::Column{QString::fromLatin1(field), QString::fromUtf8(caption), width,
                                       decimals};
    };
    DBG_Liste->setColumns(
        {col("TCLI_Code", "Code", 1000), col("TCLI_RS", "Raison sociale", 2800),
         col("TCLI_Categ", "Catég.", 600), col("TCLI_Fiabilite", "Fia", 450), col("TCLI_TEL", "Tel.", 1300),
         col("TCLI_FAX", "FAX", 1300), col("TCLI_Contact1", "Contact n° 1", 1800),
         col("TCLI_USER1", "", 1200), col("TCLI_USER2", "", 1200), col("TCLI_Adr1", "Adresse", 2200),
         col("TCLI_Ville", "Ville", 1600), col("TCLI_CodP", "C.Post", 700), col("TCLI_Valide", "V", 300),
         col("TCLI_EMAIL", "eMail", 2000), col("TCLI_PCRemise", "% remise", 800, 2),
         col("TCLI_TauxMDO", "Tx MO spé.", 900, 2)});
    // A validated customer's row in black, any other in blue.
    DBG_Liste->setRowForeColor([](const QVariantList &values) {
        const QVariant valide = values.value(12);
        return forms::fromBgr(!valide.isNull() && valide.toBool() ? 0 : kBleu);
    });
    v->addWidget(DBG_Liste, 1);
    Page_Liste.installer(
        this, DBG_Liste, DBD_CLI, QStringLiteral("TCLI_Code"),
        [this] {
            SST_Onglet->setTab(1);
            Focus_Onglet(1);
        },
        QStringLiteral("Proc. FCLI/"));
}

void FCLIVSK::construireFiche(QWidget *page)
{
    auto *pageLayout = new QVBoxLayout(page);
    FRM1_OngletFiche = named<QWidget>(page, QStringLiteral("FRM1_OngletFiche"));
    pageLayout->addWidget(FRM1_OngletFiche);
    auto *v = new QVBoxLayout(FRM1_OngletFiche);

    Nav_CLI = new BarreNavigation(DBD_CLI, FRM1_OngletFiche);
    Nav_CLI->setObjectName(QStringLiteral("Frm_Boutons_Barre"));
    v->addWidget(Nav_CLI);

    const auto texte = [this](QWidget *parent, const char *name, const char *field, int maxLength = 0) {
        auto *t = named<forms::TextBox>(parent, QString::fromLatin1(name));
        t->setDataField(QString::fromLatin1(field));
        t->setDataSource(DBD_CLI);
        if (maxLength > 0)
            t->setMaxLength(maxLength);
        return t;
    };
    const auto date = [this](QWidget *parent, const char *name, const char *field) {
        auto *t = named<forms::DateField>(parent, QString::fromLatin1(name));
        t->setDataField(QString::fromLatin1(field));
        t->setDataSource(DBD_CLI);
        t->setMaxLength(10);
        return t;
    };
    const auto coche = [this](QWidget *parent, const char *name, const char *field, const char *caption) {
        auto *c = named<forms::CheckBox>(parent, QString::fromLatin1(name));
        c->setDataField(QString::fromLatin1(field));
        c->setDataSource(DBD_CLI);
        c->setText(QString::fromUtf8(caption));
        return c;
    };
    const auto combo = [](QWidget *parent, const char *name, const char *tip) {
        auto *c = named<QComboBox>(parent, QString::fromLatin1(name));
        c->setToolTip(QString::fromUtf8(tip));
        return c;
    };
    const auto label = [](QWidget *parent, const char *text) {
        return new QLabel(QString::fromUtf8(text), parent);
    };

    auto *corps = new QHBoxLayout;
    v->addLayout(corps, 1);
    auto *gauche = new QVBoxLayout;
    corps->addLayout(gauche, 3);

    // Code, name, validation.
    auto *tete = new QGridLayout;
    gauche->addLayout(tete);
    CTX_CLI_Code = texte(FRM1_OngletFiche, "CTX_CLI_Code", "TCLI_Code", 12);
    CTX_CLI_RS = texte(FRM1_OngletFiche, "CTX_CLI_RS", "TCLI_RS", 32);
    CHK_CLI_Valide = coche(FRM1_OngletFiche, "CHK_CLI_Valide", "TCLI_Valide", "Client &validé");
    SHP_ClientOK = named<QFrame>(FRM1_OngletFiche, QStringLiteral("SHP_ClientOK"));
    SHP_ClientOK->setFixedSize(18, 18);
    SHP_ClientOK->setAutoFillBackground(true);
    tete->addWidget(label(FRM1_OngletFiche, "Code"), 0, 0);
    tete->addWidget(CTX_CLI_Code, 0, 1);
    tete->addWidget(CHK_CLI_Valide, 0, 2);
    tete->addWidget(SHP_ClientOK, 0, 3);
    tete->addWidget(label(FRM1_OngletFiche, "Raison sociale"), 1, 0);
    tete->addWidget(CTX_CLI_RS, 1, 1, 1, 3);

    // The two addresses.
    SST_Adresse = named<forms::TabControl>(FRM1_OngletFiche, QStringLiteral("SST_Adresse"));
    gauche->addWidget(SST_Adresse);
    {
        auto *p = new QWidget;
        auto *g = new QGridLayout(p);
        CTX_CLI_Adr1 = texte(p, "CTX_CLI_Adr1", "TCLI_Adr1", 32);
        CTX_CLI_Adr2 = texte(p, "CTX_CLI_Adr2", "TCLI_Adr2", 32);
        CTX_CLI_Adr3 = texte(p, "CTX_CLI_Adr3", "TCLI_Adr3", 32);
        CTX_CLI_CodP = texte(p, "CTX_CLI_CodP", "TCLI_CodP");
        CTX_CLI_Ville = texte(p, "CTX_CLI_Ville", "TCLI_Ville", 26);
        CTX_CLI_Pays = texte(p, "CTX_CLI_Pays", "TCLI_Pays", 3);
        g->addWidget(label(p, "Adresse"), 0, 0);
        g->addWidget(CTX_CLI_Adr1, 0, 1, 1, 3);
        g->addWidget(CTX_CLI_Adr2, 1, 1, 1, 3);
        g->addWidget(CTX_CLI_Adr3, 2, 1, 1, 3);
        g->addWidget(label(p, "C.Post / Ville"), 3, 0);
        g->addWidget(CTX_CLI_CodP, 3, 1);
        g->addWidget(CTX_CLI_Ville, 3, 2);
        g->addWidget(label(p, "Pays"), 4, 0);
        g->addWidget(CTX_CLI_Pays, 4, 1);
        SST_Adresse->addTab(p, QStringLiteral("Adresse de livraison"));
    }
    {
        auto *p = new QWidget;
        auto *g = new QGridLayout(p);
        CTX_CLI_RSFact = texte(p, "CTX_CLI_RSFact", "TCLI_RSFact", 32);
        CTX_CLI_AdrFact1 = texte(p, "CTX_CLI_AdrFact1", "TCLI_AdrFact1", 32);
        CTX_CLI_AdrFact2 = texte(p, "CTX_CLI_AdrFact2", "TCLI_AdrFact2", 32);
        CTX_CLI_AdrFact3 = texte(p, "CTX_CLI_AdrFact3", "TCLI_AdrFact3", 32);
        CTX_CLI_CodPFact = texte(p, "CTX_CLI_CodPFact", "TCLI_CodPFact");
        CTX_CLI_VilleFact = texte(p, "CTX_CLI_VilleFact", "TCLI_VilleFact", 26);
        CTX_CLI_PaysFact = texte(p, "CTX_CLI_PaysFact", "TCLI_PaysFact", 3);
        g->addWidget(label(p, "Raison sociale de facturation"), 0, 0);
        g->addWidget(CTX_CLI_RSFact, 0, 1, 1, 3);
        g->addWidget(label(p, "Adresse"), 1, 0);
        g->addWidget(CTX_CLI_AdrFact1, 1, 1, 1, 3);
        g->addWidget(CTX_CLI_AdrFact2, 2, 1, 1, 3);
        g->addWidget(CTX_CLI_AdrFact3, 3, 1, 1, 3);
        g->addWidget(label(p, "C.Post / Ville"), 4, 0);
        g->addWidget(CTX_CLI_CodPFact, 4, 1);
        g->addWidget(CTX_CLI_VilleFact, 4, 2);
        g->addWidget(label(p, "Pays"), 5, 0);
        g->addWidget(CTX_CLI_PaysFact, 5, 1);
        SST_Adresse->addTab(p, QStringLiteral("Adresse de facturation"));
    }

    // Category, rating, phones.
    auto *infos = new QGridLayout;
    gauche->addLayout(infos);
    BXC_Categ = combo(FRM1_OngletFiche, "BXC_Categ", "Catégorie de client");
    BXC_Fiabilite = combo(FRM1_OngletFiche, "BXC_Fiabilite", "Cote de fiabilité du client");
    CTX_CLI_Categ = texte(FRM1_OngletFiche, "CTX_CLI_Categ", "TCLI_Categ", 3);
    CTX_CLI_Fiabilite = texte(FRM1_OngletFiche, "CTX_CLI_Fiabilite", "TCLI_Fiabilite", 3);
    CTX_CLI_DatValFiabilite = date(FRM1_OngletFiche, "CTX_CLI_DatValFiabilite", "TCLI_DatValFiabilite");
    CTX_CLI_DatValFiabilite->setToolTip(QStringLiteral("Valide au"));
    CTX_CLI_Tel = texte(FRM1_OngletFiche, "CTX_CLI_Tel", "TCLI_TEL");
    CTX_CLI_Fax = texte(FRM1_OngletFiche, "CTX_CLI_Fax", "TCLI_FAX");
    CTX_Cli_TVAIntra = texte(FRM1_OngletFiche, "CTX_Cli_TVAIntra", "TCLI_TVAIntra", 20);
    CTX_CLI_EMAIL = texte(FRM1_OngletFiche, "CTX_CLI_EMAIL", "TCLI_EMAIL");
    CTX_CLI_EMAILFACT = texte(FRM1_OngletFiche, "CTX_CLI_EMAILFACT", "TCLI_EMAILFACT", 60);
    CTX_CLI_Contact1 = texte(FRM1_OngletFiche, "CTX_CLI_Contact1", "TCLI_Contact1");
    CTX_CLI_DatCrea = date(FRM1_OngletFiche, "CTX_CLI_DatCrea", "TCLI_DatCrea");
    CTX_CLI_DatMaj = date(FRM1_OngletFiche, "CTX_CLI_DatMaj", "TCLI_DatMaj");
    CTX_CLI_DatCrea->setReadOnly(true);
    CTX_CLI_DatMaj->setReadOnly(true);
    CTX_CLI_DatCrea->setFocusPolicy(Qt::NoFocus);
    CTX_CLI_DatMaj->setFocusPolicy(Qt::NoFocus);
    for (QWidget *hidden : {static_cast<QWidget *>(CTX_CLI_Categ), static_cast<QWidget *>(CTX_CLI_Fiabilite),
                            static_cast<QWidget *>(CTX_CLI_Contact1)})
        hidden->hide();
    infos->addWidget(label(FRM1_OngletFiche, "Catégorie"), 0, 0);
    infos->addWidget(BXC_Categ, 0, 1);
    infos->addWidget(label(FRM1_OngletFiche, "Fiabilité"), 0, 2);
    infos->addWidget(BXC_Fiabilite, 0, 3);
    infos->addWidget(label(FRM1_OngletFiche, "Validé au"), 0, 4);
    infos->addWidget(CTX_CLI_DatValFiabilite, 0, 5);
    infos->addWidget(label(FRM1_OngletFiche, "Tél."), 1, 0);
    infos->addWidget(CTX_CLI_Tel, 1, 1);
    infos->addWidget(label(FRM1_OngletFiche, "Fax"), 1, 2);
    infos->addWidget(CTX_CLI_Fax, 1, 3);
    infos->addWidget(label(FRM1_OngletFiche, "TVA IntraComm"), 1, 4);
    infos->addWidget(CTX_Cli_TVAIntra, 1, 5);
    infos->addWidget(label(FRM1_OngletFiche, "eMail"), 2, 0);
    infos->addWidget(CTX_CLI_EMAIL, 2, 1);
    infos->addWidget(label(FRM1_OngletFiche, "Email fact."), 2, 2);
    infos->addWidget(CTX_CLI_EMAILFACT, 2, 3);
    infos->addWidget(label(FRM1_OngletFiche, "Créé le"), 3, 0);
    infos->addWidget(CTX_CLI_DatCrea, 3, 1);
    infos->addWidget(label(FRM1_OngletFiche, "Modifié le"), 3, 2);
    infos->addWidget(CTX_CLI_DatMaj, 3, 3);

    // Invoicing, free fields, notes.
    SST_Infos = named<forms::TabControl>(FRM1_OngletFiche, QStringLiteral("SST_Infos"));
    gauche->addWidget(SST_Infos);
    {
        auto *p = new QWidget;
        auto *g = new QGridLayout(p);
        BXC_CondPaie = combo(p, "BXC_CondPaie", "Délai de paiement");
        BXC_ModPaie = combo(p, "BXC_ModPaie", "Moyen de paiement");
        BXC_TYPTRAIT = combo(p, "BXC_TYPTRAIT", "Type de traite");
        CTL_CLI_TYPTRAIT = named<QLabel>(p, QStringLiteral("CTL_CLI_TYPTRAIT"));
        CTL_CLI_TYPTRAIT->setText(QStringLiteral("Type de traite"));
        CTX_CLI_CondPaie = texte(p, "CTX_CLI_CondPaie", "TCLI_CondPaie", 3);
        CTX_CLI_ModPaie = texte(p, "CTX_CLI_ModPaie", "TCLI_ModPaie", 3);
        CTX_CLI_TYPTRAIT = texte(p, "CTX_CLI_TYPTRAIT", "TCLI_TYPTRAIT", 3);
        CTX_CLI_CondPaie->hide();
        CTX_CLI_ModPaie->hide();
        CTX_CLI_TYPTRAIT->hide();
        CTX_CLI_Banque = texte(p, "CTX_CLI_Banque", "TCLI_Banque", 30);
        CTX_CLI_BIC = texte(p, "CTX_CLI_BIC", "TCLI_BIC", 26);
        CTX_CLI_IBAN = texte(p, "CTX_CLI_IBAN", "TCLI_IBAN", 34);
        CHK_FraisFac = coche(p, "CHK_FraisFac", "TCLI_FraisFac", "&Frais de facturation");
        CTX_TCLI_PCRemise = texte(p, "CTX_TCLI_PCRemise", "TCLI_PCRemise", 15);
        CHK_PCRemForce = coche(p, "CHK_PCRemForce", "TCLI_PCRemForce", "Forcer si 0");
        CTX_CLI_TauxMDO = texte(p, "CTX_CLI_TauxMDO", "TCLI_TauxMDO", 15);
        CTX_TCLI_PCRemise->setAlignment(Qt::AlignRight);
        CTX_CLI_TauxMDO->setAlignment(Qt::AlignRight);
        g->addWidget(label(p, "Délai de paiement"), 0, 0);
        g->addWidget(BXC_CondPaie, 0, 1);
        g->addWidget(label(p, "Moyen de paiement"), 0, 2);
        g->addWidget(BXC_ModPaie, 0, 3);
        g->addWidget(CTL_CLI_TYPTRAIT, 0, 4);
        g->addWidget(BXC_TYPTRAIT, 0, 5);
        g->addWidget(label(p, "Nom banque"), 1, 0);
        g->addWidget(CTX_CLI_Banque, 1, 1);
        g->addWidget(label(p, "BIC"), 1, 2);
        g->addWidget(CTX_CLI_BIC, 1, 3);
        g->addWidget(label(p, "IBAN"), 2, 0);
        g->addWidget(CTX_CLI_IBAN, 2, 1, 1, 3);
        g->addWidget(CHK_FraisFac, 3, 0);
        g->addWidget(label(p, "% remise standard"), 3, 1);
        g->addWidget(CTX_TCLI_PCRemise, 3, 2);
        g->addWidget(CHK_PCRemForce, 3, 3);
        g->addWidget(label(p, "Taux forf. MO"), 3, 4);
        g->addWidget(CTX_CLI_TauxMDO, 3, 5);
        SST_Infos->addTab(p, QStringLiteral("Facturation"));
    }
    {
        auto *p = new QWidget;
        auto *g = new QGridLayout(p);
        for (int n = 0; n < 5; ++n) {
            CTL_USER[n] = named<QLabel>(p, QStringLiteral("CTL_USER%1").arg(n + 1));
            CTX_TCLI_USER[n] = named<forms::TextBox>(p, QStringLiteral("CTX_TCLI_USER%1").arg(n + 1));
            CTX_TCLI_USER[n]->setDataField(QStringLiteral("TCLI_USER%1").arg(n + 1));
            CTX_TCLI_USER[n]->setDataSource(DBD_CLI);
            g->addWidget(CTL_USER[n], n, 0);
            g->addWidget(CTX_TCLI_USER[n], n, 1);
        }
        SST_Infos->addTab(p, QStringLiteral("Champs libres"));
    }
    {
        auto *p = new QWidget;
        auto *g = new QGridLayout(p);
        CTX_CLI_Notes1 = texte(p, "CTX_CLI_Notes1", "TCLI_Notes1", 80);
        CTX_CLI_Notes2 = texte(p, "CTX_CLI_Notes2", "TCLI_Notes2", 80);
        CTX_CLI_Notes3 = texte(p, "CTX_CLI_Notes3", "TCLI_Notes3", 80);
        CTX_NUMSIRET = texte(p, "CTX_NUMSIRET", "TCLI_SIRET", 15);
        CTX_APE = texte(p, "CTX_APE", "TCLI_APE", 10);
        CTX_CoordGPS = texte(p, "CTX_CoordGPS", "TCLI_CoordGPS", 50);
        g->addWidget(label(p, "Notes (1)"), 0, 0);
        g->addWidget(CTX_CLI_Notes1, 0, 1, 1, 3);
        g->addWidget(label(p, "Notes (2)"), 1, 0);
        g->addWidget(CTX_CLI_Notes2, 1, 1, 1, 3);
        g->addWidget(label(p, "Notes (3)"), 2, 0);
        g->addWidget(CTX_CLI_Notes3, 2, 1, 1, 3);
        g->addWidget(label(p, "N° SIRET"), 3, 0);
        g->addWidget(CTX_NUMSIRET, 3, 1);
        g->addWidget(label(p, "Code APE"), 3, 2);
        g->addWidget(CTX_APE, 3, 3);
        g->addWidget(label(p, "Coordonnées GPS"), 4, 0);
        g->addWidget(CTX_CoordGPS, 4, 1, 1, 3);
        SST_Infos->addTab(p, QStringLiteral("&Notes / Compléments"));
    }

    construireContacts(FRM1_OngletFiche);
    corps->addWidget(Frm_Contacts, 2);

    // Fields that select their text on entry (a date field keeps the calendar's own behaviour).
    for (forms::TextBox *t :
         {CTX_CLI_Code,     CTX_CLI_RS,       CTX_CLI_Adr1,     CTX_CLI_Adr2,      CTX_CLI_Adr3,
          CTX_CLI_CodP,     CTX_CLI_Ville,    CTX_CLI_Pays,     CTX_CLI_RSFact,    CTX_CLI_AdrFact1,
          CTX_CLI_AdrFact2, CTX_CLI_AdrFact3, CTX_CLI_CodPFact, CTX_CLI_VilleFact, CTX_CLI_PaysFact,
          CTX_CLI_Tel,      CTX_CLI_Fax,      CTX_Cli_TVAIntra, CTX_CLI_EMAIL,     CTX_CLI_EMAILFACT,
          CTX_CLI_Banque,   CTX_CLI_BIC,      CTX_CLI_IBAN,     CTX_CLI_Notes1,    CTX_CLI_Notes2,
          CTX_CLI_Notes3,   CTX_NUMSIRET,     CTX_APE,          CTX_CoordGPS,      CTX_TCLI_USER[0],
          CTX_TCLI_USER[1], CTX_TCLI_USER[2], CTX_TCLI_USER[3], CTX_TCLI_USER[4]})
        ui::installSelectOnEntry(t);
    ui::installNumberField(CTX_CLI_TauxMDO);
    ui::installNumberField(CTX_TCLI_PCRemise);
    ui::installNumberField(CTX_CLI_NumC, 0, QStringLiteral("Le n° doit être numérique"));
    // The code takes neither an apostrophe nor a blank; letters keep the case typed.
    forms::installCharFilter(CTX_CLI_Code, [](int code) { return code == '\'' || code == ' ' ? 0 : code; });

    // The entry order of the record page.
    const QList<QWidget *> ordre = {CTX_CLI_Code,     CTX_CLI_RS,        CTX_CLI_Adr1,
                                    CTX_CLI_Adr2,     CTX_CLI_Adr3,      CTX_CLI_CodP,
                                    CTX_CLI_Ville,    CTX_CLI_Pays,      CTX_CLI_RSFact,
                                    CTX_CLI_AdrFact1, CTX_CLI_AdrFact2,  CTX_CLI_AdrFact3,
                                    CTX_CLI_CodPFact, CTX_CLI_VilleFact, CTX_CLI_PaysFact,
                                    BXC_Categ,        BXC_Fiabilite,     CTX_CLI_DatValFiabilite,
                                    CHK_CLI_Valide,   CTX_CLI_Tel,       CTX_CLI_Fax,
                                    CTX_Cli_TVAIntra, CTX_CLI_EMAIL,     CTX_CLI_EMAILFACT,
                                    BXC_CondPaie,     BXC_ModPaie,       BXC_TYPTRAIT,
                                    CTX_CLI_Banque,   CTX_CLI_BIC,       CTX_CLI_IBAN,
                                    CHK_FraisFac,     CTX_TCLI_PCRemise, CHK_PCRemForce,
                                    CTX_CLI_TauxMDO,  CTX_TCLI_USER[0],  CTX_TCLI_USER[1],
                                    CTX_TCLI_USER[2], CTX_TCLI_USER[3],  CTX_TCLI_USER[4],
                                    CTX_CLI_Notes1,   CTX_CLI_Notes2,    CTX_CLI_Notes3,
                                    CTX_NUMSIRET,     CTX_APE,           CTX_CoordGPS,
                                    CTX_CLI_NumC,     CTX_CLI_NomC,      CTX_CLI_FonctC,
                                    CTX_CLI_TelC,     CTX_CLI_FaxC,      CTX_CLI_PortabC,
                                    CTX_CLI_EMailC};
    for (int i = 1; i < ordre.size(); ++i)
        QWidget::setTabOrder(ordre.at(i - 1), ordre.at(i));
}

void FCLIVSK::construireContacts(QWidget *parent)
{
    Frm_Contacts = named<forms::PictureBox>(parent, QStringLiteral("Frm_Contacts"));
    Frm_Contacts->setFrameShape(QFrame::Box);
    auto *v = new QVBoxLayout(Frm_Contacts);
    v->addWidget(new QLabel(QStringLiteral("Contacts"), Frm_Contacts));
    auto *g = new QGridLayout;
    v->addLayout(g);
    const auto champ = [this](const char *name, const char *field, int maxLength) {
        auto *t = named<forms::TextBox>(Frm_Contacts, QString::fromLatin1(name));
        t->setDataField(QString::fromLatin1(field));
        t->setDataSource(DBD_Contacts);
        if (maxLength > 0)
            t->setMaxLength(maxLength);
        m_champsContact.append(t);
        return t;
    };
    CTX_CLI_NumC = champ("CTX_CLI_NumC", "TCLI_Contact_Num", 15);
    CTX_CLI_CodcliC = named<forms::TextBox>(Frm_Contacts, QStringLiteral("CTX_CLI_CodcliC"));
    CTX_CLI_CodcliC->setDataField(QStringLiteral("TCLI_Contact_Codcli"));
    CTX_CLI_CodcliC->setDataSource(DBD_Contacts);
    CTX_CLI_CodcliC->hide();
    CTX_CLI_NomC = champ("CTX_CLI_NomC", "TCLI_Contact_Nom", 40);
    CTX_CLI_FonctC = champ("CTX_CLI_FonctC", "TCLI_Contact_Fonct", 20);
    CTX_CLI_TelC = champ("CTX_CLI_TelC", "TCLI_Contact_Tel", 0);
    CTX_CLI_FaxC = champ("CTX_CLI_FaxC", "TCLI_Contact_FAX", 0);
    CTX_CLI_PortabC = champ("CTX_CLI_PortabC", "TCLI_Contact_Portab", 0);
    CTX_CLI_EMailC = champ("CTX_CLI_EMailC", "TCLI_Contact_Mail", 60);
    const std::pair<const char *, forms::TextBox *> lignes[] = {
        {"N°", CTX_CLI_NumC},     {"Nom", CTX_CLI_NomC},  {"Fonction", CTX_CLI_FonctC},
        {"Tél.", CTX_CLI_TelC},   {"Fax.", CTX_CLI_FaxC}, {"Port.", CTX_CLI_PortabC},
        {"email", CTX_CLI_EMailC}};
    int row = 0;
    for (const auto &[caption, field] : lignes) {
        g->addWidget(new QLabel(QString::fromUtf8(caption), Frm_Contacts), row, 0);
        g->addWidget(field, row++, 1);
    }
    auto *barre = named<forms::PictureBox>(Frm_Contacts, QStringLiteral("Frm_boutons_BarreBas"));
    auto *b = new QHBoxLayout(barre);
    b->setContentsMargins(0, 0, 0, 0);
    Cmd_add_Contact = forms::namedButton(barre, "Cmd_add_Contact", "&Nouv.", "Nouveau contact");
    Cmd_Annul_Contact =
        forms::namedButton(barre, "Cmd_Annul_Contact", "A&nnuler", "Annuler la création du contact");
    Cmd_Update_Contact =
        forms::namedButton(barre, "Cmd_Update_Contact", "&Enreg.", "Enregistrer un nouveau contact");
    Cmd_Delete_Contact = forms::namedButton(barre, "Cmd_Delete_Contact", "&Suppr.", "Supprimer le contact");
    Cmd_Liste_Contact = forms::namedButton(barre, "Cmd_Liste_Contact", "&Liste", "Liste des contacts");
    for (QPushButton *button :
         {Cmd_add_Contact, Cmd_Annul_Contact, Cmd_Update_Contact, Cmd_Delete_Contact, Cmd_Liste_Contact})
        b->addWidget(button);
    v->addWidget(barre);
    Nav_Contacts = new BarreNavigation(DBD_Contacts, Frm_Contacts);
    Nav_Contacts->setObjectName(QStringLiteral("Nav_Contacts"));
    v->addWidget(Nav_Contacts);
    v->addStretch();

    // The floating list of the contacts, where numbers can be changed.
    Frm_Liste_Contacts = named<forms::PictureBox>(this, QStringLiteral("Frm_Liste_Contacts"));
    Frm_Liste_Contacts->setFrameShape(QFrame::Box);
    auto *lv = new QVBoxLayout(Frm_Liste_Contacts);
    lv->addWidget(new QLabel(QStringLiteral("Liste des contacts"), Frm_Liste_Contacts));
    DBG_Liste_Contacts = named<forms::BoundGrid>(Frm_Liste_Contacts, QStringLiteral("DBG_Liste_Contacts"));
    DBG_Liste_Contacts->setColumns(
        {{QStringLiteral("TCLI_Contact_Nom"), QStringLiteral("Nom"), forms::CellType::Edit, 40, 0, 2200},
         {QStringLiteral("TCLI_Contact_Fonct"), QStringLiteral("Fonction"), forms::CellType::Edit, 20, 0,
          1500},
         {QStringLiteral("TCLI_Contact_Tel"), QStringLiteral("Tél."), forms::CellType::Edit, 20, 0, 1300},
         {QStringLiteral("TCLI_Contact_Portab"), QStringLiteral("Port."), forms::CellType::Edit, 20, 0, 1300},
         {QStringLiteral("TCLI_Contact_Num"), QStringLiteral("N°"), forms::CellType::Edit, 5, 0, 500}});
    DBG_Liste_Contacts->setDataSource(DBD_Contacts);
    DBG_Liste_Contacts->setEditModePermanent(true);
    lv->addWidget(DBG_Liste_Contacts);
    Frm_Liste_Contacts->setGeometry(0, 120, 560, 220);
    Frm_Liste_Contacts->hide();
    forms::setPopupPanel(Frm_Liste_Contacts);
}

// --- Helpers

void FCLIVSK::piege(const char *procedure)
{
    core::showTrap(
        core::trapText(QStringLiteral("Proc. FCLI/") + QLatin1String(procedure), core::currentErrorInfo()));
}

bool FCLIVSK::enAjout() const
{
    return DBD_CLI->recordset() && DBD_CLI->editMode() == db::EditMode::Add;
}

bool FCLIVSK::listeVide() const
{
    return Page_Liste.listeVide();
}

bool FCLIVSK::positionnerSurCode(const QString &code)
{
    db::Recordset *rs = DBD_CLI->recordset();
    if (!rs || (rs->bof() && rs->eof()))
        return false;
    const db::Bookmark before = rs->bookmark();
    // The code is a bound value of the criterion, whatever it holds.
    if (!rs->findFirst(QStringLiteral("TCLI_Code = ?"), {code})) {
        rs->setBookmark(before);
        return false;
    }
    const db::Bookmark found = rs->bookmark();
    return ui::allerAuTrouve(DBG_Liste, DBD_CLI, before, found);
}

void FCLIVSK::relireContacts()
{
    // The grid reads every contact through the panel's record set: the panel shows the first again.
    DBG_Liste_Contacts->reload();
    if (nombreContacts() > 0)
        DBD_Contacts->moveFirst();
}

void FCLIVSK::rendreFocus(QWidget *field)
{
    const bool was = m_dansFocus;
    m_dansFocus = true;
    ui::Donner_Focus(field);
    m_dansFocus = was;
}

int FCLIVSK::nombreContacts() const
{
    db::Recordset *rs = DBD_Contacts->recordset();
    if (!rs)
        return 0;
    return rs->recordCount();
}

bool FCLIVSK::creationContact() const
{
    return DBD_Contacts->recordset() && DBD_Contacts->editMode() == db::EditMode::Add;
}

void FCLIVSK::boutonsContacts(bool visibles)
{
    for (QWidget *w : {static_cast<QWidget *>(Cmd_Update_Contact), static_cast<QWidget *>(Nav_Contacts),
                       static_cast<QWidget *>(Cmd_Liste_Contact), static_cast<QWidget *>(Cmd_Delete_Contact)})
        w->setVisible(visibles);
}

// --- Window life

void FCLIVSK::Form_Load()
{
    core::Context &c = core::ctx();
    const auto etape = [this](auto f) {
        try {
            f();
        } catch (const std::exception &) {
            piege("form_load");
        }
    };
    etape([&] {
        Couleurs_A_Appliquer = true;
        ui::Dimensionner_Form(this);
        ui::Allumer_Menu(QStringLiteral("CMD_M_SAICLI"));
    });
    etape([&] { ui::Init_Data_Form(this, c.Db_Appli.get()); });
    etape([&] {
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        Premiere_Activation = true;
        Titre_Fenetre = windowTitle();
        Colonne_Active = 1;
        DBD_CLI->refresh();
        ui::Sep_Decimal_Grilles(this);
    });
    etape([&] {
        reference::init_combo(BXC_ModPaie, c.Tab_ModeRegl_Lib);
        reference::init_combo(BXC_TYPTRAIT, c.Tab_ModeFact_Lib);
        reference::init_combo(BXC_CondPaie, c.Tab_TCDP_libelle);
        reference::init_combo(BXC_Categ, c.Tab_TCAT_Libelle);
        reference::init_combo(BXC_Fiabilite, c.Tab_TFIA_libelle);
        Synchro_Combos();
        ui::Aspect_Plat(this);
    });
    etape([&] {
        const QString libelles[5] = {c.ParamG_CLIUSER1, c.ParamG_CLIUSER2, c.ParamG_CLIUSER3,
                                     c.ParamG_CLIUSER4, c.ParamG_CLIUSER5};
        for (int n = 0; n < 5; ++n) {
            const bool libre = libelles[n].isEmpty();
            if (libre) {
                CTL_USER[n]->setText(TRAD(QStringLiteral("Champ libre %1--- (Inutilisé)").arg(n + 1)));
                CTX_TCLI_USER[n]->setEnabled(false);
            } else {
                CTX_TCLI_USER[n]->setEnabled(true);
                forms::setBackColor(CTX_TCLI_USER[n], forms::fromBgr(0xFFFFFF));
                forms::setBorderStyle(CTX_TCLI_USER[n], 1);
                CTL_USER[n]->setText(libelles[n]);
                forms::setForeColor(CTL_USER[n], forms::fromBgr(0));
            }
            if (n < 2) {
                DBG_Liste->setColHidden(8 + n, libre);
                if (!libre)
                    DBG_Liste->setHeaderText(8 + n, libelles[n]);
            }
        }
    });
    etape([&] {
        Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_SAICLI"));
        DBG_Liste_Contacts->setReadOnly(Niveau_Acces < core::Acces_Complet);
    });
    for (QPushButton *b : {Cmd_Quitter, Cmd_Annul, CMD_REFRESH}) {
        b->setVisible(true);
        b->setEnabled(true);
    }
    CHK_FraisFac->setVisible(c.ParamG_SeuilFraisFac != 0);
    SST_Onglet->setTab(0);
    SST_Adresse->setTab(0);
    for (QWidget *p : {static_cast<QWidget *>(Frm_Alerte), static_cast<QWidget *>(Frm_Memo),
                       static_cast<QWidget *>(Frm_Liste_Contacts)})
        p->lower();
    SST_Onglet_Click(1);
    etape([&] { Rcalibrage(); });
    etape([&] { init_pile_requetes(DBD_CLI); });
    m_loaded = true;
    // The first customer shown with its contacts, combos and validation.
    DBD_CLI_Reposition();
}

void FCLIVSK::Form_Activate()
{
    if (!m_loaded)
        return;
    core::Context &c = core::ctx();
    try {
        forms::setScreenPointer(0);
        if (c.Appel_Externe) {
            SST_Onglet->setTab(1);
            SST_Adresse->setTab(0);
            if (!c.Appel_CodeCli.isEmpty())
                positionnerSurCode(c.Appel_CodeCli);
            Focus_Onglet(SST_Onglet->tab());
            c.Appel_CodeCli.clear();
            c.Appel_Externe = false;
        }
        // An empty file starts a new customer, for a profile that may write.
        if (listeVide() && Premiere_Activation && Niveau_Acces >= core::Acces_Complet && !enAjout()) {
            SST_Onglet->setTab(1);
            SST_Adresse->setTab(0);
            Cmd_ADD_Click();
        }
        Frm_Alerte->lower();
        Frm_Memo->lower();
        ui::Activation_Form(this, c.Rep_Appli + c.Nom_Appli);
        // Typing limits of the fields whose size is the column's.
        if (c.Db_Appli) {
            const db::TableDef tcli = c.Db_Appli->tableDefs().table(QStringLiteral("TCLI"));
            const auto taille = [](const db::TableDef &def, const QString &name) {
                for (const db::ColumnDef &col : def.columns)
                    if (col.name.compare(name, Qt::CaseInsensitive) == 0)
                        return col.size;
                return 0;
            };
            const std::pair<forms::TextBox *, const char *> champs[] = {
                {CTX_CLI_CodP, "TCLI_CodP"},      {CTX_CLI_CodPFact, "TCLI_CodPFact"},
                {CTX_CLI_Tel, "TCLI_TEL"},        {CTX_CLI_Fax, "TCLI_FAX"},
                {CTX_CLI_EMAIL, "TCLI_EMAIL"},    {CTX_TCLI_USER[0], "TCLI_USER1"},
                {CTX_TCLI_USER[1], "TCLI_USER2"}, {CTX_TCLI_USER[2], "TCLI_USER3"},
                {CTX_TCLI_USER[3], "TCLI_USER4"}, {CTX_TCLI_USER[4], "TCLI_USER5"}};
            for (const auto &[field, name] : champs)
                if (const int size = taille(tcli, QString::fromLatin1(name)); size > 0)
                    field->setMaxLength(size);
            const db::TableDef contacts = c.Db_Appli->tableDefs().table(QStringLiteral("TCLI_Contact"));
            const std::pair<forms::TextBox *, const char *> champsContact[] = {
                {CTX_CLI_TelC, "TCLI_Contact_Tel"},
                {CTX_CLI_FaxC, "TCLI_Contact_FAX"},
                {CTX_CLI_PortabC, "TCLI_Contact_Portab"}};
            for (const auto &[field, name] : champsContact)
                if (const int size = taille(contacts, QString::fromLatin1(name)); size > 0)
                    field->setMaxLength(size);
        }
        Frm_Liste_Contacts->move(0, Frm_Liste_Contacts->y());
        if (Couleurs_A_Appliquer)
            ui::Couleurs_Boutons(this);
    } catch (const std::exception &) {
        piege("form_activate");
    }
    Premiere_Activation = false;
    Couleurs_A_Appliquer = false;
    forms::setScreenPointer(0);
}

void FCLIVSK::Form_KeyDown(int *keyCode)
{
    Onglet_Fiche.toucheBas(keyCode);
}

void FCLIVSK::Form_Unload()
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
    etape([] { ui::Eteindre_Menu(QStringLiteral("CMD_M_SAICLI")); });
    etape([this] { ui::Liberer_Combos(this); });
    etape([this] { Rs_TCLI_Table.reset(); });
    // The document-base windows of customers that this window opened.
    etape([] {
        if (ui::Trouver_Fenetre(QStringLiteral("ZURK-CLIENTS")))
            ui::Fermer_Fenetres(QStringLiteral("ZURK-CLIENTS"));
    });
}

void FCLIVSK::changeEvent(QEvent *event)
{
    forms::Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FCLIVSK::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    forms::Form::closeEvent(event);
}

bool FCLIVSK::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // No balloon over the grids.
    if (type == QEvent::ToolTip) {
        for (QObject *o = watched; o; o = o->parent())
            if (o->objectName().toUpper().startsWith(QLatin1String("DBG_")))
                return true;
    }
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return forms::Form::eventFilter(watched, event);
    // A handler giving the focus back (or showing a message) moves it again: those moves are no
    // entering or leaving of the fields, or two refused fields would hand the focus to and fro.
    if (m_dansFocus)
        return forms::Form::eventFilter(watched, event);
    const bool in = type == QEvent::FocusIn;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // A list popping up or a message box taking the focus is no leaving of the field.
    if (!in && (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason))
        return forms::Form::eventFilter(watched, event);
    m_dansFocus = true;
    try {
        if (watched == CTX_CLI_Code) {
            if (in)
                CTX_CLI_Code_GotFocus();
            else
                CTX_CLI_Code_LostFocus();
        } else if (!in && watched == CTX_CLI_DatValFiabilite) {
            CTX_CLI_DatValFiabilite_LostFocus();
        } else if (!in && watched == CTX_CLI_TauxMDO) {
            CTX_CLI_TauxMDO_LostFocus();
        } else if (!in && watched == CTX_TCLI_PCRemise) {
            CTX_TCLI_PCRemise_LostFocus();
        } else if (auto *combo = qobject_cast<QComboBox *>(watched); combo && !in) {
            BXC_LostFocus(combo);
        } else if (in && watched == CTX_TCLI_USER[0]) {
            SST_Infos->setTab(1);
        } else if (in && watched == CTX_CLI_Notes1) {
            SST_Infos->setTab(2);
        } else if (in && (watched == DBG_Liste_Contacts || watched == DBG_Liste_Contacts->view())) {
            if (reason != Qt::OtherFocusReason && reason != Qt::PopupFocusReason)
                DBG_Liste_Contacts_GotFocus();
        } else if (m_champsContact.contains(static_cast<QWidget *>(watched))) {
            if (in) {
                // The fields of a customer without contact take nothing before one is started.
                if (Cmd_Update_Contact->isHidden())
                    ui::Donner_Focus(Cmd_add_Contact);
                else
                    ui::Selection_Texte(static_cast<QWidget *>(watched));
            } else if (watched == CTX_CLI_NumC) {
                CTX_CLI_NumC_LostFocus();
            }
        }
    } catch (const std::exception &) {
        piege("focus");
    }
    m_dansFocus = false;
    return forms::Form::eventFilter(watched, event);
}

// --- Record display

void FCLIVSK::DBD_CLI_Reposition()
{
    if (Liste_En_Cours || !m_loaded)
        return;
    forms::setScreenPointer(0);
    if (listeVide())
        return;
    const auto etape = [this](const std::function<void()> &f) { etapeFiche(f); };
    // The count and the contacts are on the record page: read when it is shown.
    m_ficheAJour = false;
    if (SST_Onglet->tab() == 1)
        lireFiche();
    etape([&] {
        const QVariant valide = DBD_CLI->value(QStringLiteral("TCLI_Valide"));
        const bool ok = !valide.isNull() && valide.toBool();
        QPalette p = SHP_ClientOK->palette();
        p.setColor(QPalette::Window, forms::fromBgr(ok ? kVert : kRouge));
        SHP_ClientOK->setPalette(p);
    });
    etape([&] { Synchro_Combos(); });
}

void FCLIVSK::lireFiche()
{
    m_ficheAJour = true;
    if (!m_loaded || listeVide())
        return;
    const auto etape = [this](const std::function<void()> &f) { etapeFiche(f); };
    etape([&] {
        // The customers table's count (a table record set counts without reading the list).
        db::Recordset *table = core::ctx().Rs_TCLI ? core::ctx().Rs_TCLI.get() : tableClients();
        const int total = table ? table->recordCount() : DBD_CLI->recordset()->recordCount();
        Nav_CLI->setCaption(QStringLiteral("Fiche : ") + QString::number(DBD_CLI->absolutePosition() + 1) +
                            QStringLiteral(" / ") + QString::number(total));
    });
    etape([&] {
        const QString code = enAjout() ? QString() : DBD_CLI->value(QStringLiteral("TCLI_Code")).toString();
        if (Frm_Liste_Contacts->isVisible() &&
            DBG_Liste_Contacts->rowChanged(DBG_Liste_Contacts->activeRow()))
            DBG_Liste_Contacts->commitRow();
        DBD_Contacts->setRecordSource(DBD_Contacts->recordSource(), {code});
        relireContacts();
        const int n = nombreContacts();
        boutonsContacts(n > 0);
        Nav_Contacts->setCaption(n > 0 ? QString::number(DBD_Contacts->absolutePosition() + 1) +
                                             QStringLiteral(" / ") + QString::number(n)
                                       : QString());
    });
}

// One step of the record's display: a failure is trapped and the next step runs.
void FCLIVSK::etapeFiche(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &) {
        piege("dbd_cli_reposition");
    }
}

db::Recordset *FCLIVSK::tableClients()
{
    if (!Rs_TCLI_Table && core::ctx().Db_Appli) {
        Rs_TCLI_Table = core::ctx().Db_Appli->openTable(QStringLiteral("TCLI"), db::OpenMode::ReadOnly);
        Rs_TCLI_Table->setIndex(QStringLiteral("PrimaryKey"));
    }
    return Rs_TCLI_Table.get();
}

void FCLIVSK::DBD_CLI_Validate(forms::RecordControl::Action *action, bool *)
{
    using A = forms::RecordControl::Action;
    const A a = *action;
    if (a != A::MoveFirst && a != A::MovePrevious && a != A::MoveNext && a != A::MoveLast && a != A::Bookmark)
        return;
    // A customer is written by the save alone, after its checks: leaving one with what was typed
    // (or a new one) is refused, as the list page is.
    if (!enAjout() && !ui::Saisie_En_Cours(this))
        return;
    *action = A::Cancel;
    forms::beep();
    forms::messageBox(TRAD(kSaisieEnCours));
}

void FCLIVSK::Synchro_Combos()
{
    core::Context &c = core::ctx();
    const std::tuple<QComboBox *, forms::TextBox *, const QStringList *> paires[] = {
        {BXC_Categ, CTX_CLI_Categ, &c.Tab_TCAT_CODE},
        {BXC_CondPaie, CTX_CLI_CondPaie, &c.Tab_TCDP_CODE},
        {BXC_ModPaie, CTX_CLI_ModPaie, &c.Tab_ModeRegl_Code},
        {BXC_TYPTRAIT, CTX_CLI_TYPTRAIT, &c.Tab_ModeFact_Code},
        {BXC_Fiabilite, CTX_CLI_Fiabilite, &c.Tab_TFIA_Code}};
    for (const auto &[combo, code, codes] : paires) {
        combo->setCurrentIndex(-1);
        if (!code->text().isEmpty())
            reference::Select_Combo(combo, code->text(), *codes);
    }
}

// --- List

void FCLIVSK::DBG_Liste_Click(int row, int col)
{
    Page_Liste.clic(row, col);
}

void FCLIVSK::DBG_Liste_DblClick(int row, int col)
{
    Page_Liste.doubleClic(row, col);
}

void FCLIVSK::DBG_Liste_KeyDown(int *keyCode)
{
    Page_Liste.toucheBas(keyCode);
}

void FCLIVSK::DBG_Liste_RightClick(int row, int col, const QPoint &globalPos)
{
    Page_Liste.clicDroit(row, col, globalPos);
}

void FCLIVSK::init_pile_requetes(forms::RecordControl *control)
{
    Page_Liste.init_pile_requetes(control);
}

void FCLIVSK::empiler_requete(forms::RecordControl *control)
{
    Page_Liste.empiler_requete(control);
}

QString FCLIVSK::depiler_requete()
{
    return Page_Liste.depiler_requete();
}

void FCLIVSK::Cmd_RestaureSQL_Click()
{
    Page_Liste.restaurer(Cmd_RestaureSQL);
}

void FCLIVSK::Rcalibrage()
{
    // The list's columns and margins; past what the screen holds the list scrolls.
    ui::Rcalibrage(this, SST_Onglet, nullptr, ui::Largeur_Colonnes(DBG_Liste) + 250, {});
}

// --- Pages and focus

void FCLIVSK::Focus_Onglet(int page)
{
    try {
        if (page == 0)
            ui::Donner_Focus(DBG_Liste);
        else if (page == 1)
            ui::Donner_Focus(CTX_CLI_Code);
        DBG_Liste->setFocusPolicy(page == 0 ? Qt::StrongFocus : Qt::ClickFocus);
    } catch (...) {
    }
}

void FCLIVSK::SST_Onglet_Click(int previousTab)
{
    try {
        // Leaving the record with a customer being added or pending input turns back to it.
        Onglet_Fiche.quitterFiche(previousTab);
        const bool fiche = SST_Onglet->tab() == 1;
        Pic_boutons_2->setVisible(fiche);
        Pic_Boutons_Memo->setVisible(fiche);
        Nav_CLI->setVisible(fiche);
        if (fiche) {
            if (!m_ficheAJour)
                lireFiche();
            SST_Infos->setTab(0);
        } else {
            Frm_Liste_Contacts->hide();
            masquerPanneaux();
        }
        // Pending events run once the window is up (not while it loads: they would lay out and
        // polish every control of a window not shown yet).
        if (m_loaded) {
            QCoreApplication::processEvents();
            Focus_Onglet(SST_Onglet->tab());
        }
    } catch (const std::exception &) {
        piege("sst_onglet_click");
    }
}

void FCLIVSK::SST_Adresse_GotFocus()
{
    QCoreApplication::processEvents();
    forms::TextBox *champ = SST_Adresse->tab() == 0 ? CTX_CLI_Adr1 : CTX_CLI_RSFact;
    if (ui::Donner_Focus(champ))
        champ->selectAll();
}

void FCLIVSK::SST_Infos_GotFocus()
{
    switch (SST_Infos->tab()) {
    case 0:
        ui::Donner_Focus(BXC_CondPaie);
        break;
    case 1:
        for (forms::TextBox *t : CTX_TCLI_USER)
            if (t->isEnabled() && !t->isHidden() && ui::Donner_Focus(t))
                break;
        break;
    case 2:
        ui::Donner_Focus(CTX_NUMSIRET);
        break;
    default:
        break;
    }
}

void FCLIVSK::CTX_CLI_Code_GotFocus()
{
    ui::Selection_Texte(CTX_CLI_Code);
    Frm_Memo->hide();
    Frm_Alerte->hide();
}

// --- New, cancel, refresh, quit

void FCLIVSK::Cmd_ADD_Click()
{
    try {
        if (enAjout()) {
            Focus_Onglet(SST_Onglet->tab());
            return;
        }
        if (ui::Saisie_En_Cours(this)) {
            forms::beep();
            forms::messageBox(TRAD(kSaisieEnCours));
            return;
        }
        if (!core::Ecriture_Autorisee(this))
            return;
        if (SST_Onglet->tab() == 0)
            SST_Onglet->setTab(1);
        Focus_Onglet(SST_Onglet->tab());
        QCoreApplication::processEvents();
        if (!DBD_CLI->addNew())
            return;
        setWindowTitle(Titre_Fenetre + QStringLiteral("     (Création)"));
        for (QComboBox *combo : {BXC_ModPaie, BXC_TYPTRAIT, BXC_CondPaie, BXC_Categ, BXC_Fiabilite})
            combo->setCurrentIndex(-1);
        SST_Adresse->setTab(0);
        const core::Context &c = core::ctx();
        if ((BXC_CondPaie->isHidden() || !BXC_CondPaie->isEnabled()) && !c.Tab_TCDP_CODE.isEmpty())
            CTX_CLI_CondPaie->setText(c.Tab_TCDP_CODE.first());
        if (BXC_ModPaie->isHidden() || !BXC_ModPaie->isEnabled())
            CTX_CLI_ModPaie->setText(QStringLiteral("CHQ"));
        Frm_Contacts->hide();
    } catch (const std::exception &) {
        piege("cmd_add_click");
    }
}

void FCLIVSK::Cmd_Annul_Click()
{
    try {
        if (SST_Onglet->tab() != 1) {
            Focus_Onglet(SST_Onglet->tab());
            return;
        }
        DBG_Liste_Contacts->setChangeMade(false);
        DBD_CLI->cancelUpdate();
        Frm_Contacts->show();
        setWindowTitle(Titre_Fenetre);
        ui::Donner_Focus(CTX_CLI_Code);
        if (listeVide() && Niveau_Acces >= core::Acces_Complet)
            Cmd_ADD_Click();
    } catch (const std::exception &) {
        piege("cmd_annul_click");
    }
}

void FCLIVSK::CMD_REFRESH_Click()
{
    try {
        Focus_Onglet(SST_Onglet->tab());
        if (enAjout() || listeVide()) {
            forms::beep();
            return;
        }
        forms::WaitCursor attente;
        CMD_REFRESH->setEnabled(false);
        const QString code = CTX_CLI_Code->text();
        DBD_CLI->refresh();
        positionnerSurCode(code);
        ui::Marquer_Colonne(DBG_Liste);
        CMD_REFRESH->setEnabled(true);
    } catch (const std::exception &) {
        CMD_REFRESH->setEnabled(true);
        piege("cmd_refresh_click");
    }
}

bool FCLIVSK::peutFermer()
{
    if (m_unloaded || listeVide() || SST_Onglet->tab() != 1)
        return true;
    DBG_Liste_Contacts->setChangeMade(false);
    return ui::Fermer_Sans_Saisie(this);
}

bool FCLIVSK::Cmd_Quitter_Click()
{
    // The check of a pending entry is the window's close guard (set in the constructor).
    if (!close())
        return false;
    forms::setScreenPointer(0);
    return true;
}

// --- Checks and saving

SaisieClient FCLIVSK::saisie() const
{
    SaisieClient s;
    s.code = CTX_CLI_Code->text();
    s.rs = CTX_CLI_RS->text();
    s.codP = CTX_CLI_CodP->text();
    s.ville = CTX_CLI_Ville->text();
    s.categAffichee = BXC_Categ->currentIndex() >= 0 && !BXC_Categ->currentText().isEmpty();
    s.fiabiliteAffichee = BXC_Fiabilite->currentIndex() >= 0 && !BXC_Fiabilite->currentText().isEmpty();
    s.valide = CHK_CLI_Valide->value() == 1;
    s.codPFact = CTX_CLI_CodPFact->text();
    s.villeFact = CTX_CLI_VilleFact->text();
    s.condPaie = CTX_CLI_CondPaie->text();
    s.condPaieAffichee = BXC_CondPaie->currentIndex() >= 0 && !BXC_CondPaie->currentText().isEmpty();
    s.modPaie = CTX_CLI_ModPaie->text();
    s.modPaieAffichee = BXC_ModPaie->currentIndex() >= 0 && !BXC_ModPaie->currentText().isEmpty();
    s.typTrait = CTX_CLI_TYPTRAIT->text();
    s.banque = CTX_CLI_Banque->text();
    s.iban = CTX_CLI_IBAN->text();
    return s;
}

bool FCLIVSK::Controle_Saisie_Client()
{
    // Null address lines become empty texts (no refusal).
    for (forms::TextBox *t : {CTX_CLI_Adr1, CTX_CLI_Adr2, CTX_CLI_Adr3})
        if (t->isNull())
            t->setText(QString());
    if (CHK_CLI_Valide->value() == 1)
        for (forms::TextBox *t : {CTX_CLI_AdrFact1, CTX_CLI_AdrFact2, CTX_CLI_AdrFact3})
            if (t->isNull())
                t->setText(QString());
    const ControleClient c = controleClient(saisie());
    if (c.accepte()) {
        if (c.ibanParDefaut) {
            forms::beep();
            CTX_CLI_IBAN->setText(ibanParDefaut());
        }
        return true;
    }
    if (c.bip)
        forms::beep();
    if (c.pageAdresse >= 0)
        SST_Adresse->setTab(c.pageAdresse);
    auto *champ = forms::findControl<QWidget>(this, c.champ);
    if (champ) {
        // A field of the second information page is brought forward before it takes the focus.
        for (int page = 0; page < SST_Infos->count(); ++page)
            if (SST_Infos->widget(page)->isAncestorOf(champ))
                SST_Infos->setTab(page);
        ui::Donner_Focus(champ);
    }
    if (!c.message.isEmpty() && champ)
        ui::Alerte_Champ(champ, c.message);
    return false;
}

bool FCLIVSK::Cmd_Update_Click()
{
    bool fait = false;
    try {
        if (!DBD_CLI->recordset() || (listeVide() && !enAjout()))
            return false;
        if (!core::Ecriture_Autorisee(this))
            return false;
        if (!Controle_Saisie_Client())
            return false;
        forms::WaitCursor attente;
        const bool nouveau = enAjout();
        CTX_CLI_DatMaj->setDate(QDate::currentDate());
        DBG_Liste_Contacts->setChangeMade(false);
        QString ancien;
        const QString code = CTX_CLI_Code->text();
        if (!nouveau && CTX_CLI_Code->dataChanged()) {
            const QString stocke = DBD_CLI->value(QStringLiteral("TCLI_Code")).toString();
            if (stocke != code) {
                const QMessageBox::StandardButton reponse = forms::messageBox(
                    TRAD(QStringLiteral("Veuillez confirmer la modification de code du client !!!\r\n"
                                        "La répercution de ce changement va être effectuée...")),
                    QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Question);
                if (reponse == QMessageBox::Ok)
                    ancien = stocke;
                else
                    CTX_CLI_Code->setText(stocke);
            }
        }
        core::Context &c = core::ctx();
        std::unique_ptr<BaseModule> stock, devis;
        if (!ancien.isEmpty()) {
            stock = std::make_unique<BaseModule>(c.Db_Stock.get(), c.Rep_Stock, c.Nom_Stock);
            devis = std::make_unique<BaseModule>(c.Db_Devis.get(), c.Rep_Devis, c.Nom_Devis);
        }
        const QString nouveauCode = CTX_CLI_Code->text();
        const bool ecrit =
            enregistrerClient(*c.Db_Appli, stock ? stock->base() : nullptr, devis ? devis->base() : nullptr,
                              ancien, nouveauCode, [this] { return DBD_CLI->update(); });
        if (!ecrit)
            return false;
        if (nouveau) {
            positionnerSurCode(nouveauCode);
            Frm_Contacts->show();
        } else if (!ancien.isEmpty()) {
            // The contacts were rewritten with the code: shown again under it.
            DBD_CLI_Reposition();
        }
        setWindowTitle(Titre_Fenetre);
        if (nouveau) {
            if (!ui::Donner_Focus(Cmd_ADD))
                ui::Donner_Focus(Cmd_Quitter);
        } else {
            ui::Donner_Focus(CTX_CLI_Code);
        }
        fait = true;
    } catch (const std::exception &) {
        piege("cmd_update_click");
    }
    forms::setScreenPointer(0);
    return fait;
}

void FCLIVSK::Cmd_Delete_Click()
{
    try {
        if (enAjout()) {
            forms::beep();
            ui::Donner_Focus(CTX_CLI_Code);
            return;
        }
        if (listeVide()) {
            forms::beep();
            if (Cmd_ADD->isEnabled() && !Cmd_ADD->isHidden())
                Cmd_ADD_Click();
            return;
        }
        Focus_Onglet(SST_Onglet->tab());
        if (!core::Ecriture_Autorisee(this))
            return;
        // A customer that jobs, standard jobs, invoices or visits still name stays.
        db::Database &appli = *core::ctx().Db_Appli;
        const QString code = DBD_CLI->value(QStringLiteral("TCLI_Code")).toString();
        const auto refuser = [](const QStringList &references) {
            forms::beep();
            forms::messageBox(TRAD(QStringLiteral("Suppression impossible : ce client est encore cité par des ")) +
                              references.join(QStringLiteral(", ")) + QLatin1Char('.'));
        };
        if (const QStringList references = referencesClient(appli, code); !references.isEmpty()) {
            refuser(references);
            return;
        }
        if (forms::messageBox(TRAD(QStringLiteral("Confirmer la suppression")),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        const int position = DBD_CLI->absolutePosition();
        // The customer goes with its contacts, in one transaction, unless a row came to name it.
        if (const QStringList references = supprimerClient(appli, code); !references.isEmpty()) {
            refuser(references);
            return;
        }
        DBD_CLI->refresh();
        if (listeVide()) {
            Cmd_ADD_Click();
            return;
        }
        // The previous customer, or the next one when the first was deleted.
        DBD_CLI->moveTo(std::max(0, position - 1));
    } catch (const std::exception &) {
        piege("cmd_delete_click");
    }
}

void FCLIVSK::afficherPanneau(QWidget *panel, QWidget *field)
{
    panel->raise();
    panel->setVisible(!panel->isVisible());
    ui::Donner_Focus(panel->isVisible() ? field : CTX_CLI_Code);
}

void FCLIVSK::Cmd_Alerte_Click()
{
    afficherPanneau(Frm_Alerte, CTX_Alerte);
}

void FCLIVSK::Cmd_memo_Click()
{
    afficherPanneau(Frm_Memo, CTX_MEMO);
}

// --- Entry fields

void FCLIVSK::BXC_LostFocus(QComboBox *combo)
{
    core::Context &c = core::ctx();
    const std::tuple<QComboBox *, forms::TextBox *, const QStringList *> paires[] = {
        {BXC_Categ, CTX_CLI_Categ, &c.Tab_TCAT_CODE},
        {BXC_CondPaie, CTX_CLI_CondPaie, &c.Tab_TCDP_CODE},
        {BXC_ModPaie, CTX_CLI_ModPaie, &c.Tab_ModeRegl_Code},
        {BXC_TYPTRAIT, CTX_CLI_TYPTRAIT, &c.Tab_ModeFact_Code},
        {BXC_Fiabilite, CTX_CLI_Fiabilite, &c.Tab_TFIA_Code}};
    for (const auto &[bx, code, codes] : paires) {
        if (bx != combo)
            continue;
        const int i = combo->currentIndex();
        const QString choisi = i >= 0 && i < codes->size() ? codes->at(i) : QString();
        if (combo == BXC_Fiabilite && choisi != CTX_CLI_Fiabilite->text())
            CTX_CLI_DatValFiabilite->setText(forms::dateText(QDate::currentDate()));
        if (code->text() != choisi)
            code->setText(choisi);
        return;
    }
}

void FCLIVSK::CTX_Code_Change(forms::TextBox *code)
{
    if (Liste_En_Cours || !m_loaded)
        return;
    if (code == CTX_CLI_Fiabilite && listeVide() && !enAjout())
        return;
    core::Context &c = core::ctx();
    const std::tuple<forms::TextBox *, QComboBox *, const QStringList *> paires[] = {
        {CTX_CLI_Categ, BXC_Categ, &c.Tab_TCAT_CODE},
        {CTX_CLI_CondPaie, BXC_CondPaie, &c.Tab_TCDP_CODE},
        {CTX_CLI_ModPaie, BXC_ModPaie, &c.Tab_ModeRegl_Code},
        {CTX_CLI_TYPTRAIT, BXC_TYPTRAIT, &c.Tab_ModeFact_Code},
        {CTX_CLI_Fiabilite, BXC_Fiabilite, &c.Tab_TFIA_Code}};
    for (const auto &[champ, combo, codes] : paires) {
        if (champ != code)
            continue;
        const QString valeur = code->text();
        if (valeur.isEmpty()) {
            combo->setCurrentIndex(-1);
        } else {
            // A code absent from its list leaves the combo as it was.
            const int i = codes->indexOf(valeur);
            if (i >= 0 && i < codes->size() - 1)
                combo->setCurrentIndex(i);
        }
    }
    if (code == CTX_CLI_Fiabilite && DBD_CLI->hasRecord()) {
        const QVariant stockee = DBD_CLI->value(QStringLiteral("TCLI_Fiabilite"));
        if (!stockee.isNull() && code->text() != stockee.toString())
            CTX_CLI_DatValFiabilite->setText(forms::dateText(QDate::currentDate()));
    }
    if (code == CTX_CLI_ModPaie) {
        const bool traite = code->text() == QLatin1String("TRT");
        CTL_CLI_TYPTRAIT->setVisible(traite);
        BXC_TYPTRAIT->setVisible(traite);
        if (traite && SST_Onglet->tab() == 1)
            ui::Donner_Focus(BXC_TYPTRAIT);
    }
}

void FCLIVSK::CTX_CLI_Code_LostFocus()
{
    if (Liste_En_Cours || CTX_CLI_Code->text().isEmpty() || !enAjout())
        return;
    db::Recordset *rs = tableClients();
    bool existe = false;
    if (rs)
        existe = rs->seek(QStringLiteral("="), {CTX_CLI_Code->text()});
    else if (core::ctx().Db_Appli)
        existe = codeClientExiste(*core::ctx().Db_Appli, CTX_CLI_Code->text());
    if (!existe)
        return;
    forms::beep();
    rendreFocus(CTX_CLI_Code);
    forms::messageBox(TRAD(QStringLiteral("Ce code client existe déjà !!!")));
    CTX_CLI_Code->setText(QString());
}

void FCLIVSK::CTX_CLI_DatValFiabilite_LostFocus()
{
    if (core::ctx().Calendrier_Actif)
        return;
    const std::optional<QString> texte =
        texteDateFiabilite(CTX_CLI_DatValFiabilite->text(), QDate::currentDate());
    if (!texte) {
        // Said at once, rather than by the save's conversion error.
        forms::beep();
        rendreFocus(CTX_CLI_DatValFiabilite);
        forms::messageBox(TRAD(QStringLiteral("Date incorrecte.")));
        return;
    }
    if (*texte != CTX_CLI_DatValFiabilite->text())
        CTX_CLI_DatValFiabilite->setText(*texte);
}

void FCLIVSK::CTX_CLI_TauxMDO_LostFocus()
{
    const std::optional<QString> texte = texteTauxMDO(CTX_CLI_TauxMDO->text());
    if (!texte) {
        forms::beep();
        forms::messageBox(TRAD(QStringLiteral("Valeur numérique incorrecte.")));
        rendreFocus(CTX_CLI_TauxMDO);
        return;
    }
    if (*texte != CTX_CLI_TauxMDO->text())
        CTX_CLI_TauxMDO->setText(*texte);
}

void FCLIVSK::CTX_TCLI_PCRemise_LostFocus()
{
    if (CTX_TCLI_PCRemise->text().isEmpty())
        CTX_TCLI_PCRemise->setText(QStringLiteral("0"));
}

void FCLIVSK::CTX_CLI_NumC_LostFocus()
{
    if (Cmd_Update_Contact->isHidden() || !DBD_Contacts->recordset())
        return;
    const QString numero = CTX_CLI_NumC->text().trimmed();
    const bool creation = creationContact();
    const QString stocke =
        creation ? m_numeroPropose : DBD_Contacts->value(QStringLiteral("TCLI_Contact_Num")).toString();
    QString message;
    if (numero.isEmpty()) {
        message = QStringLiteral("Numéro à blanc impossible");
    } else {
        // The contact's own row does not count against its number.
        int autres = Nb_Num_Contact(numero);
        if (!creation && numero == stocke.trimmed())
            --autres;
        if (autres >= 1)
            message = QStringLiteral("Ce n° existe déjà");
    }
    if (message.isEmpty())
        return;
    forms::messageBox(TRAD(message));
    CTX_CLI_NumC->setText(stocke.trimmed());
    // A new contact's number is still to be written with it.
    if (!creation)
        CTX_CLI_NumC->setDataChanged(false);
}

// --- Contacts

qint16 FCLIVSK::Nb_Num_Contact(const QString &numero)
{
    qint16 n = 0;
    for (int row = 1; row <= DBG_Liste_Contacts->maxRows(); ++row)
        if (DBG_Liste_Contacts->cellText(row, 5).trimmed() == numero.trimmed())
            ++n;
    return n;
}

int FCLIVSK::Num_Contact_Libre()
{
    QList<int> numeros;
    if (core::ctx().Db_Appli) {
        auto rs = core::ctx().Db_Appli->openRecordset(
            QStringLiteral("SELECT TCLI_Contact_Num FROM TCLI_Contact WHERE TCLI_Contact_Codcli = ? "
                           "ORDER BY TCLI_Contact_Num"),
            {CTX_CLI_Code->text()}, db::OpenMode::ReadOnly);
        for (; !rs->eof(); rs->moveNext())
            numeros.append(int(rs->toInt(QStringLiteral("TCLI_Contact_Num"))));
    }
    return numeroContactLibre(numeros);
}

void FCLIVSK::Cmd_add_Contact_Click()
{
    try {
        if (!core::Ecriture_Autorisee(this) || !DBD_Contacts->recordset() || enAjout())
            return;
        const int n = Num_Contact_Libre();
        if (!DBD_Contacts->addNew())
            return;
        m_numeroPropose = QString::number(n);
        CTX_CLI_CodcliC->setText(CTX_CLI_Code->text());
        CTX_CLI_NumC->setText(m_numeroPropose);
        Nav_Contacts->hide();
        Cmd_Liste_Contact->hide();
        Cmd_Delete_Contact->hide();
        Cmd_Update_Contact->show();
        ui::Donner_Focus(CTX_CLI_NomC);
    } catch (const std::exception &) {
        piege("cmd_add_contact_click");
    }
}

void FCLIVSK::Cmd_Annul_Contact_Click()
{
    try {
        if (DBD_Contacts->recordset() && DBD_Contacts->editMode() != db::EditMode::None)
            DBD_Contacts->cancelUpdate();
        else if (DBD_Contacts->isDirty())
            DBD_Contacts->updateControls();
        boutonsContacts(nombreContacts() > 0);
    } catch (const std::exception &) {
        piege("cmd_annul_contact_click");
    }
}

bool FCLIVSK::Cmd_Update_Contact_Click()
{
    try {
        if (!core::Ecriture_Autorisee(this) || !DBD_Contacts->recordset())
            return false;
        const bool creation = creationContact();
        if (!creation && !DBD_Contacts->hasRecord())
            return false;
        const QString numero = CTX_CLI_NumC->text().trimmed();
        bool ok = false;
        const int n = numero.toInt(&ok);
        if (numero.isEmpty()) {
            forms::messageBox(TRAD(QStringLiteral("Numéro à blanc impossible")));
            return false;
        }
        if (!ok || n < 1 || n > 32767) {
            forms::messageBox(TRAD(QStringLiteral("Le n° doit être numérique")));
            return false;
        }
        // A number held by another contact of the customer: refused before the table refuses it.
        const QVariant propre =
            creation ? QVariant() : DBD_Contacts->value(QStringLiteral("TCLI_Contact_Num"));
        const qlonglong tenus =
            core::ctx()
                .Db_Appli
                ->scalar(QStringLiteral("SELECT COUNT(*) FROM TCLI_Contact WHERE "
                                        "TCLI_Contact_Codcli = ? AND TCLI_Contact_Num = ?"),
                         {CTX_CLI_Code->text(), n})
                .toLongLong();
        if (tenus > (!propre.isNull() && propre.toInt() == n ? 1 : 0)) {
            forms::messageBox(TRAD(QStringLiteral("Ce n° existe déjà")));
            return false;
        }
        try {
            if (!DBD_Contacts->update())
                return false;
        } catch (const db::DbError &e) {
            // The key the table holds on the number: said as the entry check says it.
            if (core::ctx()
                    .Db_Appli
                    ->scalar(QStringLiteral("SELECT COUNT(*) FROM TCLI_Contact WHERE "
                                            "TCLI_Contact_Codcli = ? AND TCLI_Contact_Num = ?"),
                             {CTX_CLI_Code->text(), n})
                    .toLongLong() > 0) {
                forms::messageBox(TRAD(QStringLiteral("Ce n° existe déjà")));
                return false;
            }
            throw;
        }
        relireContacts();
        db::Recordset *rs = DBD_Contacts->recordset();
        if (rs && rs->findFirst(QStringLiteral("TCLI_Contact_Num = ?"), {n}))
            DBD_Contacts->setBookmark(rs->bookmark());
        if (CTX_CLI_NumC->text().trimmed() == QLatin1String("1"))
            CTX_CLI_Contact1->setText(DBD_Contacts->value(QStringLiteral("TCLI_Contact_Nom")).toString());
        boutonsContacts(true);
        try {
            if (nombreContacts() == 0)
                return true;
            const QString nom = DBD_Contacts->value(QStringLiteral("TCLI_Contact_Nom")).toString();
            if (CTX_CLI_Contact1->text() == nom)
                return true;
            DBD_Contacts->moveFirst();
            CTX_CLI_Contact1->setText(DBD_Contacts->value(QStringLiteral("TCLI_Contact_Nom")).toString());
        } catch (const std::exception &) {
        }
        return true;
    } catch (const std::exception &) {
        piege("cmd_update_contact_click");
        return false;
    }
}

void FCLIVSK::Cmd_Delete_Contact_Click()
{
    try {
        if (!DBD_Contacts->recordset() || !DBD_Contacts->hasRecord() || creationContact())
            return;
        if (!core::Ecriture_Autorisee(this))
            return;
        if (forms::messageBox(TRAD(QStringLiteral("Confirmez la suppression du contact")),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        if (CTX_CLI_NumC->text().trimmed() == QLatin1String("1"))
            CTX_CLI_Contact1->setText(QString());
        if (!DBD_Contacts->remove())
            return;
        relireContacts();
        if (nombreContacts() == 0)
            Cmd_Update_Contact->hide();
    } catch (const std::exception &) {
        piege("cmd_delete_contact_click");
    }
}

void FCLIVSK::Cmd_Liste_Contact_Click()
{
    try {
        if (nombreContacts() == 1) {
            ui::Donner_Focus(CTX_CLI_NomC);
            return;
        }
        if (Frm_Liste_Contacts->isHidden()) {
            Frm_Liste_Contacts->show();
            Frm_Liste_Contacts->raise();
            ui::Donner_Focus(DBG_Liste_Contacts);
        } else {
            if (DBG_Liste_Contacts->rowChanged(DBG_Liste_Contacts->activeRow()))
                DBG_Liste_Contacts->commitRow();
            Frm_Liste_Contacts->lower();
            Frm_Liste_Contacts->hide();
        }
    } catch (const std::exception &) {
        piege("cmd_liste_contact_click");
    }
}

void FCLIVSK::DBD_Contacts_Reposition()
{
    try {
        const int n = nombreContacts();
        if (n > 0 && DBD_Contacts->editMode() != db::EditMode::Add)
            Nav_Contacts->setCaption(QString::number(DBD_Contacts->absolutePosition() + 1) +
                                     QStringLiteral(" / ") + QString::number(n));
    } catch (...) {
    }
}

void FCLIVSK::DBG_Liste_Contacts_GotFocus()
{
    if (DBG_Liste_Contacts->maxRows() < 1)
        return;
    DBG_Liste_Contacts->setActiveCell(1, 4);
    m_numeroListe = qint16(DBG_Liste_Contacts->cellText(1, 5).toInt());
}

void FCLIVSK::DBG_Liste_Contacts_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel)
{
    if (col == 5 && row > 0) {
        const QString texte = DBG_Liste_Contacts->cellText(row, 5).trimmed();
        bool numerique = false;
        const int valeur = texte.toInt(&numerique);
        const auto refuser = [&](const char *message) {
            DBG_Liste_Contacts->setCellText(row, 5, QString::number(m_numeroListe));
            forms::messageBox(TRAD(QString::fromUtf8(message)));
            *cancel = true;
        };
        if (!numerique) {
            refuser("Le n° doit être numérique");
            return;
        }
        if (Nb_Num_Contact(texte) > 1) {
            refuser("Ce n° existe déjà");
            return;
        }
        if (valeur == 1)
            CTX_CLI_Contact1->setText(DBG_Liste_Contacts->cellText(row, 1));
    }
    if (newCol == 5 && newRow > 0)
        m_numeroListe = qint16(DBG_Liste_Contacts->cellText(newRow, 5).toInt());
}

// --- Opener

void ouvrirFCLIVSK()
{
    ui::Ouvrir_Fenetre_Unique<FCLIVSK>();
}

} // namespace customers
