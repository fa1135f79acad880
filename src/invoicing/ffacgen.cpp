#include "invoicing/ffacgen.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/routing.h"
#include "core/services.h"
#include "core/startup.h"
#include "core/trad.h"
#include "core/valeurs.h"
#include "db/database.h"
#include "db/recordset.h"
#include "db/sqlquote.h"
#include "db/tabledefs.h"
#include "forms/boundgrid.h"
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
#include "invoicing/apercuprefacture.h"
#include "invoicing/creationfac.h"
#include "invoicing/factures.h"
#include "invoicing/favoir.h"
#include "office/macros.h"
#include "reference/codetables.h"
#include "stock/ouvrestock.h"
#include "ui/appearance.h"
#include "ui/disposition.h"
#include "ui/documents.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/listops.h"
#include "ui/menulighting.h"
#include "ui/ongletfiche.h"
#include "ui/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace invoicing {

namespace {
using forms::named;
using D = ColonnesDetail;

const QString nomForm = QStringLiteral("FFACGEN");

QString texteDe(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

double nombreDe(const QVariant &v)
{
    return v.isNull() ? 0.0 : v.toDouble();
}

forms::TextBox *texte(QWidget *parent, QFormLayout *form, const char *name, const char *caption,
                      forms::RecordControl *source = nullptr, const char *field = nullptr)
{
    auto *box = named<forms::TextBox>(parent, QString::fromLatin1(name));
    if (source && field) {
        box->setDataField(QString::fromLatin1(field));
        box->setDataSource(source);
    }
    if (form)
        form->addRow(QString::fromUtf8(caption), box);
    return box;
}

forms::CheckBox *option(QWidget *parent, QLayout *layout, const char *name, const char *caption,
                        const char *field, forms::RecordControl *source)
{
    auto *box = named<forms::CheckBox>(parent, QString::fromLatin1(name));
    box->setText(QString::fromUtf8(caption));
    box->setDataField(QString::fromLatin1(field));
    box->setDataSource(source);
    layout->addWidget(box);
    return box;
}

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

forms::PictureBox *groupe(QWidget *parent, QHBoxLayout *row, const char *name)
{
    auto *p = named<forms::PictureBox>(parent, QString::fromLatin1(name));
    new QHBoxLayout(p);
    p->layout()->setContentsMargins(0, 0, 0, 0);
    row->addWidget(p);
    return p;
}

QPushButton *bouton(forms::PictureBox *box, const char *name, const char *caption, const char *tip = nullptr)
{
    QPushButton *b = forms::namedButton(box, name, caption, tip);
    box->layout()->addWidget(b);
    return b;
}

// Input reaching the window (keys and mouse buttons, before they are handled) sets the save
// button again: a change typed or clicked is offered for saving at once.
class SuiviSaisie : public QObject
{
public:
    explicit SuiviSaisie(FFACGEN *window)
        : QObject(window)
        , m_window(window)
    {
        setObjectName(QLatin1String(Nom_Filtre_Fenetre));
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            if (auto *w = qobject_cast<QWidget *>(watched); w && w->window() == m_window)
                m_window->Etat_Enreg();
            break;
        case QEvent::KeyRelease:
        case QEvent::MouseButtonRelease:
            // Once handled too: a box ticked by the release is offered for saving at once.
            if (auto *w = qobject_cast<QWidget *>(watched); w && w->window() == m_window) {
                m_window->Etat_Enreg();
                QMetaObject::invokeMethod(m_window, &FFACGEN::Etat_Enreg, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    FFACGEN *m_window;
};

} // namespace

QString requeteFactures()
{
    // The computed columns of the list are filled as each row is read.
    return QStringLiteral("SELECT TFAC.*, TAFF.TAFF_CM AS FAC_CM, NULL AS FAC_HTFRAIS, NULL AS FAC_TOTHT, "
                          "NULL AS FAC_TOTTVA, NULL AS FAC_TTC, NULL AS FAC_DU, TAFF.TAFF_Immatr AS FAC_IMMAT, "
                          "TAFF.TAFF_ComplIdent AS FAC_COMPLIDENT FROM TFAC LEFT JOIN TAFF ON TAFF.TAFF_Numaff = TFAC.TFAC_NumAff "
                          "WHERE (TFAC.TFAC_NUMAFF <> '*' AND TFAC.TFAC_MtHT >= 0 AND "
                          "SUBSTR(TFAC.TFAC_NUMFACT, 1, 3) <> 'PF-' AND TFAC.TFAC_TYPAFF = 'SPE') "
                          "ORDER BY TFAC.TFAC_NUMFACT DESC");
}

FFACGEN::FFACGEN(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(nomForm);
    setWindowTitle(QStringLiteral("VOLSKAR: Factures affaires sur-mesure (clients)"));
    const auto source = [this](const char *name) {
        auto *r = new forms::RecordControl(this);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    DBD_FAC = source("DBD_FAC");
    DBD_PREFAC = source("DBD_PREFAC");
    DBD_AffSM = source("DBD_AffSM");
    DBD_FAC_DETAIL = source("DBD_FAC_DETAIL");
    DBD_CLI = source("DBD_CLI");
    DBD_Stat1 = source("DBD_Stat1");
    DBD_Stat2 = source("DBD_Stat2");
    DBD_Stat3 = source("DBD_Stat3");
    DBD_FAC->setRecordSource(requeteFactures());
    DBD_PREFAC->setRecordSource(QStringLiteral("SELECT * FROM TFAC WHERE 1 = 0"));
    DBD_AffSM->setRecordSource(requeteAffairesDirectes());
    DBD_FAC_DETAIL->setRecordSource(QStringLiteral("SELECT * FROM TFAC_DETAIL WHERE 1 = 0"));
    DBD_CLI->setRecordSource(QStringLiteral(
        "SELECT TCLI_CODE, TCLI_RS, TCLI_CODP, TCLI_VILLE, TCLI_VALIDE, TCLI_FIABILITE FROM TCLI ORDER BY TCLI_CODE"));
    DBD_Stat1->setRecordSource(QStringLiteral("SELECT * FROM TSTAT1 ORDER BY TSTAT1_CODE"));
    DBD_Stat2->setRecordSource(QStringLiteral("SELECT * FROM TSTAT2 ORDER BY TSTAT2_CODE"));
    DBD_Stat3->setRecordSource(QStringLiteral("SELECT * FROM TSTAT3 ORDER BY TSTAT3_CODE"));

    auto *layout = new QVBoxLayout(this);
    SST_Onglet = named<forms::TabControl>(this, "SST_Onglet");
    layout->addWidget(SST_Onglet);
    auto *liste = new QWidget;
    construireListe(liste);
    SST_Onglet->addTab(liste, QStringLiteral(" Liste factures (F8)"));
    auto *fiche = new QWidget;
    construireFiche(fiche);
    SST_Onglet->addTab(fiche, QStringLiteral("   Détail facture"));
    construirePanneaux(fiche);

    // The buttons under both pages; the tab change shows the sheet's groups on the sheet only.
    auto *pied = new QHBoxLayout;
    layout->addLayout(pied);
    Pic_Boutons_1 = groupe(this, pied, "Pic_Boutons_1");
    Cmd_ADD = bouton(Pic_Boutons_1, "Cmd_ADD", "&Nouveau", "Créer une nouvelle facture");
    CMD_REFRESH = bouton(Pic_Boutons_1, "CMD_REFRESH", "&Actualiser", "Actualiser l'affichage");
    Cmd_RestaureSQL = forms::namedButton(this, "Cmd_RestaureSQL", "Restaurer", "Restauration de la liste initiale");
    pied->addWidget(Cmd_RestaureSQL);
    Pic_boutons_2 = groupe(this, pied, "Pic_boutons_2");
    Cmd_Annul = bouton(Pic_boutons_2, "Cmd_Annul", "A&nnul", "Annuler les modifications");
    Cmd_Update = bouton(Pic_boutons_2, "Cmd_Update", "&Enreg.", "Enregistrer la saisie (F10)");
    Cmd_AdrFact = bouton(Pic_boutons_2, "Cmd_AdrFact", "Adr.fact");
    Pic_Boutons_5 = groupe(this, pied, "Pic_Boutons_5");
    Cmd_Editer = bouton(Pic_Boutons_5, "Cmd_Editer", "E&diter");
    Cmd_Voir = bouton(Pic_Boutons_5, "Cmd_Voir", "Re&voir", "Revoir le document");
    Cmd_Options = bouton(Pic_Boutons_5, "Cmd_Options", "&Options");
    Cmd_Mail = bouton(Pic_Boutons_5, "Cmd_Mail", "&Mail PDF");
    Pic_Boutons_12 = groupe(this, pied, "Pic_Boutons_12");
    Cmd_Reglement = bouton(Pic_Boutons_12, "Cmd_Reglement", "Règlements", "Saisie des règlements");
    CMD_AFFAIRE = bouton(Pic_Boutons_12, "CMD_AFFAIRE", "Affaire");
    CMD_CLIENT = bouton(Pic_Boutons_12, "CMD_CLIENT", "Client", "Consultation de la fiche clients");
    CMD_DEPENSES = bouton(Pic_Boutons_12, "CMD_DEPENSES", "Dépenses", "Détail des dépenses sur l'affaire");
    // The numbering panel: the sequence of a new invoice.
    Frm_SeqFac = new FrmSeqFac(Pic_Boutons_12);
    Pic_Boutons_12->layout()->addWidget(Frm_SeqFac);
    pied->addStretch();
    pied->addWidget(office::creerBoiteMacro(this));
    TLB_MACRO = findChild<QWidget *>(QStringLiteral("TLB_MACRO"));
    Pic_boutons_Quitter = groupe(this, pied, "Pic_boutons_Quitter");
    Cmd_Editer_Mult = bouton(Pic_boutons_Quitter, "Cmd_Editer_Mult", "Edition multiple");
    Cmd_Quitter = bouton(Pic_boutons_Quitter, "Cmd_Quitter", "&Quitter");

    Page_Liste.installer(this, DBG_Liste, DBD_FAC, QStringLiteral("TFAC_NumFact"), [this] {
        SST_Onglet->setTab(1);
        Focus_Onglet(1);
    }, QStringLiteral("Proc. FFACGEN/"));

    connect(SST_Onglet, &forms::TabControl::tabClicked, this, &FFACGEN::SST_Onglet_Click);
    // F10 saves through the button: a save it does not offer does not run. F8 is refused while a
    // new invoice is prepared, and asks no more (the guard of the list is the creation's).
    ui::TouchesFiche touches;
    touches.enregistrer = [this] { Cmd_Update_Click(); };
    touches.enregistrementOffert = [this] {
        Etat_Enreg();
        return Cmd_Update->isVisible() && Cmd_Update->isEnabled();
    };
    touches.creation = [this] { return Mode_Creation; };
    touches.sansControleSaisie = true;
    touches.focus = [this](int) { DBG_Liste->setFocus(); };
    touches.piege = [this](const char *procedure) { piege(procedure); };
    Onglet_Fiche.installer(this, SST_Onglet, DBD_FAC, std::move(touches));
    connect(DBG_Liste, &forms::GridBase::cellClicked, this, &FFACGEN::DBG_Liste_Click);
    connect(DBG_Liste, &forms::GridBase::cellDoubleClicked, this, &FFACGEN::DBG_Liste_DblClick);
    connect(DBG_Liste, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Liste_KeyDown(keyCode); });
    connect(DBG_Liste, &forms::GridBase::cellRightClicked, this, &FFACGEN::DBG_Liste_RightClick);
    connect(Cmd_RestaureSQL, &QPushButton::clicked, this, &FFACGEN::Cmd_RestaureSQL_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FFACGEN::Cmd_Quitter_Click);
    connect(Cmd_Update, &QPushButton::clicked, this, &FFACGEN::Cmd_Update_Click);
    connect(Cmd_Reglement, &QPushButton::clicked, this, &FFACGEN::Cmd_Reglement_Click);
    connect(Cmd_ADD, &QPushButton::clicked, this, &FFACGEN::Cmd_ADD_Click);
    connect(Cmd_Annul, &QPushButton::clicked, this, &FFACGEN::Cmd_Annul_Click);
    connect(CMD_REFRESH, &QPushButton::clicked, this, &FFACGEN::CMD_REFRESH_Click);
    connect(CMD_AFFAIRE, &QPushButton::clicked, this, &FFACGEN::CMD_AFFAIRE_Click);
    connect(CMD_CLIENT, &QPushButton::clicked, this, &FFACGEN::CMD_CLIENT_Click);
    connect(CMD_DEPENSES, &QPushButton::clicked, this, &FFACGEN::CMD_DEPENSES_Click);
    connect(CTX_MtTTC, &QLineEdit::textChanged, this, &FFACGEN::CTX_MtTTC_Change);
    connecterTotaux();
    connecterClient();
    brancherMult();
    brancherDocument();
    brancherOptions();
    brancherReglement();
    // The header fields in a band over the line grid, which gets the page's width; the
    // buttons wrap onto a second row on a narrow screen.
    ui::Disposer_Fiche(fiche, FRM1_Detail, 3);
    ui::Replier_Barre(pied);
    ui::Garder_Fermeture(this, [this] { return ui::Fermer_Sans_Saisie(this); });
    // Nothing waits to be saved until a record is shown; then each input the window receives
    // may change that, and "&Enreg." is set again before the input is handled.
    Cmd_Update->setEnabled(false);
    qApp->installEventFilter(new SuiviSaisie(this));
}

void FFACGEN::construireListe(QWidget *page)
{
    auto *v = new QVBoxLayout(page);
    DBG_Liste = named<forms::DataGrid>(page, "DBG_Liste");
    v->addWidget(DBG_Liste);
    DBG_Liste->setDataSource(DBD_FAC);
    // The stored columns, and the computed ones that the list's row computation fills.
    DBG_Liste->setColumns({{QStringLiteral("TFAC_NumFact"), QStringLiteral("N° fact."), 1250, -1},
                           {QStringLiteral("TFAC_DatFact"), QStringLiteral("Date"), 1200, -1},
                           {QStringLiteral("TFAC_NumAff"), QStringLiteral("N° aff."), 800, -1},
                           {QStringLiteral("TFAC_CodCli"), QStringLiteral("Client"), 1400, -1},
                           {QStringLiteral("FAC_CM"), QStringLiteral("Contre marque"), 1200, -1},
                           {QStringLiteral("TFAC_MtHT"), QStringLiteral("HT Produits "), 1100, 2},
                           {QStringLiteral("FAC_HTFRAIS"), QStringLiteral("HT frais"), 900, 2},
                           {QStringLiteral("FAC_TOTHT"), QStringLiteral("Total HT"), 1100, 2},
                           {QStringLiteral("TFAC_MtTVA"), QStringLiteral("TVA Produits"), 1000, 2},
                           {QStringLiteral("TFAC_CodTVAPort"), QStringLiteral("code TVA port"), 600, -1},
                           {QStringLiteral("TFAC_FRAISTRANSP"), QStringLiteral("HT port"), 900, 2},
                           {QStringLiteral("FAC_TOTTVA"), QStringLiteral("Total TVA"), 1000, 2},
                           {QStringLiteral("FAC_TTC"), QStringLiteral("Mt TTC"), 1100, 2},
                           {QStringLiteral("FAC_DU"), QStringLiteral("Reste dû"), 1100, 2},
                           {QStringLiteral("TFAC_DatRegl"), QStringLiteral("Dern. regl."), 1200, -1},
                           {QStringLiteral("TFAC_CodTVAFraisFac"), QStringLiteral("CodTVAFrFac"), 600, -1},
                           {QStringLiteral("TFAC_FraisFac"), QStringLiteral("FrFacHT"), 900, 2},
                           {QStringLiteral("TFAC_Regle"), QStringLiteral("Réglé"), 1000, 2},
                           {QStringLiteral("TFAC_Site"), QStringLiteral("Site"), 600, -1},
                           {QStringLiteral("FAC_IMMAT"), QStringLiteral("Immat."), 1200, -1},
                           {QStringLiteral("FAC_COMPLIDENT"), QStringLiteral("Compl. Ident"), 1000, -1},
                           {QStringLiteral("TFAC_Acompte"), QStringLiteral("Acpte"), 500, -1}});
    // The totals of each row, by the documents' computation.
    DBG_Liste->setRowFill([this](QVariantList &v) {
        enum { MtHT = 5, TotalHT = 7, MtTVA = 8, CodTVAPort = 9, HTPort = 10, TotalTVA = 11, TTC = 12, Du = 13,
               CodTVAFrais = 15, Frais = 16, Regle = 17, Nombre = 22 };
        if (v.size() < Nombre)
            v.resize(Nombre);
        const MontantsDocument m =
            Montants_Document(nombreDe(v[MtHT]), nombreDe(v[MtTVA]), nombreDe(v[HTPort]), texteDe(v[CodTVAPort]),
                              nombreDe(v[Frais]), texteDe(v[CodTVAFrais]), nombreDe(v[Regle]), m_tva);
        v[TotalHT] = m.totalHT;
        v[TotalTVA] = m.totalTVA;
        v[TTC] = m.ttc;
        v[Du] = m.du;
    });
    // Each reading of the list reads the VAT rates again.
    connect(DBD_FAC, &forms::RecordControl::refreshed, this, [this] { m_tva = reference::TauxTVA(); });
}

void FFACGEN::construireFiche(QWidget *page)
{
    auto *h = new QHBoxLayout(page);
    auto *entete = new QFormLayout;
    auto *affaire = new QFormLayout;
    auto *totaux = new QFormLayout;
    h->addLayout(entete);
    h->addLayout(affaire);
    h->addLayout(totaux);

    CTX_FAC_NumFact = texte(page, entete, "CTX_FAC_NumFact", "N° facture", DBD_FAC, "TFAC_NumFact");
    CTX_FAC_DatFact = named<forms::DateField>(page, "CTX_FAC_DatFact");
    CTX_FAC_DatFact->setDataField(QStringLiteral("TFAC_DatFact"));
    CTX_FAC_DatFact->setDataSource(DBD_FAC);
    entete->addRow(QStringLiteral("Date"), CTX_FAC_DatFact);
    CTX_FAC_CodCli = texte(page, entete, "CTX_FAC_CodCli", "Client", DBD_FAC, "TFAC_CodCli");
    CTX_FAC_Numaff = texte(page, entete, "CTX_FAC_Numaff", "N° affaire", DBD_FAC, "TFAC_NumAff");
    CTX_FAC_NumCmdCli = texte(page, entete, "CTX_FAC_NumCmdCli", "N° cde client", DBD_FAC, "TFAC_NumCmdCli");
    // The sales rep's code and the list of their names, on one row under its caption.
    CTX_FAC_CAL = texte(page, nullptr, "CTX_FAC_CAL", "", DBD_FAC, "TFAC_Cal");
    CTX_FAC_CAL->setMaximumWidth(CTX_FAC_CAL->fontMetrics().horizontalAdvance(QStringLiteral("MMMMMM")));
    BXC_CAL = named<QComboBox>(page, "BXC_CAL");
    auto *commercial = new QHBoxLayout;
    commercial->addWidget(CTX_FAC_CAL);
    commercial->addWidget(BXC_CAL, 1);
    entete->addRow(QStringLiteral("Commercial"), commercial);
    CTX_CondPaie = texte(page, entete, "CTX_CondPaie", "Conditions de paiement");
    CTX_ModRegl = texte(page, entete, "CTX_ModRegl", "Mode de règlement");
    CTL_FAC_Site = named<QLabel>(page, "CTL_FAC_Site");
    CTL_FAC_Site->setText(QStringLiteral("Site"));
    CTX_Fac_Site = named<forms::TextBox>(page, "CTX_Fac_Site");
    entete->addRow(CTL_FAC_Site, CTX_Fac_Site);
    const auto stat = [this, page, entete](const char *name, const char *label, const char *field, int columns,
                                           QLabel **etiquette) {
        *etiquette = named<QLabel>(page, QString::fromLatin1(label));
        auto *c = named<forms::MultiColumnCombo>(page, QString::fromLatin1(name));
        c->setColumnCount(columns);
        QStringList headers = {QStringLiteral("Code"), QStringLiteral("Libellé")};
        if (columns > 2)
            headers << QStringLiteral("Père");
        c->setColumnHeaders(headers);
        c->setBoundColumn(0);
        c->setDataField(QString::fromLatin1(field));
        c->setDataSource(DBD_FAC);
        entete->addRow(*etiquette, c);
        return c;
    };
    DBC_Stat1 = stat("DBC_Stat1", "CTL_Stat1", "TFAC_Stat1", 2, &CTL_Stat1);
    DBC_Stat2 = stat("DBC_Stat2", "CTL_Stat2", "TFAC_Stat2", 3, &CTL_Stat2);
    DBC_Stat3 = stat("DBC_Stat3", "CTL_Stat3", "TFAC_Stat3", 3, &CTL_Stat3);
    m_stats = reference::ListesStats({DBC_Stat1, DBC_Stat2, DBC_Stat3}, {DBD_Stat1, DBD_Stat2, DBD_Stat3});
    Chk_Acompte = named<forms::CheckBox>(page, "Chk_Acompte");
    Chk_Acompte->setText(QStringLiteral("Facture d'acompte"));
    Chk_Acompte->setDataField(QStringLiteral("TFAC_Acompte"));
    Chk_Acompte->setDataSource(DBD_FAC);
    entete->addRow(Chk_Acompte);

    CTX_LibOpe = texte(page, affaire, "CTX_LibOpe", "Opération");
    CTX_AFFDATCREA = texte(page, affaire, "CTX_AFFDATCREA", "Date de l'affaire");
    CTX_QteAff = texte(page, affaire, "CTX_QteAff", "Qté affaire");
    for (forms::TextBox *b : {CTX_LibOpe, CTX_AFFDATCREA, CTX_QteAff, CTX_CondPaie, CTX_ModRegl, CTX_Fac_Site})
        b->setReadOnly(true);

    FRM1_Detail = named<forms::PictureBox>(page, "FRM1_Detail");
    auto *detail = new QVBoxLayout(FRM1_Detail);
    detail->setContentsMargins(0, 0, 0, 0);
    construireGrilleDetail(FRM1_Detail);
    affaire->addRow(FRM1_Detail);

    CTX_FAC_MtHT = texte(page, totaux, "CTX_FAC_MtHT", "HT produits", DBD_FAC, "TFAC_MtHT");
    CTX_FAC_MtTVA = texte(page, totaux, "CTX_FAC_MtTVA", "TVA produits", DBD_FAC, "TFAC_MtTVA");
    CTX_FAC_TxESC = texte(page, totaux, "CTX_FAC_TxESC", "Escompte sur produits (%)", DBD_FAC, "TFAC_TxESC");
    CTX_FAC_FraisTransp = texte(page, totaux, "CTX_FAC_FraisTransp", "Port HT", DBD_FAC, "TFAC_FRAISTRANSP");
    CTX_MtPortHT = texte(page, totaux, "CTX_MtPortHT", "Port HT", DBD_FAC, "TFAC_FRAISTRANSP");
    CTX_FAC_CodTVAPort = texte(page, nullptr, "CTX_FAC_CodTVAPort", "", DBD_FAC, "TFAC_CodTVAPort");
    CTX_FAC_CodTVAPort->hide();
    BXC_TVAPort = named<QComboBox>(page, "BXC_TVAPort");
    totaux->addRow(QStringLiteral("TVA. sur port :"), BXC_TVAPort);
    Pic_FraisFac = named<forms::PictureBox>(page, "Pic_FraisFac");
    auto *frais = new QFormLayout(Pic_FraisFac);
    CTX_FAC_FraisFac = texte(Pic_FraisFac, frais, "CTX_FAC_FraisFac", "Frais fact.", DBD_FAC, "TFAC_FraisFac");
    CTX_FAC_CodTVAFraisFac = texte(Pic_FraisFac, nullptr, "CTX_FAC_CodTVAFraisFac", "", DBD_FAC, "TFAC_CodTVAFraisFac");
    CTX_FAC_CodTVAFraisFac->hide();
    CTX_ImputFraisFac = texte(Pic_FraisFac, nullptr, "CTX_ImputFraisFac", "", DBD_FAC, "TFAC_ImputFraisFac");
    CTX_ImputFraisFac->hide();
    BXC_TVAFraisFac = named<QComboBox>(Pic_FraisFac, "BXC_TVAFraisFac");
    frais->addRow(QStringLiteral("TVA / frais fact."), BXC_TVAFraisFac);
    totaux->addRow(Pic_FraisFac);
    CTX_TotHT = texte(page, totaux, "CTX_TotHT", "Total HT");
    CTX_TotTVA = texte(page, totaux, "CTX_TotTVA", "Total TVA");
    CTX_MtTTC = texte(page, totaux, "CTX_MtTTC", "Total TTC");
    CTX_MtTTC->setReadOnly(true);
    CTX_FAC_Regle = texte(page, totaux, "CTX_FAC_Regle", "Réglé", DBD_FAC, "TFAC_Regle");
    CTX_FAC_DatRegl = named<forms::DateField>(page, "CTX_FAC_DatRegl");
    CTX_FAC_DatRegl->setDataField(QStringLiteral("TFAC_DatRegl"));
    CTX_FAC_DatRegl->setDataSource(DBD_FAC);
    totaux->addRow(QStringLiteral("Date règlement"), CTX_FAC_DatRegl);
    CTX_DU = texte(page, totaux, "CTX_DU", "Reste dû");
    CTL_DEVISE = named<QLabel>(page, "CTL_DEVISE");
    CTL_DEVISE->setText(QStringLiteral("Soit"));
    CTX_DEVISE = named<forms::TextBox>(page, "CTX_DEVISE");
    totaux->addRow(CTL_DEVISE, CTX_DEVISE);
    for (forms::TextBox *b : {CTX_FAC_MtHT, CTX_FAC_MtTVA, CTX_DU, CTX_DEVISE})
        b->setReadOnly(true);
}

void FFACGEN::construirePanneaux(QWidget *page)
{
    FRM_PREFAC = panneau(page, "FRM_PREFAC", "Création Facture");
    construireCreation();

    Frm_regl = panneau(page, "Frm_regl", "Règlements");
    Pic_NewRegl = named<forms::PictureBox>(Frm_regl, "Pic_NewRegl");
    auto *regl = new QFormLayout(Pic_NewRegl);
    CTX_NEWDATREGL = texte(Pic_NewRegl, regl, "CTX_NEWDATREGL", "Date");
    CTX_NEWREGL = texte(Pic_NewRegl, regl, "CTX_NEWREGL", "Montant");
    Frm_regl->layout()->addWidget(Pic_NewRegl);
    Frm_regl->setGeometry(40, 40, 300, 140);

    FRM_ListeFactAcpte = panneau(page, "FRM_ListeFactAcpte", "Liste des Acomptes");
    FRM_ListeFactAcpte->setGeometry(60, 60, 360, 180);

    Frm_Mult = panneau(page, "Frm_Mult", "Edition multiple");
    DBG_ImprMult = named<forms::SpreadGrid>(Frm_Mult, "DBG_ImprMult");
    Frm_Mult->layout()->addWidget(DBG_ImprMult);

    FRM_Options = panneau(page, "FRM_Options", "Options de composition");
    CHK_TFAC_OptCompo1 = option(FRM_Options, FRM_Options->layout(), "CHK_TFAC_OptCompo1",
                                "Editer le détail technique", "TFAC_OptCompo1", DBD_FAC);
    CHK_TFAC_OptCompo4 = option(FRM_Options, FRM_Options->layout(), "CHK_TFAC_OptCompo4",
                                "Editer le détail commercial", "TFAC_OptCompo4", DBD_FAC);
    CHK_TFAC_OptCompo2 = option(FRM_Options, FRM_Options->layout(), "CHK_TFAC_OptCompo2",
                                "Imprimer les lignes détail de la facture", "TFAC_OptCompo2", DBD_FAC);
    CHK_TFAC_OptCompo3 = option(FRM_Options, FRM_Options->layout(), "CHK_TFAC_OptCompo3",
                                "Valoriser les lignes détail de la facture", "TFAC_OptCompo3", DBD_FAC);
    CHK_TFAC_OptTextDevis = option(FRM_Options, FRM_Options->layout(), "CHK_TFAC_OptTextDevis",
                                   "Editer le texte devis", "TFAC_OptTextDevis", DBD_FAC);
    FRM_Options->setGeometry(80, 80, 320, 170);

    // The payments, options and down-payment panels are dragged by their top-left corner.
    for (QWidget *p : {static_cast<QWidget *>(Frm_regl), static_cast<QWidget *>(FRM_Options),
                       static_cast<QWidget *>(FRM_ListeFactAcpte)})
        ui::makeMovable(p);

    FRM_AdrFact = panneau(page, "FRM_AdrFact", "Adresse de facturation (si autre que celle du client)");
    auto *adr = new QFormLayout;
    static_cast<QVBoxLayout *>(FRM_AdrFact->layout())->addLayout(adr);
    CTX_RSFact = texte(FRM_AdrFact, adr, "CTX_RSFact", "Raison sociale", DBD_FAC, "TFAC_RSFact");
    CTX_AdrFact1 = texte(FRM_AdrFact, adr, "CTX_AdrFact1", "Adresse", DBD_FAC, "TFAC_AdrFact1");
    CTX_AdrFact2 = texte(FRM_AdrFact, adr, "CTX_AdrFact2", "", DBD_FAC, "TFAC_AdrFact2");
    CTX_AdrFact3 = texte(FRM_AdrFact, adr, "CTX_AdrFact3", "", DBD_FAC, "TFAC_AdrFact3");
    // One label for the postcode and the town.
    CTX_CodPFact = texte(FRM_AdrFact, adr, "CTX_CodPFact", "CP/Ville", DBD_FAC, "TFAC_CodpFact");
    CTX_VilleFact = texte(FRM_AdrFact, adr, "CTX_VilleFact", "", DBD_FAC, "TFAC_VilleFact");
}

FFACGEN::~FFACGEN()
{
    Form_Unload();
    for (QObject *filtre :
         findChildren<QObject *>(QLatin1String(Nom_Filtre_Fenetre), Qt::FindDirectChildrenOnly))
        delete filtre;
}

void FFACGEN::piege(const char *procedure) const
{
    core::showTrap(
        core::trapText(QStringLiteral("Proc. FFACGEN/") + QString::fromLatin1(procedure), core::currentErrorInfo()));
}

QList<forms::TextBox *> FFACGEN::champsModifiables() const
{
    return {CTX_FAC_CodCli, CTX_TotHT, CTX_FAC_FraisFac, CTX_FAC_TxESC};
}

// --- Window life

void FFACGEN::Form_Load()
{
    core::Context &c = core::ctx();
    try {
        // The window sized and stretched under the banner, with its menu entry lit.
        Premiere_Activation = true;
        ui::Dimensionner_Form(this);
        ui::Etendre_Sous_Bandeau(this);
        ui::Allumer_Menu(QStringLiteral("CMD_M_FACGEN"));
        // The form's data sources, and the data folder in the title.
        ui::Init_Data_Form(this, c.Db_Appli.get());
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        // The stock database; without it the window closes.
        if (!stock::ouvre_stock()) {
            Fermeture_Demandee = true;
            return;
        }
        // The customer database; without it the window closes.
        if (!core::ouvre_cli()) {
            Fermeture_Demandee = true;
            return;
        }
        // Outside any entry, the detail columns in their design order.
        Avant_Activation = true;
        Mode_Creation = false;
        Enreg_En_Cours = false;
        for (int col = 1; col <= D::Nombre; ++col)
            Col_Detail[col] = col;
        // Quantities to the stock's decimals (two at least); the cost price only if the parameters say so.
        ui::Sep_Decimal_Grilles(this);
        DBG_Detail->setColumnNumber(Col_Detail[D::Qte], c.Stock_NBRDEC >= 2 ? c.Stock_NBRDEC : 2, -1e12, 1e12);
        DBG_Detail->setColHidden(Col_Detail[D::PrixRev], !c.ParamG_PdrSurFact);
        // The statistics labels.
        CTL_Stat1->setText(c.ParamG_LibStat1);
        CTL_Stat2->setText(c.ParamG_LibStat2);
        CTL_Stat3->setText(c.ParamG_LibStat3);
        // The job table, opened when an invoice's job is first sought; without it the window
        // closes on its activation.
        Rs_TAFF.reset();
        m_sansAffaires = !c.Db_Appli->tableDefs().exists(QStringLiteral("TAFF"));
        if (m_sansAffaires)
            forms::messageBox(core::TRAD(QStringLiteral("La table des affaires ne s'est pas ouverte normalement")));
        // The pre-invoice panel behind and empty; the payment panel in front.
        FRM_PREFAC->lower();
        Frm_regl->raise();
        DBD_PREFAC->setRecordSource(QString());
        // The currency amount only with a currency coefficient.
        if (c.ParamG_COEFFDEV == 0) {
            CTL_DEVISE->hide();
            CTX_DEVISE->hide();
        }
        // The VAT-rate and sales-representative combos.
        QStringList taux;
        // The rates in the program's number form ("5,5"), from their float as stored.
        for (float t : c.Tab_TTVA_Taux)
            taux.append(forms::numberText(QString::number(double(t)).toDouble()));
        reference::init_combo(BXC_TVAPort, taux);
        reference::init_combo(BXC_TVAFraisFac, taux);
        reference::init_combo(BXC_CAL, c.Tab_TCAL_NOM);
        // The list tab; a new payment only without a receipts folder (the panel, never hidden
        // before, shows with its window: shown now, it would lay out its rows for nothing).
        SST_Onglet->setTab(0);
        if (!c.Rep_Encaissement.isEmpty())
            Pic_NewRegl->hide();
        // The user's rights; a save is allowed to a writer whose button is shown.
        Cmd_Update->setEnabled(true);
        Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_FACGEN"));
        Enreg_Permis = Niveau_Acces >= 2 && Cmd_Update->isEnabled() && !Cmd_Update->isHidden();
        for (QPushButton *b : {Cmd_Quitter, Cmd_Annul, CMD_REFRESH, Cmd_Voir}) {
            b->setVisible(true);
            b->setEnabled(true);
        }
        // The invoice-fee panel only with a fee threshold.
        if (c.ParamG_SeuilFraisFac != 0) {
            Pic_FraisFac->show();
            Pic_FraisFac->raise();
        } else {
            Pic_FraisFac->hide();
        }
        // The grouped-edition panel behind; the sheet read-only until an entry.
        Frm_Mult->lower();
        Fiche_Modifiable = false;
        ui::Aspect_Plat(this);
        // The lists of the statistics combos, read when the record page first needs them.
        m_stats.aLire();
        // The list, read once: the widths and hidden columns set now stay across re-reads.
        DBD_FAC->refresh();
        DBG_Liste->setColHidden(19, !c.MultiSites);
        // The jobs to invoice directly are read with the waiting pre-invoices, when a creation
        // opens their panel.
        // The list's query stack, from the list as first read.
        init_requete(DBD_FAC);
        // The list tab: the sheet's groups hidden.
        SST_Onglet_Click(1);
    } catch (const std::exception &) {
        piege("form_load");
    }
    Etat_Enreg();
}

void FFACGEN::Form_Activate()
{
    core::Context &c = core::ctx();
    try {
        // Without the job table the window closes.
        QApplication::restoreOverrideCursor();
        if (m_sansAffaires) {
            Cmd_Quitter_Click();
            return;
        }
        // Before the first activation an empty list goes to the record tab, on the new button.
        if (!DBD_FAC->hasRecord() && Avant_Activation) {
            SST_Onglet->setTab(1);
            if (!ui::Donner_Focus(Cmd_ADD))
                ui::Donner_Focus(Cmd_Quitter);
        }
        // The window's activation rules; from here on it has been activated once.
        Avant_Activation = false;
        ui::Activation_Form(this, c.Db_Appli->fileName());
        // An invoice asked for by the invoice lists.
        if (c.Appel_Facture) {
            c.Appel_Facture = false;
            const QString numero = std::exchange(c.Appel_NumFact, QString());
            positionner(QStringLiteral("TFAC_NumFact"), numero);
            SST_Onglet->setTab(1);
        }
        // The job window's invoices, else a verified pre-invoice to invoice at once.
        if (!c.Appel_NumAff.isEmpty() && c.Appel_Externe) {
            const QString numAff = std::exchange(c.Appel_NumAff, QString());
            if (positionner(QStringLiteral("TFAC_NumAff"), numAff))
                SST_Onglet->setTab(1);
        } else if (!c.Appel_NumPrefac.isEmpty()) {
            Reprise_Prefacture();
        }
        // The first activation: the fee VAT code unchanged, the buttons coloured.
        if (Premiere_Activation) {
            CTX_FAC_CodTVAFraisFac->setDataChanged(false);
            ui::Couleurs_Boutons(this);
            Premiere_Activation = false;
        }
    } catch (const std::exception &) {
        // A database failure in a hand-off is reported; the window stays open.
        piege("form_activate");
    }
    QApplication::restoreOverrideCursor();
}

bool FFACGEN::positionner(const QString &field, const QString &value)
{
    db::Recordset *rs = DBD_FAC->recordset();
    if (!rs || !DBD_FAC->hasRecord())
        return false;
    const db::Bookmark avant = rs->bookmark();
    // The value is a parameter: a number holding an apostrophe is found as well. The list goes
    // to the row found without reading the rows before it.
    if (!rs->findFirst(db::checkedName(field) + QStringLiteral(" = ?"), {value})) {
        rs->setBookmark(avant);
        return false;
    }
    if (!ui::allerAuTrouve(DBG_Liste, DBD_FAC, avant, rs->bookmark()))
        return false;
    INIT_DETAIL_FICHE();
    return true;
}

void FFACGEN::Form_KeyDown(int *keyCode)
{
    Onglet_Fiche.toucheBas(keyCode);
}

void FFACGEN::Etat_Enreg()
{
    // A new invoice waits once its pre-invoice or job is chosen (its lines are shown); an
    // invoice shown waits while a change of the sheet, or a payment typed in its panel (the
    // save takes it), is not saved.
    const bool creation = Mode_Creation && !DBG_Detail->isHidden();
    const bool paiement = Frm_regl->isVisible() && !CTX_NEWREGL->text().trimmed().isEmpty();
    const bool changement =
        !Mode_Creation && DBD_FAC->hasRecord() && (Saisie_Modifiee || paiement || ui::Saisie_En_Cours(this));
    Cmd_Update->setEnabled(Enreg_Permis && (creation || changement));
}

void FFACGEN::Cmd_Quitter_Click()
{
    if (Saisie_Modifiee) {
        forms::messageBox(core::TRAD(QStringLiteral("Enregistrez ou annulez d'abord votre saisie")));
        return;
    }
    close();
}

void FFACGEN::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    Rs_TAFF.reset();
    try {
        ui::Liberer_Combos(this);
    } catch (const std::exception &) {
    }
    try {
        ui::Eteindre_Menu(QStringLiteral("CMD_M_FACGEN"));
    } catch (const std::exception &) {
    }
}

void FFACGEN::changeEvent(QEvent *event)
{
    // Coming back from one of the program's messages is no activation: the focus stays where
    // the message left it.
    if (m_activation.activated(this, event) && !m_unloaded)
        Form_Activate();
    forms::Form::changeEvent(event);
}

void FFACGEN::closeEvent(QCloseEvent *event)
{
    forms::Form::closeEvent(event);
    if (event->isAccepted())
        Form_Unload();
}

// --- Tabs and panels

void FFACGEN::SST_Onglet_Click(int previousTab)
{
    try {
        if (SST_Onglet->tab() == 1)
            lireStats();
        if (!Mode_Creation) {
            if (previousTab != 0) {
                DBG_Liste->setActiveCell(DBG_Liste->activeRow(), 1);
                Cmd_Editer_Mult->show();
                for (QWidget *w : std::initializer_list<QWidget *>{Pic_boutons_2, Pic_Boutons_5, Pic_Boutons_12,
                                                                    Frm_SeqFac, FRM_Options, FRM_AdrFact, Frm_regl,
                                                                    FRM_ListeFactAcpte})
                    w->hide();
            } else {
                INIT_DETAIL_FICHE();
                if (!ui::Donner_Focus(Cmd_ADD))
                    ui::Donner_Focus(Cmd_Quitter);
                Pic_boutons_2->show();
                Pic_Boutons_5->show();
                Pic_Boutons_12->show();
                Cmd_Editer_Mult->hide();
            }
        } else if (SST_Onglet->tab() == 0) {
            // The list is refused while a new invoice is being prepared.
            SST_Onglet_GotFocus();
        }
        // Ticks of the grouped edition never count as changes of the invoice.
        DBG_ImprMult->setChangeMade(false);
    } catch (const std::exception &) {
        piege("sst_onglet_click");
    }
}

void FFACGEN::SST_Onglet_GotFocus()
{
    try {
        if (Mode_Creation) {
            forms::beep();
            SST_Onglet->setTab(1);
            forms::messageBox(core::TRAD(QStringLiteral("création en cours.")));
        }
        QCoreApplication::processEvents();
        Focus_Onglet(SST_Onglet->tab());
    } catch (const std::exception &) {
        piege("sst_onglet_gotfocus");
    }
}

void FFACGEN::Focus_Onglet(int onglet)
{
    if (onglet == 0) {
        DBG_Liste->setFocus();
    } else if (Mode_Creation && FRM_PREFAC->isVisible()) {
        DBG_PREFAC->setFocus();
    } else if (!ui::Donner_Focus(Cmd_ADD)) {
        ui::Donner_Focus(Cmd_Quitter);
    }
    DBG_Liste->setFocusPolicy(onglet == 0 ? Qt::StrongFocus : Qt::NoFocus);
}

void FFACGEN::TLB_MACRO_Click()
{
    office::Lancer_Macro();
}

// --- The list page

void FFACGEN::DBG_Liste_Click(int row, int col)
{
    Page_Liste.clic(row, col);
}

void FFACGEN::DBG_Liste_DblClick(int row, int col)
{
    Page_Liste.doubleClic(row, col);
}

void FFACGEN::DBG_Liste_KeyDown(int *keyCode)
{
    Page_Liste.toucheBas(keyCode);
}

void FFACGEN::DBG_Liste_RightClick(int row, int col, const QPoint &globalPos)
{
    // The job's columns are no fields of the list: their own search.
    if (row >= 1 && (col == 5 || col == 20 || col == 21)) {
        Recherche_Colonne(row, col);
        return;
    }
    Page_Liste.clicDroit(row, col, globalPos);
}

void FFACGEN::init_requete(forms::RecordControl *control)
{
    Page_Liste.init_pile_requetes(control);
    Requete_Initiale = Pile_Requetes.initiale();
}

void FFACGEN::empiler_requete(forms::RecordControl *control)
{
    Page_Liste.empiler_requete(control);
}

QString FFACGEN::depiler_requete(forms::RecordControl *)
{
    return Page_Liste.depiler_requete();
}

void FFACGEN::Cmd_RestaureSQL_Click()
{
    Page_Liste.restaurer(Cmd_RestaureSQL);
}

// --- The display

void FFACGEN::INIT_DETAIL_FICHE()
{
    try {
        if (!DBD_FAC->hasRecord() || Avant_Activation || SST_Onglet->tab() != 1)
            return;
        QApplication::setOverrideCursor(Qt::WaitCursor);
        affiche_fact(*DBD_FAC->recordset());
        CTX_FAC_CodTVAFraisFac->setDataChanged(false);
        QApplication::restoreOverrideCursor();
    } catch (const std::exception &) {
        QApplication::restoreOverrideCursor();
        piege("init_detail_fiche");
    }
    Etat_Enreg();
}

db::Recordset *FFACGEN::affaires()
{
    if (!Rs_TAFF && !m_sansAffaires) {
        try {
            Rs_TAFF = core::ctx().Db_Appli->openTable(QStringLiteral("TAFF"));
            Rs_TAFF->setIndex(QStringLiteral("PrimaryKey"));
        } catch (const std::exception &) {
            Rs_TAFF.reset();
            m_sansAffaires = true;
            forms::messageBox(core::TRAD(QStringLiteral("La table des affaires ne s'est pas ouverte normalement")));
        }
    }
    return Rs_TAFF.get();
}

void FFACGEN::lireStats()
{
    m_stats.lire(DBD_FAC);
}

void FFACGEN::positionnerStats(const QString codes[3])
{
    lireStats();
    forms::MultiColumnCombo *combos[3] = {DBC_Stat1, DBC_Stat2, DBC_Stat3};
    const auto montre = [](forms::MultiColumnCombo *combo) {
        const int row = combo->listIndex();
        return row >= 0 ? combo->columnText(row, 0) : combo->currentText();
    };
    // The lists of levels 2 and 3 whole again.
    DBD_Stat2->setRecordSource(QStringLiteral("SELECT * FROM TSTAT2 ORDER BY TSTAT2_CODE"));
    DBD_Stat3->setRecordSource(QStringLiteral("SELECT * FROM TSTAT3 ORDER BY TSTAT3_CODE"));
    // Whether each code differs from what its combo shows now.
    bool change[3];
    for (int n = 0; n < 3; ++n)
        change[n] = montre(combos[n]) != codes[n];
    const auto remplir = [](forms::MultiColumnCombo *combo, forms::RecordControl *source, const QString &table) {
        source->refresh();
        combo->clearRows();
        if (db::Recordset *rs = source->recordset())
            combo->fill(*rs, {table + QStringLiteral("_CODE"), table + QStringLiteral("_LIBELLE"),
                              table + QStringLiteral("_PERE")});
    };
    remplir(DBC_Stat2, DBD_Stat2, QStringLiteral("TSTAT2"));
    remplir(DBC_Stat3, DBD_Stat3, QStringLiteral("TSTAT3"));
    // Each combo on its code, levels 2 and 3 narrowed under their parent.
    for (int n = 0; n < 3; ++n) {
        forms::MultiColumnCombo *combo = combos[n];
        if (codes[n].isEmpty()) {
            combo->setListIndex(-1);
            combo->setEditText(QString());
            continue;
        }
        int found = -1;
        for (int row = 0; row < combo->rowCount(); ++row)
            if (combo->columnText(row, 0).compare(codes[n], Qt::CaseInsensitive) == 0) {
                found = row;
                break;
            }
        combo->setListIndex(found);
        if (n == 1)
            reference::refresh_stat2(this, 1);
        else if (n == 2)
            reference::refresh_stat3(this, 1);
    }
    // A code that differs counts as entered.
    for (int n = 0; n < 3; ++n)
        combos[n]->setDataChanged(change[n]);
}

void FFACGEN::passeSousTotaux()
{
    double sousTotal = 0;
    for (int row = 1; row <= DBG_Detail->maxRows(); ++row) {
        const QString type = DBG_Detail->cellText(row, Col_Detail[D::TypLig]).trimmed();
        if (type.isEmpty())
            break;
        if (Ligne_Texte(type)) {
            if (Ligne_SousTotal(type, DBG_Detail->cellText(row, Col_Detail[D::CodArt]))) {
                DBG_Detail->setCellValue(row, Col_Detail[D::TotVen], sousTotal);
                sousTotal = 0;
            }
            continue;
        }
        sousTotal += DBG_Detail->cellValue(row, Col_Detail[D::TotVen]).toDouble();
    }
}

bool FFACGEN::afficherAffaire(const QString &numAff, bool *clientTrouve)
{
    core::Context &c = core::ctx();
    bool trouve = false;
    try {
        if (db::Recordset *rs = affaires()) {
            rs->seek(QStringLiteral("="), {numAff});
            trouve = !rs->noMatch();
        }
    } catch (const std::exception &) {
        piege("affiche_fact");
    }
    if (!trouve) {
        forms::messageBox(core::TRAD(QStringLiteral("Erreur interne : le n° d'affaire de cette facture est inconnu (")) +
                          numAff + QStringLiteral(")"));
        return false;
    }
    const QString codCli = texteDe(Rs_TAFF->value(QStringLiteral("TAFF_CODCLI")));
    try {
        c.Rs_TCLI->seek(QStringLiteral("="), {codCli});
        const bool client = !c.Rs_TCLI->noMatch();
        if (clientTrouve)
            *clientTrouve = client;
        if (!client)
            forms::messageBox(core::TRAD(QStringLiteral("Le client ")) + codCli +
                              core::TRAD(QStringLiteral(" n'existe plus")));
    } catch (const std::exception &) {
        piege("affiche_fact");
    }
    try {
        CTX_FAC_Numaff->setText(texteDe(Rs_TAFF->value(QStringLiteral("TAFF_Numaff"))));
        CTX_LibOpe->setText(texteDe(Rs_TAFF->value(QStringLiteral("TAFF_LibOpe"))));
        CTX_QteAff->setText(texteDe(Rs_TAFF->value(QStringLiteral("TAFF_Qte"))));
        const QVariant creation = Rs_TAFF->value(QStringLiteral("TAFF_DATCREA"));
        CTX_AFFDATCREA->setText(creation.isNull() ? QString()
                                                  : creation.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    } catch (const std::exception &) {
        piege("affiche_fact");
    }
    return true;
}

void FFACGEN::afficherPaiement()
{
    // An empty code, or one the arrays lack, shows the first entry's label.
    const core::Context &c = core::ctx();
    CTX_CondPaie->setText(c.Tab_TCDP_libelle.value(core::Index_Tableau(Code_CondPaie, c.Tab_TCDP_CODE)));
    CTX_ModRegl->setText(c.Tab_ModeRegl_Lib.value(core::Index_Tableau(Code_ModRegl, c.Tab_ModeRegl_Code)));
}

void FFACGEN::afficherSite(const QString &site)
{
    const core::Context &c = core::ctx();
    CTL_FAC_Site->setVisible(c.MultiSites);
    CTX_Fac_Site->setVisible(c.MultiSites);
    if (!c.MultiSites)
        return;
    CTX_Fac_Site->setText(
        c.Db_Stock ? texteDe(c.Db_Stock->scalar(QStringLiteral("SELECT TSITE_Libelle FROM TSITE WHERE TSITE_Code = ?"),
                                                {site}))
                   : QString());
    CTX_Fac_Site->setReadOnly(true);
}

void FFACGEN::afficherRegle()
{
    // Nothing paid (a down-payment invoice stores no paid amount) leaves the whole total due:
    // the amount due is always this invoice's, never the one shown before.
    if (!CTX_FAC_Regle->text().trimmed().isEmpty()) {
        CTX_FAC_Regle->setText(core::Format_Montant(core::Val_Decimal(CTX_FAC_Regle->text())));
        CTX_FAC_Regle->setDataChanged(false);
    }
    CTX_DU->setText(core::Format_Montant(core::Val_Decimal(CTX_MtTTC->text()) - core::Val_Decimal(CTX_FAC_Regle->text())));
}

bool FFACGEN::factureFigee() const
{
    // Beside the program's database, or in the family folder when the database is on a server.
    QString erreur;
    const QString fichier =
        ui::Rech_Doc(core::Rep_Fichiers_Appli(&erreur), CTX_FAC_NumFact->text().right(7) + QStringLiteral(".FAC"));
    const bool edite = !fichier.isEmpty() && QFile::exists(fichier);
    const bool exporte = DBD_FAC->hasRecord() && DBD_FAC->value(QStringLiteral("TFAC_EXPORTE")).toBool();
    return edite || exporte;
}

void FFACGEN::etape(const std::function<void()> &f) const
{
    // A failing step is reported and the display goes on.
    try {
        f();
    } catch (const std::exception &) {
        piege("affiche_fact");
    }
}

bool FFACGEN::affiche_fact(db::Recordset &record)
{
    const auto champ = [&record](const char *name) { return record.value(QString::fromLatin1(name)); };
    // The job, its customer, the job's fields.
    if (!afficherAffaire(texteDe(champ("TFAC_NumAff"))))
        return false;
    // Payment condition and mode, by their codes.
    etape([&] {
        Code_CondPaie = texteDe(champ("TFAC_condpaie"));
        Code_ModRegl = texteDe(champ("TFAC_ModRegl"));
        afficherPaiement();
    });
    // The sales representative.
    etape([&] { CTX_FAC_CAL->setText(texteDe(champ("TFAC_Cal"))); });
    // The site.
    etape([&] { afficherSite(texteDe(champ("TFAC_Site"))); });
    // The statistics codes.
    etape([&] {
        const QString codes[3] = {texteDe(champ("TFAC_Stat1")), texteDe(champ("TFAC_Stat2")),
                                  texteDe(champ("TFAC_Stat3"))};
        positionnerStats(codes);
    });
    // The amounts; the carriage and fee VAT at their codes' rates of today.
    etape([&] {
        const double montant = nombreDe(champ("TFAC_MtHT"));
        const double tva = nombreDe(champ("TFAC_MtTVA"));
        const double port = nombreDe(champ("TFAC_FRAISTRANSP"));
        const double frais = nombreDe(champ("TFAC_FRAISFAC"));
        const QVariant codPort = champ("TFAC_CodTVAport");
        const QVariant codFrais = champ("TFAC_CodTVAFraisFac");
        reference::TauxTVA taux;
        const MontantsDocument m =
            Montants_Document(montant, tva, port, codPort.isNull() ? QStringLiteral(" ") : codPort.toString(), frais,
                              codFrais.isNull() ? QStringLiteral(" ") : codFrais.toString(), 0, taux);
        CTX_FAC_MtHT->setText(core::Format_Montant(montant));
        CTX_FAC_MtTVA->setText(core::Format_Montant(tva));
        CTX_FAC_TxESC->setText(texteDe(champ("TFAC_TxEsc")));
        CTX_FAC_FraisTransp->setText(core::Format_Montant(port));
        CTX_FAC_FraisFac->setText(core::Format_Montant(frais));
        CTX_TotHT->setText(core::Format_Montant(m.totalHT));
        CTX_TotTVA->setText(core::Format_Montant(m.totalTVA));
        CTX_MtTTC->setText(core::Format_Montant(m.ttc));
        for (forms::TextBox *b : {CTX_FAC_MtHT, CTX_FAC_MtTVA, CTX_FAC_TxESC, CTX_FAC_FraisTransp, CTX_FAC_FraisFac})
            b->setDataChanged(false);
    });
    // Paid and due.
    etape([&] { afficherRegle(); });
    // The lines, then the subtotals.
    etape([&] {
        chargerLignes(texteDe(champ("TFAC_NUMFACT")));
        passeSousTotaux();
    });
    // Editable unless its document is made or it is exported (a new invoice always is).
    etape([&] { Etat_Fiche(Mode_Creation || !factureFigee()); });
    // The lines selectable several at once; the sheet unchanged since shown.
    DBG_Detail->setOperationMode(forms::SpreadGrid::OperationMode::MultiSelect);
    Saisie_Modifiee = false;
    return true;
}

bool FFACGEN::affiche_fact_affaire(db::Recordset &record)
{
    core::Context &c = core::ctx();
    const auto champ = [&record](const char *name) { return record.value(QString::fromLatin1(name)); };
    bool client = false;
    if (!afficherAffaire(texteDe(champ("TAFF_Numaff")), &client))
        return false;
    const auto clientChamp = [&](const char *name) {
        if (!client)
            throw core::AppError(3021, QStringLiteral("Aucun enregistrement en cours."));
        return c.Rs_TCLI->value(QString::fromLatin1(name));
    };
    etape([&] {
        Code_CondPaie = texteDe(clientChamp("TCLI_Condpaie"));
        Code_ModRegl = texteDe(clientChamp("TCLI_ModPaie"));
        afficherPaiement();
    });
    etape([&] { CTX_FAC_CAL->setText(texteDe(champ("TAFF_Cal"))); });
    // A foreign customer is invoiced at the first VAT code of rate 0.
    QString codTva = c.ParamG_CODTVA;
    etape([&] {
        codTva = Code_TVA_Pays(texteDe(clientChamp("TCLI_Pays")), c.ParamG_CODTVA, c.Tab_TTVA_Taux,
                               c.Tab_TTVA_Code);
    });
    etape([&] { afficherSite(texteDe(champ("TAFF_Site"))); });
    etape([&] {
        const QString codes[3] = {texteDe(champ("TAFF_Stat1")), texteDe(champ("TAFF_Stat2")),
                                  texteDe(champ("TAFF_Stat3"))};
        positionnerStats(codes);
    });
    // The VAT of the job's amount as shown, to two decimals.
    etape([&] {
        const double montant = nombreDe(champ("Taff_montant"));
        CTX_FAC_MtHT->setText(core::Format_Montant(montant));
        const double tva = reference::Montant_TVA(core::Val_Decimal(CTX_FAC_MtHT->text()), codTva);
        CTX_FAC_MtTVA->setText(core::Format_Montant(tva));
        CTX_TotHT->setText(core::Format_Montant(montant));
        CTX_TotTVA->setText(core::Format_Montant(tva));
    });
    etape([&] { afficherRegle(); });
    // No line yet: they come from the job at the save.
    etape([&] { chargerLignes(QString()); });
    etape([&] { Etat_Fiche(Mode_Creation || !factureFigee()); });
    DBG_Detail->setOperationMode(forms::SpreadGrid::OperationMode::MultiSelect);
    Saisie_Modifiee = false;
    return true;
}

void FFACGEN::Etat_Fiche(bool modifiable)
{
    // A read-only profile edits nothing, whatever the invoice.
    const bool ouvert = modifiable && Niveau_Acces >= 2;
    const QColor fond = ouvert ? QColor::fromRgb(Couleur_Modifiable) : QColor::fromRgb(Couleur_Lecture);
    for (forms::TextBox *b : champsModifiables()) {
        b->setReadOnly(!ouvert);
        forms::setBackColor(b, fond);
    }
    forms::setRowVisible(CTX_FAC_FraisTransp, !ouvert);
    forms::setRowVisible(CTX_MtPortHT, ouvert);
    forms::setRowVisible(BXC_TVAPort, ouvert);
    forms::setRowVisible(BXC_TVAFraisFac, ouvert);
    Cmd_Add_Ligne->setVisible(ouvert);
    DBG_Detail->setReadOnly(!ouvert);
    Fiche_Modifiable = ouvert;
    Frm_SeqFac->Init_SeqFac(Mode_Creation, ouvert, CTX_FAC_NumFact->text());
}

void FFACGEN::CTX_MtTTC_Change()
{
    core::Context &c = core::ctx();
    try {
        const QString total = CTX_MtTTC->text();
        if (total.trimmed().isEmpty() || Avant_Activation)
            return;
        if (!CTX_FAC_Regle->text().trimmed().isEmpty())
            CTX_DU->setText(core::Format_Montant(core::Val_Decimal(total) - core::Val_Decimal(CTX_FAC_Regle->text())));
        if (c.ParamG_COEFFDEV != 0)
            CTX_DEVISE->setText(Ligne_Devise(total, c.ParamG_COEFFDEV, c.ParamG_LIBDEV2));
    } catch (const std::exception &) {
        piege("ctx_mtttc_change");
    }
}

// --- Opening

void ouvrirFFACGEN()
{
    ui::Ouvrir_Fenetre_Unique<FFACGEN>(true);
}

void installInvoicingServices()
{
    core::services().menuActions.insert(QStringLiteral("M_FACGEN"), &ouvrirFFACGEN);
    core::services().Ouvrir_FFACGEN = &ouvrirFFACGEN;
    installApercuPreFacture();
}

} // namespace invoicing
