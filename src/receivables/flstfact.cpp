#include "receivables/flstfact.h"

#include "receivables/fenccli.h"
#include "receivables/ftraite.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/rights.h"
#include "core/services.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/twips.h"
#include "forms/boundwidgets.h"
#include "forms/datagrid.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "forms/widgets.h"
#include "invoicing/reglementfac.h"
#include "ui/appearance.h"
#include "ui/focus.h"
#include "ui/formdata.h"
#include "ui/gridrows.h"
#include "ui/listops.h"
#include "ui/listtoolbar.h"
#include "ui/menulighting.h"
#include "ui/windows.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <utility>

namespace receivables {

namespace {

const QColor gris(192, 192, 192);
const QColor jaunePale(255, 255, 128);
const QColor rouge(255, 0, 0);

// The grid's columns: field, header, amount, width in characters of the grid font (0: the
// grid's own), back colour.
struct DefColonne {
    const char *entete;
    bool montant;
    double largeur;
    QColor fond;
};
const DefColonne kColonnes[NombreColonnes] = {{"N° fact.", false, 9.5, gris},
                                              {"Date", false, 10, gris},
                                              {"N° aff.", false, 6.5, gris},
                                              {"Client", false, 11.75, {}},
                                              {"HT Produits ", true, 9.12, {}},
                                              {"HT frais", true, 6.37, {}},
                                              {"Total HT", true, 9.75, gris},
                                              {"TVA Produits", true, 9, {}},
                                              {"Total TVA", true, 0, {}},
                                              {"Mt TTC", true, 9.75, {}},
                                              {"Reste dû", false, 9, gris},
                                              {"Date Echéance", false, 10, gris},
                                              {"HT port", true, 9, {}},
                                              {"Frais fac.", true, 9, {}},
                                              {"CodTvaPort", false, 5, {}},
                                              {"CodTvaFrFac", false, 5, {}},
                                              {"Réglé", true, 9, {}},
                                              {"Site", false, 4.75, jaunePale},
                                              {"Objet Affaire", false, 21, gris},
                                              {"N° Cde client", false, 11.12, {}},
                                              {"Acpte", false, 6.37, {}},
                                              {"Réglé", true, 10.12, jaunePale},
                                              {"Reste dû", true, 10, jaunePale},
                                              {"", false, 5, {}},
                                              {"", false, 5, {}},
                                              {"", false, 5, {}},
                                              {"", false, 5, {}},
                                              {"", false, 5, {}},
                                              {"", false, 5, {}}};
// The columns the window reads but does not show.
const int kCachees[] = {ColTVAProduits, ColResteCache, ColHTPort,   ColFraisFac,     ColCodTvaPort,
                        ColCodTvaFrais, ColRegleCache, ColCondPaie, ColNumFactCache, ColCdpCode,
                        ColCdpJours,    ColCdpFdm,     ColCdpLe};

const char *const kBulle = "Dbl-Click pour consulter la facture";

QPushButton *bouton(QWidget *parent, QBoxLayout *rangee, const char *nom, const char *texte,
                    const char *bulle = nullptr)
{
    QPushButton *b = forms::namedButton(parent, nom, texte, bulle);
    rangee->addWidget(b);
    return b;
}

} // namespace

FLSTFACT::FLSTFACT(QWidget *parent)
    : FLSTFACT(QStringLiteral("FLSTFACT"), true, parent)
{
}

FLSTFACT::FLSTFACT(const QString &nom, bool editionMult, QWidget *parent)
    : forms::Form(parent)
    , m_nom(nom)
{
    setObjectName(nom);
    setWindowTitle(QStringLiteral("VOLSKAR: Liste globale des Factures Clients"));
    DBD_FAC = new forms::RecordControl(this);
    DBD_FAC->setObjectName(QStringLiteral("DBD_FAC"));

    auto *layout = new QVBoxLayout(this);
    auto *haut = new QHBoxLayout;
    layout->addLayout(haut);
    m_toolBar = ui::Boutons_Outils_Liste(
        this, [haut](int, QPushButton *b) { haut->addWidget(b); }, [this](int i) { Cmd_ToolBar_Click(i); });
    Cmd_RestaureSQL = bouton(this, haut, "Cmd_RestaureSQL", "Restaurer", "Restauration de la liste initiale");
    CHK_Retard = forms::named<forms::CheckBox>(this, QStringLiteral("CHK_Retard"));
    CHK_Retard->setText(QStringLiteral("Limiter aux retards"));
    haut->addWidget(CHK_Retard);
    haut->addStretch();
    CTL_Infos = forms::named<QLabel>(this, QStringLiteral("CTL_Infos"));
    // Room for a count of five digits: the row does not move when the count is shown.
    CTL_Infos->setMinimumWidth(CTL_Infos->fontMetrics().horizontalAdvance(QStringLiteral("00000 Facture(s)")));
    haut->addWidget(CTL_Infos);

    DBG_Liste = forms::named<forms::DataGrid>(this, QStringLiteral("DBG_Liste"));
    DBG_Liste->setToolTip(QLatin1String(kBulle));
    layout->addWidget(DBG_Liste, 1);
    DBG_Liste->setDataSource(DBD_FAC);
    QList<forms::DataGrid::Column> colonnes;
    const QStringList champs = champsListe();
    // A character is a digit of the grid's font (the widest of the numbers and dates the list
    // shows), and a cell has its margins besides.
    const QFontMetrics police = DBG_Liste->view()->fontMetrics();
    const double parPixel = desktop::twipsPerPixelX(DBG_Liste->screen());
    const double caractere = police.horizontalAdvance(QLatin1Char('0')) * parPixel;
    const double marges = 8 * parPixel;
    for (int c = 0; c < NombreColonnes; ++c) {
        const DefColonne &d = kColonnes[c];
        colonnes.append({champs.at(c), QString::fromUtf8(d.entete), d.largeur > 0 ? d.largeur * caractere + marges : 0,
                         d.montant ? 2 : -1, d.montant});
    }
    DBG_Liste->setColumns(colonnes);
    for (int c = 0; c < NombreColonnes; ++c)
        if (kColonnes[c].fond.isValid())
            DBG_Liste->setColBackColor(c + 1, kColonnes[c].fond);
    // The computed cells of each row as it is read, its due date bold red once past.
    DBG_Liste->setRowFill([this](QVariantList &v) { Remplir_Ligne(v, m_tva); });
    DBG_Liste->setCellLooks([](const QVariantList &v) {
        const QVariant echeance = v.value(ColEcheance - 1);
        if (echeance.isNull())
            return QList<forms::DataGrid::CellLook>();
        const bool retard = Echeance_Depassee(echeance, QDate::currentDate());
        return QList<forms::DataGrid::CellLook>{{ColEcheance, retard ? rouge : QColor(Qt::black), retard}};
    });
    // While the late filter is on, rows read later follow it; a list read again shows its rows
    // by the box as it stands.
    QAbstractItemModel *modele = DBG_Liste->view()->model();
    connect(modele, &QAbstractItemModel::modelReset, this, [this] {
        for (int row = 1; row <= DBG_Liste->maxRows(); ++row)
            DBG_Liste->setRowHidden(row, false);
        if (CHK_Retard->isChecked())
            masquerNonEchues(false);
    });
    connect(modele, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &, int first, int last) {
                if (!CHK_Retard->isChecked())
                    return;
                const QDate aujourdhui = QDate::currentDate();
                for (int row = first + 1; row <= last + 1; ++row) {
                    const QVariant e = DBG_Liste->cellValue(row, ColEcheance);
                    if (!e.isNull())
                        DBG_Liste->setRowHidden(row, forms::parseDate(e.toString()) > aujourdhui);
                }
            });

    auto *bas = new QHBoxLayout;
    layout->addLayout(bas);
    CMD_REFRESH = bouton(this, bas, "CMD_REFRESH", "Ac&tualiser", "Actualiser l'affichage");
    Cmd_Reglement = bouton(this, bas, "Cmd_Reglement", "&Règlement", "Saisie des règlements");
    if (editionMult)
        Cmd_Editer_Mult = bouton(this, bas, "Cmd_Editer_Mult", "Edition multiple", "Créer le document");
    bas->addStretch();
    bas->addWidget(new QLabel(QStringLiteral("Total restant dû")));
    CTX_CumDu = forms::named<forms::TextBox>(this, QStringLiteral("CTX_CumDu"));
    bas->addWidget(CTX_CumDu);
    bas->addWidget(new QLabel(QStringLiteral("dont")));
    CTX_CumDuRetard = forms::named<forms::TextBox>(this, QStringLiteral("CTX_CumDuRetard"));
    bas->addWidget(CTX_CumDuRetard);
    bas->addWidget(new QLabel(QStringLiteral("en retard")));
    for (forms::TextBox *b : {CTX_CumDu, CTX_CumDuRetard}) {
        b->setReadOnly(true);
        b->setAlignment(Qt::AlignRight);
    }
    bas->addStretch();
    Cmd_Quitter = bouton(this, bas, "Cmd_Quitter", "&Quit");

    // The list page: its query stack, the active column; its "record page" is the invoice's window.
    Page_Liste.installer(
        this, DBG_Liste, DBD_FAC, QStringLiteral("TFAC_NumFact"),
        [this] { DBG_Liste_DblClick(DBG_Liste->activeRow(), ColNumFact); },
        QStringLiteral("Proc. ") + nom + QLatin1Char('/'));
    construireReglement();
    if (editionMult)
        construireEditionMult();

    connect(CMD_REFRESH, &QPushButton::clicked, this, &FLSTFACT::CMD_REFRESH_Click);
    connect(Cmd_RestaureSQL, &QPushButton::clicked, this, &FLSTFACT::Cmd_RestaureSQL_Click);
    connect(Cmd_Quitter, &QPushButton::clicked, this, &FLSTFACT::Cmd_Quitter_Click);
    connect(CHK_Retard, &QCheckBox::clicked, this, &FLSTFACT::CHK_Retard_Click);
    connect(DBG_Liste, &forms::GridBase::cellClicked, this, &FLSTFACT::DBG_Liste_Click);
    connect(DBG_Liste, &forms::GridBase::cellDoubleClicked, this, &FLSTFACT::DBG_Liste_DblClick);
    connect(DBG_Liste, &forms::GridBase::keyDown, this,
            [this](int *keyCode, Qt::KeyboardModifiers) { DBG_Liste_KeyDown(keyCode); });
    connect(DBG_Liste, &forms::GridBase::cellRightClicked, this, &FLSTFACT::DBG_Liste_RightClick);
}

FLSTFACT::~FLSTFACT()
{
    Form_Unload();
}

void FLSTFACT::piege(const char *procedure) const
{
    core::showTrap(core::trapText(QStringLiteral("Proc. ") + m_nom + QLatin1Char('/') + QString::fromLatin1(procedure),
                                  core::currentErrorInfo()));
}

// --- Window life

void FLSTFACT::Form_Load()
{
    core::Context &c = core::ctx();
    try {
        ui::Dimensionner_Form(this);
        // The caption ends with the data folder, as every other window's.
        setWindowTitle(windowTitle() + QString(17, QLatin1Char(' ')) + c.Rep_Donnees);
        DBD_FAC->setRecordSource(requeteBase());
        ui::Init_Data_Form(this, c.Db_Appli.get());
        ui::Sep_Decimal_Grilles(this);
        m_recherches = std::make_unique<RecherchesTables>(*c.Db_Appli);
        m_tva = reference::TauxTVA();
        // Read once: the hidden columns set now stay across re-reads.
        DBD_FAC->refresh();
        for (int col : kCachees)
            DBG_Liste->setColHidden(col, true);
        DBG_Liste->setColHidden(ColSite, !c.MultiSites);
        init_requetes(DBD_FAC);
        Requete_Base = Pile_Requetes.initiale();
        Niveau_Acces = core::Appliquer_Droits(c.Db_Appli.get(), this, menuDroits());
        // A payment is a write: a read-only profile cannot record one.
        Cmd_Reglement->setEnabled(Niveau_Acces >= 2);
        ui::Aspect_Plat(this);
    } catch (const std::exception &) {
        forms::messageBox(core::trapText(QStringLiteral("Procédure form_load"), core::currentErrorInfo()));
    }
}

QString FLSTFACT::requeteBase() const
{
    return requeteListeFactures();
}

QString FLSTFACT::menuDroits() const
{
    return QStringLiteral("M_LSTFACT");
}

void FLSTFACT::Form_Activate()
{
    core::Context &c = core::ctx();
    try {
        ui::Activation_Form(this, c.Db_Appli->fileName());
        DBG_Liste->setColHidden(ColSite, !c.MultiSites);
        // The count and the totals of the list's current query, not of the late filter: computed
        // again only when the query has changed since.
        if (DBD_FAC->recordSource() != m_requeteTotaux ||
            DBD_FAC->recordSourceParameters() != m_parametresTotaux)
            recalculer_totaux();
        ui::Couleurs_Boutons(this);
    } catch (const std::exception &) {
        piege("form_activate");
    }
}

void FLSTFACT::afficherNombre(int nombre)
{
    if (!CTL_Infos)
        return;
    CTL_Infos->setText(QString::number(nombre) + QStringLiteral(" Facture(s)"));
}

void FLSTFACT::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_recherches.reset();
}

void FLSTFACT::Cmd_Quitter_Click()
{
    try {
        ui::Liberer_Combos(this);
    } catch (const std::exception &) {
        piege("cmd_quitter_click");
    }
    close();
}

void FLSTFACT::changeEvent(QEvent *event)
{
    forms::Form::changeEvent(event);
    // Coming back from one of the program's messages or input boxes is no activation: the
    // totals are not read again over the whole list.
    if (m_activation.activated(this, event) && !m_unloaded)
        Form_Activate();
}

void FLSTFACT::closeEvent(QCloseEvent *event)
{
    forms::Form::closeEvent(event);
    if (event->isAccepted())
        Form_Unload();
}

// --- The list

void FLSTFACT::CMD_REFRESH_Click()
{
    if (Page_Liste.listeVide())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CMD_REFRESH->setEnabled(false);
    try {
        DBD_FAC->setRecordSource(Requete_Base);
        {
            ui::ListeFigee figee(DBG_Liste);
            DBD_FAC->refresh();
        }
        // The rows read again: the count and the totals follow at the next activation.
        m_requeteTotaux.clear();
        ui::Marquer_Colonne(DBG_Liste);
    } catch (const std::exception &) {
        QApplication::restoreOverrideCursor();
        forms::messageBox(
            core::trapText(QStringLiteral("Proc. ") + m_nom + QStringLiteral("/cmd_refresh_click"),
                           core::currentErrorInfo()));
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    QApplication::restoreOverrideCursor();
    CMD_REFRESH->setEnabled(true);
}

void FLSTFACT::Cmd_RestaureSQL_Click()
{
    Page_Liste.restaurer(Cmd_RestaureSQL);
    try {
        if (db::Recordset *rs = DBD_FAC->recordset())
            afficherNombre(rs->countRecords());
    } catch (const std::exception &) {
        piege("cmd_restauresql_click");
    }
}

QPushButton *FLSTFACT::Cmd_ToolBar(int index) const
{
    return m_toolBar.value(index);
}

void FLSTFACT::Cmd_ToolBar_Click(int index)
{
    ui::BarreOutilsListe barre;
    barre.grille = DBG_Liste;
    barre.data = DBD_FAC;
    barre.listeVide = [this] { return Page_Liste.listeVide(); };
    barre.empiler = [this] { empiler_requete(DBD_FAC); };
    barre.procedure = QStringLiteral("Proc. ") + m_nom + QStringLiteral("/cmd_toolbar_click");
    ui::lancerOutilListe(index, barre);
}

void FLSTFACT::CHK_Retard_Click()
{
    if (!CHK_Retard->isChecked()) {
        CMD_REFRESH_Click();
        return;
    }
    try {
        masquerNonEchues();
    } catch (const std::exception &) {
        piege("chk_retard_click");
    }
}

void FLSTFACT::masquerNonEchues(bool toutLire)
{
    // Every row, so that the whole list follows the filter; the rows due today stay.
    if (toutLire)
        DBG_Liste->fetchAll();
    const QDate aujourdhui = QDate::currentDate();
    for (int row = 1; row <= DBG_Liste->maxRows(); ++row) {
        const QVariant e = DBG_Liste->cellValue(row, ColEcheance);
        if (!e.isNull())
            DBG_Liste->setRowHidden(row, forms::parseDate(e.toString()) > aujourdhui);
    }
}

void FLSTFACT::DBG_Liste_Click(int row, int col)
{
    Page_Liste.clic(row, col);
    garde_Reglement();
}

void FLSTFACT::DBG_Liste_DblClick(int row, int col)
{
    core::Context &c = core::ctx();
    if (row < 1 || col < 0 || row > DBG_Liste->maxRows() || !m_recherches)
        return;
    try {
        c.Appel_NumFact.clear();
        const QString numAff = DBG_Liste->cellText(row, ColNumAff).trimmed();
        const double totalHT = DBG_Liste->cellValue(row, ColTotalHT).toDouble();
        QString menu;
        switch (Fenetre_Facture(numAff, totalHT, *m_recherches)) {
        case FenetreFacture::Produits:
            menu = QStringLiteral("M_FACMAG");
            break;
        case FenetreFacture::SurMesure:
            menu = QStringLiteral("M_FACGEN");
            break;
        case FenetreFacture::Avoir:
            menu = QStringLiteral("M_AVOIR");
            break;
        case FenetreFacture::Aucune:
            return;
        }
        const std::function<void()> ouvrir = core::services().menuActions.value(menu);
        // Without the window of that kind registered, nothing opens.
        if (!ouvrir) {
            forms::beep();
            return;
        }
        c.Appel_NumFact = DBG_Liste->cellText(row, ColNumFact);
        c.Appel_Facture = true;
        ouvrir();
    } catch (const std::exception &) {
        piege("dbg_liste_dblclick");
    }
}

void FLSTFACT::DBG_Liste_KeyDown(int *keyCode)
{
    if (*keyCode != forms::KeyReturn)
        return;
    *keyCode = 0;
    DBG_Liste_DblClick(DBG_Liste->activeRow(), ColNumFact);
}

void FLSTFACT::DBG_Liste_RightClick(int row, int col, const QPoint &globalPos)
{
    if (col == ColHTProduits || col == ColCdeClient || col == ColAcompte) {
        Recherche_Colonne(row, col);
        return;
    }
    try {
        // A selection made here is not recorded on the query stack.
        ui::Lancer_Operation_Liste(this, DBG_Liste, DBD_FAC, 0, col, row, globalPos.x(), globalPos.y());
    } catch (const std::exception &) {
        piege("dbg_liste_rightclick");
    }
}

void FLSTFACT::Recherche_Colonne(int row, int col)
{
    try {
        if (row >= 1)
            DBG_Liste->setActiveCell(row, col);
        Page_Liste.clic(row, col);
        const QString reponse =
            forms::inputBox(QStringLiteral("Recherche simplifiée à partir de la ligne courante"
                                           "\r\n\r\n\r\nValeur recherchée :"),
                            QStringLiteral("Colonne <") + DBG_Liste->headerText(col) + QStringLiteral(">"),
                            Derniere_Recherche);
        Derniere_Recherche = reponse;
        if (reponse.isEmpty())
            return;
        // The whole list, so that the search reaches its last row; from the row after the
        // clicked one.
        DBG_Liste->fetchAll();
        const int depart = std::max(row, 0) + 1;
        QStringList cellules;
        for (int r = depart; r <= DBG_Liste->maxRows(); ++r)
            cellules.append(DBG_Liste->cellText(r, col));
        const int trouve = invoicing::Recherche_Simplifiee(cellules, reponse);
        const int ligne = trouve >= 0 ? depart + trouve : row;
        if (ligne < 1)
            return;
        DBG_Liste->setActiveCell(ligne, col);
        DBG_Liste->view()->selectRow(ligne - 1);
    } catch (const std::exception &) {
        piege("dbg_liste_rightclick");
    }
}

// --- Rules the window applies

QDate FLSTFACT::B_calcul_date_traite(const QDate &date, int jours, bool fdm, int le)
{
    return receivables::B_calcul_date_traite(date, jours, fdm, le);
}

void FLSTFACT::calcul_restant_du(db::Recordset &lignes)
{
    if (!m_recherches)
        m_recherches = std::make_unique<RecherchesTables>(*core::ctx().Db_Appli);
    const TotauxRestantDu t =
        receivables::calcul_restant_du(lignes, *m_recherches, m_tva, QDate::currentDate());
    CTX_CumDu->setText(t.vide ? QStringLiteral("0") : Texte_Total(t.du));
    CTX_CumDuRetard->setText(t.vide ? QStringLiteral("0") : Texte_Total(t.retard));
}

void FLSTFACT::init_requetes(forms::RecordControl *control)
{
    Page_Liste.init_pile_requetes(control);
}

void FLSTFACT::empiler_requete(forms::RecordControl *control)
{
    Page_Liste.empiler_requete(control);
}

QString FLSTFACT::depiler_requete(forms::RecordControl *)
{
    return Page_Liste.depiler_requete();
}

// --- Opening

void ouvrirFLSTFACT()
{
    ui::Ouvrir_Fenetre_Unique<FLSTFACT>();
}

void installReceivablesServices()
{
    core::services().menuActions.insert(QStringLiteral("M_LSTFACT"), &ouvrirFLSTFACT);
    core::services().menuActions.insert(QStringLiteral("M_ENCCLI"), &ouvrirFENCCLI);
    core::services().menuActions.insert(QStringLiteral("M_EDITRAITE"), &ouvrirFTRAITE);
}

} // namespace receivables
