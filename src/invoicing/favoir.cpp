#include "invoicing/favoir.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/routing.h"
#include "core/services.h"
#include "core/startup.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "customers/fclivsk.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "invoicing/factures.h"
#include "invoicing/mailfac.h"
#include "office/macros.h"
#include "reference/codetables.h"
#include "reference/entetefac.h"
#include "stock/ouvrestock.h"
#include "ui/appearance.h"
#include "ui/calendar.h"
#include "ui/disposition.h"
#include "ui/documents.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/gridrows.h"
#include "ui/keyfilters.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"
#include "ui/menulighting.h"
#include "ui/ongletfiche.h"
#include "ui/windows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>

namespace invoicing {

namespace {
using forms::named;

const QString nomForm = QStringLiteral("FAVOIR");
const QString saisieARegler = QStringLiteral("Enregistrez ou Annulez d'abord votre saisie.");

// The columns of the line choice (numbered from 1).
enum ColonneDetail : int { TypLig = 1, CodArt, LibArt, Qte, PrixVen, Remise, Total, Selection, NombreColonnes = Selection };

// The list's columns (numbered from 1).
enum ColonneListe : int { L_MtHT = 5, L_MtTVA = 6, L_TTC = 8, L_Site = 9 };

// The background of an editable field and of a read-only one.
constexpr unsigned fondModifiable = 0xEEEEEE;
constexpr unsigned fondLecture = 0xDEDEDE;

forms::TextBox *texte(QWidget *parent, QFormLayout *form, const char *name, const char *caption,
                      forms::RecordControl *source = nullptr, const char *field = nullptr, bool lecture = true)
{
    auto *box = named<forms::TextBox>(parent, QString::fromLatin1(name));
    if (source && field) {
        box->setDataField(QString::fromLatin1(field));
        box->setDataSource(source);
    }
    if (lecture) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::ClickFocus);
    }
    if (form)
        form->addRow(QString::fromUtf8(caption), box);
    return box;
}

forms::DateField *date(QWidget *parent, QFormLayout *form, const char *name, const char *caption, const char *field,
                       forms::RecordControl *source)
{
    auto *d = named<forms::DateField>(parent, QString::fromLatin1(name));
    d->setDataField(QString::fromLatin1(field));
    d->setDataSource(source);
    d->setMaxLength(10);
    // Typed in, but not a Tab stop.
    d->setFocusPolicy(Qt::ClickFocus);
    ui::installDateFilter(d);
    form->addRow(QString::fromUtf8(caption), d);
    return d;
}

forms::PictureBox *groupe(QWidget *parent, QHBoxLayout *row, const char *name)
{
    auto *p = named<forms::PictureBox>(parent, QString::fromLatin1(name));
    new QHBoxLayout(p);
    p->layout()->setContentsMargins(0, 0, 0, 0);
    row->addWidget(p);
    return p;
}

// The width of the line choice at least, as wide as its columns when there is room.
constexpr int kLargeurChoixLignes = 640;

forms::PictureBox *panneau(QWidget *parent, const char *name, const char *title)
{
    auto *p = named<forms::PictureBox>(parent, QString::fromLatin1(name));
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    auto *v = new QVBoxLayout(p);
    if (title)
        v->addWidget(new QLabel(QString::fromUtf8(title), p));
    p->hide();
    return p;
}

QPushButton *bouton(QWidget *box, const char *name, const char *caption, const char *tip = nullptr,
                    bool droits = true)
{
    QPushButton *b = forms::namedButton(box, name, caption, tip);
    b->setAutoDefault(false);
    // A tagged button is one the read-only profile disables.
    if (droits)
        forms::setTag(b, QStringLiteral("1"));
    if (box->layout())
        box->layout()->addWidget(b);
    return b;
}

QString texteDe(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

QString texteDate(const QVariant &v)
{
    if (v.isNull())
        return {};
    const QDate d = v.toDate();
    return d.isValid() ? forms::dateText(d) : v.toString();
}

} // namespace

FAVOIR::FAVOIR(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(nomForm);
    setWindowTitle(QStringLiteral("VOLSKAR: Avoirs pour affaires sur-mesure"));
    const auto source = [this](const char *name) {
        auto *r = new forms::RecordControl(this);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    DBD_FAC = source("DBD_FAC");
    DBD_CLI = source("DBD_CLI");
    DBD_RECHFAC = source("DBD_RECHFAC");
    DBD_FAC->setRecordSource(requeteAvoirs());
    DBD_CLI->setRecordSource(QStringLiteral("SELECT TCLI_CODE, TCLI_RS, TCLI_Alerte FROM TCLI ORDER BY TCLI_CODE"));
    DBD_CLI->setReadOnly(true);
    DBD_RECHFAC->setRecordSource(QStringLiteral("SELECT * FROM TFAC WHERE 1 = 0"));
    DBD_RECHFAC->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    SST_Onglet = named<forms::TabControl>(this, "SST_Onglet");
    layout->addWidget(SST_Onglet);
    auto *liste = new QWidget;
    construireListe(liste);
    SST_Onglet->addTab(liste, QStringLiteral(" Liste des avoirs (F8)"));
    auto *fiche = new QWidget;
    construireFiche(fiche);
    SST_Onglet->addTab(fiche, QStringLiteral("  Détail de l'avoir"));
    construirePanneaux(fiche);

    auto *pied = new QHBoxLayout;
    layout->addLayout(pied);
    Pic_Boutons_1 = groupe(this, pied, "Pic_Boutons_1");
    Cmd_ADD = bouton(Pic_Boutons_1, "Cmd_ADD", "&Créer", "Créer un avoir");
    CMD_REFRESH = bouton(Pic_Boutons_1, "CMD_REFRESH", "Ac&tu.", "Actualiser l'affichage");
    Cmd_Delete = bouton(Pic_Boutons_1, "Cmd_Delete", "&Suppr.", "Supprimer l'avoir");
    Pic_boutons_2 = groupe(this, pied, "Pic_boutons_2");
    Cmd_Annul = bouton(Pic_boutons_2, "Cmd_Annul", "A&nnul", "Annuler les modifications");
    Cmd_Update = bouton(Pic_boutons_2, "Cmd_Update", "&Enreg.", "Enregistrer la saisie (F10)");
    Pic_Boutons_5 = groupe(this, pied, "Pic_Boutons_5");
    Cmd_Editer = bouton(Pic_Boutons_5, "Cmd_Editer", "E&diter");
    Cmd_Voir = bouton(Pic_Boutons_5, "Cmd_Voir", "Re&voir", "Revoir le document");
    CMD_Mail = bouton(Pic_Boutons_5, "CMD_Mail", "&Mail PDF");
    Pic_Boutons_ToolBar = groupe(this, pied, "Pic_Boutons_ToolBar");
    Cmd_RestaureSQL = bouton(Pic_Boutons_ToolBar, "Cmd_RestaureSQL", "Restaurer", "Restauration de la liste initiale",
                             false);
    Cmd_ToolBar = ui::Boutons_Outils_Liste(
        Pic_Boutons_ToolBar, [this](int, QPushButton *b) { Pic_Boutons_ToolBar->layout()->addWidget(b); },
        [this](int i) { Cmd_ToolBar_Click(i); });
    pied->addStretch();
    pied->addWidget(office::creerBoiteMacro(this));
    TLB_MACRO = findChild<QWidget *>(QStringLiteral("TLB_MACRO"));
    Pic_boutons_Quitter = groupe(this, pied, "Pic_boutons_Quitter");
    Cmd_Quitter = bouton(Pic_boutons_Quitter, "Cmd_Quitter", "&Quit", nullptr, false);

    brancherDocument();

    Page_Liste.installer(this, DBG_Liste, DBD_FAC, QStringLiteral("TFAC_NumFact"), [this] {
        SST_Onglet->setTab(1);
        Focus_Onglet(1);
    }, QStringLiteral("Proc. FAVOIR/"));

    connect(SST_Onglet, &forms::TabControl::tabClicked, this, &FAVOIR::SST_Onglet_Click);
    // F10 saves through the button: a save it does not offer does not run.
    ui::TouchesFiche touches;
    touches.enregistrer = [this] { Cmd_Update_Click(); };
    touches.enregistrementOffert = [this] { return Cmd_Update->isVisible() && Cmd_Update->isEnabled(); };
    touches.creation = [this] { return ajoutEnCours(); };
    touches.saisie = [this] { return saisieEnCours(); };
    touches.messageSaisie = saisieARegler;
    touches.focus = [this](int page) { Focus_Onglet(page); };
    touches.piege = [this](const char *procedure) { piege(procedure); };
    Onglet_Fiche.installer(this, SST_Onglet, DBD_FAC, std::move(touches));
    connect(DBG_Liste, &forms::GridBase::cellClicked, this, &FAVOIR::DBG_Liste_Click);
    connect(DBG_Liste, &forms::GridBase::cellDoubleClicked, this, &FAVOIR::DBG_Liste_DblClick);
    connect(DBG_Liste, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Liste_KeyDown(keyCode); });
    connect(DBG_Liste, &forms::GridBase::cellRightClicked, this, &FAVOIR::DBG_Liste_RightClick);
    connect(DBG_RECHFAC, &forms::GridBase::cellDoubleClicked, this, &FAVOIR::DBG_RECHFAC_DblClick);
    connect(DBG_RECHFAC, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_RECHFAC_KeyDown(keyCode); });
    connect(DBG_Detail, &forms::SpreadGrid::change, this, [this](int, int) { Total_Selection(); });
    connect(DBG_Detail, &forms::SpreadGrid::buttonClicked, this, [this](int, int) { Total_Selection(); });
    connect(DBG_Detail, &forms::GridBase::cellClicked, this, [this](int, int) { Total_Selection(); });
    connect(Cmd_ADD, &QPushButton::clicked, this, &FAVOIR::Cmd_ADD_Click);
    connect(Cmd_Annul, &QPushButton::clicked, this, &FAVOIR::Cmd_Annul_Click);
    connect(Cmd_Delete, &QPushButton::clicked, this, &FAVOIR::Cmd_Delete_Click);
    connect(CMD_REFRESH, &QPushButton::clicked, this, &FAVOIR::CMD_REFRESH_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FAVOIR::Cmd_Quitter_Click);
    connect(Cmd_Update, &QPushButton::clicked, this, &FAVOIR::Cmd_Update_Click);
    connect(Cmd_RestaureSQL, &QPushButton::clicked, this, &FAVOIR::Cmd_RestaureSQL_Click);
    connect(CMD_CLIENT, &QPushButton::clicked, this, &FAVOIR::CMD_CLIENT_Click);
    connect(CMD_DetailFactRef, &QPushButton::clicked, this, &FAVOIR::CMD_DetailFactRef_Click);
    connect(Cmd_FermerChoixFact, &QPushButton::clicked, this, &FAVOIR::Cmd_FermerChoixFact_Click);
    connect(CMD_InsererLigne, &QPushButton::clicked, this, &FAVOIR::CMD_InsererLigne_Click);
    connect(CMD_FermerDetail, &QPushButton::clicked, this, &FAVOIR::CMD_FermerDetail_Click);
    connect(CHK_Selection, &QCheckBox::clicked, this, &FAVOIR::CHK_Selection_Click);
    connect(CTX_MtTTC, &QLineEdit::textChanged, this, &FAVOIR::CTX_MtTTC_Change);
    connect(CTX_FAC_CodCli, &QLineEdit::textChanged, this, &FAVOIR::CTX_FAC_CodCli_Change);
    connect(CTX_FAC_CodTVA, &QLineEdit::textChanged, this, &FAVOIR::CTX_FAC_CodTVA_Change);
    connect(CTX_FAC_IMPUTDef, &QLineEdit::textChanged, this, &FAVOIR::CTX_FAC_IMPUTDef_Change);
    connect(BXC_TVA, &QComboBox::activated, this, &FAVOIR::BXC_TVA_Click);
    connect(BXC_Imputdef, &QComboBox::activated, this, &FAVOIR::BXC_Imputdef_Click);
    connect(DBC_CLI, &QComboBox::activated, this, &FAVOIR::DBC_CLI_Click);
    connect(DBC_CLI, &QComboBox::currentIndexChanged, this, [this](int) { DBC_CLI_Change(); });
    for (QWidget *w : QList<QWidget *>{CTX_FAC_DatFact, CTX_FAC_DatRegl, CTX_FAC_MtHT, CTX_FAC_MtTVA, CTX_MtTTC,
                                       CTX_FAC_CodCli, BXC_TVA, BXC_Imputdef, DBC_CLI, CTX_Alerte})
        w->installEventFilter(this);
    if (DBC_CLI->lineEdit())
        DBC_CLI->lineEdit()->installEventFilter(this);
    // The amounts take digits, a leading sign and one decimal mark.
    for (forms::TextBox *b : {CTX_FAC_MtHT, CTX_FAC_MtTVA})
        forms::installCharFilter(b, [b](int code) { return ui::Filtre_Touche_Num(code, 1, b); });
    // The buttons wrap onto a second row on a narrow screen.
    ui::Replier_Barre(pied);
    ui::Garder_Fermeture(this, [this] { return peutFermer(); });
}

void FAVOIR::construireListe(QWidget *page)
{
    auto *v = new QVBoxLayout(page);
    DBG_Liste = named<forms::DataGrid>(page, "DBG_Liste");
    DBG_Liste->setToolTip(QStringLiteral("Liste des avoirs"));
    v->addWidget(DBG_Liste);
    DBG_Liste->setDataSource(DBD_FAC);
    DBG_Liste->setColumns({{QStringLiteral("TFAC_NumFact"), QStringLiteral("N° avoir"), 1250, -1},
                           {QStringLiteral("TFAC_DatFact"), QStringLiteral("Date"), 1200, -1},
                           {QStringLiteral("TFAC_NumAff"), QStringLiteral("N° aff."), 800, -1},
                           {QStringLiteral("TFAC_CodCli"), QStringLiteral("Client"), 1400, -1},
                           {QStringLiteral("TFAC_MtHT"), QStringLiteral("Mt H.T."), 1100, 2},
                           {QStringLiteral("TFAC_MtTVA"), QStringLiteral("Mt TVA"), 1000, 2},
                           {QStringLiteral("TFAC_CodTVA"), QString(), 400, -1},
                           {QStringLiteral("AVO_TTC"), QStringLiteral("Mt T.T.C."), 1100, 2},
                           {QStringLiteral("TFAC_Site"), QStringLiteral("Site"), 700, -1},
                           {QStringLiteral("TFAC_NumFactRef"), QStringLiteral("Sur facture"), 1100, -1}});
    // The amount with tax of each row, as it is read.
    DBG_Liste->setRowFill([](QVariantList &v) {
        if (v.size() < L_TTC)
            v.resize(L_TTC);
        const auto nombre = [](const QVariant &x) { return x.isNull() ? 0.0 : x.toDouble(); };
        v[L_TTC - 1] = nombre(v[L_MtHT - 1]) + nombre(v[L_MtTVA - 1]);
    });
}

void FAVOIR::construireFiche(QWidget *page)
{
    auto *h = new QHBoxLayout(page);
    auto *gauche = new QFormLayout;
    auto *droite = new QFormLayout;
    h->addLayout(gauche);
    h->addLayout(droite);

    CTX_FAC_NumFact = texte(page, gauche, "CTX_FAC_NumFact", "Avoir n°", DBD_FAC, "TFAC_NumFact");
    CTX_FAC_NumFact->setMaxLength(9);
    CTX_FAC_NumFact->setAlignment(Qt::AlignCenter);
    CTX_FAC_DatFact = date(page, gauche, "CTX_FAC_DatFact", "date", "TFAC_DatFact", DBD_FAC);
    CTX_FAC_DatFact->setAlignment(Qt::AlignCenter);
    DBC_CLI = named<forms::MultiColumnCombo>(page, "DBC_CLI");
    DBC_CLI->setColumnCount(2);
    DBC_CLI->setColumnHeaders({QStringLiteral("Code"), QStringLiteral("Raison sociale")});
    DBC_CLI->setEditable(true);
    DBC_CLI->setEditColumn(0);
    DBC_CLI->setToolTip(QStringLiteral("Code client"));
    CTX_FAC_CodCli = texte(page, nullptr, "CTX_FAC_CodCli", "", DBD_FAC, "TFAC_CodCli");
    CTX_FAC_CodCli->setFocusPolicy(Qt::StrongFocus);
    CTX_FAC_CodCli->setAlignment(Qt::AlignCenter);
    CTX_RS = texte(page, nullptr, "CTX_RS", "");
    CTX_RS->setToolTip(QStringLiteral("Nom du client"));
    CMD_CLIENT = bouton(page, "CMD_CLIENT", "Client", nullptr, false);
    auto *client = new QHBoxLayout;
    client->addWidget(DBC_CLI);
    client->addWidget(CTX_FAC_CodCli);
    client->addWidget(CTX_RS);
    client->addWidget(CMD_CLIENT);
    gauche->addRow(QStringLiteral("Client"), client);
    CTX_FAC_Numaff = texte(page, gauche, "CTX_FAC_Numaff", "Affaire", DBD_FAC, "TFAC_NumAff");
    CTX_FAC_Numaff->setToolTip(QStringLiteral("N° d'affaire"));
    CTX_TFAC_TypAff = texte(page, nullptr, "CTX_TFAC_TypAff", "", DBD_FAC, "TFAC_TypAff");
    CTX_TFAC_TypAff->hide();
    CTX_NumFact = texte(page, gauche, "CTX_NumFact", "Sur facture n°", DBD_FAC, "TFAC_NumFactRef");
    CTX_DatFact = texte(page, gauche, "CTX_DatFact", "du", DBD_FAC, "TFAC_DatFactRef");
    CTL_MtFact = named<QLabel>(page, "CTL_MtFact");
    CTL_MtFact->setText(QStringLiteral("d'un montant HT de"));
    CTX_MTFact = texte(page, nullptr, "CTX_MTFact", "");
    gauche->addRow(CTL_MtFact, CTX_MTFact);
    CMD_DetailFactRef = bouton(page, "CMD_DetailFactRef", "Détail facture / choix des lignes");
    gauche->addRow(CMD_DetailFactRef);
    CTL_Site = named<QLabel>(page, "CTL_Site");
    CTL_Site->setText(QStringLiteral("Site"));
    DBC_SITE = named<forms::MultiColumnCombo>(page, "DBC_SITE");
    DBC_SITE->setColumnCount(2);
    DBC_SITE->setColumnHeaders({QStringLiteral("Code"), QStringLiteral("Libellé")});
    DBC_SITE->setBoundColumn(0);
    DBC_SITE->setDataField(QStringLiteral("TFAC_Site"));
    DBC_SITE->setDataSource(DBD_FAC);
    gauche->addRow(CTL_Site, DBC_SITE);
    CTX_FAC_CAL = texte(page, gauche, "CTX_FAC_CAL", "Commercial", DBD_FAC, "TFAC_Cal");
    const auto stat = [&](const char *label, const char *name, const char *field, QLabel **etiquette) {
        *etiquette = named<QLabel>(page, QString::fromLatin1(label));
        auto *box = texte(page, nullptr, name, "", DBD_FAC, field);
        gauche->addRow(*etiquette, box);
        return box;
    };
    CTX_FAC_STAT1 = stat("CTL_FAC_Stat1", "CTX_FAC_STAT1", "TFAC_Stat1", &CTL_FAC_Stat1);
    CTX_FAC_STAT2 = stat("CTL_FAC_Stat2", "CTX_FAC_STAT2", "TFAC_Stat2", &CTL_FAC_Stat2);
    CTX_FAC_STAT3 = stat("CTL_FAC_Stat3", "CTX_FAC_STAT3", "TFAC_Stat3", &CTL_FAC_Stat3);

    CTX_FAC_MtHT = texte(page, droite, "CTX_FAC_MtHT", "Montant HT", DBD_FAC, "TFAC_MtHT", false);
    CTX_FAC_MtHT->setToolTip(QStringLiteral("Montant HT de l'avoir"));
    BXC_Imputdef = named<QComboBox>(page, "BXC_Imputdef");
    BXC_Imputdef->setToolTip(QStringLiteral("Imputation par défaut"));
    droite->addRow(QStringLiteral("Imputation"), BXC_Imputdef);
    CTX_FAC_IMPUTDef = texte(page, nullptr, "CTX_FAC_IMPUTDef", "", DBD_FAC, "TFAC_ImputDef");
    CTX_FAC_ImputPort = texte(page, nullptr, "CTX_FAC_ImputPort", "", DBD_FAC, "TFAC_ImputPort");
    BXC_TVA = named<QComboBox>(page, "BXC_TVA");
    BXC_TVA->setToolTip(QStringLiteral("Taux de TVA par défaut"));
    auto *tva = new QHBoxLayout;
    tva->addWidget(BXC_TVA);
    tva->addWidget(new QLabel(QStringLiteral("%"), page));
    droite->addRow(QStringLiteral("Taux T.V.A."), tva);
    CTX_FAC_CodTVA = texte(page, nullptr, "CTX_FAC_CodTVA", "", DBD_FAC, "TFAC_CodTVA");
    CTX_FAC_CodTVA->setMaxLength(8);
    CTX_FAC_CodTVAPort = texte(page, nullptr, "CTX_FAC_CodTVAPort", "", DBD_FAC, "TFAC_CodTVAPort");
    for (forms::TextBox *b : {CTX_FAC_IMPUTDef, CTX_FAC_ImputPort, CTX_FAC_CodTVA, CTX_FAC_CodTVAPort})
        b->hide();
    CTX_FAC_MtTVA = texte(page, droite, "CTX_FAC_MtTVA", "Montant TVA", DBD_FAC, "TFAC_MtTVA");
    CTX_MtTTC = texte(page, droite, "CTX_MtTTC", "Montant TTC");
    CTL_DEVISE = named<QLabel>(page, "CTL_DEVISE");
    CTX_DEVISE = texte(page, nullptr, "CTX_DEVISE", "");
    droite->addRow(CTL_DEVISE, CTX_DEVISE);
    CTX_FAC_DatRegl = date(page, droite, "CTX_FAC_DatRegl", "Compensé sur réglement du", "TFAC_DatRegl", DBD_FAC);
    CTX_FAC_DatRegl->setToolTip(QStringLiteral("Compensé sur réglement du"));

    Frm_SeqFac = named<QFrame>(page, "Frm_SeqFac");
    Frm_SeqFac->setFrameShape(QFrame::Box);
    auto *seq = new QHBoxLayout(Frm_SeqFac);
    seq->addWidget(new QLabel(QStringLiteral("Numérotation"), Frm_SeqFac));
    for (int i = 0; i < 3; ++i) {
        BXO_SeqFac[i] = named<QRadioButton>(Frm_SeqFac, QStringLiteral("BXO_SeqFac"));
        BXO_SeqFac[i]->setProperty("Index", i);
        CTL_SeqFac[i] = named<QLabel>(Frm_SeqFac, QStringLiteral("CTL_SeqFac"));
        CTL_SeqFac[i]->setProperty("Index", i);
        CTL_SeqFac[i]->setText(QString::number(i + 1));
        seq->addWidget(BXO_SeqFac[i]);
        connect(BXO_SeqFac[i], &QRadioButton::clicked, this, [this, i] { BXO_SeqFac_Click(i); });
        seq->addWidget(CTL_SeqFac[i]);
    }
    Frm_SeqFac->hide();
    droite->addRow(Frm_SeqFac);

    // The customer's alert, laid across the record.
    Frm_Alerte = panneau(page, "Frm_Alerte", nullptr);
    CTX_Alerte = named<forms::TextBox>(Frm_Alerte, "CTX_Alerte");
    CTX_Alerte->setReadOnly(true);
    CTX_Alerte->setStyleSheet(QStringLiteral("color: red"));
    Frm_Alerte->layout()->addWidget(CTX_Alerte);
    Frm_Alerte->setGeometry(20, 90, 520, 80);
}

void FAVOIR::construirePanneaux(QWidget *page)
{
    FRM_RECHFAC = panneau(page, "FRM_RECHFAC", nullptr);
    DBG_RECHFAC = named<forms::DataGrid>(FRM_RECHFAC, "DBG_RECHFAC");
    DBG_RECHFAC->setDataSource(DBD_RECHFAC);
    // Wide enough for an invoice number of nine digits and an amount of six figures: the invoices
    // of one job differ only by their last digits.
    DBG_RECHFAC->setColumns({{QStringLiteral("TFAC_NumFact"), QStringLiteral("N° Fact."), 1600, -1},
                             {QStringLiteral("TFAC_DatFact"), QStringLiteral("Date"), 1300, -1},
                             {QStringLiteral("TFAC_NumAff"), QStringLiteral("N° Aff."), 900, -1},
                             {QStringLiteral("TFAC_MtHT"), QStringLiteral("Mt H.T."), 1500, 2}});
    FRM_RECHFAC->layout()->addWidget(DBG_RECHFAC);
    Cmd_FermerChoixFact = bouton(FRM_RECHFAC, "Cmd_FermerChoixFact", "&Fermer", nullptr, false);
    FRM_RECHFAC->setGeometry(60, 60, 420, 220);

    FRM_DetailFactRef =
        panneau(page, "FRM_DetailFactRef", "Détail facture de référence / Choix des lignes");
    CHK_Selection = named<forms::CheckBox>(FRM_DetailFactRef, "CHK_Selection");
    FRM_DetailFactRef->layout()->addWidget(CHK_Selection);
    DBG_Detail = named<forms::SpreadGrid>(FRM_DetailFactRef, "DBG_Detail");
    DBG_Detail->setMaxCols(NombreColonnes);
    DBG_Detail->setMaxRows(0);
    const char *const entetes[NombreColonnes] = {"Li", "Produit", "Libellé", "Qté", "PU ven.", "% rem.", "Tot. ven.",
                                                 "Sél."};
    for (int col = 1; col <= NombreColonnes; ++col) {
        DBG_Detail->setHeaderText(col, QString::fromUtf8(entetes[col - 1]));
        DBG_Detail->setColumnLocked(col, col != Selection);
    }
    for (int col : {Qte, PrixVen, Remise, Total}) {
        DBG_Detail->setColumnCellType(col, forms::CellType::Float);
        DBG_Detail->setColumnNumber(col, col == Qte ? 3 : 2, -1e12, 1e12);
    }
    DBG_Detail->setColumnCellType(Selection, forms::CellType::CheckBox);
    FRM_DetailFactRef->layout()->addWidget(DBG_Detail);
    auto *bas = new QHBoxLayout;
    CTX_MtSelection = named<forms::TextBox>(FRM_DetailFactRef, "CTX_MtSelection");
    CTX_MtSelection->setReadOnly(true);
    bas->addWidget(CTX_MtSelection);
    CMD_InsererLigne =
        forms::namedButton(FRM_DetailFactRef, "CMD_InsererLigne", "Intégrer les lignes sélectionnées à l'avoir");
    forms::setTag(CMD_InsererLigne, QStringLiteral("1"));
    CMD_FermerDetail = forms::namedButton(FRM_DetailFactRef, "CMD_FermerDetail", "Fermer");
    bas->addWidget(CMD_InsererLigne);
    bas->addWidget(CMD_FermerDetail);
    static_cast<QVBoxLayout *>(FRM_DetailFactRef->layout())->addLayout(bas);
    FRM_DetailFactRef->setGeometry(40, 40, kLargeurChoixLignes, 300);
}

FAVOIR::~FAVOIR()
{
    Form_Unload();
}

void FAVOIR::piege(const char *procedure) const
{
    QApplication::restoreOverrideCursor();
    core::showTrap(
        core::trapText(QStringLiteral("Proc. FAVOIR/") + QString::fromLatin1(procedure), core::currentErrorInfo()));
}

bool FAVOIR::listeVide() const
{
    return Page_Liste.listeVide();
}

bool FAVOIR::ajoutEnCours() const
{
    return DBD_FAC->recordset() && DBD_FAC->editMode() == db::EditMode::Add;
}

bool FAVOIR::saisieEnCours() const
{
    return ui::Saisie_En_Cours(this);
}

// --- Window life

void FAVOIR::Form_Load()
{
    core::Context &c = core::ctx();
    try {
        // The window sized, with its menu entry lit.
        Premiere_Activation = true;
        ui::Dimensionner_Form(this);
        ui::Allumer_Menu(QStringLiteral("CMD_M_AVOIR"));
        // The invoice and customer databases; without them the window closes.
        if (!reference::ouvre_fac() || !core::ouvre_cli()) {
            Fermeture_Demandee = true;
            return;
        }
        // The form's data sources, and the data folder in the title.
        ui::Init_Data_Form(this, c.Db_Appli.get());
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        // The grids' decimal mark, the VAT rates and the default imputations.
        ui::Sep_Decimal_Grilles(this);
        QStringList taux;
        for (float t : c.Tab_TTVA_Taux)
            taux.append(forms::numberText(double(t)));
        reference::init_combo(BXC_TVA, taux);
        BXC_Imputdef->clear();
        for (int i = 0; i + 1 < c.Tab_TIMP_Code.size(); ++i)
            BXC_Imputdef->addItem(c.Tab_TIMP_Code.at(i).leftJustified(6, QLatin1Char(' '), true) +
                                  QStringLiteral(": ") + c.Tab_TIMP_libelle.value(i));
        // The active sites; without any, no site is asked for.
        bool sites = false;
        if (!c.Rep_Stock.isEmpty()) {
            stock::ouvre_stock();
            if (c.Db_Stock) {
                // A few rows read whole in one kept statement.
                const db::ResultRows actifs = c.Db_Stock->readRows(
                    QStringLiteral("SELECT TSITE_CODE, TSITE_LIBELLE FROM TSITE WHERE "
                                   "(TSITE_Inactif = ? OR TSITE_Inactif IS NULL) ORDER BY TSITE_CODE"),
                    {false});
                QList<QStringList> lignes;
                for (int i = 0; i < actifs.size(); ++i)
                    lignes.append({texteDe(actifs.value(i, 0)), texteDe(actifs.value(i, 1))});
                DBC_SITE->clearRows();
                DBC_SITE->addRows(lignes);
                sites = DBC_SITE->rowCount() > 0;
            }
            c.MultiSites = sites;
        }
        if (!sites) {
            CTL_Site->hide();
            DBC_SITE->hide();
            DBC_SITE->setEditText(QString());
        }
        // The invoice search starts hidden and empty.
        FRM_RECHFAC->hide();
        DBD_RECHFAC->setRecordSource(QString());
        // The customers, read with their combo when a new credit note or the combo first needs
        // them: every customer is read then.
        DBC_CLI->clearRows();
        m_clientsALire = true;
        // The list, read once: the widths and hidden columns set now stay across re-reads.
        DBD_FAC->refresh();
        DBG_Liste->setColHidden(7, true);
        DBG_Liste->setColHidden(L_Site, !sites);
        Page_Liste.init_pile_requetes(DBD_FAC);
        // The list tab first, outside any entry.
        Caption_Form = windowTitle();
        Mode_Ajout = false;
        SST_Onglet->setTab(0);
        Pic_boutons_2->hide();
        Pic_Boutons_5->hide();
        // The user's rights, with the always-usable buttons shown and enabled.
        Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_AVOIR"));
        for (QPushButton *b : {Cmd_Quitter, Cmd_Annul, CMD_REFRESH, Cmd_Voir}) {
            b->setVisible(true);
            b->setEnabled(true);
        }
        // The statistics labels; the currency amount only with a currency coefficient.
        CTL_FAC_Stat1->setText(c.ParamG_LibStat1);
        CTL_FAC_Stat2->setText(c.ParamG_LibStat2);
        CTL_FAC_Stat3->setText(c.ParamG_LibStat3);
        if (c.ParamG_COEFFDEV == 0) {
            CTL_DEVISE->hide();
            CTX_DEVISE->hide();
        }
        // The alert behind the other panels, and the flat look.
        Frm_Alerte->lower();
        ui::Aspect_Plat(this);
    } catch (const std::exception &) {
        piege("form_load");
    }
}

void FAVOIR::Form_Activate()
{
    core::Context &c = core::ctx();
    try {
        // An empty customer file closes the window: a credit note needs a customer. The list,
        // once read, answers; before, the file is asked until a customer is seen in it.
        QApplication::restoreOverrideCursor();
        if (!m_clientsVus)
            m_clientsVus = DBD_CLI->recordset() ? DBD_CLI->hasRecord() || DBD_CLI->moveFirst()
                                                : !c.Rs_TCLI->isEmpty();
        if (!m_clientsVus) {
            forms::messageBox(core::TRAD(QStringLiteral("Le fichier clients est vide, vous devez d'abord le remplir")));
            m_fermetureForcee = true;
            close();
            return;
        }
        // On the first activation an empty list opens a new entry for a user who may write.
        QCoreApplication::processEvents();
        if (Premiere_Activation) {
            Premiere_Activation = false;
            if (listeVide() && Niveau_Acces >= 2) {
                SST_Onglet->setTab(1);
                Cmd_ADD_Click();
            }
            ui::Activation_Form(this, c.Db_Appli->fileName());
            ui::Couleurs_Boutons(this);
        }
        // A credit note handed over by the invoice lists; during an entry it waits for its end.
        if (c.Appel_Facture) {
            c.Appel_Facture = false;
            const QString numero = std::exchange(c.Appel_NumFact, QString());
            if (Mode_Ajout)
                Appel_En_Attente = numero;
            else
                appliquerAppel(numero);
        }
    } catch (const std::exception &) {
        piege("form_activate");
    }
}

bool FAVOIR::positionner(const QString &numFact)
{
    db::Recordset *rs = DBD_FAC->recordset();
    if (!rs || !DBD_FAC->hasRecord())
        return false;
    // Found by its key in the engine; the list goes to it without reading the rows before it.
    const db::Bookmark avant = rs->bookmark();
    if (!rs->findFirst(QStringLiteral("TFAC_NumFact = ?"), {numFact})) {
        rs->setBookmark(avant);
        return false;
    }
    return ui::allerAuTrouve(DBG_Liste, DBD_FAC, avant, rs->bookmark());
}

void FAVOIR::appliquerAppel(QString numFact)
{
    Appel_En_Attente.clear();
    positionner(numFact);
    const bool dejaFiche = SST_Onglet->tab() == 1;
    SST_Onglet->setTab(1);
    if (dejaFiche)
        init_detail_fiche();
    Focus_Onglet(1);
}

void FAVOIR::Form_KeyDown(int *keyCode)
{
    Onglet_Fiche.toucheBas(keyCode);
}

bool FAVOIR::peutFermer()
{
    if (m_fermetureForcee)
        return true;
    // A new credit note holding what the user entered, or changes of a stored one.
    const bool nouvelleSaisie = Mode_Ajout && (!CTX_FAC_CodCli->text().isEmpty() || !DBC_CLI->currentText().isEmpty() ||
                                               !CTX_FAC_MtHT->text().trimmed().isEmpty());
    if (nouvelleSaisie || (!Mode_Ajout && !listeVide() && saisieEnCours())) {
        forms::beep();
        forms::messageBox(core::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie.")));
        return false;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

void FAVOIR::Cmd_Quitter_Click()
{
    close();
}

void FAVOIR::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        ui::Liberer_Combos(this);
    } catch (const std::exception &) {
    }
    try {
        ui::Eteindre_Menu(QStringLiteral("CMD_M_AVOIR"));
    } catch (const std::exception &) {
    }
}

void FAVOIR::changeEvent(QEvent *event)
{
    // Coming back from one of the program's messages is no activation: the focus stays where
    // the message left it.
    if (m_activation.activated(this, event) && !m_unloaded)
        Form_Activate();
    forms::Form::changeEvent(event);
}

void FAVOIR::closeEvent(QCloseEvent *event)
{
    forms::Form::closeEvent(event);
    if (event->isAccepted())
        Form_Unload();
}

bool FAVOIR::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    QWidget *champ = qobject_cast<QWidget *>(watched);
    if (DBC_CLI->lineEdit() && watched == DBC_CLI->lineEdit())
        champ = DBC_CLI;
    if (champ == DBC_CLI &&
        (type == QEvent::Show || type == QEvent::FocusIn || type == QEvent::MouseButtonPress)) {
        try {
            lireClientsSiBesoin();
        } catch (const std::exception &) {
            piege("dbc_cli_gotfocus");
        }
    }
    if (type == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        int code = forms::keyCode(k);
        const bool entree = code == forms::KeyReturn;
        if (code == forms::KeyF4 && (champ == CTX_FAC_DatFact || champ == CTX_FAC_DatRegl)) {
            Date_KeyDown(static_cast<forms::DateField *>(champ), &code);
            return true;
        }
        if (code == forms::KeyEscape && champ == CTX_Alerte) {
            CTX_Alerte_KeyDown(&code);
            return true;
        }
        // Enter moves on to the next field.
        if (entree && champ != CTX_Alerte) {
            focusNextChild();
            return true;
        }
        return forms::Form::eventFilter(watched, event);
    }
    if (type != QEvent::FocusIn && type != QEvent::FocusOut)
        return forms::Form::eventFilter(watched, event);
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (m_dansFocus || (type == QEvent::FocusOut &&
                        (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)))
        return forms::Form::eventFilter(watched, event);
    m_dansFocus = true;
    try {
        if (type == QEvent::FocusIn) {
            if (champ == CTX_FAC_DatRegl || champ == CTX_FAC_MtHT || champ == CTX_FAC_MtTVA || champ == CTX_MtTTC)
                ui::Selection_Texte(champ);
        } else if (champ == CTX_FAC_DatFact || champ == CTX_FAC_DatRegl) {
            Date_LostFocus(static_cast<forms::DateField *>(champ));
        } else if (champ == CTX_FAC_MtHT) {
            CTX_FAC_MtHT_LostFocus();
        } else if (champ == CTX_FAC_MtTVA) {
            CTX_FAC_MtTVA_LostFocus();
        } else if (champ == BXC_TVA) {
            BXC_TVA_LostFocus();
        } else if (champ == BXC_Imputdef) {
            BXC_Imputdef_Click();
        } else if (champ == DBC_CLI && !(DBC_CLI->view() && DBC_CLI->view()->isVisible())) {
            DBC_CLI_LostFocus();
        } else if (champ == CTX_Alerte) {
            CTX_Alerte_LostFocus();
        }
    } catch (const std::exception &) {
        piege("focus");
    }
    m_dansFocus = false;
    return forms::Form::eventFilter(watched, event);
}

// --- Tabs and the list page

void FAVOIR::SST_Onglet_Click(int previousTab)
{
    // The guard's own return to the record turns the tabs again.
    if (m_dansOnglet)
        return;
    m_dansOnglet = true;
    try {
        // The list is refused while a credit note is being added or holds changes.
        Onglet_Fiche.quitterFiche(previousTab);
        const int onglet = SST_Onglet->tab();
        if (!Mode_Ajout && onglet != previousTab) {
            if (onglet == 0) {
                Pic_boutons_2->hide();
                Pic_Boutons_5->hide();
                Frm_SeqFac->hide();
            } else {
                init_detail_fiche();
                Pic_boutons_2->show();
                Pic_Boutons_5->show();
                FRM_DetailFactRef->hide();
            }
        }
        DBG_Detail->setChangeMade(false);
        QCoreApplication::processEvents();
        Focus_Onglet(SST_Onglet->tab());
    } catch (const std::exception &) {
        piege("sst_onglet_click");
    }
    m_dansOnglet = false;
}

void FAVOIR::SST_Onglet_GotFocus()
{
    Onglet_Fiche.focusOnglet();
}

void FAVOIR::Focus_Onglet(int onglet)
{
    if (onglet == 0) {
        DBG_Liste->setFocus();
        Pic_boutons_2->hide();
        Pic_Boutons_5->hide();
    } else if (onglet == 1) {
        ui::Donner_Focus(Mode_Ajout ? static_cast<QWidget *>(DBC_CLI) : CTX_FAC_CodCli);
        Pic_boutons_2->show();
        Pic_Boutons_5->show();
    }
    DBG_Liste->setFocusPolicy(onglet == 0 ? Qt::StrongFocus : Qt::NoFocus);
}

void FAVOIR::DBG_Liste_Click(int row, int col)
{
    Page_Liste.clic(row, col);
}

void FAVOIR::DBG_Liste_DblClick(int row, int col)
{
    Page_Liste.doubleClic(row, col);
}

void FAVOIR::DBG_Liste_KeyDown(int *keyCode)
{
    Page_Liste.toucheBas(keyCode);
}

void FAVOIR::DBG_Liste_RightClick(int row, int col, const QPoint &globalPos)
{
    Page_Liste.clicDroit(row, col, globalPos);
}

void FAVOIR::Cmd_RestaureSQL_Click()
{
    Page_Liste.restaurer(Cmd_RestaureSQL);
}

void FAVOIR::Cmd_ToolBar_Click(int index)
{
    ui::BarreOutilsListe barre;
    barre.grille = DBG_Liste;
    barre.data = DBD_FAC;
    barre.listeVide = [this] { return listeVide(); };
    barre.empiler = [this] { Page_Liste.empiler_requete(DBD_FAC); };
    barre.procedure = QStringLiteral("Proc. FAVOIR/cmd_toolbar_click");
    ui::lancerOutilListe(index, barre);
}

void FAVOIR::TLB_MACRO_Click()
{
    office::Lancer_Macro();
}

// --- New, cancel, delete, refresh, save

void FAVOIR::disposerAjout()
{
    const bool ouvert = Niveau_Acces >= 2;
    BXC_TVA->setEnabled(ouvert);
    CTX_FAC_MtHT->setEnabled(ouvert);
    forms::setBackColor(BXC_TVA, QColor::fromRgb(fondModifiable));
    forms::setBackColor(CTX_FAC_MtHT, QColor::fromRgb(fondModifiable));
    CTL_MtFact->show();
    CTX_MTFact->show();
    CTX_FAC_CodCli->hide();
    lireClientsSiBesoin();
    DBC_CLI->show();
}

void FAVOIR::Cmd_ADD_Click()
{
    core::Context &c = core::ctx();
    try {
        // A new entry already under way keeps its focus.
        Enreg_En_Cours = false;
        if (ajoutEnCours()) {
            Focus_Onglet(SST_Onglet->tab());
            return;
        }
        // The reference invoice's detail hidden; an unsettled entry or a read-only user stops here.
        CMD_DetailFactRef->show();
        DBG_Detail->setChangeMade(false);
        FRM_DetailFactRef->hide();
        if (saisieEnCours()) {
            forms::beep();
            forms::messageBox(core::TRAD(saisieARegler));
            return;
        }
        if (!core::Ecriture_Autorisee(this))
            return;
        // A new row, marked in the title.
        CTX_RS->clear();
        CTX_MtTTC->clear();
        if (!DBD_FAC->addNew())
            return;
        setWindowTitle(Caption_Form + QStringLiteral("      (Création)"));
        Mode_Ajout = true;
        // The default VAT codes and imputations of the general parameters.
        CTX_FAC_CodTVA->setText(c.ParamG_CODTVA);
        CTX_FAC_CodTVAPort->setText(c.ParamG_CODTVA);
        CTX_FAC_IMPUTDef->setText(c.ParamG_IMPUTCLI);
        CTX_FAC_ImputPort->setText(c.ParamG_IMPUTPORT);
        // The fields laid out for an entry, without customer or alert.
        disposerAjout();
        viderClient();
        CTX_Alerte->clear();
        // On the record tab.
        if (SST_Onglet->tab() == 0)
            SST_Onglet->setTab(1);
        Focus_Onglet(SST_Onglet->tab());
        // Dated today, with its sequence shown.
        CTX_FAC_DatFact->setText(forms::dateText(QDate::currentDate()));
        Affiche_Sequence();
    } catch (const std::exception &) {
        piege("cmd_add_click");
    }
}

void FAVOIR::Cmd_Annul_Click()
{
    try {
        // The reference invoice's detail hidden.
        CMD_DetailFactRef->hide();
        DBG_Detail->setChangeMade(false);
        FRM_DetailFactRef->hide();
        // On the list, or with nothing to cancel, only the focus moves.
        if (SST_Onglet->tab() == 0) {
            Focus_Onglet(0);
            return;
        }
        if (listeVide() && !Mode_Ajout) {
            ui::Donner_Focus(Cmd_ADD);
            return;
        }
        // The entry dropped.
        Enreg_En_Cours = false;
        Annul_En_Cours = true;
        FRM_RECHFAC->hide();
        Frm_Alerte->hide();
        viderClient();
        DBD_FAC->cancelUpdate();
        Mode_Ajout = false;
        // Back on the current row; an emptied list opens a new entry.
        if (!listeVide()) {
            DBD_FAC->updateControls();
            setWindowTitle(Caption_Form);
        } else {
            Annul_En_Cours = false;
            Cmd_ADD_Click();
        }
        // The customer and detail of the row shown again.
        Annul_En_Cours = true;
        init_cli();
        init_detail_fiche();
    } catch (const std::exception &) {
        piege("cmd_annul_click");
    }
    // The focus back on the tab shown.
    Focus_Onglet(SST_Onglet->tab());
    QApplication::restoreOverrideCursor();
    Annul_En_Cours = false;
    // A hand-off that waited for the end of the entry.
    if (!Appel_En_Attente.isEmpty() && !Mode_Ajout)
        appliquerAppel(Appel_En_Attente);
}

bool FAVOIR::documentEdite() const
{
    // Looked up as the document buttons make it.
    return Facture_Editee(CTX_FAC_NumFact->text());
}

void FAVOIR::Cmd_Delete_Click()
{
    core::Context &c = core::ctx();
    try {
        // Nothing to delete during a new entry or in an empty list.
        Enreg_En_Cours = false;
        Focus_Onglet(SST_Onglet->tab());
        if (Mode_Ajout) {
            forms::beep();
            return;
        }
        if (listeVide())
            return;
        // Refused with its document made, exported, or not the last of its sequence.
        const QString numero = DBD_FAC->value(QStringLiteral("TFAC_NumFact")).toString();
        const QString refus = Refus_Suppression_Avoir(*c.Db_Appli, numero, documentEdite(), c.ParamG_NumContinue,
                                                      c.ParamG_SeqFac2, c.ParamG_SeqFac3);
        if (!refus.isEmpty()) {
            forms::messageBox(refus);
            return;
        }
        if (!core::Ecriture_Autorisee(this))
            return;
        // Deleted after confirmation; the list stays at the same position.
        if (forms::messageBox(core::TRAD(QStringLiteral("Confirmer la suppression")),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        const int position = DBD_FAC->absolutePosition();
        if (!Supprimer_Facture(*c.Db_Appli, numero))
            return;
        DBD_FAC->refresh();
        if (listeVide()) {
            SST_Onglet->setTab(1);
            Cmd_ADD_Click();
        } else {
            DBD_FAC->moveTo(position);
            if (DBD_FAC->eof())
                DBD_FAC->moveLast();
        }
        init_cli();
        init_detail_fiche();
    } catch (const std::exception &) {
        piege("cmd_delete_click");
    }
}

void FAVOIR::CMD_REFRESH_Click()
{
    try {
        // The detail hidden; no refresh during a new entry.
        DBG_Detail->setChangeMade(false);
        FRM_DetailFactRef->hide();
        Focus_Onglet(SST_Onglet->tab());
        Enreg_En_Cours = false;
        if (Mode_Ajout) {
            forms::beep();
            return;
        }
        // The list read again, on the same credit note.
        if (listeVide())
            return;
        const QString numero = CTX_FAC_NumFact->text();
        DBD_FAC->refresh();
        positionner(numero);
        ui::Marquer_Colonne(DBG_Liste);
        if (SST_Onglet->tab() == 1)
            init_detail_fiche();
    } catch (const std::exception &) {
        piege("cmd_refresh_click");
    }
}

// --- The record

bool FAVOIR::init_cli()
{
    core::Context &c = core::ctx();
    try {
        const QString code = CTX_FAC_CodCli->text();
        if (code.isEmpty()) {
            CTX_RS->clear();
            return false;
        }
        c.Rs_TCLI->seek(QStringLiteral("="), {code});
        if (c.Rs_TCLI->noMatch()) {
            forms::messageBox(core::TRAD(QStringLiteral("Le client n'est pas dans le fichier !")));
            c.Rs_TCLI->moveFirst();
            CTX_RS->clear();
            return false;
        }
        CTX_RS->setText(texteDe(c.Rs_TCLI->value(QStringLiteral("TCLI_RS"))));
        return true;
    } catch (const std::exception &) {
        piege("init_cli");
        return false;
    }
}

void FAVOIR::init_detail_fiche()
{
    core::Context &c = core::ctx();
    try {
        if (!Mode_Ajout) {
            // A stored credit note is shown as it is: nothing rewritten, nothing marked changed.
            m_affichage = true;
            calcul_ttc();
            m_affichage = false;
            CTX_FAC_CodCli->show();
            // The combo serves the choice of a new credit note's customer only: a stored one
            // keeps nothing in it, so that no choice is left pending once it is saved.
            viderClient();
            DBC_CLI->hide();
            BXC_TVA->setEnabled(false);
            CTX_FAC_MtHT->setEnabled(false);
            forms::setBackColor(BXC_TVA, QColor::fromRgb(fondLecture));
            forms::setBackColor(CTX_FAC_MtHT, QColor::fromRgb(fondLecture));
            CTL_MtFact->hide();
            CTX_MTFact->hide();
            CMD_DetailFactRef->hide();
            reference::Select_Combo(BXC_Imputdef, CTX_FAC_IMPUTDef->text(), c.Tab_TIMP_Code);
            reference::Select_Combo(BXC_TVA, CTX_FAC_CodTVA->text(), c.Tab_TTVA_Code);
        } else {
            disposerAjout();
        }
        Affiche_Sequence();
        if (c.ParamG_COEFFDEV == 0) {
            CTL_DEVISE->hide();
            CTX_DEVISE->hide();
        }
    } catch (const std::exception &) {
        m_affichage = false;
        piege("init_detail_fiche");
    }
}

void FAVOIR::ecrireMontant(forms::TextBox *champ, double valeur)
{
    const QString t = forms::numberText(valeur == 0 ? 0.0 : valeur);
    if (champ->text() != t)
        champ->setText(t);
}

void FAVOIR::calcul_ttc()
{
    const MontantsAvoir m = Calcul_Avoir(CTX_FAC_MtHT->text(), CTX_FAC_MtTVA->text(), CTX_FAC_CodTVA->text());
    if (m.ttcVide) {
        CTX_MtTTC->clear();
        return;
    }
    double ht = 0, affichee = 0;
    Lire_Montant(CTX_FAC_MtHT->text(), &ht);
    Lire_Montant(CTX_FAC_MtTVA->text(), &affichee);
    if (m_affichage) {
        // The stored amounts as they are.
        ecrireMontant(CTX_MtTTC, -(std::abs(ht) + std::abs(affichee)));
        return;
    }
    if (core::Arrondi(affichee - m.tva, 2) != 0)
        ecrireMontant(CTX_FAC_MtTVA, m.tva);
    ecrireMontant(CTX_MtTTC, m.ttc);
}

void FAVOIR::CTX_MtTTC_Change()
{
    const core::Context &c = core::ctx();
    CTL_DEVISE->clear();
    CTX_DEVISE->clear();
    const QString ligne = Ligne_Devise(CTX_MtTTC->text(), c.ParamG_COEFFDEV, c.ParamG_LIBDEV2);
    if (!ligne.isEmpty()) {
        CTL_DEVISE->setText(QStringLiteral("Soit : "));
        CTX_DEVISE->setText(ligne);
    }
}

void FAVOIR::rendreNegatif(forms::TextBox *champ)
{
    if (champ->text().trimmed().isEmpty())
        return;
    double v = 0;
    // A lone sign or decimal mark reads as empty.
    if (!Lire_Montant(champ->text(), &v))
        champ->clear();
    else
        ecrireMontant(champ, -std::abs(v));
}

void FAVOIR::CTX_FAC_MtHT_LostFocus()
{
    try {
        if (!Mode_Ajout)
            return;
        calcul_ttc();
        rendreNegatif(CTX_FAC_MtHT);
    } catch (const std::exception &) {
        piege("ctx_fac_mtht_lostfocus");
    }
}

void FAVOIR::CTX_FAC_MtTVA_LostFocus()
{
    try {
        if (!Mode_Ajout)
            return;
        calcul_ttc();
        rendreNegatif(CTX_FAC_MtTVA);
    } catch (const std::exception &) {
        piege("ctx_fac_mttva_lostfocus");
    }
}

void FAVOIR::CTX_FAC_CodTVA_Change()
{
    reference::Select_Combo(BXC_TVA, CTX_FAC_CodTVA->text(), core::ctx().Tab_TTVA_Code);
}

void FAVOIR::BXC_TVA_Click()
{
    if (Mode_Ajout)
        BXC_TVA_LostFocus();
}

void FAVOIR::BXC_TVA_LostFocus()
{
    try {
        const QStringList &codes = core::ctx().Tab_TTVA_Code;
        const int i = BXC_TVA->currentIndex();
        const QString code = i >= 0 ? codes.value(i) : QString();
        if (CTX_FAC_CodTVA->text() != code)
            CTX_FAC_CodTVA->setText(code);
        if (Mode_Ajout)
            calcul_ttc();
    } catch (const std::exception &) {
        piege("bxc_tva_lostfocus");
    }
}

void FAVOIR::CTX_FAC_IMPUTDef_Change()
{
    reference::Select_Combo(BXC_Imputdef, CTX_FAC_IMPUTDef->text(), core::ctx().Tab_TIMP_Code);
}

void FAVOIR::BXC_Imputdef_Click()
{
    const QStringList &codes = core::ctx().Tab_TIMP_Code;
    const int i = BXC_Imputdef->currentIndex();
    const QString code = i >= 0 ? codes.value(i) : QString();
    if (CTX_FAC_IMPUTDef->text() != code)
        CTX_FAC_IMPUTDef->setText(code);
}

void FAVOIR::Date_KeyDown(forms::DateField *champ, int *keyCode)
{
    if (*keyCode != forms::KeyF4)
        return;
    *keyCode = 0;
    if (champ->isReadOnly() || !champ->isEnabled() || !champ->isVisible())
        return;
    core::ctx().Calendrier_Actif = true;
    ui::Appel_Calendrier(champ);
}

void FAVOIR::Date_LostFocus(forms::DateField *champ)
{
    try {
        const QString t = champ->text().trimmed();
        if (t.isEmpty())
            return;
        const QDate d = forms::parseDate(t);
        if (d.isValid()) {
            const QString ecrit = forms::dateText(d);
            if (champ->text() != ecrit)
                champ->setText(ecrit);
            return;
        }
        if (core::ctx().Calendrier_Actif)
            return;
        forms::messageBox(core::TRAD(QStringLiteral("Date incorrecte")));
        ui::Donner_Focus(champ);
    } catch (const std::exception &) {
        piege("date_lostfocus");
    }
}

void FAVOIR::Affiche_Sequence()
{
    const core::Context &c = core::ctx();
    Affichage_Sequence = true;
    if (c.ParamG_SeqFac2 != 0) {
        Frm_SeqFac->show();
        int option = 0;
        if (!Mode_Ajout)
            option = Sequence_Numero(CTX_FAC_NumFact->text(), c.ParamG_SeqFac2, c.ParamG_SeqFac3) - 1;
        BXO_SeqFac[option]->setChecked(true);
        BXO_SeqFac[2]->setVisible(c.ParamG_SeqFac3 != 0);
        CTL_SeqFac[2]->setVisible(c.ParamG_SeqFac3 != 0);
    }
    Affichage_Sequence = false;
}

void FAVOIR::viderClient()
{
    // The combo is no field of the record: its choice is not kept once emptied.
    DBC_CLI->setListIndex(-1);
    DBC_CLI->setEditText(QString());
    DBC_CLI->setDataChanged(false);
}

void FAVOIR::lireClientsSiBesoin()
{
    if (!m_clientsALire)
        return;
    m_clientsALire = false;
    DBD_CLI->refresh();
    DBC_CLI->clearRows();
    if (db::Recordset *rs = DBD_CLI->recordset())
        DBC_CLI->fill(*rs, {QStringLiteral("TCLI_CODE"), QStringLiteral("TCLI_RS")});
    DBD_CLI->moveFirst();
}

void FAVOIR::DBC_CLI_Click()
{
    try {
        if (DBC_CLI->currentText().isEmpty())
            return;
        const int row = DBC_CLI->listIndex();
        if (row < 0)
            return;
        DBD_CLI->moveTo(row);
        CTX_RS->setText(texteDe(DBD_CLI->value(QStringLiteral("TCLI_RS"))));
    } catch (const std::exception &) {
        piege("dbc_cli_click");
    }
}

void FAVOIR::DBC_CLI_Change()
{
    CTX_Alerte->clear();
    DBC_CLI_Click();
}

void FAVOIR::DBC_CLI_LostFocus()
{
    // The focus moves it makes (the invoice list, the alert) are no entries or exits of fields.
    const bool avant = std::exchange(m_dansFocus, true);
    struct Retour {
        bool &flag;
        bool valeur;
        ~Retour() { flag = valeur; }
    } retour{m_dansFocus, avant};
    try {
        const QString code = DBC_CLI->currentText().trimmed();
        // The code taken over starts the search of the customer's invoices.
        if (Mode_Ajout && CTX_FAC_CodCli->text() != code)
            CTX_FAC_CodCli->setText(code);
        // No reference invoice yet: the search once more.
        if (CTX_FAC_Numaff->text().isEmpty()) {
            forms::beep();
            CTX_FAC_CodCli_Change();
        }
        // The customer's alert.
        if (CTX_FAC_CodCli->text().isEmpty())
            return;
        int row = -1;
        for (int i = 0; i < DBC_CLI->rowCount() && row < 0; ++i)
            if (DBC_CLI->columnText(i, 0).compare(CTX_FAC_CodCli->text(), Qt::CaseInsensitive) == 0)
                row = i;
        if (row < 0 || !DBD_CLI->moveTo(row))
            return;
        const QString alerte = texteDe(DBD_CLI->value(QStringLiteral("TCLI_Alerte")));
        if (alerte.trimmed().isEmpty())
            return;
        CTX_Alerte->setText(alerte);
        Frm_Alerte->show();
        Frm_Alerte->raise();
        CTX_Alerte->setFocus();
        CTX_Alerte->cursorBackward(false);
    } catch (const std::exception &) {
        piege("dbc_cli_lostfocus");
    }
}

void FAVOIR::CTX_Alerte_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyEscape)
        return;
    *keyCode = 0;
    ui::Donner_Focus(CTX_FAC_MtHT);
    // A field that cannot take the focus closes the panel all the same.
    if (Frm_Alerte->isVisible() && !CTX_Alerte->hasFocus())
        return;
    CTX_Alerte_LostFocus();
}

void FAVOIR::CTX_Alerte_LostFocus()
{
    CTX_Alerte->clear();
    Frm_Alerte->hide();
    Frm_Alerte->lower();
}

void FAVOIR::CMD_CLIENT_Click()
{
    core::Context &c = core::ctx();
    const QString code = CTX_FAC_CodCli->text();
    if (code.isEmpty())
        return;
    c.Appel_CodeCli = code;
    c.Appel_Externe = true;
    try {
        customers::ouvrirFCLIVSK();
    } catch (const std::exception &) {
        piege("cmd_client_click");
    }
}

// --- The reference invoice and the line choice

void FAVOIR::CTX_FAC_CodCli_Change()
{
    try {
        // Only a customer code typed during a new entry searches its invoices.
        if (Ecriture_En_Cours || Annul_En_Cours || CTX_FAC_CodCli->text().isEmpty())
            return;
        if (!init_cli() || !Mode_Ajout)
            return;
        // The customer's custom-job invoices, to choose the reference from.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        DBD_RECHFAC->setRecordSource(requeteFacturesClient(), {CTX_FAC_CodCli->text()});
        DBD_RECHFAC->refresh();
        QApplication::restoreOverrideCursor();
        if (DBD_RECHFAC->hasRecord()) {
            // Shown for a choice.
            FRM_RECHFAC->raise();
            FRM_RECHFAC->show();
            DBG_RECHFAC->setFocus();
        } else {
            // None: the customer is refused.
            ui::Donner_Focus(DBC_CLI);
            forms::messageBox(core::TRAD(QStringLiteral("Client jamais facturé en sur mesure")));
            viderClient();
            CTX_FAC_CodCli->clear();
            CTX_RS->clear();
        }
    } catch (const std::exception &) {
        piege("ctx_fac_codcli_change");
    }
}

void FAVOIR::DBG_RECHFAC_DblClick(int row, int col)
{
    try {
        if (row < 1 || col < 0 || !DBD_RECHFAC->moveTo(row - 1) || !DBD_RECHFAC->hasRecord())
            return;
        const auto champ = [this](const char *name) { return DBD_RECHFAC->value(QString::fromLatin1(name)); };
        CTX_TFAC_TypAff->setText(texteDe(champ("TFAC_TypAFF")));
        CTX_FAC_Numaff->setText(texteDe(champ("TFAC_NumAff")));
        CTX_NumFact->setText(texteDe(champ("TFAC_NumFact")));
        CTX_DatFact->setText(texteDate(champ("TFAC_DatFact")));
        CTX_FAC_STAT1->setText(texteDe(champ("TFAC_Stat1")));
        CTX_FAC_STAT2->setText(texteDe(champ("TFAC_Stat2")));
        CTX_FAC_STAT3->setText(texteDe(champ("TFAC_Stat3")));
        CTX_FAC_CAL->setText(texteDe(champ("TFAC_CAL")));
        CTX_MTFact->setText(forms::numberText(
            Montant_Reference(champ("TFAC_MtHT"), champ("TFAC_FRAISTRANSP"), champ("TFAC_FraisFac"))));
        FRM_RECHFAC->hide();
        ui::Donner_Focus(CTX_FAC_MtHT);
    } catch (const std::exception &) {
        piege("dbg_rechfac_dblclick");
    }
}

void FAVOIR::DBG_RECHFAC_KeyDown(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        DBG_RECHFAC_DblClick(std::max(1, DBG_RECHFAC->activeRow()), std::max(0, DBG_RECHFAC->activeCol()));
    } else if (*keyCode == forms::KeyEscape) {
        *keyCode = 0;
        FRM_RECHFAC->hide();
        ui::Donner_Focus(DBC_CLI->isVisible() ? static_cast<QWidget *>(DBC_CLI) : CTX_FAC_CodCli);
    }
}

void FAVOIR::Cmd_FermerChoixFact_Click()
{
    ui::Donner_Focus(DBC_CLI);
    FRM_RECHFAC->hide();
}

void FAVOIR::CMD_DetailFactRef_Click()
{
    core::Context &c = core::ctx();
    try {
        // The reference invoice and its lines; without either, a message and nothing shown.
        const QString r = CTX_NumFact->text();
        if (r.isEmpty())
            return;
        if (!Facture_Existe(*c.Db_Appli, r)) {
            forms::messageBox(QStringLiteral("Facture ") + r + QStringLiteral(" non trouvée !!!"));
            return;
        }
        const QList<LigneReference> lignes = Lignes_Reference(*c.Db_Appli, r);
        if (lignes.isEmpty()) {
            forms::messageBox(QStringLiteral("Facture ") + r + QStringLiteral(": Aucune ligne détail trouvée !!!"));
            return;
        }
        // The detail panel shown or hidden in turn.
        FRM_DetailFactRef->raise();
        FRM_DetailFactRef->setVisible(!FRM_DetailFactRef->isVisible());
        // Its lines, none ticked.
        DBG_Detail->setMaxRows(0);
        DBG_Detail->setMaxRows(int(lignes.size()));
        int row = 0;
        for (const LigneReference &l : lignes) {
            ++row;
            DBG_Detail->setCellText(row, TypLig, l.typLig);
            DBG_Detail->setCellText(row, CodArt, l.codArt);
            DBG_Detail->setCellText(row, LibArt, l.libArt);
            DBG_Detail->setCellValue(row, Qte, l.qte.isNull() ? QVariant() : QVariant(l.qte.toDouble()));
            DBG_Detail->setCellValue(row, PrixVen, l.prixVen.isNull() ? QVariant() : QVariant(l.prixVen.toDouble()));
            DBG_Detail->setCellValue(row, Remise, l.remise.isNull() ? QVariant() : QVariant(l.remise.toDouble()));
            DBG_Detail->setCellValue(row, Total, l.total);
            DBG_Detail->setCellValue(row, Selection, false);
        }
        DBG_Detail->setChangeMade(false);
        // Nothing selected yet.
        CHK_Selection->setChecked(false);
        CTX_MtSelection->setText(QStringLiteral("0"));
        if (FRM_DetailFactRef->isVisible()) {
            ajusterChoixLignes();
            DBG_Detail->setFocus();
        }
    } catch (const std::exception &) {
        piege("cmd_detailfactref_click");
    }
}

void FAVOIR::ajusterChoixLignes()
{
    // As wide as its columns, the ticks of the last one among them, so that a line is read and
    // ticked without scrolling sideways; within its page, the grid scrolling in a narrower window.
    QTableView *v = DBG_Detail->view();
    const QMargins marges = FRM_DetailFactRef->layout()->contentsMargins();
    const int voulu = v->horizontalHeader()->length() + v->verticalHeader()->sizeHint().width() + 2 * v->frameWidth() +
                      v->verticalScrollBar()->sizeHint().width() + marges.left() + marges.right() +
                      2 * FRM_DetailFactRef->frameWidth();
    const QRect g = FRM_DetailFactRef->geometry();
    const int place = FRM_DetailFactRef->parentWidget()->width() - g.left() - g.left();
    FRM_DetailFactRef->resize(std::min(std::max(voulu, kLargeurChoixLignes), std::max(place, 200)), g.height());
}

namespace {
double totalCoche(const forms::SpreadGrid *grille)
{
    double s = 0;
    for (int row = 1; row <= grille->maxRows(); ++row)
        if (grille->cellValue(row, Selection).toBool())
            s += grille->cellValue(row, Total).toDouble();
    return s;
}
} // namespace

void FAVOIR::Total_Selection()
{
    if (DBG_Detail->maxRows() == 0)
        return;
    const double s = totalCoche(DBG_Detail);
    CTX_MtSelection->setText(forms::numberText(s == 0 ? 0.0 : -s));
}

void FAVOIR::CHK_Selection_Click()
{
    if (DBG_Detail->maxRows() == 0)
        return;
    for (int row = 1; row <= DBG_Detail->maxRows(); ++row)
        DBG_Detail->setCellValue(row, Selection, CHK_Selection->isChecked());
    Total_Selection();
}

void FAVOIR::CMD_InsererLigne_Click()
{
    if (DBG_Detail->maxRows() == 0)
        return;
    const double s = totalCoche(DBG_Detail);
    DBG_Detail->setFocus();
    if (s != 0)
        CTX_FAC_MtHT->setText(forms::numberText(-s));
    FRM_DetailFactRef->hide();
    ui::Donner_Focus(CTX_FAC_MtHT);
}

void FAVOIR::CMD_FermerDetail_Click()
{
    FRM_DetailFactRef->hide();
}

// --- Opening

void ouvrirFAVOIR()
{
    ui::Ouvrir_Fenetre_Unique<FAVOIR>(true);
}

void installAvoirServices()
{
    core::services().menuActions.insert(QStringLiteral("M_AVOIR"), &ouvrirFAVOIR);
}

} // namespace invoicing
