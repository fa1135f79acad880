#include "preinvoice/fprefact.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/services.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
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
#include "office/macros.h"
#include "preinvoice/prefactures.h"
#include "reference/codetables.h"
#include "stock/ouvrestock.h"
#include "ui/appearance.h"
#include "ui/disposition.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/gridrows.h"
#include "ui/menulighting.h"
#include "ui/ongletfiche.h"
#include "ui/steplog.h"
#include "ui/valuehelpers.h"
#include "ui/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

namespace preinvoice {

namespace {
using forms::named;
using C = ColonnesListe;

const QString nomForm = QStringLiteral("FPREFACT");

QString texteDe(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

void trap(const char *procedure)
{
    core::showTrap(core::trapText(QStringLiteral("Proc. FPREFACT/") + QString::fromLatin1(procedure),
                                  core::currentErrorInfo()));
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

forms::CheckBox *option(QWidget *parent, QFormLayout *form, const char *name, const char *caption,
                        forms::RecordControl *source, const char *tip)
{
    auto *box = named<forms::CheckBox>(parent, QString::fromLatin1(name));
    box->setText(QString::fromUtf8(caption));
    box->setToolTip(QString::fromUtf8(tip));
    box->setDataField(QString::fromLatin1(name).replace(QStringLiteral("CHK_"), QStringLiteral("T")));
    box->setDataSource(source);
    if (form)
        form->addRow(box);
    return box;
}

QComboBox *combo(QWidget *parent, QFormLayout *form, const char *name, const char *caption, const char *tip)
{
    auto *box = named<QComboBox>(parent, QString::fromLatin1(name));
    box->setToolTip(QString::fromUtf8(tip));
    form->addRow(QString::fromUtf8(caption), box);
    return box;
}

} // namespace

FPREFACT::FPREFACT(QWidget *parent)
    : forms::Form(parent)
{
    setObjectName(nomForm);
    setWindowTitle(QStringLiteral("VOLSKAR: Pré-facturation"));
    const auto source = [this](const char *name) {
        auto *r = new forms::RecordControl(this);
        r->setObjectName(QString::fromLatin1(name));
        return r;
    };
    DBD_FAC = source("DBD_FAC");
    DBD_AFF = source("DBD_AFF");
    DBD_AFF_DETAIL = source("DBD_AFF_DETAIL");
    DBD_FAC_DETAIL = source("DBD_FAC_DETAIL");
    DBD_ARTI = source("DBD_ARTI");
    DBD_TSEC = source("DBD_TSEC");

    auto *layout = new QVBoxLayout(this);
    SST_Onglet = named<forms::TabControl>(this, "SST_Onglet");
    layout->addWidget(SST_Onglet);

    // The list page.
    auto *liste = new QWidget;
    auto *listeLayout = new QVBoxLayout(liste);
    DBG_Liste = named<forms::DataGrid>(liste, "DBG_Liste");
    listeLayout->addWidget(DBG_Liste);
    auto *pied = new QHBoxLayout;
    listeLayout->addLayout(pied);
    Cmd_ADD = forms::namedButton(liste, "Cmd_ADD", "&Nouveau", "Créer une nouvelle préfacture");
    CMD_REFRESH = forms::namedButton(liste, "CMD_REFRESH", "&Rafraîchir", "Actualiser l'affichage");
    Cmd_RestaureSQL = forms::namedButton(liste, "Cmd_RestaureSQL", "Restaurer");
    Cmd_Total = forms::namedButton(liste, "Cmd_Total", "T&otal");
    Cmd_Quitter = forms::namedButton(liste, "Cmd_Quitter", "&Quit");
    auto *titreTotal = new QLabel(QStringLiteral("Total Pré-factures (HT):"), liste);
    ZCTX_TotalPrefact = named<forms::TextBox>(liste, "ZCTX_TotalPrefact");
    ZCTX_TotalPrefact->setReadOnly(true);
    for (QWidget *w : std::initializer_list<QWidget *>{Cmd_ADD, CMD_REFRESH, Cmd_RestaureSQL, Cmd_Total, Cmd_Quitter,
                                                        titreTotal, ZCTX_TotalPrefact})
        pied->addWidget(w);
    forms::PictureBox *macro = office::creerBoiteMacro(this);
    pied->addWidget(macro);
    TLB_MACRO = macro->findChild<QWidget *>(QStringLiteral("TLB_MACRO"));
    SST_Onglet->addTab(liste, QStringLiteral("Liste des préfactures (F8)"));

    // The record page.
    auto *fiche = new QWidget;
    auto *ficheLayout = new QHBoxLayout(fiche);
    auto *entete = new QFormLayout;
    auto *infos = new QFormLayout;
    auto *options = new QFormLayout;
    ficheLayout->addLayout(entete);
    ficheLayout->addLayout(infos);
    ficheLayout->addLayout(options);
    CTX_FAC_NumFact = texte(fiche, entete, "CTX_FAC_NumFact", "N° préfacture", DBD_FAC, "TFAC_NumFact");
    CTX_FAC_DatFact = named<forms::DateField>(fiche, "CTX_FAC_DatFact");
    CTX_FAC_DatFact->setDataField(QStringLiteral("TFAC_DatFact"));
    CTX_FAC_DatFact->setDataSource(DBD_FAC);
    entete->addRow(QStringLiteral("Date"), CTX_FAC_DatFact);
    CTX_FAC_Numaff = texte(fiche, entete, "CTX_FAC_Numaff", "N° affaire", DBD_FAC, "TFAC_NumAff");
    DBC_FAC_NumAff = named<forms::MultiColumnCombo>(fiche, "DBC_FAC_NumAff");
    DBC_FAC_NumAff->setColumnCount(6);
    DBC_FAC_NumAff->setColumnHeaders({QStringLiteral("Affaire"), QStringLiteral("Etat"), QStringLiteral("Client"),
                                      QStringLiteral("Contre marque"), QStringLiteral("Date"),
                                      QStringLiteral("Opération")});
    DBC_FAC_NumAff->hide();
    reference::auBesoin(DBC_FAC_NumAff, [this] { lireAffairesSiBesoin(); });
    entete->addRow(DBC_FAC_NumAff);
    CTX_FAC_CodCli = texte(fiche, entete, "CTX_FAC_CodCli", "Client", DBD_FAC, "TFAC_CodCli");
    CTX_FAC_NumCmdCli = texte(fiche, entete, "CTX_FAC_NumCmdCli", "N° cde client", DBD_FAC, "TFAC_NumCmdCli");
    CTX_FAC_TypAff = texte(fiche, nullptr, "CTX_FAC_TypAff", "", DBD_FAC, "TFAC_TypAFF");
    CTX_FAC_TypAff->hide();
    CTX_FAC_MtHT = texte(fiche, entete, "CTX_FAC_MtHT", "Montant HT", DBD_FAC, "TFAC_MtHT");
    CTX_FAC_MtTVA = texte(fiche, entete, "CTX_FAC_MtTVA", "Montant TVA", DBD_FAC, "TFAC_MtTVA");
    CTX_FAC_FraisTransp = texte(fiche, entete, "CTX_FAC_FraisTransp", "Port HT", DBD_FAC, "TFAC_FRAISTRANSP");
    CTX_FAC_CodTVAPort = texte(fiche, nullptr, "CTX_FAC_CodTVAPort", "", DBD_FAC, "TFAC_CodTVAPort");
    CTX_FAC_ImputPort = texte(fiche, nullptr, "CTX_FAC_ImputPort", "", DBD_FAC, "TFAC_ImputPort");
    CTX_FAC_IMPUTDef = texte(fiche, nullptr, "CTX_FAC_IMPUTDef", "", DBD_FAC, "TFAC_ImputDef");
    CTX_FAC_CODTVADef = texte(fiche, nullptr, "CTX_FAC_CODTVADef", "", DBD_FAC, "TFAC_CodTVA");
    CTX_FAC_ModPaie = texte(fiche, nullptr, "CTX_FAC_ModPaie", "", DBD_FAC, "TFAC_ModRegl");
    CTX_FAC_CondPaie = texte(fiche, nullptr, "CTX_FAC_CondPaie", "", DBD_FAC, "TFAC_CondPaie");
    CTX_FAC_TypTrait = texte(fiche, nullptr, "CTX_FAC_TypTrait", "", DBD_FAC, "TFAC_TYPTRAIT");
    for (QWidget *w : std::initializer_list<QWidget *>{CTX_FAC_CodTVAPort, CTX_FAC_ImputPort, CTX_FAC_IMPUTDef,
                                                        CTX_FAC_CODTVADef, CTX_FAC_ModPaie, CTX_FAC_CondPaie,
                                                        CTX_FAC_TypTrait})
        w->hide();
    BXC_CodTVAPort = combo(fiche, entete, "BXC_CodTVAPort", "Taux de TVA sur port", "Taux de TVA sur port");
    BXC_ImputPort = combo(fiche, entete, "BXC_ImputPort", "Imputation du port", "Imputation du port");
    BXC_Imputdef = combo(fiche, entete, "BXC_Imputdef", "Imput par défaut", "Imput par défaut");
    BXC_CODTVADef = combo(fiche, entete, "BXC_CODTVADef", "TVA (par défaut)", "TVA par défaut du détail");
    BXC_ModPaie = combo(fiche, entete, "BXC_ModPaie", "Mode de paiement", "Mode de paiement");
    BXC_CondPaie = combo(fiche, entete, "BXC_CondPaie", "Conditions de paiement", "Conditions de paiement");
    // Its label, "Type de traite", is shown with it (installerTotaux).
    BXC_TYPTRAIT = combo(fiche, entete, "BXC_TYPTRAIT", "Type de traite", "Type de traite");
    CTX_FAC_TxESC = texte(fiche, entete, "CTX_FAC_TxESC", "% Escompte sur produits", DBD_FAC, "TFAC_TxESC");
    CTX_CAL = texte(fiche, entete, "CTX_CAL", "Commercial", DBD_FAC, "TFAC_Cal");
    CTX_Stat1 = texte(fiche, entete, "CTX_Stat1", "Stat 1", DBD_FAC, "TFAC_Stat1");
    CTX_Stat2 = texte(fiche, entete, "CTX_Stat2", "Stat 2", DBD_FAC, "TFAC_Stat2");
    CTX_Stat3 = texte(fiche, entete, "CTX_Stat3", "Stat 3", DBD_FAC, "TFAC_Stat3");
    CTX_Site = texte(fiche, nullptr, "CTX_Site", "", DBD_FAC, "TFAC_Site");
    CTX_Site->hide();
    CTL_LibSite = named<QLabel>(fiche, "CTL_LibSite");
    CTL_LibSite->setText(QStringLiteral("Site"));
    CTX_LibSite = named<forms::TextBox>(fiche, "CTX_LibSite");
    entete->addRow(CTL_LibSite, CTX_LibSite);

    CTX_DatAff = texte(fiche, infos, "CTX_DatAff", "Date de l'affaire");
    CTX_NomClient = texte(fiche, infos, "CTX_NomClient", "Client");
    CTX_Resume = texte(fiche, infos, "CTX_Resume", "Résumé de l'affaire");
    OPT_Detail0 = named<QRadioButton>(fiche, "OPT_Detail");
    OPT_Detail0->setProperty("Index", 0);
    OPT_Detail0->setText(QStringLiteral("Techn."));
    OPT_Detail1 = named<QRadioButton>(fiche, "OPT_Detail");
    OPT_Detail1->setProperty("Index", 1);
    OPT_Detail1->setText(QStringLiteral("Comm."));
    OPT_Detail0->setChecked(true);
    infos->addRow(OPT_Detail0, OPT_Detail1);
    CTX_DETAIL = texte(fiche, infos, "CTX_DETAIL", "Détail des travaux");
    CTX_DetailComm = texte(fiche, infos, "CTX_DetailComm", "");
    CTX_DetailComm->hide();
    CTX_Etat = texte(fiche, infos, "CTX_Etat", "Etat affaire");
    CTX_QTEAFF = texte(fiche, infos, "CTX_QTEAFF", "Qté Affaire");
    CTX_NUMDEV = texte(fiche, infos, "CTX_NUMDEV", "N° devis");
    CTX_MtDevis = texte(fiche, infos, "CTX_MtDevis", "Montant du devis");
    CTX_DateArrete = texte(fiche, infos, "CTX_DateArrete", "Date Arreté");
    CTX_TotHT = texte(fiche, infos, "CTX_TotHT", "Total HT");
    CTX_QTEFAB = texte(fiche, infos, "CTX_QTEFAB", "Quantité de véhicules fabriqués");
    CTX_QTEDISP = texte(fiche, infos, "CTX_QTEDISP", "");
    // The costs and the theoretical margin go in the lines' totals frame (installerTotaux).
    CTX_TotRevMAG = texte(fiche, nullptr, "CTX_TotRevMAG", "");
    CTX_TotRevFOU = texte(fiche, nullptr, "CTX_TotRevFOU", "");
    CTX_TotRevMDO = texte(fiche, nullptr, "CTX_TotRevMDO", "");
    CTX_TotRev = texte(fiche, nullptr, "CTX_TotRev", "");
    CTX_Marge = texte(fiche, nullptr, "CTX_Marge", "");
    CTX_PCMarge = texte(fiche, nullptr, "CTX_PCMarge", "");
    for (forms::TextBox *b : {CTX_DatAff, CTX_NomClient, CTX_Resume, CTX_DETAIL, CTX_DetailComm, CTX_Etat,
                              CTX_QTEAFF, CTX_NUMDEV, CTX_DateArrete, CTX_LibSite, CTX_QTEFAB, CTX_QTEDISP,
                              CTX_TotRevMAG, CTX_TotRevFOU, CTX_TotRevMDO, CTX_TotRev, CTX_Marge, CTX_PCMarge})
        b->setReadOnly(true);
    forms::setRowVisible(CTX_QTEFAB, false);
    CTX_QTEDISP->hide();

    // The print options in their two groups; made in the focus order the header keeps.
    CHK_FAC_OptCompo1 = option(fiche, nullptr, "CHK_FAC_OptCompo1", "Editer le détail technique", DBD_FAC,
                               "A éditer (Détail affaire)");
    CHK_FAC_OptCompo4 = option(fiche, nullptr, "CHK_FAC_OptCompo4", "Editer le détail commercial", DBD_FAC,
                               "A éditer (Détail affaire)");
    CHK_FAC_OptCompo2 = option(fiche, nullptr, "CHK_FAC_OptCompo2", "Imprimer les lignes détail de la facture",
                               DBD_FAC, "A éditer (Ligne produits)");
    CHK_FAC_OptCompo3 = option(fiche, nullptr, "CHK_FAC_OptCompo3", "Valoriser les lignes détail de la facture",
                               DBD_FAC, "Valorisées (Détail affaire)");
    CHK_FAC_OptTextDevis = option(fiche, nullptr, "CHK_FAC_OptTextDevis", "Editer le texte devis", DBD_FAC,
                                  "A éditer (Détail affaire)");
    options->addRow(new QLabel(QStringLiteral("Dans la partie texte de la facture :"), fiche));
    for (QWidget *w : {CHK_FAC_OptTextDevis, CHK_FAC_OptCompo1, CHK_FAC_OptCompo4})
        options->addRow(w);
    options->addRow(new QLabel(QStringLiteral("Dans le tableau détail de la facture :"), fiche));
    for (QWidget *w : {CHK_FAC_OptCompo2, CHK_FAC_OptCompo3})
        options->addRow(w);

    SST_DETAIL = named<forms::TabControl>(fiche, "SST_DETAIL");
    creerGrilleDetail(fiche);
    SST_DETAIL->addTab(DBG_Detail, QStringLiteral("Lignes"));
    infos->addRow(QStringLiteral("Total TVA"), CTX_TotTVA);
    infos->addRow(QStringLiteral("Total TTC"), CTX_MtTTC);
    options->addRow(SST_DETAIL);

    Frm_Alerte = named<forms::PictureBox>(fiche, "Frm_Alerte");
    auto *alerte = new QVBoxLayout(Frm_Alerte);
    alerte->addWidget(new QLabel(QStringLiteral("Message d'alerte"), Frm_Alerte));
    CTX_Alerte = named<forms::TextBox>(Frm_Alerte, "CTX_Alerte");
    alerte->addWidget(CTX_Alerte);
    Frm_Alerte->hide();
    FRM_DetailAff = named<forms::PictureBox>(fiche, "FRM_DetailAff");
    // The units chooser floats over the header: it paints its own background.
    FRM_DetailAff->setAutoFillBackground(true);
    FRM_DetailAff->setFrameShape(QFrame::Box);
    auto *unites = new QVBoxLayout(FRM_DetailAff);
    unites->addWidget(
        new QLabel(QStringLiteral("Choix de produits fabriqués concernés par cette préfacture:"), FRM_DetailAff));
    DBG_DetailAff = named<forms::DataGrid>(FRM_DetailAff, "DBG_DetailAff");
    unites->addWidget(DBG_DetailAff);
    FRM_DetailAff->hide();
    DBG_DetailAff->setDataSource(DBD_AFF_DETAIL);
    creerListes(fiche);
    creerChoixUnites();
    DBG_DetailAff->setColumns({{QStringLiteral("FAC_CHOIX"), QStringLiteral("..."), 300, -1},
                               {QStringLiteral("TAFF_DETAIL_NumSeq"), QStringLiteral("N° "), 500, -1},
                               {QStringLiteral("TAFF_DETAIL_Ident"), QStringLiteral("Ident"), 1500, -1},
                               {QStringLiteral("TAFF_DETAIL_ComplIdent"), QStringLiteral("Compl. Ident"), 1500, -1},
                               {QStringLiteral("TAFF_DETAIL_DateDepot"), QStringLiteral("Date dépot"), 1100, -1},
                               {QStringLiteral("TAFF_DETAIL_DatLivrPrev"), QStringLiteral("Date livr. prév."), 1100, -1},
                               {QStringLiteral("TAFF_DETAIL_DatSortieEff"), QStringLiteral("Date sortie"), 1100, -1},
                               {QStringLiteral("TAFF_DETAIL_NumFact"), QStringLiteral("N° fact"), 1200, -1}});

    auto *boutons = new QVBoxLayout;
    ficheLayout->addLayout(boutons);
    Cmd_Delete = forms::namedButton(fiche, "Cmd_Delete", "&Suppr.", "Supprimer la préfacture");
    Cmd_Verif = forms::namedButton(fiche, "Cmd_Verif", "&Vérifier");
    cmd_calmt = forms::namedButton(fiche, "cmd_calmt", "Calcul montants");
    Cmd_Mag = forms::namedButton(fiche, "Cmd_Mag", "&Import magasin", "Import des sorties magasin");
    Cmd_MDO = forms::namedButton(fiche, "Cmd_MDO", "&Import main d'oeuvre ", "Import main d'oeuvre constatée");
    Cmd_Fou = forms::namedButton(fiche, "Cmd_Fou", "&Import fournitures", "&Import fournitures non stockées");
    Cmd_AjustMO = forms::namedButton(fiche, "Cmd_AjustMO", "Ajuster MO");
    CMD_SelQteFab = forms::namedButton(fiche, "CMD_SelQteFab", "Qté &Fabriquée ->");
    CMD_AFFAIRE = forms::namedButton(fiche, "CMD_AFFAIRE", "Affaire");
    CMD_SelQteFab->hide();
    Pic_boutons_2 = named<forms::PictureBox>(fiche, "Pic_boutons_2");
    auto *save = new QHBoxLayout(Pic_boutons_2);
    Cmd_Annul = forms::namedButton(Pic_boutons_2, "Cmd_Annul", "A&nnul", "Annuler les modifications");
    Cmd_Update = forms::namedButton(Pic_boutons_2, "Cmd_Update", "&Enreg.", "Enregistrer la saisie (F10)");
    save->addWidget(Cmd_Annul);
    save->addWidget(Cmd_Update);
    Pic_Boutons_3 = named<forms::PictureBox>(fiche, "Pic_Boutons_3");
    auto *print = new QHBoxLayout(Pic_Boutons_3);
    const char *const imprimer[] = {"&Aperçu", "&Impr", "I&mpr/chx"};
    const char *const bulles[] = {"Aperçu", "Impression fiche de travaux", "Impression avec choix"};
    for (int i = 0; i < 3; ++i) {
        m_imprimer[i] = forms::namedButton(Pic_Boutons_3, "Cmd_Imprimer", imprimer[i], bulles[i]);
        m_imprimer[i]->setProperty("Index", i);
        print->addWidget(m_imprimer[i]);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{Cmd_Delete, Cmd_Verif, cmd_calmt, Cmd_Mag, Cmd_MDO, Cmd_Fou,
                                                        Cmd_AjustMO, CMD_SelQteFab, CMD_AFFAIRE, Pic_boutons_2,
                                                        Pic_Boutons_3})
        boutons->addWidget(w);
    SST_Onglet->addTab(fiche, QStringLiteral("  Détail préfacture"));

    // The record commands, the imports, the print and the job's window come with the lines and
    // the save: their buttons stay disabled until then.
    m_aVenir = {Cmd_ADD,  Cmd_Annul,   Cmd_Update, Cmd_Delete,    Cmd_Verif,      cmd_calmt,     Cmd_Mag,
                Cmd_MDO,  Cmd_Fou,     Cmd_AjustMO, CMD_SelQteFab, CMD_AFFAIRE,   CMD_REFRESH,   m_imprimer[0],
                m_imprimer[1], m_imprimer[2]};
    for (QWidget *w : std::as_const(m_aVenir))
        w->setEnabled(false);
    installerTotaux(fiche);
    installerAjustements(fiche);

    // The list: the stored columns, then the computed ones written in as each row is read.
    DBG_Liste->setDataSource(DBD_FAC);
    DBG_Liste->setColumns({{QStringLiteral("TFAC_NumFact"), QStringLiteral("N° fact."), 1100, -1},
                           {QStringLiteral("TFAC_DatFact"), QStringLiteral("Date"), 1200, -1},
                           {QStringLiteral("TFAC_NumAff"), QStringLiteral("N° aff."), 800, -1},
                           {QStringLiteral("TFAC_CodCli"), QStringLiteral("Client"), 1400, -1},
                           {QStringLiteral("TFAC_MtHT"), QStringLiteral("MtHT"), 1100, 2},
                           {QStringLiteral("TFAC_FRAISTRANSP"), QStringLiteral("HTPort"), 900, 2},
                           {QStringLiteral("FAC_TOTHT"), QStringLiteral("Total H.T."), 1100, 2},
                           {QStringLiteral("TFAC_MtTVA"), QStringLiteral("MtTVA"), 1000, 2},
                           {QStringLiteral("TFAC_CodTVAPort"), QStringLiteral("TxTVAPort"), 700, -1},
                           {QStringLiteral("FAC_TOTTVA"), QStringLiteral("Total TVA"), 1000, 2},
                           {QStringLiteral("FAC_TTC"), QStringLiteral("Mt TTC"), 1100, 2},
                           {QStringLiteral("TFAC_Regle"), QStringLiteral("Réglé"), 1000, 2},
                           {QStringLiteral("FAC_ETATAFF"), QStringLiteral("E"), 300, -1},
                           {QStringLiteral("TFAC_Site"), QStringLiteral("Site"), 600, -1},
                           {QStringLiteral("FAC_AFFTROUVEE"), QStringLiteral("Aff"), 0, -1}});
    DBG_Liste->setRowFill([this](QVariantList &v) {
        Calcul_Ligne_Liste(v, m_tva);
        const QString numAff = v.value(C::NumAff).toString().trimmed();
        if (!numAff.isEmpty() && v.value(C::AffaireTrouvee).isNull()) {
            if (m_affairesSupprimees.isEmpty())
                QTimer::singleShot(0, this, &FPREFACT::afficherAffairesSupprimees);
            m_affairesSupprimees.append(numAff);
        }
    });
    // Each reading of the list reads the VAT rates and the jobs again.
    connect(DBD_FAC, &forms::RecordControl::refreshed, this, [this] { m_tva = reference::TauxTVA(); });
    Page_Liste.installer(this, DBG_Liste, DBD_FAC, QStringLiteral("TFAC_NumFact"), [this] {
        SST_Onglet->setTab(1);
        Focus_Onglet(1);
    }, QStringLiteral("Proc. FPREFACT/"));

    connect(SST_Onglet, &forms::TabControl::tabClicked, this, &FPREFACT::SST_Onglet_Click);
    // F10 saves through the button, when it is enabled; F8 is refused while a pre-invoice is
    // being added, and checks no pending input (the tab's guard does).
    ui::TouchesFiche touches;
    touches.enregistrer = [this] { Cmd_Update_Click(); };
    touches.enregistrementOffert = [this] { return Cmd_Update->isEnabled(); };
    touches.creation = [this] { return DBD_FAC->editMode() == db::EditMode::Add; };
    touches.sansControleSaisie = true;
    touches.focus = [this](int) { DBG_Liste->setFocus(); };
    touches.piege = [this](const char *procedure) { trap(procedure); };
    Onglet_Fiche.installer(this, SST_Onglet, DBD_FAC, std::move(touches));
    connect(OPT_Detail0, &QRadioButton::clicked, this, [this] { OPT_Detail_Click(0); });
    connect(OPT_Detail1, &QRadioButton::clicked, this, [this] { OPT_Detail_Click(1); });
    connect(DBG_Liste, &forms::GridBase::cellClicked, this, &FPREFACT::DBG_Liste_Click);
    connect(DBG_Liste, &forms::GridBase::cellDoubleClicked, this, &FPREFACT::DBG_Liste_DblClick);
    connect(DBG_Liste, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Liste_KeyDown(keyCode); });
    connect(DBG_Liste, &forms::GridBase::cellRightClicked, this, &FPREFACT::DBG_Liste_RightClick);
    connect(Cmd_RestaureSQL, &QPushButton::clicked, this, &FPREFACT::Cmd_RestaureSQL_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FPREFACT::Cmd_Quitter_Click);
    connect(Cmd_Total, &QPushButton::clicked, this, &FPREFACT::calcul_total_liste);
    connect(Cmd_Update, &QPushButton::clicked, this, &FPREFACT::Cmd_Update_Click);
    ui::Garder_Fermeture(this, [this] { return Fermeture_Permise(); });
    installerEnregistrement();
    brancherVerification();
    brancherApercu();
    // The header fields in a band over the line grid, which gets the page's width; the lines'
    // totals and the realised margin under the grid.
    ui::Disposer_Fiche(SST_DETAIL->parentWidget(), SST_DETAIL, 4, {FRM_TotLignes, FRM_MargeReelle});
    ui::Replier_Barre(static_cast<QBoxLayout *>(Pic_Boutons_3->layout()));
    Frm_Alerte->setGeometry(20, 90, 520, 80);
}

FPREFACT::~FPREFACT()
{
    // The pick lists follow the application's focus: no call once this window is going.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    Form_Unload();
}

QList<QWidget *> FPREFACT::controlesVerrouilles() const
{
    return {Cmd_Update,     Cmd_Delete,      Cmd_Verif,         cmd_calmt,         Cmd_Mag,
            Cmd_MDO,        Cmd_Fou,         BXC_CondPaie,      BXC_ModPaie,       BXC_TYPTRAIT,
            BXC_CODTVADef,  BXC_Imputdef,    CTX_FAC_DatFact,   CTX_FAC_FraisTransp, BXC_ImputPort,
            BXC_CodTVAPort, CTX_MtDevis,     CTX_FAC_MtHT,      CHK_FAC_OptCompo1, CHK_FAC_OptCompo2,
            CHK_FAC_OptCompo3, CHK_FAC_OptTextDevis, CTX_FAC_TxESC, CTX_TotHT,
            Cmd_AjustDevis, CMD_RecalcTVA, Cmd_AjustMO};
}

void FPREFACT::autoriser(QWidget *control, bool permis)
{
    const bool ok = permis && Niveau_Droits >= 2 && !m_bloquesParDroits.contains(control) &&
                    !m_aVenir.contains(control) && !(control == BXC_CODTVADef && Montant_Force);
    // The dates, the carriage and the forced total are locked, the rest disabled.
    if (control == CTX_FAC_DatFact || control == CTX_FAC_FraisTransp || control == CTX_TotHT)
        static_cast<forms::TextBox *>(control)->setReadOnly(!ok);
    else
        control->setEnabled(ok);
}

void FPREFACT::remplirCombos()
{
    const core::Context &c = core::ctx();
    reference::init_combo(BXC_ModPaie, c.Tab_ModeRegl_Lib);
    reference::init_combo(BXC_TYPTRAIT, c.Tab_ModeFact_Lib);
    reference::init_combo(BXC_CondPaie, c.Tab_TCDP_libelle);
    // The rates as the workstation writes numbers ("5,5"); kept in single precision, they are
    // rounded to four decimals first so that 19.6 shows as "19,6".
    QStringList taux;
    for (float t : c.Tab_TTVA_Taux)
        taux.append(forms::numberText(ui::Arrondi(double(t), 4)));
    reference::init_combo(BXC_CODTVADef, taux);
    reference::init_combo(BXC_CodTVAPort, taux);
    QStringList imputations;
    imputations.reserve(c.Tab_TIMP_Code.size());
    for (int i = 0; i < c.Tab_TIMP_Code.size(); ++i)
        imputations.append(c.Tab_TIMP_Code.at(i).leftJustified(6, QLatin1Char(' '), true) + QStringLiteral(": ") +
                           c.Tab_TIMP_libelle.value(i));
    for (QComboBox *box : {BXC_Imputdef, BXC_ImputPort}) {
        box->clear();
        box->addItems(imputations);
    }
}

void FPREFACT::Form_Load()
{
    core::Context &c = core::ctx();
    try {
        Premier_Affichage = true;
        Etat_Dimension = ui::Dimensionner_Form(this);
        ui::Etendre_Sous_Bandeau(this);
        ui::Allumer_Menu(QStringLiteral("CMD_M_PREFACGEN"));
        SST_Onglet->setTab(0);
        SST_DETAIL->setTab(0);
        ui::Init_Data_Form(this, c.Db_Appli.get());
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        if (c.Db_Appli)
            DBD_FAC->setRecordSource(requetePrefactures(c.Db_Appli->engine()),
                                     parametresPrefixe(c.Db_Appli->engine()));
        DBD_AFF->setRecordSource(requeteAffairesEligibles());
        m_affairesALire = true;
        DBD_AFF_DETAIL->setRecordSource(QString());
        Appel_CodArt.clear();
        if (c.Db_Stock) {
            DBD_ARTI->setDatabase(c.Db_Stock.get());
            // No bound value: the list's search buttons rebuild the query from its text.
            DBD_ARTI->setRecordSource(QStringLiteral(
                "SELECT * FROM TARTI WHERE TARTI_Desactive = False ORDER BY TARTI_CODART"));
        }
        DBD_TSEC->setRecordSource(QString());
        // Without the stock module this says so, and the window still opens.
        stock::ouvre_stock();
        if (!c.MultiSites) {
            CTL_LibSite->hide();
            CTX_LibSite->hide();
        }
        if (!c.Rep_Planning.isEmpty() && c.Db_Planning) {
            DBD_TSEC->setDatabase(c.Db_Planning.get());
            // The table on its key, so that a typed section is sought on it.
            DBD_TSEC->setRecordsetType(db::RecordsetType::Table);
            DBD_TSEC->setRecordSource(QStringLiteral("TSEC"));
        }
        Rafraichir_Liste = true;
        Mode_Creation = false;
        Titre_Fenetre = windowTitle();
        ui::Sep_Decimal_Grilles(this);
        DBG_DetailAff->setHeaderText(3, c.ParamG_LibImmatr);
        m_combosCodes->aRemplir();
        chargerColonnesDetail();
        lireListes();
        Taux_MO_Client = 0;
        FRM_DetailAff->hide();
        Frm_Alerte->lower();
        Niveau_Droits = core::Appliquer_Droits(c.Db_Appli.get(), this, QStringLiteral("M_PREFACGEN"));
        // What the rights disabled or locked stays so whatever the job's state says.
        for (QWidget *w : controlesVerrouilles()) {
            const auto *edit = qobject_cast<const QLineEdit *>(w);
            if (!m_aVenir.contains(w) && (!w->isEnabled() || (edit && edit->isReadOnly())))
                m_bloquesParDroits.insert(w);
        }
        Cmd_Quitter->setVisible(true);
        Cmd_Quitter->setEnabled(true);
        Cmd_Annul->setVisible(true);
        CMD_REFRESH->setVisible(true);
        // The import buttons wait for the record's display, and only for the modules present.
        activerImports();
        if (!c.ParamG_PdrSurFact) {
            for (QWidget *w : {CTX_TotRevMAG, CTX_TotRevFOU, CTX_TotRevMDO, CTX_TotRev, CTX_Marge, CTX_PCMarge})
                w->hide();
            // No heading over a column left empty.
            if (auto *titre = FRM_TotLignes->findChild<QLabel *>(QStringLiteral("CTL_PrixRevient")))
                titre->hide();
        }
        ui::Aspect_Plat(this);
        Page_Liste.init_pile_requetes(DBD_FAC);
    } catch (const std::exception &) {
        trap("form_load");
    }
}

void FPREFACT::afficherAffairesSupprimees()
{
    const QStringList numeros = std::exchange(m_affairesSupprimees, {});
    for (const QString &numero : numeros)
        forms::messageBox(core::TRAD(QStringLiteral("L'affaire <")) + numero +
                          core::TRAD(QStringLiteral("> a été supprimée !")));
}

void FPREFACT::lireAffairesSiBesoin()
{
    if (!m_affairesALire)
        return;
    m_affairesALire = false;
    try {
        relireAffaires();
    } catch (const std::exception &) {
        trap("dbc_fac_numaff_gotfocus");
    }
}

void FPREFACT::relireAffaires()
{
    DBD_AFF->refresh();
    DBC_FAC_NumAff->clearRows();
    db::Recordset *rs = DBD_AFF->recordset();
    if (!rs || (rs->bof() && rs->eof()))
        return;
    // The creation date shown as the program writes dates, not as stored.
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        DBC_FAC_NumAff->addRow({rs->text(QStringLiteral("TAFF_Numaff")), rs->text(QStringLiteral("TAFF_Etat")),
                                rs->text(QStringLiteral("TAFF_CodCli")), rs->text(QStringLiteral("TAFF_CM")),
                                forms::dateText(rs->value(QStringLiteral("TAFF_DatCrea")).toDate()),
                                rs->text(QStringLiteral("TAFF_LibOpe"))});
}

void FPREFACT::Form_Activate()
{
    core::Context &c = core::ctx();
    try {
        if (Retour_Affaire) {
            Retour_Affaire = false;
            m_affairesALire = true;
            if (DBC_FAC_NumAff->isVisible())
                lireAffairesSiBesoin();
            if (!Mode_Creation && DBD_FAC->hasRecord()) {
                const QVariant etat = c.Db_Appli->scalar(
                    QStringLiteral("SELECT TAFF_ETAT FROM TAFF WHERE TAFF_Numaff = ?"),
                    {DBD_FAC->value(QStringLiteral("TFAC_NumAff"))});
                if (texteDe(etat) != CTX_Etat->text())
                    forms::messageBox(core::TRAD(QStringLiteral("Attention, cette affaire est passée à l'état 'Vérifié'")) +
                                      QChar(13) + core::TRAD(QStringLiteral("  Vous ne devez plus modifier la préfacture")));
            }
        }
        if (Rafraichir_Liste) {
            DBD_FAC->refresh();
            // Set once the list is read, the grid keeps them when it is read again.
            DBG_Liste->setColHidden(C::Site + 1, !c.MultiSites);
            DBG_Liste->setColHidden(C::AffaireTrouvee + 1, true);
            // The refresh leaves the list on its first row, the highest number, already shown;
            // reading on to the last row and back, as the list once did to count its rows, would
            // read every pre-invoice.
            if (!DBD_FAC->hasRecord())
                SST_Onglet->setTab(1);
            DBC_FAC_NumAff->hide();
            Rafraichir_Liste = false;
        }
        if (!c.Appel_CodArt.isEmpty()) {
            // The code composed for the line grid, typed into the row it was asked for.
            const QString code = std::exchange(c.Appel_CodArt, QString());
            if (Ligne_Article >= 1 && Ligne_Article <= DBG_Detail->maxRows()) {
                DBG_Detail->setFocus();
                DBG_Detail->setActiveCell(Ligne_Article, COL_CODE);
                DBG_Detail->typeCellText(Ligne_Article, COL_CODE, code);
            }
        }
        ui::Activation_Form(this, c.Db_Appli->fileName());
        if (Premier_Affichage) {
            ui::Couleurs_Boutons(this);
            // The total sums every pre-invoice: it is read from the event loop once the list's
            // first screen is shown (a window closed first reads nothing).
            QTimer::singleShot(0, this, &FPREFACT::calcul_total_liste);
        }
    } catch (const std::exception &) {
        trap("form_activate");
    }
    Premier_Affichage = false;
    QApplication::restoreOverrideCursor();
}

void FPREFACT::Form_KeyDown(int *keyCode)
{
    Onglet_Fiche.toucheBas(keyCode);
}

void FPREFACT::SST_Onglet_Click(int previousTab)
{
    try {
        // The list is refused while a pre-invoice is being added or holds changes.
        Onglet_Fiche.garder();
        const int tab = SST_Onglet->tab();
        if (previousTab == 0 && tab == 1) {
            if (!Mode_Creation) {
                init_detail_fiche();
                ui::Donner_Focus(CTX_FAC_Numaff);
            }
            Pic_boutons_2->show();
            Pic_Boutons_3->show();
            Cmd_AjustMO->show();
            Cmd_Total->hide();
            SST_DETAIL->setTab(0);
        } else if (previousTab == 1 && tab == 0) {
            Pic_boutons_2->hide();
            Pic_Boutons_3->hide();
            Cmd_AjustMO->hide();
            Cmd_Total->show();
        }
        calcul_total_liste();
    } catch (const std::exception &) {
        trap("SST_Onglet_Click");
    }
}

void FPREFACT::SST_Onglet_GotFocus()
{
    try {
        Onglet_Fiche.garder();
        Focus_Onglet(SST_Onglet->tab());
    } catch (const std::exception &) {
        // ends silently
    }
}

void FPREFACT::OPT_Detail_Click(int index)
{
    (index == 0 ? OPT_Detail0 : OPT_Detail1)->setChecked(true);
    CTX_DETAIL->setVisible(index == 0);
    CTX_DetailComm->setVisible(index != 0);
}

void FPREFACT::DBC_FAC_NumAff_GotFocus()
{
    lireAffairesSiBesoin();
    if (Page_Liste.listeVide() && !Mode_Creation && DBD_FAC->editMode() != db::EditMode::Add)
        ui::Donner_Focus(Cmd_ADD);
}

void FPREFACT::DBG_Liste_Click(int row, int col)
{
    Page_Liste.clic(row, col);
}

void FPREFACT::DBG_Liste_DblClick(int row, int col)
{
    Page_Liste.doubleClic(row, col);
}

void FPREFACT::DBG_Liste_KeyDown(int *keyCode)
{
    Page_Liste.toucheBas(keyCode);
}

void FPREFACT::DBG_Liste_RightClick(int row, int col, const QPoint &globalPos)
{
    Page_Liste.clicDroit(row, col, globalPos);
}

void FPREFACT::Cmd_RestaureSQL_Click()
{
    Page_Liste.restaurer(Cmd_RestaureSQL);
}

void FPREFACT::Cmd_Quitter_Click()
{
    close();
}

void FPREFACT::calcul_total_liste()
{
    // The "Total H.T." column over every row of the list, summed by the engine over the list's
    // query: the rows not read yet are not read for it.
    double total = 0;
    try {
        if (DBD_FAC->database() && !DBD_FAC->recordSource().isEmpty())
            total = totalListe(*DBD_FAC->database(), DBD_FAC->recordSource(), DBD_FAC->recordSourceParameters());
    } catch (const std::exception &) {
        trap("calcul_total_liste");
    }
    ZCTX_TotalPrefact->setText(ui::Format_Montant(total));
    ZCTX_TotalPrefact->setDataChanged(false);
}

void FPREFACT::verrouiller_fiche(bool verrou)
{
    for (QWidget *w : controlesVerrouilles())
        autoriser(w, !verrou);
}

void FPREFACT::refresh_infos()
{
    core::Context &c = core::ctx();
    ui::Ecrire_Log(nomForm + QStringLiteral(" Refresh Infos"));
    remplirCombosSiBesoin();
    // Each step reports its failure and the next one runs.
    const auto etape = [](const std::function<void()> &f) {
        try {
            f();
        } catch (const std::exception &) {
            trap("refresh_infos");
        }
    };
    const QString numAff = CTX_FAC_Numaff->text().trimmed();
    if (numAff.isEmpty()) {
        for (forms::TextBox *b : {CTX_DatAff, CTX_NomClient, CTX_Resume, CTX_DETAIL, CTX_DetailComm, CTX_Etat, CTX_MtDevis})
            b->clear();
        return;
    }
    std::unique_ptr<db::Recordset> job;
    try {
        job = c.Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TAFF WHERE TAFF_Numaff = ?"), {numAff},
                                        db::OpenMode::ReadOnly);
    } catch (const std::exception &) {
        trap("refresh_infos");
        return;
    }
    if (job->eof()) {
        // No figure of the job shown before stays beside a record whose job is gone.
        for (forms::TextBox *b : {CTX_DatAff, CTX_NomClient, CTX_Resume, CTX_DETAIL, CTX_DetailComm, CTX_Etat,
                                  CTX_QTEAFF, CTX_NUMDEV, CTX_MtDevis, CTX_DateArrete})
            b->clear();
        if (!m_sansMessageAffaire)
            forms::messageBox(core::TRAD(QStringLiteral("N° d'affaire inconnu.")));
        return;
    }
    const auto champ = [&](const char *name) { return job->value(QString::fromLatin1(name)); };
    const bool creation = Mode_Creation;
    etape([&] {
        const QVariant maj = champ("TAFF_datmaj");
        const QVariant date = maj.isNull() ? champ("TAFF_DATCREA") : maj;
        CTX_DatAff->setText(date.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    });
    etape([&] { CTX_NomClient->setText(texteDe(champ("TAFF_NOMCLIENT"))); });
    etape([&] { CTX_Resume->setText(texteDe(champ("TAFF_LibOpe"))); });
    etape([&] { CTX_DETAIL->setText(texteDe(champ("TAFF_DetailOpe"))); });
    etape([&] { CTX_DetailComm->setText(texteDe(champ("TAFF_DetailOpeComm"))); });
    etape([&] { CTX_Etat->setText(texteDe(champ("TAFF_ETAT"))); });
    etape([&] { CTX_QTEAFF->setText(texteDe(champ("TAFF_Qte"))); });
    etape([&] { CTX_NUMDEV->setText(texteDe(champ("TAFF_NUMDEV"))); });
    etape([&] { CTX_Stat1->setText(texteDe(champ("TAFF_Stat1"))); });
    etape([&] { CTX_Stat2->setText(texteDe(champ("TAFF_Stat2"))); });
    etape([&] { CTX_Stat3->setText(texteDe(champ("TAFF_Stat3"))); });
    if (creation)
        etape([&] { CTX_FAC_CondPaie->setText(texteDe(champ("TAFF_condpaie"))); });
    etape([&] {
        CTX_FAC_CodCli->setText(texteDe(champ("TAFF_CODCLI")));
        const QString cmde = texteDe(champ("TAFF_NumCmde"));
        if (!cmde.isEmpty())
            CTX_FAC_NumCmdCli->setText(cmde);
    });
    etape([&] {
        const QVariant montant = champ("Taff_montant");
        CTX_MtDevis->setText(montant.isNull() ? QString() : Format_Montant(montant.toDouble()));
        CTX_MtDevis->setDataChanged(false);
        const QVariant arrete = champ("TAFF_datearrete");
        CTX_DateArrete->setText(arrete.isNull() ? QString() : arrete.toDate().toString(QStringLiteral("dd/MM/yyyy")));
    });
    Remise_Client = 0;
    Categ_Client.clear();
    const QString codCli = CTX_FAC_CodCli->text();
    std::unique_ptr<db::Recordset> client;
    etape([&] {
        client = c.Db_Appli->openRecordset(QStringLiteral("SELECT * FROM TCLI WHERE TCLI_Code = ?"), {codCli},
                                           db::OpenMode::ReadOnly);
    });
    if (!client || client->eof()) {
        forms::messageBox(core::TRAD(QStringLiteral("ERREUR : Le client <")) + codCli +
                          core::TRAD(QStringLiteral("> n'existe plus !!!")));
        CTX_FAC_ModPaie->clear();
        CTX_FAC_TypTrait->clear();
        CTX_FAC_CondPaie->clear();
        Remise_Client = 0;
        Categ_Client.clear();
        return;
    }
    etape([&] {
        CTX_Alerte->setText(texteDe(client->value(QStringLiteral("TCLI_Alerte"))).trimmed());
        if (creation) {
            CTX_FAC_ModPaie->setText(texteDe(client->value(QStringLiteral("TCLI_ModPaie"))));
            CTX_FAC_TypTrait->setText(texteDe(client->value(QStringLiteral("TCLI_TypTrait"))));
        }
        Remise_Client = client->value(QStringLiteral("TCLI_Pcremise")).toDouble();
        Categ_Client = texteDe(client->value(QStringLiteral("TCLI_CATEG")));
    });
    etape([&] {
        reference::Select_Combo(BXC_CondPaie, CTX_FAC_CondPaie->text(), c.Tab_TCDP_CODE);
        reference::Select_Combo(BXC_ModPaie, CTX_FAC_ModPaie->text(), c.Tab_ModeRegl_Code);
        reference::Select_Combo(BXC_TYPTRAIT, CTX_FAC_TypTrait->text(), c.Tab_ModeFact_Code);
    });
    Etat_Affaire = texteDe(champ("TAFF_ETAT"));
    Qte_Affaire = champ("TAFF_Qte").toInt();
    // One lock rule for the whole record, the same as verrouiller_fiche's.
    verrouiller_fiche(Prefacture_Verrouillee(Etat_Affaire, Mode_Creation));
}

void FPREFACT::init_detail_fiche()
{
    core::Context &c = core::ctx();
    ui::Ecrire_Log(nomForm + QStringLiteral(" INIT_DETAIL_FICHE"));
    try {
        remplirCombosSiBesoin();
        if (!DBD_FAC->hasRecord())
            return;
        const Qt::CheckState compo3 = CHK_FAC_OptCompo3->checkState();
        CTX_QTEDISP->hide();
        QApplication::restoreOverrideCursor();
        const QString etat = DBD_FAC->recordset()
                                 ? texteDe(DBD_FAC->value(QStringLiteral("FAC_ETATAFF")))
                                 : QString();
        verrouiller_fiche(Prefacture_Verrouillee(etat));
        refresh_infos();
        if (Qte_Affaire == 1)
            CTX_QTEFAB->setText(QStringLiteral("1"));
        refresh_detail();
        reference::Select_Combo(BXC_Imputdef, CTX_FAC_IMPUTDef->text(), c.Tab_TIMP_Code);
        reference::Select_Combo(BXC_ImputPort, CTX_FAC_ImputPort->text(), c.Tab_TIMP_Code);
        reference::Select_Combo(BXC_CODTVADef, CTX_FAC_CODTVADef->text(), c.Tab_TTVA_Code);
        reference::Select_Combo(BXC_CodTVAPort, CTX_FAC_CodTVAPort->text(), c.Tab_TTVA_Code);
        autoriser(CHK_FAC_OptTextDevis,
                  !CTX_NUMDEV->text().isEmpty() && Etat_Affaire.trimmed() != QLatin1String("V"));
        DBD_AFF_DETAIL->setRecordSource(QString());
        FRM_DetailAff->hide();
        CMD_SelQteFab->hide();
        forms::setRowVisible(CTX_QTEFAB, false);
        CHK_FAC_OptTextDevis->setDataChanged(false);
        Calcul_PDR_Reel();
        calcul_totaux();
        Taux_MO_Client = 0;
        CHK_FAC_OptCompo3->setCheckState(compo3);
        CHK_FAC_OptCompo3->setDataChanged(false);
        CTX_Alerte->clear();
        Frm_Alerte->hide();
        Frm_Alerte->lower();
        CTX_LibSite->clear();
        const QString site = CTX_Site->text();
        if (c.Db_Stock && !site.isEmpty())
            CTX_LibSite->setText(texteDe(c.Db_Stock->scalar(
                QStringLiteral("SELECT TSITE_Libelle FROM TSITE WHERE TSITE_Code = ?"), {site})));
        CTX_LibSite->setDataChanged(false);
        OPT_Detail_Click(0);
    } catch (const std::exception &) {
        trap("init_detail_fiche");
    }
}

void FPREFACT::Focus_Onglet(int onglet)
{
    if (onglet == 0) {
        DBG_Liste->setFocus();
        Pic_boutons_2->hide();
        Pic_Boutons_3->hide();
    } else {
        if (DBD_FAC->hasRecord()) {
            if (Mode_Creation)
                ui::Donner_Focus(DBC_FAC_NumAff);
            else
                ui::Donner_Focus(CTX_FAC_Numaff);
        }
        Pic_boutons_2->show();
        Pic_Boutons_3->show();
    }
    DBG_Liste->setFocusPolicy(onglet == 0 ? Qt::StrongFocus : Qt::ClickFocus);
}


void FPREFACT::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        ui::Liberer_Combos(this);
    } catch (const std::exception &) {
    }
    // The package explosion's record sets go with the window.
    Rs_TLIEN.reset();
    Rs_TGAM.reset();
    Rs_TSEC.reset();
    try {
        ui::Eteindre_Menu(QStringLiteral("CMD_M_PREFACGEN"));
    } catch (const std::exception &) {
    }
}

void FPREFACT::changeEvent(QEvent *event)
{
    // Coming back from one of the program's messages is no activation: the focus stays where
    // the message left it.
    if (m_activation.activated(this, event))
        Form_Activate();
    forms::Form::changeEvent(event);
}

void FPREFACT::closeEvent(QCloseEvent *event)
{
    forms::Form::closeEvent(event);
    if (event->isAccepted())
        Form_Unload();
}

void ouvrirFPREFACT()
{
    ui::Ouvrir_Fenetre_Unique<FPREFACT>();
}

void installPreinvoiceServices()
{
    core::services().menuActions.insert(QStringLiteral("M_PREFACGEN"), &ouvrirFPREFACT);
}

} // namespace preinvoice
