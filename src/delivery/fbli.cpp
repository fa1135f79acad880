#include "delivery/fbli.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/services.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/datacombo.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/spreadgrid.h"
#include "forms/widgets.h"
#include "office/macros.h"
#include "reference/montantligne.h"
#include "stock/ouvrestock.h"
#include "ui/appearance.h"
#include "ui/disposition.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/gridrows.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"
#include "ui/menulighting.h"
#include "ui/ongletfiche.h"
#include "ui/windows.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace delivery {

using core::TRAD;
using forms::named;

namespace {

const QString kSaisieEnCours = QStringLiteral("Enregistrez ou annulez d'abord votre saisie.");
const QString kSaisieEnCoursF8 = QStringLiteral("Enregistrez ou Annulez d'abord votre saisie.");
// The list's two computed columns come as empty columns of the query, filled as each row is read.
const QString kSourceNotes = QStringLiteral(
    "SELECT TBLI.*, NULL AS BLI_CodCli, NULL AS BLI_LibTransporteur FROM TBLI ORDER BY TBLI.TBLI_NumBL DESC");
const QString kSourceLignes =
    QStringLiteral("SELECT * FROM TBLI_DETAIL WHERE TBLI_DETAIL_NumBL = ? ORDER BY TBLI_DETAIL_NumLig");
const QString kSourceChoixAffaires = QStringLiteral(
    "SELECT TAFS_Numaff, TAFS_CodCli, TAFS_NumCmde, TAFS_DatCmde, TAFS_DatLivrSouh, TAFS_USER1, "
    "TAFS_NomClient, TAFS_LibOpe, TAFS_DatCrea, TAFS_Site FROM TAFS");
const QString kOrdreChoixAffaires = QStringLiteral(" ORDER BY TAFS_DatCrea DESC, TAFS_Numaff DESC");
const QString kSourceLignesAffaire = QStringLiteral("SELECT * FROM TAFS_DETAIL WHERE TAFS_DETAIL_NUMAFF = ?");

// The list's columns, counted from 1 as the grid counts them.
enum ColonnesListe {
    L_NumBL = 1,
    L_CodCli = 3,
    L_NumAff = 5,
    L_Transporteur = 7,
    L_LibTransporteur = 10,
};

} // namespace

void remplir_ligne_liste(QVariantList &values, db::Database *jobs, const QHash<QString, QString> &carriers)
{
    if (values.size() < L_LibTransporteur)
        values.resize(L_LibTransporteur);
    const QString numAff = values.at(L_NumAff - 1).toString();
    // One keyed read of the job's primary key, its statement kept prepared.
    values[L_CodCli - 1] =
        jobs && !numAff.isEmpty()
            ? jobs->scalar(QStringLiteral("SELECT TAFS_CodCli FROM TAFS WHERE TAFS_NUMAFF = ?"), {numAff})
                  .toString()
            : QString();
    const QString transporteur = values.at(L_Transporteur - 1).toString().trimmed().toUpper();
    values[L_LibTransporteur - 1] = transporteur.isEmpty() ? QString() : carriers.value(transporteur);
}

// --- The window

FBLI::FBLI(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(QStringLiteral("FBLI"));
    setWindowTitle(QStringLiteral("VOLSKAR: Bons de livraison"));

    const auto controle = [this](const char *name, const QString &source = {},
                                 const QVariantList &params = {}) {
        auto *c = new forms::RecordControl(this);
        c->setObjectName(QString::fromLatin1(name));
        if (!source.isEmpty())
            c->setRecordSource(source, params);
        return c;
    };
    DBD_BLI = controle("DBD_BLI", kSourceNotes);
    DBD_BLI_DETAIL = controle("DBD_BLI_DETAIL", kSourceLignes, {QString()});
    DBD_BLI_DETAIL->setReadOnly(true);
    DBD_AFS = controle("DBD_AFS", QStringLiteral("TAFS"));
    DBD_AFS->setReadOnly(true);
    // No job until Add loads the choice: the number of one blank is bound, as any value.
    DBD_AFFCHOIX = controle("DBD_AFFCHOIX", kSourceChoixAffaires + QStringLiteral(" WHERE TAFS_Numaff = ?"),
                            {QStringLiteral(" ")});
    DBD_AFFCHOIX->setReadOnly(true);
    DBD_TAFS_DETAIL = controle("DBD_TAFS_DETAIL", kSourceLignesAffaire, {QStringLiteral(" ")});
    DBD_TAFS_DETAIL->setReadOnly(true);
    DBD_TMTR = controle("DBD_TMTR", QStringLiteral("SELECT * FROM TMTR ORDER BY TMTR_libelle"));
    DBD_TMTR->setReadOnly(true);
    DBD_TTRA = controle("DBD_TTRA", QStringLiteral("SELECT * FROM TTRA ORDER BY TTRA_Libelle"));
    DBD_TTRA->setReadOnly(true);
    DBD_ARTI = controle("DBD_ARTI");
    DBD_ARTI->setReadOnly(true);

    auto *layout = new QVBoxLayout(this);
    construireBoutons();
    layout->addWidget(Frm_Boutons_Barre);
    SST_Onglet = named<forms::TabControl>(this, QStringLiteral("SST_Onglet"));
    layout->addWidget(SST_Onglet, 1);
    auto *liste = new QWidget;
    construireListe(liste);
    SST_Onglet->addTab(liste, QStringLiteral(" Liste des BL (F8)"));
    auto *fiche = new QWidget;
    construireFiche(fiche);
    SST_Onglet->addTab(fiche, QStringLiteral("  Détail BL"));

    // F8 is refused during a note's creation too, not only while its record is being added.
    ui::TouchesFiche touches;
    touches.enregistrer = [this] { Cmd_Update_Click(); };
    touches.creation = [this] { return enAjout() || Mode_Creation; };
    touches.messageSaisie = kSaisieEnCoursF8;
    touches.focus = [this](int page) { affiche_onglet(page); };
    touches.piege = [this](const char *procedure) { piege(procedure); };
    Onglet_Fiche.installer(this, SST_Onglet, DBD_BLI, std::move(touches));
    connect(SST_Onglet, &forms::TabControl::tabClicked, this, &FBLI::SST_Onglet_Click);
    connect(DBG_Liste, &forms::GridBase::cellClicked, this, &FBLI::DBG_Liste_Click);
    connect(DBG_Liste, &forms::GridBase::cellDoubleClicked, this, &FBLI::DBG_Liste_DblClick);
    connect(DBG_Liste, &forms::GridBase::cellRightClicked, this, &FBLI::DBG_Liste_RightClick);
    connect(DBG_Liste, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Liste_KeyUp(keyCode); });
    connect(Cmd_ADD, &QPushButton::clicked, this, &FBLI::Cmd_ADD_Click);
    connect(Cmd_Annul, &QPushButton::clicked, this, &FBLI::Cmd_Annul_Click);
    connect(CMD_REFRESH, &QPushButton::clicked, this, &FBLI::CMD_REFRESH_Click);
    connect(Cmd_Update, &QPushButton::clicked, this, &FBLI::Cmd_Update_Click);
    connect(Cmd_Delete, &QPushButton::clicked, this, &FBLI::Cmd_Delete_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FBLI::Cmd_Quitter_Click);
    connect(DBD_TTRA, &forms::RecordControl::refreshed, this, &FBLI::lireTransporteurs);
    SST_Onglet->tabBar()->installEventFilter(this);
    construireEntete();
    construireEdition();
    // Quit's check holds for the title bar and Alt+F4 too.
    ui::Garder_Fermeture(this, [this] { return peutFermer(); });
    resize(1100, 720);
}

FBLI::~FBLI()
{
    m_unloaded = true;
    // The base class's destruction closes the window, and the focus leaving an open cell commits
    // it: nothing of that may reach this window's handlers, gone by then.
    for (QObject *enfant : findChildren<QObject *>())
        QObject::disconnect(enfant, nullptr, this, nullptr);
}

void FBLI::construireBoutons()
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
    const auto bouton = [](forms::PictureBox *p, const char *name, const char *text, const char *tip) {
        QPushButton *b = forms::namedButton(p, name, text, tip);
        p->layout()->addWidget(b);
        return b;
    };
    Pic_Boutons_21 = groupe("Pic_Boutons_21");
    Cmd_EnCours = bouton(Pic_Boutons_21, "Cmd_EnCours", "EnCou&rs", "Valorisation des en cours");
    Pic_boutons_2 = groupe("Pic_boutons_2");
    Cmd_Annul = bouton(Pic_boutons_2, "Cmd_Annul", "A&nnul", "Annuler les modifications");
    Cmd_Update = bouton(Pic_boutons_2, "Cmd_Update", "&Enreg.", "Enregistrer la saisie (F10)");
    Pic_Boutons_1 = groupe("Pic_Boutons_1");
    // Picture-only buttons: their text stands in for the picture.
    Cmd_ADD = bouton(Pic_Boutons_1, "Cmd_ADD", "+", "Créer un nouveau BL");
    CMD_REFRESH = bouton(Pic_Boutons_1, "CMD_REFRESH", "↻", "Actualiser l'affichage");
    Cmd_Delete = bouton(Pic_Boutons_1, "Cmd_Delete", "&Suppr.", "Supprimer le BL");
    Pic_Boutons_5 = groupe("Pic_Boutons_5");
    Cmd_Editer = bouton(Pic_Boutons_5, "Cmd_Editer", "E&diter", "Créer le document");
    Cmd_Voir = bouton(Pic_Boutons_5, "Cmd_Voir", "Re&voir", "Revoir le document");
    Pic_boutons_Quitter = groupe("Pic_boutons_Quitter");
    Cmd_Quitter = bouton(Pic_boutons_Quitter, "Cmd_Quitter", "&Quit", nullptr);
    barre->addStretch();
    Pic_Boutons_Macro = office::creerBoiteMacro(this);
    barre->addWidget(Pic_Boutons_Macro);
    TLB_MACRO = findChild<QAbstractButton *>(QStringLiteral("TLB_MACRO"));
    ui::Replier_Barre(barre);
    Pic_boutons_2->hide();
    Pic_Boutons_5->hide();
}

void FBLI::construireListe(QWidget *page)
{
    auto *h = new QHBoxLayout(page);
    DBG_Liste = named<forms::DataGrid>(page, QStringLiteral("DBG_Liste"));
    DBG_Liste->setDataSource(DBD_BLI);
    DBG_Liste->setToolTip(QStringLiteral("Bons de livraison"));
    const auto col = [](const char *field, const char *caption, double width) {
        return forms::DataGrid::Column{QString::fromLatin1(field), QString::fromUtf8(caption), width, -1};
    };
    // Columns 3 and 10, empty columns of the query, are computed from their row as it is read.
    // Room for a nine-character note or invoice number, a ten-letter customer or carrier code
    // and a date in the grid's font.
    DBG_Liste->setColumns({col("TBLI_NumBL", "N° BL", 1400), col("TBLI_DatBL", "Date", 1300),
                           col("BLI_CodCli", "Code client", 1500), col("TBLI_NomClient", "Nom client", 2200),
                           col("TBLI_NumAff", "N° aff.", 800), col("TBLI_NumFact", "N° fact.", 1300),
                           col("TBLI_Transporteur", "Transp.", 1500), col("TBLI_Poids", "Poids", 900),
                           col("TBLI_NonFact", "NF", 400), col("BLI_LibTransporteur", "Transporteur", 2000)});
    DBG_Liste->setRowFill([this](QVariantList &v) { remplirLigneListe(v); });
    h->addWidget(DBG_Liste, 1);
    Pic_Boutons_ToolBar = named<forms::PictureBox>(page, QStringLiteral("Pic_Boutons_ToolBar"));
    auto *outils = new QVBoxLayout(Pic_Boutons_ToolBar);
    outils->setContentsMargins(0, 0, 0, 0);
    m_outilsListe = ui::Boutons_Outils_Liste(
        Pic_Boutons_ToolBar, [outils](int, QPushButton *b) { outils->addWidget(b); },
        [this](int i) { Cmd_ToolBar_Click(i); }, "Imprimer la liste", "Export au format Excel");
    outils->addStretch();
    h->addWidget(Pic_Boutons_ToolBar);
    Page_Liste.installer(
        this, DBG_Liste, DBD_BLI, QStringLiteral("TBLI_NumBL"), [this] { DBG_Liste_DblClick(1, 1); },
        QStringLiteral("Proc. FBLI/"));
}

void FBLI::construireFiche(QWidget *page)
{
    auto *pageLayout = new QVBoxLayout(page);
    FRM1_Detail = named<QWidget>(page, QStringLiteral("FRM1_Detail"));
    pageLayout->addWidget(FRM1_Detail);
    QWidget *f = FRM1_Detail;
    const auto texte = [this, f](const char *name, const char *field, int longueur = 0) {
        auto *t = named<forms::TextBox>(f, QString::fromLatin1(name));
        t->setDataField(QString::fromLatin1(field));
        t->setDataSource(DBD_BLI);
        if (longueur > 0)
            t->setMaxLength(longueur);
        return t;
    };
    const auto libre = [f](const char *name) {
        auto *t = named<forms::TextBox>(f, QString::fromLatin1(name));
        t->setReadOnly(true);
        t->setFocusPolicy(Qt::NoFocus);
        return t;
    };
    const auto combo = [this, f](const char *name, const char *field, forms::RecordControl *source,
                                 const char *liste, const char *lie) {
        auto *c = named<forms::DataCombo>(f, QString::fromLatin1(name));
        c->setDataField(QString::fromLatin1(field));
        c->setDataSource(DBD_BLI);
        c->setRowSource(source);
        c->setListField(QString::fromLatin1(liste));
        c->setBoundColumn(QString::fromLatin1(lie));
        return c;
    };
    const auto label = [f](const char *text) { return new QLabel(QString::fromUtf8(text), f); };

    auto *g = new QGridLayout(f);
    int r = 0;
    CTX_BLI_NumBL = texte("CTX_BLI_NumBL", "TBLI_NumBL", 9);
    CTX_BLI_NumBL->setReadOnly(true);
    CTX_BLI_DatBL = named<forms::DateField>(f, QStringLiteral("CTX_BLI_DatBL"));
    CTX_BLI_DatBL->setDataField(QStringLiteral("TBLI_DatBL"));
    CTX_BLI_DatBL->setDataSource(DBD_BLI);
    CTX_BLI_DatBL->setMaxLength(10);
    CTX_BLI_NumFact = texte("CTX_BLI_NumFact", "TBLI_NumFact");
    CTX_BLI_NumFact->setReadOnly(true);
    CTX_BLI_NumFact->setToolTip(QStringLiteral("N° de facture"));
    CHK_NonFact = named<forms::CheckBox>(f, QStringLiteral("CHK_NonFact"));
    CHK_NonFact->setText(QStringLiteral("Non facturable"));
    CHK_NonFact->setToolTip(QStringLiteral("BL non facturable (Remise ou prêt)"));
    CHK_NonFact->setDataField(QStringLiteral("TBLI_NonFact"));
    CHK_NonFact->setDataSource(DBD_BLI);
    g->addWidget(label("N° BL"), r, 0);
    g->addWidget(CTX_BLI_NumBL, r, 1);
    g->addWidget(label("Date"), r, 2);
    g->addWidget(CTX_BLI_DatBL, r, 3);
    g->addWidget(label("N° fact."), r, 4);
    g->addWidget(CTX_BLI_NumFact, r, 5);
    g->addWidget(CHK_NonFact, r, 6);
    ++r;
    CTX_BLI_NumAff = texte("CTX_BLI_NumAff", "TBLI_NumAff");
    CTX_BLI_NumAff->setReadOnly(true);
    // The job combo is no field of the note: leaving it copies its text into CTX_BLI_NumAff.
    DBC_BLI_NumAff = named<forms::MultiColumnCombo>(f, QStringLiteral("DBC_BLI_NumAff"));
    DBC_BLI_NumAff->setColumnCount(4);
    DBC_BLI_NumAff->setColumnHeaders({QStringLiteral("Affaire"), QStringLiteral("Client"),
                                      QStringLiteral("Créée le"), QStringLiteral("Opération")});
    DBC_BLI_NumAff->setEditable(true);
    DBC_BLI_NumAff->setEditColumn(0);
    DBC_BLI_NumAff->setToolTip(QStringLiteral("N° d'affaire"));
    DBC_BLI_NumAff->hide();
    CTX_CodCli = libre("CTX_CodCli");
    CTX_RSClient = libre("CTX_RSClient");
    CTX_DatAff = libre("CTX_DatAff");
    CTX_TBLI_NomClient = texte("CTX_TBLI_NomClient", "TBLI_NomClient", 50);
    CTX_TBLI_NomClient->hide();
    CTX_TBLI_Site = texte("CTX_TBLI_Site", "TBLI_Site", 10);
    CTX_TBLI_Site->hide();
    g->addWidget(label("Affaire"), r, 0);
    g->addWidget(CTX_BLI_NumAff, r, 1);
    g->addWidget(DBC_BLI_NumAff, r, 1);
    g->addWidget(label("Client"), r, 2);
    g->addWidget(CTX_CodCli, r, 3);
    g->addWidget(CTX_RSClient, r, 4, 1, 3);
    g->addWidget(label("Du"), r, 7);
    g->addWidget(CTX_DatAff, r, 8);
    ++r;
    CTX_Resume = libre("CTX_Resume");
    g->addWidget(label("Résumé"), r, 0);
    g->addWidget(CTX_Resume, r, 1, 1, 6);
    ++r;
    DBC_TBLI_ModExp = combo("DBC_TBLI_ModExp", "TBLI_ModExp", DBD_TMTR, "TMTR_Libelle", "TMTR_CODE");
    DBC_TBLI_Transporteur =
        combo("DBC_TBLI_Transporteur", "TBLI_Transporteur", DBD_TTRA, "TTRA_Libelle", "TTRA_Code");
    CTX_BLI_NbrColis = texte("CTX_BLI_NbrColis", "TBLI_NbrColis");
    g->addWidget(label("Mode d'expédition"), r, 0);
    g->addWidget(DBC_TBLI_ModExp, r, 1);
    g->addWidget(label("Transporteur"), r, 2);
    g->addWidget(DBC_TBLI_Transporteur, r, 3);
    g->addWidget(label("Nbre colis"), r, 4);
    g->addWidget(CTX_BLI_NbrColis, r, 5);
    ++r;
    CTX_TBLI_FraisPort = texte("CTX_TBLI_FraisPort", "TBLI_FraisPort");
    CTX_BLI_Poids = texte("CTX_BLI_Poids", "TBLI_Poids");
    CTX_TotalBL = libre("CTX_TotalBL");
    CTX_TotalBL->setAlignment(Qt::AlignRight);
    g->addWidget(label("Frais de port"), r, 0);
    g->addWidget(CTX_TBLI_FraisPort, r, 1);
    g->addWidget(label("Poids (Kg)"), r, 2);
    g->addWidget(CTX_BLI_Poids, r, 3);
    g->addWidget(label("Montant total (HT)"), r, 4);
    g->addWidget(CTX_TotalBL, r, 5);
    ++r;
    CTX_BLI_Notes = texte("CTX_BLI_Notes", "TBLI_Notes", 255);
    g->addWidget(label("Notes"), r, 0);
    g->addWidget(CTX_BLI_Notes, r, 1, 1, 6);

    // The lines of the note, between their two focus traps.
    const auto piegeFocus = [page](const char *name) {
        auto *t = named<forms::TextBox>(page, QString::fromLatin1(name));
        t->setFixedSize(1, 1);
        return t;
    };
    CTX_DEB1 = piegeFocus("CTX_DEB1");
    pageLayout->addWidget(CTX_DEB1);
    DBG_Detail = named<forms::SpreadGrid>(page, QStringLiteral("DBG_Detail"));
    DBG_Detail->setMaxCols(16);
    DBG_Detail->setMaxRows(0);
    // Widths in twips; the order number and the dates hold a whole value.
    const struct {
        const char *field;
        const char *caption;
        forms::CellType type;
        double width;
        bool hidden;
    } colonnes[] = {
        {"TBLI_DETAIL_NumBL", "N° BL", forms::CellType::Edit, 900, true},
        {"TBLI_DETAIL_CodArt", "Produit (F4 liste)", forms::CellType::Edit, 1600, false},
        {"TBLI_DETAIL_LibArt", "Libellé", forms::CellType::Edit, 3000, false},
        {"TBLI_DETAIL_Qte", "Qté", forms::CellType::Number, 900, false},
        {"TBLI_DETAIL_Unite", "Un.", forms::CellType::Edit, 500, false},
        {"TBLI_DETAIL_PUnit", "Prix unit.", forms::CellType::Number, 1000, false},
        {"TBLI_DETAIL_PCRemise", "% rem.", forms::CellType::Number, 600, false},
        {"", "Total", forms::CellType::Number, 1100, false},
        {"", "Qte Init", forms::CellType::Number, 900, true},
        {"", "PUNIT2", forms::CellType::Number, 900, true},
        {"TBLI_DETAIL_NumLig", "NumLig", forms::CellType::Integer, 700, true},
        {"TBLI_DETAIL_NumLigAFS", "NumLigAff", forms::CellType::Integer, 700, true},
        {"TBLI_DETAIL_Numcmde", "N° cde", forms::CellType::Edit, 1500, false},
        {"TBLI_DETAIL_Datcmde", "Date cde", forms::CellType::Date, 1300, false},
        {"TBLI_DETAIL_DATLIVR", "A livrer le", forms::CellType::Date, 1300, false},
        {"TBLI_DETAIL_FACTURE", "F", forms::CellType::CheckBox, 500, false},
    };
    int c = 1;
    for (const auto &k : colonnes) {
        DBG_Detail->setHeaderText(c, QString::fromUtf8(k.caption));
        DBG_Detail->setColumnCellType(c, k.type);
        DBG_Detail->setColumnDataField(c, QString::fromLatin1(k.field));
        DBG_Detail->setColWidthTwips(c, k.width);
        DBG_Detail->setColHidden(c, k.hidden);
        if (k.type == forms::CellType::Number)
            DBG_Detail->setColumnNumber(c, 2, -99999999.99, 99999999.99);
        ++c;
    }
    for (int col : {Col_NumBL, Col_Total, Col_NumLig, Col_NumLigAfs, Col_Facture})
        DBG_Detail->setColumnLocked(col, true);
    pageLayout->addWidget(DBG_Detail, 1);
    CTX_FIN1 = piegeFocus("CTX_FIN1");
    pageLayout->addWidget(CTX_FIN1);

    // The floating article list (it comes with the lines), the weight and the buttons to the
    // customer, the documents and the job.
    FRM1_ListeArti = named<forms::PictureBox>(page, QStringLiteral("FRM1_ListeArti"));
    FRM1_ListeArti->hide();
    Pic_Boutons_Fiche = named<forms::PictureBox>(page, QStringLiteral("Pic_Boutons_Fiche"));
    auto *h = new QHBoxLayout(Pic_Boutons_Fiche);
    h->setContentsMargins(0, 0, 0, 0);
    Frm_Boutons_CalcPoids =
        named<forms::PictureBox>(Pic_Boutons_Fiche, QStringLiteral("Frm_Boutons_CalcPoids"));
    auto *poids = new QHBoxLayout(Frm_Boutons_CalcPoids);
    poids->setContentsMargins(0, 0, 0, 0);
    h->addWidget(Frm_Boutons_CalcPoids);
    const auto bouton = [h](QWidget *parent, const char *name, const char *text, const char *tip) {
        QPushButton *b = forms::namedButton(parent, name, text, tip);
        (parent->layout() ? parent->layout() : h)->addWidget(b);
        return b;
    };
    Cmd_Poids = bouton(Frm_Boutons_CalcPoids, "Cmd_Poids", "Ca&lcul", "Calculer le poids");
    CMD_CLIENT = bouton(Pic_Boutons_Fiche, "CMD_CLIENT", "Client", "Consultation de la fiche clients");
    Cmd_Images = bouton(Pic_Boutons_Fiche, "Cmd_Images", "&Images", "Images liées à l'affaire");
    CMD_AFFAIRE = bouton(Pic_Boutons_Fiche, "CMD_AFFAIRE", "Affaire", "Affaire");
    h->addStretch();
    pageLayout->addWidget(Pic_Boutons_Fiche);
}

void FBLI::piege(const char *procedure)
{
    core::showTrap(
        core::trapText(QStringLiteral("Proc. FBLI/") + QLatin1String(procedure), core::currentErrorInfo()));
}

bool FBLI::enAjout() const
{
    return DBD_BLI->recordset() && DBD_BLI->editMode() == db::EditMode::Add;
}

bool FBLI::listeVide() const
{
    return Page_Liste.listeVide();
}

bool FBLI::positionnerSurNumero(const QString &numero)
{
    db::Recordset *rs = DBD_BLI->recordset();
    if (!rs || (rs->bof() && rs->eof()) || numero.isEmpty())
        return false;
    const db::Bookmark before = rs->bookmark();
    if (!rs->findFirst(QStringLiteral("TBLI_NumBL = ?"), {numero})) {
        rs->setBookmark(before);
        return false;
    }
    ui::allerAuTrouve(DBG_Liste, DBD_BLI, before, rs->bookmark());
    return true;
}

void FBLI::lireTransporteurs()
{
    // The carriers' record control holds all of TTRA, a few rows: their labels by code, read
    // again each time the control is, so that the list shows the labels it holds.
    m_transporteurs.clear();
    const auto rs =
        DBD_TTRA->database() && DBD_TTRA->recordset()
            ? DBD_TTRA->database()->openRecordset(DBD_TTRA->recordSource(),
                                                  DBD_TTRA->recordSourceParameters(), db::OpenMode::ReadOnly)
            : nullptr;
    for (; rs && !rs->eof(); rs->moveNext()) {
        const QString code = rs->value(QStringLiteral("TTRA_Code")).toString().trimmed().toUpper();
        if (!m_transporteurs.contains(code))
            m_transporteurs.insert(code, rs->value(QStringLiteral("TTRA_Libelle")).toString());
    }
}

void FBLI::remplirLigneListe(QVariantList &values)
{
    remplir_ligne_liste(values, DBD_BLI->database(), m_transporteurs);
}

// --- Window life

void FBLI::Form_Load()
{
    core::Context &c = core::ctx();
    try {
        Couleurs_A_Appliquer = true;
        Etat_Dimension = ui::Dimensionner_Form(this);
        ui::Allumer_Menu(QStringLiteral("CMD_M_SAIBL"));
        c.Appel_CodArt.clear();
        if (!stock::ouvre_stock()) {
            // Quit, before anything is loaded: the opener closes the window unshown.
            Fermeture_Demandee = true;
            return;
        }
        Premiere_Activation = true;
        Mode_Creation = Enreg_En_Cours = Retour_Client = Retour_Affaire = Code_A_Controler = false;
        Rs_TBLI_DETAIL.reset();
        PcRemise_Client = 0;
        Categ_Client.clear();
        Num_BL_Courant.clear();
        Word_BL = office::WordObject();

        ui::Init_Data_Form(this, c.Db_Appli.get());
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        Titre_Fenetre = windowTitle();
        DBD_ARTI->setDatabase(c.Db_Stock.get());
        DBD_ARTI->setDatabaseName(c.Rep_Stock + c.Nom_Stock);
        DBD_ARTI->setRecordSource(
            QStringLiteral("SELECT TARTI_CODART, TARTI_LIBART, TARTI_PMP, TARTI_PVU1, "
                           "TARTI_QTEDISP, TARTI_PVU2, TARTI_UNST_LIB, TARTI_FOURN FROM "
                           "TARTI ORDER BY TARTI_CODART"));

        Col_NumBL = 1, Col_CodArt = 2, Col_LibArt = 3, Col_Qte = 4, Col_Unite = 5, Col_PUnit = 6,
        Col_PCRemise = 7, Col_Total = 8, Col_QteInit = 9, Col_PUnit2 = 10, Col_NumLig = 11,
        Col_NumLigAfs = 12, Col_NumCmde = 13, Col_DatCmde = 14, Col_DatLivr = 15, Col_Facture = 16;
        ui::Sep_Decimal_Grilles(this);
        DBG_Detail->setColumnNumber(Col_Qte, c.Stock_NBRDEC, -99999999, 99999999);
        reference::Garder_Montant_Ligne(DBG_Detail, colonnesMontant());
        FRM1_ListeArti->lower();

        Rs_TAFS = c.Db_Appli->openTable(QStringLiteral("TAFS"), db::OpenMode::ReadOnly);
        for (forms::RecordControl *r : {DBD_TTRA, DBD_TMTR, DBD_AFS, DBD_BLI})
            r->refresh();
        DBC_TBLI_ModExp->refreshList();
        DBC_TBLI_Transporteur->refreshList();

        Droits_Fenetre = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_SAIBL"));
        for (QPushButton *b : {Cmd_Quitter, Cmd_Annul, CMD_REFRESH, Cmd_Delete, Cmd_Voir, Cmd_Poids,
                               CMD_CLIENT, Cmd_Images, CMD_AFFAIRE}) {
            b->setVisible(true);
            b->setEnabled(true);
        }
        Cmd_Update->setVisible(true);
        Cmd_Update->setEnabled(true);
        // The remaining deliveries open through the reports' window.
        Cmd_EnCours->setEnabled(bool(core::services().Ouvrir_FENCOURS));
        // A read-only profile reviews the note's document and makes none.
        Cmd_Editer->setEnabled(Droits_Fenetre >= core::Acces_Complet);
        verrouillerDate(Droits_Fenetre < core::Acces_Complet);
        SST_Onglet->setTab(0);
        Rcalibrage();
        ui::Aspect_Plat(this);
        m_loaded = true;
        affiche_onglet(0);
    } catch (const std::exception &) {
        piege("form_load");
        m_loaded = true;
    }
}

void FBLI::Form_Activate()
{
    if (!m_loaded || m_unloaded)
        return;
    core::Context &c = core::ctx();
    try {
        if (Retour_Client) {
            Retour_Client = false;
            SST_Onglet->setTab(1);
            focusChampAffaire();
        }
        if (Retour_Affaire) {
            Retour_Affaire = false;
            DBD_AFS->refresh();
            SST_Onglet->setTab(1);
            focusChampAffaire();
        }
        forms::setScreenPointer(0);
        // An empty file starts a note at once, for a profile that may write.
        if (listeVide() && !enAjout() && Premiere_Activation && Droits_Fenetre >= core::Acces_Complet) {
            SST_Onglet->setTab(1);
            Cmd_ADD_Click();
        }
        Premiere_Activation = false;
        // An article code composed in another window, written into the cell it was asked for
        // as a typed code is, once.
        if (!c.Appel_CodArt.isEmpty()) {
            const QString code = c.Appel_CodArt;
            c.Appel_CodArt.clear();
            if (Ligne_Article >= 1 && Ligne_Article <= DBG_Detail->maxRows()) {
                DBG_Detail->setFocus();
                DBG_Detail->setActiveCell(Ligne_Article, Col_CodArt);
                DBG_Detail->typeCellText(Ligne_Article, Col_CodArt, code);
            }
        }
        ui::Activation_Form(this, c.Rep_Appli + c.Nom_Appli);
        if (Couleurs_A_Appliquer)
            ui::Couleurs_Boutons(this);
    } catch (const std::exception &) {
        piege("form_activate");
    }
    Couleurs_A_Appliquer = false;
    forms::setScreenPointer(0);
}

void FBLI::Form_KeyDown(int *keyCode)
{
    Onglet_Fiche.toucheBas(keyCode);
}

void FBLI::Form_Unload()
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
    // A note is written only by Save: a pending new note or pending changes are dropped here,
    // so that closing the window never stores a header without its lines and its stock exits.
    etape([this] { DBD_BLI->cancelUpdate(); });
    etape([this] { DBG_Detail->setChangeMade(false); });
    etape([this] { ui::Liberer_Combos(this); });
    etape([this] {
        for (forms::RecordControl *r :
             {DBD_BLI_DETAIL, DBD_AFS, DBD_AFFCHOIX, DBD_TAFS_DETAIL, DBD_TMTR, DBD_TTRA, DBD_ARTI, DBD_BLI})
            r->close();
    });
    etape([this] { Rs_TBLI_DETAIL.reset(); });
    etape([this] { Rs_TAFS_DETAIL.reset(); });
    etape([this] { Rs_TAFS.reset(); });
    etape([] { ui::Eteindre_Menu(QStringLiteral("CMD_M_SAIBL")); });
}

void FBLI::changeEvent(QEvent *event)
{
    forms::Form::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Form_Activate();
}

void FBLI::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    forms::Form::closeEvent(event);
}

bool FBLI::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn && watched == SST_Onglet->tabBar())
        SST_Onglet_GotFocus();
    else if (filtreEntete(watched, event))
        return true;
    return forms::Form::eventFilter(watched, event);
}

// --- List

void FBLI::DBG_Liste_Click(int row, int col)
{
    Page_Liste.clic(row, col);
}

void FBLI::DBG_Liste_DblClick(int row, int col)
{
    if (col < 0 || row < 1 || listeVide())
        return;
    SST_Onglet->setTab(1);
    affiche_onglet(1);
}

void FBLI::DBG_Liste_KeyUp(int *keyCode)
{
    if (*keyCode == forms::KeyReturn) {
        *keyCode = 0;
        DBG_Liste_DblClick(1, 1);
    }
}

void FBLI::DBG_Liste_RightClick(int row, int col, const QPoint &globalPos)
{
    Page_Liste.clicDroit(row, col, globalPos);
}

QPushButton *FBLI::Cmd_ToolBar(int index) const
{
    return m_outilsListe.value(index);
}

void FBLI::Cmd_ToolBar_Click(int index)
{
    ui::BarreOutilsListe barre;
    barre.grille = DBG_Liste;
    barre.data = DBD_BLI;
    barre.listeVide = [this] { return listeVide(); };
    barre.procedure = QStringLiteral("Proc. FBLI/cmd_toolbar_click");
    ui::lancerOutilListe(index, barre);
}

void FBLI::TLB_MACRO_Click()
{
    office::Lancer_Macro();
}

// --- Pages and focus

void FBLI::focusChampAffaire()
{
    ui::Donner_Focus(Mode_Creation ? static_cast<QWidget *>(DBC_BLI_NumAff) : CTX_BLI_NumAff);
}

void FBLI::affiche_onglet(int tab)
{
    if (tab == 0) {
        ui::Donner_Focus(DBG_Liste);
        Pic_boutons_2->hide();
        Pic_Boutons_5->hide();
    } else if (tab == 1) {
        if (!listeVide() || Mode_Creation)
            focusChampAffaire();
        else if (Droits_Fenetre >= core::Acces_Complet)
            Cmd_ADD_Click();
        Pic_boutons_2->show();
        Pic_Boutons_5->show();
    }
    DBG_Liste->setFocusPolicy(tab == 0 ? Qt::StrongFocus : Qt::ClickFocus);
}

void FBLI::SST_Onglet_Click(int previousTab)
{
    if (!m_loaded || Onglet_Fiche.enGarde() || m_unloaded)
        return;
    // Leaving the record with a note being added or pending changes turns back to it.
    if (Onglet_Fiche.quitterFiche(previousTab) || Mode_Creation)
        return;
    if (previousTab != 0) {
        Pic_boutons_2->hide();
        Pic_Boutons_5->hide();
    } else {
        refresh_sources();
        Pic_boutons_2->show();
        Pic_Boutons_5->show();
    }
}

void FBLI::SST_Onglet_GotFocus()
{
    if (m_loaded && !m_unloaded)
        Onglet_Fiche.focusOnglet();
}

// --- The note and its lines

void FBLI::premiere_cellule()
{
    if (DBG_Detail->maxRows() < 1)
        return;
    for (int col = 2; col <= DBG_Detail->maxCols(); ++col) {
        if (!DBG_Detail->colHidden(col) && !DBG_Detail->columnLocked(col) &&
            !DBG_Detail->cellLocked(1, col)) {
            DBG_Detail->setActiveCell(1, col);
            return;
        }
    }
}

void FBLI::Rcalibrage()
{
    const double besoin =
        std::max(ui::Largeur_Colonnes(DBG_Liste), ui::Largeur_Colonnes(DBG_Detail, true)) + 600;
    ui::Rcalibrage(this, SST_Onglet, Frm_Boutons_Barre, besoin, [this](const ui::Calibrage &c) {
        const int grilleListe = std::max(0, std::min(c.pixels(c.besoin), c.onglet));
        const int cadreFiche = std::max(0, c.onglet - c.pixels(300));
        DBG_Liste->setMinimumWidth(std::max(0, grilleListe - Pic_Boutons_ToolBar->sizeHint().width()));
        FRM1_Detail->setMinimumWidth(cadreFiche);
        DBG_Detail->setMinimumWidth(std::max(0, cadreFiche - c.pixels(300)));
    });
}

// --- Buttons

void FBLI::Cmd_ADD_Click()
{
    QCoreApplication::processEvents();
    Enreg_En_Cours = false;
    try {
        if (Mode_Creation) {
            ui::Donner_Focus(DBC_BLI_NumAff);
            return;
        }
        if (ui::Saisie_En_Cours(this)) {
            forms::messageBox(TRAD(kSaisieEnCours));
            return;
        }
        if (!core::Ecriture_Autorisee(this))
            return;
        DBD_AFFCHOIX->setRecordSource(kSourceChoixAffaires + kOrdreChoixAffaires);
        DBD_AFFCHOIX->refresh();
        remplirChoixAffaires();
        if (!DBD_AFFCHOIX->hasRecord()) {
            forms::messageBox(TRAD(QStringLiteral("Aucune affaire n'est en cours.")));
            return;
        }
        setWindowTitle(Titre_Fenetre + QStringLiteral("    (Création)"));
        Mode_Creation = true;
        DBG_Detail->setMaxRows(0);
        DBG_Detail->setChangeMade(false);
        if (!DBD_BLI->addNew()) {
            Mode_Creation = false;
            setWindowTitle(Titre_Fenetre);
            return;
        }
        CTX_BLI_NumAff->hide();
        DBC_BLI_NumAff->show();
        DBC_BLI_NumAff->setListIndex(-1);
        DBC_BLI_NumAff->setEditText(QString());
        DBC_BLI_NumAff->setDataChanged(false);
        for (forms::TextBox *t : {CTX_CodCli, CTX_RSClient, CTX_DatAff, CTX_Resume, CTX_TotalBL})
            t->setText(QString());
        verrouillerDate(true);
        DBD_BLI_DETAIL->setRecordSource(kSourceLignes, {QString()});
        DBD_BLI_DETAIL->refresh();
        Cmd_EnCours->setEnabled(bool(core::services().Ouvrir_FENCOURS));
        if (SST_Onglet->tab() == 0)
            SST_Onglet->setTab(1);
        affiche_onglet(SST_Onglet->tab());
    } catch (const std::exception &) {
        Mode_Creation = false;
        piege("cmd_add_click");
    }
}

void FBLI::Cmd_Annul_Click()
{
    try {
        if (SST_Onglet->tab() == 0) {
            affiche_onglet(0);
            return;
        }
        Enreg_En_Cours = false;
        if (listeVide() && !Mode_Creation && !enAjout()) {
            forms::beep();
            ui::Donner_Focus(Cmd_ADD);
            return;
        }
        DBG_Detail->setChangeMade(false);
        // The new record of a creation, or the changes of the note shown, are dropped.
        DBD_BLI->cancelUpdate();
        DBC_BLI_NumAff->hide();
        CTX_BLI_NumAff->show();
        ui::Donner_Focus(CTX_BLI_NumAff);
        DBG_Detail->setChangeMade(false);
        Mode_Creation = false;
        // The caption of the load, the read-only mark of the rights kept.
        setWindowTitle(Droits_Fenetre < core::Acces_Complet
                           ? Titre_Fenetre + QStringLiteral(" (Lecture seule)")
                           : Titre_Fenetre);
        if (!listeVide()) {
            DBD_BLI->updateControls();
            refresh_sources();
        } else {
            Cmd_ADD_Click();
        }
    } catch (const std::exception &) {
        piege("cmd_annul_click");
    }
}

void FBLI::CMD_REFRESH_Click()
{
    forms::setScreenPointer(11);
    CMD_REFRESH->setEnabled(false);
    affiche_onglet(SST_Onglet->tab());
    Enreg_En_Cours = false;
    if (Mode_Creation || listeVide()) {
        forms::beep();
        forms::setScreenPointer(0);
        CMD_REFRESH->setEnabled(true);
        return;
    }
    try {
        const QString numero = DBD_BLI->value(QStringLiteral("TBLI_NumBL")).toString();
        const bool peint = DBG_Detail->redraw();
        DBG_Detail->setRedraw(false);
        DBD_BLI->refresh();
        // A note deleted meanwhile leaves the first note of the list current.
        if (!positionnerSurNumero(numero))
            DBD_BLI->moveFirst();
        if (SST_Onglet->tab() == 1)
            refresh_sources();
        DBG_Detail->setRedraw(peint);
    } catch (const std::exception &) {
        piege("cmd_refresh_click");
    }
    ui::Marquer_Colonne(DBG_Liste);
    forms::setScreenPointer(0);
    CMD_REFRESH->setEnabled(true);
}

void FBLI::Cmd_Update_Click()
{
    // The field left runs its checks first (the job combo takes the job typed).
    if (DBC_TBLI_ModExp->isVisible() && DBC_TBLI_ModExp->isEnabled())
        DBC_TBLI_ModExp->setFocus();
    // Whatever presses it, the button or F10: a read-only profile writes nothing.
    if (!core::Ecriture_Autorisee(this) || Enreg_En_Cours)
        return;
    // No note and none being made: nothing to check or save.
    if (listeVide() && !Mode_Creation) {
        forms::beep();
        ui::Donner_Focus(Cmd_ADD);
        return;
    }
    if (!controle_saisie())
        return;
    Enreg_En_Cours = true;
    try {
        if (!Rs_TBLI_DETAIL)
            Rs_TBLI_DETAIL = core::ctx().Db_Appli->openTable(QStringLiteral("TBLI_DETAIL"));
        forms::WaitCursor attente;
        enregistrer();
        // The remaining deliveries stay disabled until their report window is part of the program.
    } catch (const std::exception &) {
        piege("cmd_update_click");
    }
    Enreg_En_Cours = false;
}

bool FBLI::peutFermer()
{
    try {
        if (m_unloaded || listeVide() || !ui::Saisie_En_Cours(this))
            return true;
        forms::messageBox(TRAD(kSaisieEnCours));
        forms::beep();
    } catch (const std::exception &) {
        piege("cmd_quitter_click");
    }
    return false;
}

bool FBLI::Cmd_Quitter_Click()
{
    if (!close())
        return false;
    forms::setScreenPointer(0);
    return true;
}

// --- Opener

void ouvrirFBLI()
{
    ui::Ouvrir_Fenetre_Unique<FBLI>();
}

} // namespace delivery
