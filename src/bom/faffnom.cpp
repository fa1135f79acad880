#include "bom/faffnom.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/services.h"
#include "core/trad.h"
#include "db/attachments.h"
#include "db/database.h"
#include "db/dberror.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "office/macros.h"
#include "reference/articles.h"
#include "stock/ouvrestock.h"
#include "ui/appearance.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/listtoolbar.h"
#include "ui/listops.h"
#include "ui/menulighting.h"
#include "ui/valuehelpers.h"
#include "ui/windows.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QTableView>
#include <QVBoxLayout>

namespace bom {

using core::TRAD;
using forms::BoundGrid;
using forms::CellType;
using forms::named;

namespace {

const QColor kCommande(255, 255, 192);
const QColor kVert(0, 192, 0);
const QColor kBleu(0, 0, 255);
const QString kAliasStock = QStringLiteral("nomstk");

forms::TextBox *boite(QWidget *parent, const char *name, const QString &tip = {})
{
    auto *t = named<forms::TextBox>(parent, QString::fromLatin1(name));
    t->setToolTip(tip);
    return t;
}

QString texteControle(QWidget *job, const QString &name)
{
    if (auto *edit = forms::findControl<QLineEdit>(job, name))
        return edit->text();
    return QString();
}

double nombre(const QString &text)
{
    try {
        return ui::Val_Decimal(text);
    } catch (const std::exception &) {
        return 0;
    }
}

} // namespace

FAFFNOM::FAFFNOM(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(QStringLiteral("FAFFNOM"));
    setWindowTitle(QStringLiteral("VOLSKAR: Nomenclature prévisionnelle par unité fabriquée"));

    auto rc = [this](const char *name) {
        auto *r = new forms::RecordControl(this);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    DBD_TNOM = rc("DBD_TNOM");
    DBD_ARTI = rc("DBD_ARTI");
    DBD_ARTI->setReadOnly(true);
    DBD_FOU = rc("DBD_FOU");
    DBD_FOU->setReadOnly(true);
    DBD_TARIF = rc("DBD_TARIF");
    DBD_TARIF->setReadOnly(true);
    DBD_TARTI_F = rc("DBD_TARTI_F");

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    Cmd_Update = forms::namedButton(this, "Cmd_Update", QStringLiteral("&Enreg."),
                                    QStringLiteral("Enregistrer la saisie (F10)"));
    Cmd_Annul = forms::namedButton(this, "Cmd_Annul", QStringLiteral("A&nnul"),
                                   QStringLiteral("Annuler les modifications"));
    Cmd_Quitter = forms::namedButton(this, "Cmd_Quitter", QStringLiteral("&Quit"));
    bar->addWidget(Cmd_Update);
    bar->addWidget(Cmd_Annul);
    creerBoutonsCommandes(bar);
    bar->addStretch();
    creerBoutonsStock(bar, layout);
    bar->addWidget(office::creerBoiteMacro(this));
    bar->addWidget(Cmd_Quitter);
    layout->addLayout(bar);

    auto *blocs = new QHBoxLayout;
    blocs->addWidget(new QLabel(QStringLiteral("Bloc n° "), this));
    CTX_NUMTAB = boite(this, "CTX_NUMTAB", QStringLiteral("N° de bloc de pièces"));
    CTX_NUMTAB->setMaxLength(9); // a whole number of the table
    forms::installCharFilter(CTX_NUMTAB, [](int code) {
        if (code < 32 || QChar(char16_t(code)).isDigit())
            return code;
        forms::beep();
        return 0;
    });
    CTX_CODPERE = boite(this, "CTX_CODPERE", QStringLiteral("Titre de bloc"));
    blocs->addWidget(CTX_NUMTAB);
    blocs->addWidget(CTX_CODPERE, 1);
    // The sort boxes sit on the block row: the button strip alone fills the window's width.
    blocs->addWidget(new QLabel(QStringLiteral("Trier"), this));
    const char *tri[] = {"par type / code article", "par type - Allée/Poste"};
    for (int i = 0; i < 2; ++i) {
        auto *c = named<QCheckBox>(this, QStringLiteral("CHK_Tri"));
        c->setText(QString::fromUtf8(tri[i]));
        c->setProperty("Index", i);
        connect(c, &QCheckBox::clicked, this, [this, i] { CHK_Tri_Click(i); });
        blocs->addWidget(c);
        m_tri.append(c);
    }
    layout->addLayout(blocs);

    DBG_NOM = named<BoundGrid>(this, QStringLiteral("DBG_NOM"));
    const double max = 99999999.99;
    DBG_NOM->setColumns(
        {{QStringLiteral("TNOM_TypArt"), QStringLiteral("Type"), CellType::Edit, 1},
         {QStringLiteral("TNOM_CodArt"), QStringLiteral("Code article (F4)"), CellType::Edit, 30},
         {QStringLiteral("TNOM_LibArt"), QStringLiteral("Libellé"), CellType::Edit, 100},
         {QStringLiteral("TNOM_Qte"), QStringLiteral("Quantité F5 : Débit"), CellType::Float, 0, 3},
         {QString(), QStringLiteral("Un."), CellType::Edit},
         {QStringLiteral("TNOM_Destocke"), QStringLiteral("R/S"), CellType::Edit, 1},
         {QStringLiteral("TNOM_MultR"), QStringLiteral("R"), CellType::Integer},
         {QStringLiteral("TNOM_MultS"), QStringLiteral("S"), CellType::Integer},
         {QStringLiteral("TNOM_NumAff"), QStringLiteral("NumAFF"), CellType::Edit, 10},
         {QString(), QStringLiteral("Qté dispo"), CellType::Float, 0, 3},
         {QString(), QStringLiteral("Qte Réservé"), CellType::Float, 0, 3},
         {QStringLiteral("TNOM_CodFourn"), QStringLiteral("Fourn.(F4)"), CellType::Edit, 12},
         {QStringLiteral("TNOM_Commande"), QStringLiteral("Cmde"), CellType::CheckBox},
         {QString(), QStringLiteral("Poids Un"), CellType::Float, 0, 3},
         {QStringLiteral("TNOM_PrixAch"), QStringLiteral("Prix Ach"), CellType::Float, 0, 2},
         {QStringLiteral("TNOM_NumTab"), QStringLiteral("Numtab"), CellType::Edit, 9},
         {QStringLiteral("TNOM_CodPere"), QStringLiteral("CodPère"), CellType::Edit, 50},
         {QStringLiteral("TNOM_Lon"), QStringLiteral("Long."), CellType::Float, 0, 3},
         {QStringLiteral("TNOM_LarHau"), QStringLiteral("Larg/Haut"), CellType::Float, 0, 3},
         {QStringLiteral("TNOM_NbrPieces"), QStringLiteral("NbrPie"), CellType::Integer},
         {QStringLiteral("TNOM_PrixVen"), QStringLiteral("Prix vente"), CellType::Float, 0, 2},
         {QStringLiteral("TNOM_NUMORD"), QStringLiteral("Numord"), CellType::Integer},
         {QStringLiteral("TNOM_NIV"), QStringLiteral("Niv"), CellType::Integer},
         {QStringLiteral("TNOM_CodPereNiv2"), QStringLiteral("Père niv."), CellType::Edit, 30},
         {QStringLiteral("TNOM_CodPereNiv1"), QStringLiteral("GrPereNiv"), CellType::Edit, 30},
         {QString(), QStringLiteral("Manu"), CellType::Edit},
         {QString(), QStringLiteral("Déjà déstocké"), CellType::Float, 0, 3},
         {QStringLiteral("TNOM_TauxTVA"), QStringLiteral("Taux TVA"), CellType::Float, 0, 2},
         {QString(), QStringLiteral("Notes"), CellType::Button},
         {QStringLiteral("TNOM_Notes"), QStringLiteral("Texte notes"), CellType::Edit, 255},
         {QString(), QStringLiteral("Allée"), CellType::Edit},
         {QString(), QStringLiteral("Poste"), CellType::Edit},
         {QString(), QStringLiteral("Long."), CellType::Float, 0, 2},
         {QString(), QStringLiteral("Larg Haut"), CellType::Float, 0, 2},
         {QString(), QStringLiteral("Poids"), CellType::Float, 0, 3},
         {QStringLiteral("TNOM_Affecte"), QStringLiteral("Affecté"), CellType::CheckBox}});
    for (int c = 1; c <= NB_COLONNES; ++c)
        if (DBG_NOM->columnCellType(c) == CellType::Float)
            DBG_NOM->setColumnNumber(c, DBG_NOM->columnDecimals(c), -max, max);
    for (int c : {COL_NUMAFF, COL_CMDE, COL_POIDSUN, COL_NUMTAB, COL_CODPERE, COL_LON, COL_LARHAU, COL_NBRPIE,
                  COL_NUMORD, COL_NIV, COL_PERENIV2, COL_PERENIV1, COL_MANU, COL_TEXTENOTES})
        DBG_NOM->setColHidden(c, true);
    for (int c : {COL_UNITE, COL_RS, COL_MULTR, COL_MULTS, COL_QTEDISP, COL_QTERES, COL_DESTOCKE, COL_TVA,
                  COL_ALLEE, COL_POSTE, COL_LON_VUE, COL_LARHAU_VUE, COL_POIDS})
        DBG_NOM->setColumnLocked(c, true);
    DBG_NOM->setDataSource(DBD_TNOM);
    DBG_NOM->setBatchMode(true);
    DBG_NOM->setAddRowOnEnter(false);
    layout->addWidget(DBG_NOM, 1);

    auto *pied = new QHBoxLayout;
    CTX_QTEDISP = named<QLabel>(this, QStringLiteral("CTX_QTEDISP"));
    CTX_QTEDISP->setVisible(false);
    pied->addWidget(CTX_QTEDISP, 1);
    pied->addWidget(new QLabel(QStringLiteral("Poids (Type S)"), this));
    CTX_TOTPOIDS = boite(this, "CTX_TOTPOIDS", QStringLiteral("Poids total des pièces référencées (S)"));
    CTX_TOTPOIDS->setReadOnly(true);
    CTX_TOTPOIDS->setFocusPolicy(Qt::NoFocus);
    pied->addWidget(CTX_TOTPOIDS);
    layout->addLayout(pied);

    // The notes of a line.
    FRM_Notes = named<forms::PictureBox>(this, QStringLiteral("FRM_Notes"));
    FRM_Notes->setWindowTitle(QStringLiteral("Notes"));
    {
        auto *v = new QVBoxLayout(FRM_Notes);
        CTX_Notes = named<QPlainTextEdit>(FRM_Notes, QStringLiteral("CTX_Notes"));
        v->addWidget(CTX_Notes);
        auto *h = new QHBoxLayout;
        CMD_OKNotes = forms::namedButton(FRM_Notes, "CMD_OKNotes", QStringLiteral("&Enreg."));
        CMD_AnnulNotes = forms::namedButton(FRM_Notes, "CMD_AnnulNotes", QStringLiteral("A&nnuler"));
        h->addStretch();
        h->addWidget(CMD_OKNotes);
        h->addWidget(CMD_AnnulNotes);
        v->addLayout(h);
    }
    layout->addWidget(FRM_Notes);

    // The cutting calculation of a line.
    Frm_debit = named<forms::PictureBox>(this, QStringLiteral("Frm_debit"));
    Frm_debit->setWindowTitle(QStringLiteral("Calcul du debit"));
    {
        auto *g = new QGridLayout(Frm_debit);
        CTX_Lon = boite(Frm_debit, "CTX_Lon");
        CTX_LarHau = boite(Frm_debit, "CTX_LarHau");
        CTX_NbrPieces = boite(Frm_debit, "CTX_NbrPieces");
        g->addWidget(new QLabel(QStringLiteral("L&ongueur"), Frm_debit), 0, 0);
        g->addWidget(CTX_Lon, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("L&argeur ou Hauteur"), Frm_debit), 1, 0);
        g->addWidget(CTX_LarHau, 1, 1);
        g->addWidget(new QLabel(QStringLiteral("Nombre de &pièces"), Frm_debit), 2, 0);
        g->addWidget(CTX_NbrPieces, 2, 1);
        Chk_Recalc_Qte = named<QCheckBox>(Frm_debit, QStringLiteral("Chk_Recalc_Qte"));
        Chk_Recalc_Qte->setText(QStringLiteral("Re&calcul de la quantité"));
        CTX_Recalc_Unite = boite(Frm_debit, "CTX_Recalc_Unite");
        CTX_Recalc_Unite->setReadOnly(true);
        CTX_NEWQTE = boite(Frm_debit, "CTX_NEWQTE");
        CTX_NEWQTE->setReadOnly(true);
        g->addWidget(Chk_Recalc_Qte, 3, 0);
        g->addWidget(CTX_NEWQTE, 3, 1);
        g->addWidget(CTX_Recalc_Unite, 3, 2);
        Cmd_DebitCalcul = forms::namedButton(Frm_debit, "Cmd_DebitCalcul", QStringLiteral("&Enreg."));
        Cmd_Debit_Annul = forms::namedButton(Frm_debit, "Cmd_Debit_Annul", QStringLiteral("A&nnuler"));
        Cmd_Fermer_CalculDebit =
            forms::namedButton(Frm_debit, "Cmd_Fermer_CalculDebit", QStringLiteral("&Fermer"));
        g->addWidget(Cmd_DebitCalcul, 4, 0);
        g->addWidget(Cmd_Debit_Annul, 4, 1);
        g->addWidget(Cmd_Fermer_CalculDebit, 4, 2);
        for (forms::TextBox *t : {CTX_Lon, CTX_LarHau, CTX_NbrPieces}) {
            forms::installCharFilter(t, [](int code) {
                const QChar c{char16_t(code)};
                if (code < 32 || c.isDigit() || c == u'-' || c == u'+' || c == u'.' || c == u',')
                    return code;
                forms::beep();
                return 0;
            });
            t->installEventFilter(this);
        }
    }
    layout->addWidget(Frm_debit);

    // The look-up panels.
    auto panneau = [this, layout](const char *name, const QString &caption, forms::DataGrid *&grid,
                                  const char *gridName, const QList<forms::DataGrid::Column> &columns,
                                  forms::RecordControl *data, const char *opName, QList<QPushButton *> &ops,
                                  QPushButton *&fermer, const char *fermerName) {
        auto *p = named<forms::PictureBox>(this, QString::fromLatin1(name));
        p->setWindowTitle(caption);
        auto *v = new QVBoxLayout(p);
        grid = named<forms::DataGrid>(p, QString::fromLatin1(gridName));
        grid->setColumns(columns);
        grid->setDataSource(data);
        v->addWidget(grid, 1);
        auto *h = new QHBoxLayout;
        ops = ui::Boutons_Operations_Liste(p, opName, h);
        h->addStretch();
        fermer = forms::namedButton(p, fermerName, QStringLiteral("&Fermer"));
        h->addWidget(fermer);
        v->addLayout(h);
        p->setVisible(false);
        layout->addWidget(p, 1);
        return p;
    };
    FRM1_ListeArti =
        panneau("FRM1_ListeArti", QStringLiteral("Liste des articles"), DBG_ListeArti, "DBG_ListeArti",
                {{QStringLiteral("TARTI_CODART"), QStringLiteral("Code article")},
                 {QStringLiteral("TARTI_LIBART"), QStringLiteral("Libellé")},
                 {QStringLiteral("TARTI_QTEDISP"), QStringLiteral("Qte disp."), 0, 3},
                 {QStringLiteral("TARTI_QTERES"), QStringLiteral("Qte Res."), 0, 3},
                 {QStringLiteral("TARTI_TYPE"), QStringLiteral("Type")},
                 {QStringLiteral("TARTI_POIDS"), QStringLiteral("Poids")},
                 {QStringLiteral("TARTI_UNST_LIB"), QStringLiteral("Un. ")},
                 {QStringLiteral("TARTI_DestockManu"), QStringLiteral(" ")},
                 {QStringLiteral("TARTI_TauxTvaDef"), QStringLiteral("Taux VA")}},
                DBD_ARTI, "Cmd_Op_ListeArti", m_opArti, Cmd_Fermer_ListeArti, "Cmd_Fermer_ListeArti");
    FRM_FOU = panneau("FRM_FOU", QString(), DBG_FOU, "DBG_FOU",
                      {{QStringLiteral("TFOU_CodFourn"), QStringLiteral("Code")},
                       {QStringLiteral("TFOU_RSFourn"), QStringLiteral("Raison sociale")},
                       {QStringLiteral("TFOU_CmdeVille"), QStringLiteral("Ville")},
                       {QStringLiteral("TFOU_Valide"), QStringLiteral("Validé")}},
                      DBD_FOU, "Cmd_Op_ListeFourn", m_opFou, Cmd_Fermer_Fou, "Cmd_Fermer_Fou");
    m_opFou.at(3)->setObjectName(QStringLiteral("Cmd_Op_ListFourn"));
    FRM_FOU->layout()->addWidget(new QLabel(QStringLiteral("ESC: Fermer"), FRM_FOU));
    FRM_TARIF = panneau("FRM_TARIF", QStringLiteral("Tarif articles non stockés"), DBG_TARIF, "DBG_TARIF",
                        {{QStringLiteral("TTRF_CodFourn"), QStringLiteral("Fournisseur")},
                         {QStringLiteral("TTRF_Reffourn"), QStringLiteral("Référence")},
                         {QStringLiteral("TTRF_Libart"), QStringLiteral("Désignation")},
                         {QStringLiteral("TTRF_PUnit"), QStringLiteral("Prix unit."), 0, 2},
                         {QStringLiteral("TTRF_UN"), QStringLiteral("Unité")},
                         {QStringLiteral("TTRF_PrixVen"), QStringLiteral("PrixVen"), 0, 2},
                         {QStringLiteral("TTRF_TauxTVA"), QStringLiteral("Taux TVA")}},
                        DBD_TARIF, "Cmd_Op_Tarif", m_opTarif, Cmd_FermerTarif, "Cmd_FermerTarif");
    FRM_Notes->setVisible(false);
    Frm_debit->setVisible(false);

    // Handlers.
    connect(this, &forms::Form::saveRequested, this, &FAFFNOM::Cmd_Update_Click);
    connect(Cmd_Update, &QPushButton::clicked, this, &FAFFNOM::Cmd_Update_Click);
    connect(Cmd_Annul, &QPushButton::clicked, this, &FAFFNOM::Cmd_Annul_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FAFFNOM::Cmd_Quitter_Click);
    // Every way of closing refuses while the grid holds an unsaved change.
    ui::Garder_Fermeture(this, [this] {
        if (!DBG_NOM->changeMade())
            return true;
        forms::beep();
        forms::messageBox(TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie")));
        Cmd_Update->setFocus();
        return false;
    });
    connect(DBG_NOM, &BoundGrid::rowLoaded, this, &FAFFNOM::DBG_NOM_RowFetch);
    connect(DBG_NOM, &forms::SpreadGrid::change, this, &FAFFNOM::DBG_NOM_Change);
    connect(DBG_NOM, &forms::SpreadGrid::leaveCell, this, &FAFFNOM::DBG_NOM_LeaveCell);
    connect(DBG_NOM, &forms::GridBase::keyDown, this, &FAFFNOM::DBG_NOM_KeyDown);
    connect(DBG_NOM, &forms::GridBase::cellClicked, this, &FAFFNOM::DBG_NOM_Click);
    connect(DBG_NOM, &forms::SpreadGrid::buttonClicked, this, &FAFFNOM::DBG_NOM_ButtonClicked);
    connect(DBG_NOM, &forms::SpreadGrid::dragDrop, this, &FAFFNOM::DBG_NOM_DragDrop);
    connect(DBG_NOM, &BoundGrid::writeRefused, this,
            [](int, BoundGrid::Refusal refusal, const QString &text) {
                core::showTrap(core::trapText(QStringLiteral("Proc. FAFFNOM/cmd_update_click"),
                                              core::ErrInfo{int(refusal), text}));
            });
    DBG_NOM->view()->installEventFilter(this);
    CTX_NUMTAB->installEventFilter(this);
    CTX_CODPERE->installEventFilter(this);
    connect(CMD_OKNotes, &QPushButton::clicked, this, &FAFFNOM::CMD_OKNotes_Click);
    connect(CMD_AnnulNotes, &QPushButton::clicked, this, &FAFFNOM::CMD_AnnulNotes_Click);
    connect(Chk_Recalc_Qte, &QCheckBox::clicked, this, &FAFFNOM::Chk_Recalc_Qte_Click);
    Chk_Recalc_Qte->installEventFilter(this);
    connect(Cmd_DebitCalcul, &QPushButton::clicked, this, &FAFFNOM::Cmd_DebitCalcul_Click);
    connect(Cmd_Debit_Annul, &QPushButton::clicked, this, &FAFFNOM::Cmd_Debit_Annul_Click);
    connect(Cmd_Fermer_CalculDebit, &QPushButton::clicked, this, &FAFFNOM::Cmd_Fermer_CalculDebit_Click);
    for (int i = 0; i < 4; ++i) {
        connect(m_opArti.at(i), &QPushButton::clicked, this, [this, i] { Cmd_Op_ListeArti_Click(i); });
        connect(m_opFou.at(i), &QPushButton::clicked, this, [this, i] { Cmd_Op_ListeFourn_Click(i); });
        connect(m_opTarif.at(i), &QPushButton::clicked, this, [this, i] { Cmd_Op_Tarif_Click(i); });
    }
    connect(Cmd_Fermer_ListeArti, &QPushButton::clicked, this, &FAFFNOM::Cmd_Fermer_ListeArti_Click);
    connect(Cmd_Fermer_Fou, &QPushButton::clicked, this, &FAFFNOM::Cmd_Fermer_Fou_Click);
    connect(Cmd_FermerTarif, &QPushButton::clicked, this, &FAFFNOM::Cmd_FermerTarif_Click);
    connect(DBG_ListeArti, &forms::GridBase::keyDown, this,
            [this](int *k, Qt::KeyboardModifiers) { DBG_ListeArti_KeyDown(k); });
    connect(DBG_FOU, &forms::GridBase::keyDown, this,
            [this](int *k, Qt::KeyboardModifiers) { DBG_FOU_KeyDown(k); });
    connect(DBG_TARIF, &forms::GridBase::keyDown, this,
            [this](int *k, Qt::KeyboardModifiers) { DBG_TARIF_KeyDown(k); });
    connect(DBG_ListeArti, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_ListeArti_Choix();
    });
    connect(DBG_FOU, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_FOU_Choix();
    });
    connect(DBG_TARIF, &forms::GridBase::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 1)
            DBG_TARIF_Choix();
    });
    resize(1000, 620);
}

FAFFNOM::~FAFFNOM()
{
    forms::silenceGrids(this);
    core::Context &c = core::ctx();
    if (m_attaches) {
        DBD_TNOM->close();
        if (!c.Db_Appli || &m_attaches->base() != c.Db_Appli.get())
            m_attaches->forget();
        m_attaches.reset();
    }
}

template <typename F> bool FAFFNOM::piege(const char *procedure, F f)
{
    try {
        f();
        return true;
    } catch (const std::exception &) {
        core::showTrap(core::trapText(QStringLiteral("Proc. FAFFNOM/") + QLatin1String(procedure),
                                      core::currentErrorInfo()));
        return false;
    }
}

// --- Load, activation, closing

void FAFFNOM::Form_Load(QWidget *jobWindow)
{
    core::Context &c = core::ctx();
    m_job = jobWindow;
    piege("form_load", [&] {
        ui::Dimensionner_Form(this);
        ui::Allumer_Menu(QStringLiteral("CMD_M_AFFNOM"));
        if (!stock::ouvre_stock()) {
            forms::messageBox(TRAD(QStringLiteral("Le moteur de gestion des stocks est inaccessible")));
            m_fermer = true;
        }
        if (c.Appel_Site.isEmpty() && c.MultiSites) {
            forms::messageBox(TRAD(QStringLiteral("Le site doit être saisi pour cette opération")));
            m_fermer = true;
        }
        m_aRemplir = true;
        ui::Init_Data_Form(this, c.Db_Appli.get());
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        if (!c.Rep_Stock.isEmpty() && c.Db_Stock) {
            DBD_ARTI->setDatabase(c.Db_Stock.get());
            DBD_ARTI->setRecordSource(
                QStringLiteral("SELECT * FROM TARTI WHERE TARTI_Desactive = ? ORDER BY TARTI_CODART"),
                {false}); // read when the list is first shown
        } else {
            DBD_ARTI->setDatabase(nullptr);
            DBD_ARTI->setRecordSource(QString());
            m_tri.at(1)->setVisible(false);
        }
        DBD_TARTI_F->setRecordSource(QString());
        if (!c.Rep_Achats.isEmpty() && c.Db_Achats) {
            DBD_FOU->setDatabase(c.Db_Achats.get());
            DBD_FOU->setRecordSource(
                QStringLiteral("SELECT TFOU_CodFourn, TFOU_RSFourn, TFOU_CmdeVille, "
                               "TFOU_ModRegl, TFOU_CONDREGL, TFOU_Valide FROM TFOU ORDER BY "
                               "TFOU_CodFourn"));
            DBD_FOU->refresh();
            DBD_TARIF->setDatabase(c.Db_Achats.get());
            DBD_TARIF->setRecordSource(QStringLiteral("SELECT * FROM TTRF WHERE TTRF_CODART = '*' ORDER BY "
                                                      "TTRF_CODFOURN, TTRF_REFFOURN"));
            DBD_TARIF->refresh();
        } else {
            for (forms::RecordControl *r : {DBD_FOU, DBD_TARIF}) {
                r->setDatabase(nullptr);
                r->setRecordSource(QString());
            }
        }
        // The job context, read once from the custom-job window's fields.
        m_numAff = texteControle(jobWindow, QStringLiteral("CTX_AFF_Numaff")).left(5);
        m_unites = nombre(texteControle(jobWindow, QStringLiteral("CTX_TAFF_QTE")));
        m_codCli = texteControle(jobWindow, QStringLiteral("CTX_TAFF_CodCli"));
        m_datDepot = texteControle(jobWindow, QStringLiteral("CTX_Aff_DatDepot"));
        if (auto *affaire = forms::findControl<forms::RecordControl>(jobWindow, QStringLiteral("DBD_AFF")))
            m_etat = affaire->value(QStringLiteral("TAFF_ETAT")).toString();
        // The stock-exit request of the window's stock operations.
        c.Sortie_Site = c.Appel_Site;
        c.Sortie_Emplacement[0].clear();
        c.Sortie_Emplacement[1].clear();
        c.Sortie_Nature.clear();
        c.Sortie_Imp2 = m_codCli;
        c.Sortie_Rs_TARTI = c.Rs_TARTI.get();
        c.Sortie_Rs_TARTIS = c.Rs_TARTIS.get();
        c.Sortie_Rs_TMVTS = c.Rs_TMVTS.get();
        // The stock file is reached from the program's database for the order by place.
        if (c.Db_Stock && c.Db_Appli && c.Db_Appli->transactionDepth() == 0) {
            try {
                if (!m_attaches)
                    m_attaches = std::make_unique<db::Attachments>(*c.Db_Appli);
                m_prefixeStock = m_attaches->attach(*c.Db_Stock, kAliasStock);
            } catch (const db::DbError &) {
                core::logTrap(core::currentErrorInfo());
                m_prefixeStock.clear();
            }
        }
        // Read when the grid is first filled.
        DBD_TNOM->setRecordSource(sourceNomenclature(OrdreNomenclature::Blocs), {m_numAff});
        // The job state's gates.
        if (!m_etat.isEmpty()) {
            auto etat =
                c.Db_Appli->openRecordset(QStringLiteral("SELECT TETAT_Bloque_DeStk, TETAT_Bloque_CdeSpe "
                                                         "FROM TETAT WHERE TETAT_CODE = ?"),
                                          {m_etat}, db::OpenMode::ReadOnly);
            if (!etat->eof()) {
                m_bloqueDeStk = etat->toBool(QStringLiteral("TETAT_Bloque_DeStk"));
                m_bloqueCdeSpe = etat->toBool(QStringLiteral("TETAT_Bloque_CdeSpe"));
            }
        }
        ui::Sep_Decimal_Grilles(this);
        for (int col : {COL_QTE, COL_QTEDISP, COL_QTERES, COL_DESTOCKE})
            DBG_NOM->setColumnNumber(col, c.Stock_NBRDEC, -99999999.99, 99999999.99);
        DBG_NOM->setColHidden(COL_RS, m_unites != 1);
        DBG_NOM->setColHidden(COL_MULTR, m_unites == 1);
        DBG_NOM->setColHidden(COL_MULTS, m_unites == 1);
        cacher(FRM_TARIF);
        Cmd_Stock(0)->setEnabled(!m_bloqueDeStk);
        Cmd_Stock(1)->setEnabled(!m_bloqueDeStk);
        setWindowTitle(windowTitle() + QStringLiteral("       (Affaire ") + m_numAff + QStringLiteral(")"));
    });
    // The job window's level and field rights hold here too.
    m_niveau = core::Acces_Lecture;
    piege("form_load",
          [&] { m_niveau = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_SAIAFF")); });
    if (!ecritureAutorisee()) {
        DBD_TNOM->setReadOnly(true);
        DBG_NOM->setReadOnly(true);
        for (QWidget *w : std::initializer_list<QWidget *>{
                 Cmd_Update, CMD_OKNotes, Cmd_DebitCalcul, CTX_NUMTAB, CTX_CODPERE, Cmd_Reserver,
                 Cmd_Dereserver, Cmd_AffecterRes, Cmd_Stock(0), Cmd_Stock(1), Cmd_Destock_Mult})
            w->setEnabled(false);
    }
    niveauBoutonsCommandes();
    piege("form_load", [&] { ui::Aspect_Plat(this); });
    m_charge = true;
}

void FAFFNOM::changeEvent(QEvent *event)
{
    forms::Form::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !m_charge || m_decharge)
        return;
    if (isActiveWindow()) {
        Form_Activate();
        return;
    }
    // Coming back from another window of the program places the cursor again; coming back from
    // one of this window's messages or from another program leaves it where it was.
    QWidget *autre = QApplication::activeWindow();
    m_retourFenetre = autre && autre != this && !forms::isMessageWindow(autre);
}

void FAFFNOM::showEvent(QShowEvent *event)
{
    forms::Form::showEvent(event);
    // The grid is filled at the first showing even when the window is not made active (without a
    // window manager a new window stays inactive until clicked). From the event loop, so that a
    // load that failed closes the window once it is shown.
    if (m_charge && m_aRemplir)
        QTimer::singleShot(0, this, [this] {
            if (m_aRemplir && !m_decharge && isVisible())
                Form_Activate();
        });
}

void FAFFNOM::Form_Activate()
{
    core::Context &c = core::ctx();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (m_fermer) {
        m_fermer = false;
        Cmd_Quitter_Click();
        return;
    }
    piege("form_activate", [&] {
        const bool premiere = m_aRemplir;
        if (m_aRemplir) {
            m_aRemplir = false;
            DBG_NOM->reload();
            Init_Grille_Nom();
        }
        if (!c.Appel_CodArt.isEmpty()) {
            const QString code = c.Appel_CodArt;
            c.Appel_CodArt.clear();
            DBG_NOM->setFocus();
            DBG_NOM->setActiveCell(m_ligneMemo, COL_CODE);
            if (DBG_NOM->typeCellText(m_ligneMemo, COL_CODE, code))
                DBG_NOM->setActiveCell(m_ligneMemo, COL_CODE);
        } else if ((premiere || m_retourFenetre) && DBG_NOM->maxRows() >= 1) {
            DBG_NOM->setActiveCell(1, COL_TYPE);
        }
        m_retourFenetre = false;
        if (premiere)
            differerPoids();
        else if (!m_poidsEnAttente)
            Calcul_Poids_Total();
        ui::Activation_Form(this, c.Rep_Appli + c.Nom_Appli);
    });
}

void FAFFNOM::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    event->accept();
}

void FAFFNOM::Form_Unload()
{
    if (m_decharge)
        return;
    m_decharge = true;
    m_poidsEnAttente = false;
    piege("form_unload", [&] { regleQuantite(); });
    piege("form_unload", [&] { ui::Liberer_Combos(this); });
    piege("form_unload", [&] { ui::Eteindre_Menu(QStringLiteral("CMD_M_AFFNOM")); });
}

void FAFFNOM::regleQuantite()
{
    if (!m_job || !core::ctx().Db_Appli)
        return;
    auto *qte = forms::findControl<QWidget>(m_job, QStringLiteral("CTX_TAFF_QTE"));
    if (!qte)
        return;
    // The custom-job window may have moved to another job meanwhile: its field is not this job's.
    if (texteControle(m_job, QStringLiteral("CTX_AFF_Numaff")).left(5) != m_numAff)
        return;
    const std::optional<bool> bloquee = quantiteBloquee(*core::ctx().Db_Appli, m_numAff, m_unites);
    if (!bloquee)
        return;
    qte->setEnabled(!*bloquee);
    forms::setBackColor(qte, *bloquee ? forms::fromBgr(0xDEDEDE) : forms::fromBgr(0xEEEEEE));
}

void FAFFNOM::Cmd_Quitter_Click()
{
    close();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// --- The grid's set-up, loading, save and cancel

void FAFFNOM::verrou(int row, int col, bool locked)
{
    DBG_NOM->setCellLocked(row, col, locked || DBG_NOM->isReadOnly());
}

QString FAFFNOM::cell(int row, int col) const
{
    return DBG_NOM->cellText(row, col);
}

void FAFFNOM::setCell(int row, int col, const QVariant &value)
{
    DBG_NOM->setCellValue(row, col, value);
}

void FAFFNOM::marquer(int row)
{
    if (cell(row, COL_NUMAFF).isEmpty())
        setCell(row, COL_NUMAFF, m_numAff);
    DBG_NOM->markRow(row);
    DBG_NOM->setChangeMade(true);
}

void FAFFNOM::numTabVide(int row)
{
    if (!cell(row, COL_NUMTAB).isEmpty())
        return;
    setCell(row, COL_NUMTAB, QStringLiteral("0"));
    DBG_NOM->setCellText(row, 0, QStringLiteral("0"));
    setCell(row, COL_CODPERE, m_titreBloc0);
}

void FAFFNOM::Charger_Nomenclature(const QString &source)
{
    DBD_TNOM->setRecordSource(source, {m_numAff});
    DBG_NOM->reload();
}

void FAFFNOM::Init_Grille_Nom()
{
    initGrille(true);
}

void FAFFNOM::initGrille(bool ligneVide)
{
    DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
    // A line not read yet is a stored one: only the entry lines at the end are dropped. The
    // lines' locks are set as each line is read (DBG_NOM_RowFetch).
    while (DBG_NOM->maxRows() > 0 && DBG_NOM->rowRead(DBG_NOM->maxRows()) &&
           DBG_NOM->isNewRow(DBG_NOM->maxRows()) && !DBG_NOM->rowHasData(DBG_NOM->maxRows()))
        DBG_NOM->setMaxRows(DBG_NOM->maxRows() - 1);
    if (ligneVide)
        ajouterLigneVide();
    DBG_NOM->setChangeMade(false);
    if (DBG_NOM->maxRows() >= 1)
        DBG_NOM->setActiveCell(1, COL_TYPE);
    DBG_NOM->setFocus();
}

void FAFFNOM::ajouterLigneVide()
{
    DBG_NOM->insertNewRow(DBG_NOM->maxRows() + 1);
    const int r = DBG_NOM->maxRows();
    DBG_NOM->setCellText(r, 0, QString());
    DBG_NOM->setCellBackColor(r, COL_NOTES, kVert);
    DBG_NOM->setCellText(r, COL_NOTES, QStringLiteral("Notes"));
    cacherQteDisp();
}

void FAFFNOM::DBG_NOM_RowFetch(int row)
{
    core::Context &c = core::ctx();
    // The first line of a load reads what was issued to the job since the last load, and the
    // articles of the first screen's lines only: the whole job's are read with its weight, after
    // the first screen is shown or as soon as a line needs them.
    if (row == 1) {
        m_destocke.clear();
        m_articles.clear();
        m_poidsStocke.reset();
        m_affaireLue = false;
        if (c.Db_Stock && c.Db_Appli) {
            m_destocke = Deja_Destocke_Affaire(*c.Db_Stock, m_numAff, c.Stock_NBRDEC);
            m_articles = articlesStock(*c.Db_Stock, codesPremieresLignes());
        }
    }
    // A line reserved or issued (stock), or ordered (bought), keeps its article and quantity.
    {
        const QString type = cell(row, COL_TYPE);
        const QString rs = cell(row, COL_RS).trimmed();
        const bool verrouille = (type == u"S" && (rs == u"R" || rs == u"S")) ||
                                (type == u"A" && DBG_NOM->cellValue(row, COL_CMDE).toBool());
        for (int col = COL_TYPE; col <= COL_QTE; ++col)
            verrou(row, col, verrouille);
    }
    const QString numTab = cell(row, COL_NUMTAB);
    DBG_NOM->setCellText(row, 0, numTab);
    if (m_titreBloc0.isEmpty() && numTab == u"0")
        m_titreBloc0 = cell(row, COL_CODPERE);
    DBG_NOM->setCellText(row, COL_NOTES, QStringLiteral("Notes"));
    DBG_NOM->setCellBackColor(row, COL_NOTES, kVert);
    setCell(row, COL_QTEDISP, 0.0);
    setCell(row, COL_QTERES, 0.0);
    const QString type = cell(row, COL_TYPE);
    if (type == u"A") {
        if (DBG_NOM->cellValue(row, COL_CMDE).toBool()) {
            for (int col : {COL_FOURN, COL_PRIXACH, COL_PRIXVEN})
                DBG_NOM->setCellBackColor(row, col, kCommande);
        }
        for (int col : {COL_FOURN, COL_PRIXACH, COL_PRIXVEN})
            verrou(row, col, false);
        for (int col : {COL_QTEDISP, COL_QTERES, COL_DESTOCKE, COL_ALLEE, COL_POSTE})
            DBG_NOM->clearCell(row, col);
        verrou(row, COL_AFFECTE, true);
        return;
    }
    if (type != u"S")
        return;
    const QString code = cell(row, COL_CODE);
    if (code.isEmpty()) {
        DBG_NOM->clearCell(row, COL_ALLEE);
        DBG_NOM->clearCell(row, COL_POSTE);
    } else if (const auto a = articleLigne(code); a != m_articles.constEnd()) {
        setCell(row, COL_MANU, a->manu ? QStringLiteral("Vrai") : QStringLiteral("Faux"));
        setCell(row, COL_QTEDISP, a->dispo);
        setCell(row, COL_QTERES, a->reserve);
        setCell(row, COL_POIDSUN, a->poids);
        setCell(row, COL_POIDS, DBG_NOM->cellValue(row, COL_QTE).toDouble() * a->poids.toDouble());
        setCell(row, COL_UNITE, a->unite);
        setCell(row, COL_ALLEE, a->allee);
        setCell(row, COL_POSTE, a->poste);
    }
    for (int col : {COL_FOURN, COL_PRIXACH, COL_PRIXVEN})
        verrou(row, col, true);
    if (c.Db_Stock && !code.isEmpty()) {
        const double issued = m_destocke.value(code.toCaseFolded());
        setCell(row, COL_DESTOCKE, issued);
        DBG_NOM->setCellForeColor(row, COL_DESTOCKE,
                                  DBG_NOM->cellValue(row, COL_QTE).toDouble() > issued ? QColor(255, 0, 0)
                                                                                       : QColor(0, 0, 0));
    }
    setCell(row, COL_LON_VUE, DBG_NOM->cellValue(row, COL_LON));
    setCell(row, COL_LARHAU_VUE, DBG_NOM->cellValue(row, COL_LARHAU));
    verrou(row, COL_AFFECTE, cell(row, COL_RS).trimmed() != u"R");
}

void FAFFNOM::Cmd_Update_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    piege("cmd_update_click", [&] {
        forms::commitEdits(this);
        DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
        DBG_NOM->setFocus();
        const double taux = tauxTVADefaut();
        for (int r = 1; r <= DBG_NOM->maxRows(); ++r) {
            if (DBG_NOM->rowRemoved(r))
                continue;
            const QString code = cell(r, COL_CODE);
            if (!DBG_NOM->cellLocked(r, COL_CODE)) {
                if (code.isEmpty()) {
                    DBG_NOM->unmarkRow(r);
                    continue;
                }
                setCell(r, COL_NUMAFF, m_numAff);
                if (cell(r, COL_QTE).isEmpty())
                    setCell(r, COL_QTE, 0.0);
                DBG_NOM->markRow(r);
            } else if (code.isEmpty()) {
                DBG_NOM->unmarkRow(r);
                continue;
            }
            if (!cell(r, COL_TYPE).isEmpty()) {
                setCell(r, COL_NUMORD, qlonglong(r));
                DBG_NOM->markRow(r);
            }
            if (cell(r, COL_TYPE) == u"A") {
                for (int col : {COL_PRIXACH, COL_PRIXVEN})
                    if (cell(r, col).isEmpty()) {
                        setCell(r, col, 0.0);
                        DBG_NOM->markRow(r);
                    }
            }
            if (DBG_NOM->cellValue(r, COL_TVA).toDouble() == 0) {
                setCell(r, COL_TVA, taux);
                DBG_NOM->markRow(r);
            }
        }
        DBG_NOM->setActiveCell(1, COL_TYPE);
        if (!DBG_NOM->writeBack())
            return;
        // Reloaded: the stored lines only, no entry line until the user asks for one.
        initGrille(false);
        Calcul_Poids_Total();
    });
}

void FAFFNOM::Cmd_Annul_Click()
{
    piege("cmd_annul_click", [&] {
        DBG_NOM->setChangeMade(false);
        DBG_NOM->reload();
        Init_Grille_Nom();
        DBG_NOM->setFocus();
        CTX_QTEDISP->setVisible(true);
        Calcul_Poids_Total();
    });
}

void FAFFNOM::Calcul_Poids_Total()
{
    m_poidsEnAttente = false;
    // The lines read count as they stand. Those not read yet are as stored: they weigh the
    // stored lines' total less what the stored lines read weighed when they were read. The whole
    // job is read first, so that both weigh with the same articles.
    bool nonLues = false;
    for (int r = 1; r <= DBG_NOM->maxRows() && !nonLues; ++r)
        nonLues = !DBG_NOM->rowRead(r) && !DBG_NOM->rowHidden(r);
    const double stocke = nonLues ? poidsStocke() : 0;
    double total = 0;
    double luStocke = 0;
    for (int r = 1; r <= DBG_NOM->maxRows(); ++r) {
        if (!DBG_NOM->rowRead(r)) {
            if (!DBG_NOM->rowHidden(r))
                continue;
            DBG_NOM->isNewRow(r); // a removed line is read, to be counted out
        }
        luStocke += poidsLu(r);
        if (!DBG_NOM->rowHidden(r) && !cell(r, COL_POIDS).isEmpty())
            total += DBG_NOM->cellValue(r, COL_POIDS).toDouble();
    }
    if (nonLues)
        total += stocke - luStocke;
    CTX_TOTPOIDS->setText(textePoids(total));
}

double FAFFNOM::poidsLigne(const QString &type, const QString &code, double qte) const
{
    return bom::poidsLigne(m_articles, type, code, qte);
}

double FAFFNOM::poidsLu(int row) const
{
    if (DBG_NOM->isNewRow(row))
        return 0;
    return poidsLigne(DBG_NOM->readValue(row, COL_TYPE).toString(), DBG_NOM->readValue(row, COL_CODE).toString(),
                      DBG_NOM->readValue(row, COL_QTE).toDouble());
}

double FAFFNOM::poidsStocke()
{
    if (!m_affaireLue)
        lireAffaire();
    return m_poidsStocke.value_or(0);
}

void FAFFNOM::lireAffaire()
{
    core::Context &c = core::ctx();
    m_affaireLue = true;
    m_poidsStocke.reset();
    if (!c.Db_Stock || !c.Db_Appli)
        return;
    ArticlesAffaire lus = articlesAffaire(*c.Db_Appli, *c.Db_Stock, m_numAff, c.Stock_NBRDEC);
    m_articles = std::move(lus.articles);
    m_poidsStocke = lus.poidsStocke;
}

QHash<QString, ArticleStock>::const_iterator FAFFNOM::articleLigne(const QString &code)
{
    auto a = m_articles.constFind(code.toCaseFolded());
    if (a == m_articles.constEnd() && !m_affaireLue) {
        lireAffaire();
        a = m_articles.constFind(code.toCaseFolded());
    }
    return a;
}

QStringList FAFFNOM::codesPremieresLignes() const
{
    QStringList codes;
    const db::Recordset *rs = DBD_TNOM->recordset();
    const int type = rs ? rs->fieldIndex(QStringLiteral("TNOM_TypArt")) : -1;
    const int code = rs ? rs->fieldIndex(QStringLiteral("TNOM_CodArt")) : -1;
    std::vector<QVariantList> lignes;
    bool fin = false;
    if (type < 0 || code < 0 || !DBD_TNOM->readRows(0, kPremierEcran, {type, code}, &lignes, &fin))
        return codes;
    for (const QVariantList &l : lignes)
        if (l.at(0).toString() == u"S" && !l.at(1).isNull())
            codes.append(l.at(1).toString());
    return codes;
}

void FAFFNOM::differerPoids()
{
    // Over a job whose lines are all read the weight costs nothing more: it is shown at once.
    bool nonLues = false;
    for (int r = 1; r <= DBG_NOM->maxRows() && !nonLues; ++r)
        nonLues = !DBG_NOM->rowRead(r);
    if (m_affaireLue || !nonLues) {
        Calcul_Poids_Total();
        return;
    }
    CTX_TOTPOIDS->clear();
    m_poidsEnAttente = true;
    QTimer::singleShot(0, this, [this] {
        if (m_poidsEnAttente && !m_decharge)
            piege("calcul_poids_total", [&] { Calcul_Poids_Total(); });
    });
}

qint16 FAFFNOM::Saisie_Nbr_Produits(const QString &prompt, const QString &title)
{
    for (;;) {
        const QString answer = forms::inputBox(prompt, title, QString()).trimmed();
        if (answer.isEmpty())
            return 0;
        bool ok = false;
        const double n = QString(answer).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok || n != std::floor(n)) {
            forms::beep();
            continue;
        }
        if (n > m_unites) {
            forms::beep();
            forms::beep();
            continue;
        }
        return n < 0 ? 0 : qint16(n);
    }
}

// --- Entry

void FAFFNOM::cacherQteDisp()
{
    CTX_QTEDISP->clear();
    CTX_QTEDISP->setVisible(false);
}

void FAFFNOM::montrerQteDisp(double qte)
{
    CTX_QTEDISP->setText(QStringLiteral("Quantité disponible ") + forms::numberText(qte));
    CTX_QTEDISP->setVisible(true);
}

void FAFFNOM::DBG_NOM_Change(int row, int col)
{
    if (!ecritureAutorisee())
        return;
    core::Context &c = core::ctx();
    bool refus = false;
    piege("dbg_nom_change", [&] {
        if (col == COL_TYPE) {
            const QString type = cell(row, COL_TYPE).toUpper();
            if (type != u"S" && type != u"A") {
                forms::messageBox(
                    TRAD(QStringLiteral("S (articles du stock) ou A (articles achetés) autorisés.")));
                DBG_NOM->clearCell(row, COL_TYPE);
                DBG_NOM->setActiveCell(row, COL_TYPE);
                refus = true;
                return;
            }
            setCell(row, COL_TYPE, type);
            for (int k : {COL_FOURN, COL_PRIXACH, COL_PRIXVEN})
                verrou(row, k, type == u"S");
        } else if (col == COL_CODE) {
            numTabVide(row);
            m_codeEnAttente = true;
            cacherQteDisp();
            const QString code = cell(row, COL_CODE);
            const QString type = cell(row, COL_TYPE);
            if (type == u"S" && !code.isEmpty()) {
                m_ligneMemo = row;
                if (reference::Cherche_Article(code)) {
                    db::Recordset *arti = c.Rs_TARTI.get();
                    if (arti && !arti->eof()) {
                        if (arti->toBool(QStringLiteral("TARTI_Desactive")) &&
                            forms::messageBox(
                                QStringLiteral("Attention !! L'article ") + code +
                                    QStringLiteral(" est désactivé !!\nDésirez-vous utiliser quand "
                                                   "même cet article ?"),
                                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning,
                                QMessageBox::Cancel) != QMessageBox::Ok) {
                            DBG_NOM->clearCell(row, COL_CODE);
                            DBG_NOM->clearCell(row, COL_LIBELLE);
                            DBG_NOM->setActiveCell(row, COL_TYPE);
                            m_codeEnAttente = false;
                            refus = true;
                            return;
                        }
                        setCell(row, COL_LIBELLE, arti->text(QStringLiteral("TARTI_LIBART")).left(50));
                        montrerQteDisp(arti->toDouble(QStringLiteral("TARTI_QTEDISP")));
                        m_codeEnAttente = false;
                        if (cell(row, COL_QTE).isEmpty())
                            setCell(row, COL_QTE, 0.0);
                        setCell(row, COL_POIDSUN, arti->value(QStringLiteral("TARTI_POIDS")));
                        setCell(row, COL_UNITE, arti->text(QStringLiteral("TARTI_UNST_LIB")));
                        setCell(row, COL_MANU,
                                arti->toBool(QStringLiteral("TARTI_DestockManu")) ? QStringLiteral("Vrai")
                                                                                  : QStringLiteral("Faux"));
                    }
                } else if (c.Appel_CodArt.isEmpty()) {
                    forms::beep();
                    ouvrirListeArti(code);
                }
            } else if (type == u"S") {
                m_codeEnAttente = false;
                DBG_NOM->clearCell(row, COL_LIBELLE);
            } else if (type == u"A" && !cell(row, COL_FOURN).isEmpty() && !code.isEmpty() &&
                       cell(row, COL_PRIXACH).isEmpty()) {
                Recherche_Tarif();
            }
        } else if (col == COL_FOURN) {
            if (cell(row, COL_TYPE) == u"A" && !cell(row, COL_FOURN).isEmpty() &&
                cell(row, COL_PRIXACH).isEmpty())
                Recherche_Tarif();
        } else if (col == COL_QTE && cell(row, COL_TYPE) == u"S") {
            setCell(row, COL_POIDS,
                    DBG_NOM->cellValue(row, COL_POIDSUN).toDouble() *
                        DBG_NOM->cellValue(row, COL_QTE).toDouble());
            Calcul_Poids_Total();
        }
    });
    if (!refus)
        marquer(row);
}

void FAFFNOM::DBG_NOM_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel)
{
    piege("dbg_nom_leavecell", [&] {
        if (newRow >= 1) {
            CTX_NUMTAB->setText(cell(newRow, COL_NUMTAB));
            CTX_CODPERE->setText(cell(newRow, COL_CODPERE));
        }
        if (row < 1)
            return;
        const bool panneaux =
            panneauVisible(FRM1_ListeArti) || panneauVisible(FRM_TARIF) || panneauVisible(Frm_debit);
        if (row != newRow && !panneaux && cell(row, COL_CODE).isEmpty()) {
            // A new line left without article code goes: that line itself, never another one.
            if (!DBG_NOM->isReadOnly() && DBG_NOM->isNewRow(row) && DBG_NOM->maxRows() > 1) {
                DBG_NOM->deleteRow(row);
                DBG_NOM->setMaxRows(DBG_NOM->maxRows() - 1);
            }
            return;
        }
        if (col == COL_QTE)
            cacherQteDisp();
        const QString typeAvant = cell(row, COL_TYPE);
        if (typeAvant.isEmpty() && newCol >= 1 && ecritureAutorisee() &&
            !DBG_NOM->cellLocked(row, COL_TYPE)) {
            setCell(row, COL_TYPE, QStringLiteral("S"));
            for (int k : {COL_FOURN, COL_PRIXACH, COL_PRIXVEN})
                verrou(row, k, true);
            marquer(row);
        }
        const QString code = cell(row, COL_CODE);
        if ((typeAvant == u"S") && col == COL_CODE && m_codeEnAttente && !code.isEmpty()) {
            db::Recordset *arti = core::ctx().Rs_TARTI.get();
            if (!arti || !arti->seek(QStringLiteral("="), {code})) {
                forms::beep();
                *cancel = true;
                return;
            }
            setCell(row, COL_UNITE, arti->text(QStringLiteral("TARTI_UNST_LIB")));
            setCell(row, COL_MANU,
                    arti->toBool(QStringLiteral("TARTI_DestockManu")) ? QStringLiteral("Vrai")
                                                                      : QStringLiteral("Faux"));
        }
        if (col == COL_FOURN) {
            m_ligneMemo = row;
            const QString fourn = cell(row, COL_FOURN);
            core::Context &c = core::ctx();
            if (!c.Rep_Achats.isEmpty() && c.Db_Achats && !fourn.isEmpty()) {
                auto rs = c.Db_Achats->openRecordset(
                    QStringLiteral("SELECT TFOU_CodFourn FROM TFOU WHERE TFOU_CodFourn = ?"), {fourn},
                    db::OpenMode::ReadOnly);
                bool trouve = false;
                for (; !rs->eof() && !trouve; rs->moveNext())
                    trouve = rs->text(QStringLiteral("TFOU_CodFourn")) == fourn;
                if (!trouve) {
                    ouvrirFournisseurs(fourn);
                    *cancel = true;
                }
            }
        }
    });
}

void FAFFNOM::DBG_NOM_KeyDown(int *keyCode, Qt::KeyboardModifiers)
{
    const int k = *keyCode;
    const bool avantPrix = DBG_NOM->activeCol() <= COL_PRIXVEN;
    m_entree = k == forms::KeyReturn && avantPrix;
    piege("dbg_nom_keydown", [&] {
        core::Context &c = core::ctx();
        const int row = DBG_NOM->activeRow();
        const int col = DBG_NOM->activeCol();
        if (row < 1)
            return;
        const QString type = cell(row, COL_TYPE);
        if (k == forms::KeyDelete && !DBG_NOM->selectedRows().isEmpty()) {
            *keyCode = 0;
            if (ecritureAutorisee())
                Supprimer_Lignes();
            return;
        }
        if (k == forms::KeyReturn) {
            const int derniere = type == u"A" ? COL_PRIXVEN : COL_QTE;
            if (row == DBG_NOM->maxRows() && col == derniere && !cell(row, COL_CODE).isEmpty() &&
                ecritureAutorisee()) {
                cacherQteDisp();
                ajouterLigneVide();
            }
        } else if (k == forms::KeyF4) {
            *keyCode = 0;
            m_ligneMemo = row;
            if (col == COL_CODE && type == u"S" && !c.Rep_Stock.isEmpty()) {
                lireListeArti();
                montrer(FRM1_ListeArti, DBG_ListeArti);
            } else if (col == COL_CODE && type == u"A" && !c.Rep_Achats.isEmpty()) {
                const QString code = cell(row, COL_CODE);
                db::Recordset *rs = DBD_TARIF->recordset();
                if (!code.isEmpty() && rs && !(rs->bof() && rs->eof()))
                    placerListe(DBD_TARIF, DBG_TARIF, QStringLiteral("TTRF_REFFOURN"), code, false);
                montrer(FRM_TARIF, DBG_TARIF);
            } else if (col == COL_FOURN && type == u"A" && !c.Rep_Achats.isEmpty()) {
                montrer(FRM_FOU, DBG_FOU);
            }
        } else if (k == 116) { // F5
            *keyCode = 0;
            if (col == COL_QTE)
                ouvrirDebit(row);
        } else if (k == 117) { // F6
            *keyCode = 0;
            if (!type.isEmpty())
                ouvrirNotes(row, false);
        } else if (k == forms::KeyInsert) {
            *keyCode = 0;
            if (!ecritureAutorisee())
                return;
            DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
            DBG_NOM->insertNewRow(row);
            DBG_NOM->setCellBackColor(row, COL_NOTES, kVert);
            DBG_NOM->setCellText(row, COL_NOTES, QStringLiteral("Notes"));
            for (int r = 1; r <= DBG_NOM->maxRows(); ++r)
                DBG_NOM->setCellText(r, 0, cell(r, COL_NUMTAB));
            if (row > 1)
                for (int k2 : {COL_NUMTAB, COL_CODPERE, COL_NIV, COL_PERENIV2, COL_PERENIV1})
                    setCell(row, k2, DBG_NOM->cellValue(row - 1, k2));
            DBG_NOM->setCellText(row, 0, cell(row, COL_NUMTAB));
            DBG_NOM->setActiveCell(row, COL_TYPE);
            DBG_NOM->setChangeMade(true);
        }
    });
}

void FAFFNOM::DBG_NOM_Click(int row, int col)
{
    piege("dbg_nom_click", [&] {
        if (col == 0 && row >= 0) {
            // Row headings and the corner: line selection.
            if (DBG_NOM->operationMode() == forms::SpreadGrid::OperationMode::Normal) {
                DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::MultiSelect);
                if (row == 0)
                    DBG_NOM->selectAllRows();
                else
                    DBG_NOM->setRowSelected(row, true);
            }
            if (row >= 1)
                DBG_NOM->setActiveCell(row, std::max(1, DBG_NOM->activeCol()));
            return;
        }
        if (row < 1 || col < 1)
            return;
        DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
        if (!ecritureAutorisee())
            return;
        // The last line holding data.
        int derniere = DBG_NOM->maxRows();
        while (derniere >= 1 && !DBG_NOM->rowHasData(derniere))
            --derniere;
        if (derniere < 1 || !DBG_NOM->cellLocked(derniere, col))
            return;
        if (derniere == DBG_NOM->maxRows()) {
            ajouterLigneVide();
            DBG_NOM->setActiveCell(derniere, col);
        } else if (!cell(DBG_NOM->maxRows(), col).isEmpty()) {
            ajouterLigneVide();
            DBG_NOM->setActiveCell(derniere, col);
        }
    });
}

void FAFFNOM::notesVertes()
{
    for (int r = 1; r <= DBG_NOM->maxRows(); ++r)
        DBG_NOM->setCellBackColor(r, COL_NOTES, kVert);
}

void FAFFNOM::DBG_NOM_ButtonClicked(int row, int col)
{
    if (col != COL_NOTES || m_entree)
        return;
    piege("dbg_nom_buttonclicked", [&] {
        DBG_NOM->setCellBackColor(row, COL_NOTES, kVert);
        ouvrirNotes(row, true);
    });
}

void FAFFNOM::ouvrirNotes(int row, bool depuisBouton)
{
    if (panneauVisible(FRM_Notes)) {
        CTX_Notes->setFocus();
        return;
    }
    DBG_NOM->setActiveCell(row, COL_CODE);
    const QString code = cell(row, COL_CODE).trimmed();
    if (code.isEmpty())
        return;
    if (depuisBouton) {
        DBG_NOM->setCellBackColor(row, COL_NOTES, kBleu);
        FRM_Notes->setWindowTitle(QStringLiteral("Notes : ") + code);
    }
    CTX_Notes->setPlainText(cell(row, COL_TEXTENOTES).trimmed());
    FRM_Notes->raise();
    FRM_Notes->setVisible(true);
    CTX_Notes->setFocus();
}

void FAFFNOM::CMD_OKNotes_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    const int row = DBG_NOM->activeRow();
    if (row >= 1) {
        setCell(row, COL_TEXTENOTES, CTX_Notes->toPlainText());
        marquer(row);
        DBG_NOM->setActiveCell(row, COL_CODE);
    }
    DBG_NOM->setFocus();
    cacher(FRM_Notes);
}

void FAFFNOM::CMD_AnnulNotes_Click()
{
    cacher(FRM_Notes);
    const int row = DBG_NOM->activeRow();
    if (row >= 1)
        DBG_NOM->setActiveCell(row, COL_CODE);
    DBG_NOM->setFocus();
}

void FAFFNOM::DBG_NOM_GotFocus()
{
    notesVertes();
    cacher(FRM_Notes);
}

void FAFFNOM::DBG_NOM_DragDrop(int fromRow, int toRow, bool *cancel)
{
    // The grid's own drop is replaced by a move that keeps the line's identity.
    *cancel = true;
    if (!ecritureAutorisee() || DBG_NOM->isReadOnly())
        return;
    piege("dbg_nom_dragdrop", [&] {
        DBG_NOM->setOperationMode(forms::SpreadGrid::OperationMode::Normal);
        DBG_NOM->moveRow(fromRow, toRow);
        marquer(toRow);
    });
}

// --- Blocks and orders

void FAFFNOM::CTX_NUMTAB_GotFocus()
{
    m_numTabFocus = CTX_NUMTAB->text();
}

void FAFFNOM::CTX_NUMTAB_KeyPress_Enter()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    piege("ctx_numtab_keypress", [&] {
        const QString bloc = CTX_NUMTAB->text();
        QString titre;
        for (int r = 1; r <= DBG_NOM->maxRows() && titre.isEmpty(); ++r)
            if (!DBG_NOM->rowRemoved(r) && cell(r, COL_NUMTAB) == bloc)
                titre = cell(r, COL_CODPERE);
        QList<int> lignes = DBG_NOM->selectedRows();
        if (!lignes.isEmpty()) {
            if (forms::messageBox(TRAD(QStringLiteral("Confirmer le changement de n° de bloc")),
                                  QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
                CTX_NUMTAB->setText(m_numTabFocus);
                return;
            }
        } else if (DBG_NOM->activeRow() >= 1) {
            lignes = {DBG_NOM->activeRow()};
        }
        for (int r : lignes) {
            setCell(r, COL_NUMTAB, bloc);
            DBG_NOM->setCellText(r, 0, bloc);
            setCell(r, COL_CODPERE, titre);
            marquer(r);
        }
        CTX_CODPERE->setText(titre);
    });
}

void FAFFNOM::CTX_CODPERE_GotFocus()
{
    m_codPereFocus = CTX_CODPERE->text();
}

void FAFFNOM::CTX_CODPERE_KeyPress_Enter()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    piege("ctx_codpere_keypress", [&] {
        const QString titre = CTX_CODPERE->text();
        if (titre == m_codPereFocus)
            return;
        if (forms::messageBox(TRAD(QStringLiteral("Voulez-vous changer le nom de ce bloc en ")) + titre,
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return;
        if (CTX_NUMTAB->text() == u"0")
            m_titreBloc0 = titre;
        for (int r = 1; r <= DBG_NOM->maxRows(); ++r)
            if (!DBG_NOM->rowRemoved(r) && cell(r, COL_NUMTAB) == CTX_NUMTAB->text()) {
                setCell(r, COL_CODPERE, titre);
                marquer(r);
            }
        m_codPereFocus = titre;
    });
}

void FAFFNOM::CHK_Tri_Click(int index)
{
    piege("chk_tri_click", [&] {
        QCheckBox *coche = m_tri.at(index);
        if (coche->isChecked())
            m_tri.at(1 - index)->setChecked(false);
        OrdreNomenclature ordre = OrdreNomenclature::Blocs;
        if (m_tri.at(0)->isChecked())
            ordre = OrdreNomenclature::TypeCode;
        else if (m_tri.at(1)->isChecked() && core::ctx().Db_Stock)
            ordre = OrdreNomenclature::AlleePoste;
        changerOrdre(ordre);
    });
}

void FAFFNOM::changerOrdre(OrdreNomenclature ordre)
{
    m_ordre = ordre;
    Charger_Nomenclature(sourceNomenclature(ordre, m_prefixeStock));
    Init_Grille_Nom();
    Calcul_Poids_Total();
}

// --- Cutting calculation

void FAFFNOM::ouvrirDebit(int row)
{
    auto texte = [&](int col) {
        const QVariant v = DBG_NOM->cellValue(row, col);
        return v.isNull() || v.toDouble() == 0 ? QString() : cell(row, col);
    };
    CTX_Lon->setText(texte(COL_LON));
    CTX_LarHau->setText(texte(COL_LARHAU));
    CTX_NbrPieces->setText(texte(COL_NBRPIE));
    CTX_Recalc_Unite->setText(cell(row, COL_UNITE));
    Chk_Recalc_Qte->setChecked(false);
    Calcul_Qte_Debit();
    Frm_debit->raise();
    Frm_debit->setVisible(true);
    CTX_Lon->setFocus();
}

void FAFFNOM::Chk_Recalc_Qte_Click()
{
    Calcul_Qte_Debit();
}

void FAFFNOM::Calcul_Qte_Debit()
{
    CTX_NEWQTE->clear();
    const bool recalcul = Chk_Recalc_Qte->isChecked();
    CTX_NEWQTE->setVisible(recalcul);
    CTX_Recalc_Unite->setVisible(recalcul);
    if (!recalcul)
        return;
    const Debit d = bom::Calcul_Qte_Debit(CTX_Lon->text(), CTX_LarHau->text(), CTX_NbrPieces->text(),
                                          CTX_Recalc_Unite->text());
    if (d.avertissement)
        forms::messageBox(TRAD(QStringLiteral(
            "ATTENTION : Il semble que votre unité de stockage soit incompatible avec ce calcul !")));
    if (d.erreur)
        forms::messageBox(TRAD(QStringLiteral("Erreur de calcul")));
    CTX_NEWQTE->setText(d.nouvelleQte);
}

void FAFFNOM::Cmd_DebitCalcul_Click()
{
    if (!core::Ecriture_Autorisee(this))
        return;
    piege("cmd_debitcalcul_click", [&] {
        const int row = DBG_NOM->activeRow();
        if (row < 1)
            return;
        DBG_NOM->setCellText(row, COL_LON, CTX_Lon->text());
        DBG_NOM->setCellText(row, COL_LON_VUE, CTX_Lon->text());
        DBG_NOM->setCellText(row, COL_LARHAU, CTX_LarHau->text());
        DBG_NOM->setCellText(row, COL_LARHAU_VUE, CTX_LarHau->text());
        DBG_NOM->setCellText(row, COL_NBRPIE, CTX_NbrPieces->text());
        // A line whose quantity is locked (reserved, issued or ordered) keeps its quantity.
        if (!CTX_NEWQTE->text().isEmpty() && !DBG_NOM->cellLocked(row, COL_QTE)) {
            const double qte = ui::Val_Decimal(CTX_NEWQTE->text());
            setCell(row, COL_QTE, qte);
            setCell(row, COL_POIDS, ui::Arrondi(qte * DBG_NOM->cellValue(row, COL_POIDSUN).toDouble(), 3));
            Calcul_Poids_Total();
        }
        marquer(row);
        cacher(Frm_debit);
        DBG_NOM->setFocus();
    });
}

void FAFFNOM::Cmd_Debit_Annul_Click()
{
    CTX_Lon->clear();
    CTX_LarHau->clear();
    CTX_NbrPieces->clear();
    cacher(Frm_debit);
    DBG_NOM->setFocus();
}

void FAFFNOM::Cmd_Fermer_CalculDebit_Click()
{
    cacher(Frm_debit);
    DBG_NOM->setFocus();
}

// --- Look-up panels

bool FAFFNOM::panneauVisible(const forms::PictureBox *panel) const
{
    return !panel->isHidden();
}

void FAFFNOM::montrer(forms::PictureBox *panel, QWidget *focus)
{
    panel->raise();
    panel->setVisible(true);
    focus->setFocus();
}

void FAFFNOM::cacher(forms::PictureBox *panel)
{
    panel->lower();
    panel->setVisible(false);
}

void FAFFNOM::placerListe(forms::RecordControl *data, forms::DataGrid *grid, const QString &champ,
                          const QString &valeur, bool premierCaractere)
{
    db::Recordset *rs = data->recordset();
    if (!rs || (rs->bof() && rs->eof()))
        return;
    const db::Bookmark avant = data->hasRecord() ? rs->bookmark() : db::Bookmark();
    // The first row not less than the value (compared by its first character when asked), the
    // last one when none is.
    db::Bookmark trouve;
    rs->moveFirst();
    for (; !rs->eof(); rs->moveNext()) {
        const QString v = rs->text(champ);
        if ((premierCaractere ? v.left(1) : v).compare(valeur, Qt::CaseInsensitive) >= 0) {
            trouve = rs->bookmark();
            break;
        }
    }
    if (trouve.isEmpty()) {
        rs->moveLast();
        trouve = rs->bookmark();
    }
    if (!avant.isEmpty())
        rs->setBookmark(avant);
    ui::allerAuTrouve(grid, data, avant, trouve);
}

void FAFFNOM::lireListeArti()
{
    if (!DBD_ARTI->recordset() && DBD_ARTI->database())
        DBD_ARTI->refresh();
}

void FAFFNOM::ouvrirListeArti(const QString &position)
{
    if (core::ctx().Rep_Stock.isEmpty())
        return;
    lireListeArti();
    placerListe(DBD_ARTI, DBG_ListeArti, QStringLiteral("TARTI_CODART"), position, false);
    montrer(FRM1_ListeArti, DBG_ListeArti);
}

void FAFFNOM::ouvrirFournisseurs(const QString &position)
{
    placerListe(DBD_FOU, DBG_FOU, QStringLiteral("TFOU_CodFourn"), position, false);
    montrer(FRM_FOU, DBG_FOU);
}

void FAFFNOM::toucheListe(forms::RecordControl *data, forms::DataGrid *grid, const QString &champ,
                          int *keyCode, bool premierCaractere)
{
    const int k = *keyCode;
    QChar ch;
    if ((k >= 'A' && k <= 'Z') || (k >= '0' && k <= '9'))
        ch = QChar(k);
    else if (k >= 96 && k <= 105) // the numeric keypad's digits
        ch = QChar('0' + (k - 96));
    if (ch.isNull())
        return;
    *keyCode = 0;
    placerListe(data, grid, champ, QString(ch), premierCaractere);
}

void FAFFNOM::DBG_ListeArti_KeyDown(int *keyCode)
{
    piege("dbg_listearti_keydown", [&] {
        if (*keyCode == forms::KeyReturn) {
            *keyCode = 0;
            DBG_ListeArti_Choix();
        } else if (*keyCode == forms::KeyEscape) {
            *keyCode = 0;
            const int row = DBG_NOM->activeRow();
            if (row >= 1)
                DBG_NOM->setActiveCell(row, COL_CODE);
            DBG_NOM->setFocus();
            cacher(FRM1_ListeArti);
        } else {
            toucheListe(DBD_ARTI, DBG_ListeArti, QStringLiteral("TARTI_CODART"), keyCode, false);
        }
    });
}

void FAFFNOM::DBG_FOU_KeyDown(int *keyCode)
{
    piege("dbg_fou_keydown", [&] {
        if (*keyCode == forms::KeyReturn) {
            *keyCode = 0;
            DBG_FOU_Choix();
        } else if (*keyCode == forms::KeyEscape) {
            *keyCode = 0;
            const int row = DBG_NOM->activeRow();
            if (row >= 1)
                DBG_NOM->setActiveCell(row, COL_FOURN);
            cacher(FRM_FOU);
            DBG_NOM->setFocus();
        } else {
            toucheListe(DBD_FOU, DBG_FOU, QStringLiteral("TFOU_CodFourn"), keyCode, true);
        }
    });
}

void FAFFNOM::DBG_TARIF_KeyDown(int *keyCode)
{
    piege("dbg_tarif_keydown", [&] {
        if (*keyCode == forms::KeyReturn) {
            *keyCode = 0;
            DBG_TARIF_Choix();
        } else if (*keyCode == forms::KeyEscape) {
            *keyCode = 0;
            Cmd_FermerTarif_Click();
        }
    });
}

void FAFFNOM::DBG_ListeArti_Choix()
{
    if (!DBD_ARTI->hasRecord())
        return;
    piege("dbg_listearti_choix", [&] {
        const int row = m_ligneMemo;
        if (row < 1 || row > DBG_NOM->maxRows() || !ecritureAutorisee())
            return;
        DBG_NOM->setActiveCell(row, COL_CODE);
        const double dispo = DBD_ARTI->value(QStringLiteral("TARTI_QTEDISP")).toDouble();
        setCell(row, COL_CODE, DBD_ARTI->value(QStringLiteral("TARTI_CODART")));
        setCell(row, COL_LIBELLE, DBD_ARTI->value(QStringLiteral("TARTI_LIBART")).toString().left(50));
        setCell(row, COL_QTEDISP, dispo);
        setCell(row, COL_POIDSUN, DBD_ARTI->value(QStringLiteral("TARTI_POIDS")).toDouble());
        setCell(row, COL_UNITE, DBD_ARTI->value(QStringLiteral("TARTI_UNST_LIB")));
        setCell(row, COL_MANU,
                DBD_ARTI->value(QStringLiteral("TARTI_DestockManu")).toBool() ? QStringLiteral("Vrai")
                                                                              : QStringLiteral("Faux"));
        numTabVide(row);
        const QString taux = DBD_ARTI->value(QStringLiteral("TARTI_TauxTvaDef")).toString().trimmed();
        if (!taux.isEmpty())
            setCell(row, COL_TVA, ui::Val_Decimal(taux));
        else if (DBG_NOM->cellValue(row, COL_TVA).toDouble() == 0)
            setCell(row, COL_TVA, tauxTVADefaut());
        m_codeEnAttente = false;
        montrerQteDisp(dispo);
        marquer(row);
        DBG_NOM->setFocus();
        cacher(FRM1_ListeArti);
    });
}

void FAFFNOM::DBG_FOU_Choix()
{
    if (!DBD_FOU->hasRecord())
        return;
    piege("dbg_fou_choix", [&] {
        const int row = m_ligneMemo;
        if (row < 1 || row > DBG_NOM->maxRows() || !ecritureAutorisee())
            return;
        DBG_NOM->setActiveCell(row, COL_FOURN);
        setCell(row, COL_FOURN, DBD_FOU->value(QStringLiteral("TFOU_CodFourn")));
        m_codeEnAttente = false;
        cacher(FRM_FOU);
        marquer(row);
        DBG_NOM->setFocus();
    });
}

void FAFFNOM::DBG_TARIF_Choix()
{
    piege("dbg_tarif_choix", [&] {
        if (!DBD_TARIF->hasRecord()) {
            Cmd_FermerTarif_Click();
            return;
        }
        if (DBD_TARIF->value(QStringLiteral("TTRF_CODART")).toString() != u"*" &&
            forms::messageBox(
                TRAD(QStringLiteral("Cet article est référencé, ")) + QLatin1Char('\n') +
                    TRAD(QStringLiteral("Choisir 'OK' pour l'utiliser en tant qu'article acheté ou "
                                        "'Annuler' pour passer par une commande pour le stock")),
                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Warning) != QMessageBox::Ok)
            return;
        const int row = m_ligneMemo;
        if (row < 1 || row > DBG_NOM->maxRows() || !ecritureAutorisee()) {
            Cmd_FermerTarif_Click();
            return;
        }
        auto v = [this](const char *f) { return DBD_TARIF->value(QString::fromLatin1(f)); };
        DBG_NOM->setActiveCell(row, COL_CODE);
        setCell(row, COL_CODE, v("TTRF_REFFOURN"));
        setCell(row, COL_LIBELLE, v("TTRF_LIBART"));
        setCell(row, COL_PRIXACH, v("TTRF_Punit"));
        setCell(row, COL_FOURN, v("TTRF_CODFOURN"));
        setCell(row, COL_UNITE, v("TTRF_UN"));
        setCell(row, COL_PRIXVEN, v("TTRF_PrixVen"));
        setCell(row, COL_TVA, ui::Val_Decimal(v("TTRF_TauxTVA").toString()));
        numTabVide(row);
        marquer(row);
        DBG_NOM->setActiveCell(row, COL_QTE);
        DBG_NOM->setFocus();
        Cmd_FermerTarif_Click();
    });
}

void FAFFNOM::Cmd_Op_ListeArti_Click(int index)
{
    piege("cmd_op_listearti_click", [&] { ui::Recherche_Liste(DBD_ARTI, DBG_ListeArti, index); });
}

void FAFFNOM::Cmd_Op_ListeFourn_Click(int index)
{
    piege("cmd_op_listefourn_click", [&] { ui::Recherche_Liste(DBD_FOU, DBG_FOU, index); });
}

void FAFFNOM::Cmd_Op_Tarif_Click(int index)
{
    piege("cmd_op_tarif_click", [&] { ui::Recherche_Liste(DBD_TARIF, DBG_TARIF, index); });
}

void FAFFNOM::Cmd_Fermer_ListeArti_Click()
{
    DBG_ListeArti->setFocus();
    int key = forms::KeyEscape;
    DBG_ListeArti_KeyDown(&key);
}

void FAFFNOM::Cmd_Fermer_Fou_Click()
{
    DBG_FOU->setFocus();
    int key = forms::KeyEscape;
    DBG_FOU_KeyDown(&key);
}

void FAFFNOM::Cmd_FermerTarif_Click()
{
    cacher(FRM_TARIF);
}

void FAFFNOM::Recherche_Tarif()
{
    core::Context &c = core::ctx();
    if (c.Rep_Achats.isEmpty() || !c.Db_Achats)
        return;
    if (!m_curseurTarif)
        m_curseurTarif = c.Db_Achats->openTable(QStringLiteral("TTRF"), db::OpenMode::ReadOnly);
    const int row = DBG_NOM->activeRow();
    if (row < 1)
        return;
    const QString reference = cell(row, COL_CODE);
    const QString fournisseur = cell(row, COL_FOURN);
    const Tarif t = bom::Recherche_Tarif(*m_curseurTarif, fournisseur, reference);
    if (t.trouve == Tarif::Trouve::Exact) {
        setCell(row, COL_LIBELLE, t.libelle);
        setCell(row, COL_UNITE, t.unite);
        verrou(row, COL_UNITE, true);
        setCell(row, COL_PRIXACH, t.prixAchat);
        setCell(row, COL_PRIXVEN, t.prixVente);
    } else if (t.trouve == Tarif::Trouve::Partiel) {
        ouvrirTarifs(fournisseur, reference, true);
    }
}

void FAFFNOM::ouvrirTarifs(const QString &fournisseur, const QString &reference, bool)
{
    db::Recordset *rs = DBD_TARIF->recordset();
    if (!rs || (rs->bof() && rs->eof()))
        return;
    const db::Bookmark avant = DBD_TARIF->hasRecord() ? rs->bookmark() : db::Bookmark();
    db::Bookmark trouve;
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        if (rs->text(QStringLiteral("TTRF_CODART")) == u"*" &&
            rs->text(QStringLiteral("TTRF_CODFOURN")) == fournisseur &&
            rs->text(QStringLiteral("TTRF_REFFOURN")).startsWith(reference)) {
            trouve = rs->bookmark();
            break;
        }
    if (!avant.isEmpty())
        rs->setBookmark(avant);
    if (!trouve.isEmpty())
        ui::allerAuTrouve(DBG_TARIF, DBD_TARIF, avant, trouve);
    m_ligneMemo = DBG_NOM->activeRow();
    montrer(FRM_TARIF, DBG_TARIF);
}

bool FAFFNOM::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBG_NOM->view() && event->type() == QEvent::FocusIn) {
        DBG_NOM_GotFocus();
    } else if (watched == CTX_NUMTAB || watched == CTX_CODPERE) {
        if (event->type() == QEvent::FocusIn) {
            if (watched == CTX_NUMTAB)
                CTX_NUMTAB_GotFocus();
            else
                CTX_CODPERE_GotFocus();
        } else if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                if (watched == CTX_NUMTAB)
                    CTX_NUMTAB_KeyPress_Enter();
                else
                    CTX_CODPERE_KeyPress_Enter();
                return true;
            }
        }
    } else if (watched == CTX_Lon || watched == CTX_LarHau || watched == CTX_NbrPieces) {
        if (event->type() == QEvent::FocusOut)
            Calcul_Qte_Debit();
        else if (event->type() == QEvent::FocusIn)
            static_cast<QLineEdit *>(watched)->selectAll();
    } else if (watched == Chk_Recalc_Qte && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            Cmd_DebitCalcul->setFocus();
            return true;
        }
    }
    return forms::Form::eventFilter(watched, event);
}

// --- Opening

bool ramenerFAFFNOM()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *open = qobject_cast<FAFFNOM *>(w); open && open->isVisible()) {
            open->raise();
            open->activateWindow();
            return true;
        }
    }
    return false;
}

void ouvrirFAFFNOM(QWidget *jobWindow)
{
    if (!jobWindow || ramenerFAFFNOM())
        return;
    auto *window = new FAFFNOM(jobWindow);
    window->setWindowFlag(Qt::Window);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->Form_Load(jobWindow);
    if (core::ctx().Appel_Externe)
        window->setWindowModality(Qt::ApplicationModal);
    window->show();
}

void installBomServices()
{
    core::services().Ouvrir_FAFFNOM = &ouvrirFAFFNOM;
    core::services().menuActions.insert(QStringLiteral("CMD_M_AFFNOM"), [] { ramenerFAFFNOM(); });
}

} // namespace bom
