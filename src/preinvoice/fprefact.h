#pragma once

// The pre-invoice window: the list of the pre-invoices on its first page, the record of the
// current one on its second, filled from its job and its customer and read-only while the job
// is verified or invoiced.

#include "forms/form.h"
#include "forms/messages.h"
#include "office/gword.h"
#include "preinvoice/imports.h"
#include "preinvoice/lignes.h"
#include "reference/regles.h"
#include "ui/ongletfiche.h"
#include "ui/pageliste.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <memory>

#include <optional>
#include <utility>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace db {
class Recordset;
}

namespace forms {
class BoundGrid;
class CheckBox;
class DataGrid;
class DateField;
class MultiColumnCombo;
class PictureBox;
class RecordControl;
class SpreadGrid;
class TabControl;
class TextBox;
} // namespace forms

namespace reference {
class CombosAuBesoin;
}

namespace preinvoice {

class FPREFACT : public forms::Form
{
    Q_OBJECT

public:
    explicit FPREFACT(QWidget *parent = nullptr);
    ~FPREFACT() override;

    // --- Window life
    void Form_Load();
    void Form_Activate();
    // F10 (the save, when it is enabled) and F8 (back to the list), on the record page only.
    void Form_KeyDown(int *keyCode);
    void Form_Unload();
    void SST_Onglet_Click(int previousTab);
    void SST_Onglet_GotFocus();
    void OPT_Detail_Click(int index);
    void DBC_FAC_NumAff_GotFocus();
    void DBG_Liste_Click(int row, int col);
    void DBG_Liste_DblClick(int row, int col);
    void DBG_Liste_KeyDown(int *keyCode);
    void DBG_Liste_RightClick(int row, int col, const QPoint &globalPos);
    void Cmd_RestaureSQL_Click();
    void Cmd_Quitter_Click();

    // --- Record display
    void verrouiller_fiche(bool verrou);
    void init_detail_fiche();
    void refresh_infos();
    void Focus_Onglet(int onglet);
    void calcul_total_liste();

    // --- Filled by the lines, totals and record commands; their buttons stay disabled until then.
    void refresh_detail();
    void Calcul_PDR_Reel();
    void calcul_totaux();
    void calcul_total_entete();
    // The save; false: nothing was written.
    bool enregistrer();
    bool Cmd_Update_Click();

    // The return from the custom-job window (set by its button just before showing it).
    bool Retour_Affaire = false;
    // The article code composed for the line grid, typed into it at the next activation.
    QString Appel_CodArt;

    // --- State
    bool Mode_Creation = false;
    bool Enreg_En_Cours = false;
    bool Rafraichir_Liste = true;
    bool Premier_Affichage = true;
    QString Etat_Affaire;
    int Qte_Affaire = 0;
    QString Categ_Client;
    double Remise_Client = 0;
    double Taux_MO_Client = 0;
    QString Titre_Fenetre;
    int Niveau_Droits = 2;
    int Etat_Dimension = 0;

    ui::PageListe Page_Liste;
    // The record page: its F10/F8, the guard of its pending input.
    ui::OngletFiche Onglet_Fiche;
    int &Colonne_Active = Page_Liste.Colonne_Active;

    // --- Record sources
    forms::RecordControl *DBD_FAC, *DBD_AFF, *DBD_AFF_DETAIL, *DBD_FAC_DETAIL, *DBD_ARTI, *DBD_TSEC;

    // --- Controls
    forms::TabControl *SST_Onglet, *SST_DETAIL;
    forms::DataGrid *DBG_Liste, *DBG_DetailAff;
    forms::BoundGrid *DBG_Detail;
    forms::TextBox *ZCTX_TotalPrefact;
    forms::TextBox *CTX_FAC_NumFact, *CTX_FAC_Numaff, *CTX_FAC_CodCli, *CTX_FAC_NumCmdCli, *CTX_FAC_TypAff;
    forms::DateField *CTX_FAC_DatFact;
    forms::TextBox *CTX_FAC_MtHT, *CTX_FAC_MtTVA, *CTX_FAC_FraisTransp, *CTX_FAC_CodTVAPort, *CTX_FAC_ImputPort;
    forms::TextBox *CTX_FAC_IMPUTDef, *CTX_FAC_CODTVADef, *CTX_FAC_ModPaie, *CTX_FAC_CondPaie, *CTX_FAC_TypTrait;
    forms::TextBox *CTX_FAC_TxESC, *CTX_CAL, *CTX_Stat1, *CTX_Stat2, *CTX_Stat3, *CTX_Site;
    forms::CheckBox *CHK_FAC_OptCompo1, *CHK_FAC_OptCompo2, *CHK_FAC_OptCompo3, *CHK_FAC_OptCompo4,
        *CHK_FAC_OptTextDevis;
    forms::TextBox *CTX_DatAff, *CTX_NomClient, *CTX_Resume, *CTX_DETAIL, *CTX_DetailComm, *CTX_Etat, *CTX_QTEAFF,
        *CTX_NUMDEV, *CTX_MtDevis, *CTX_DateArrete, *CTX_Alerte, *CTX_LibSite, *CTX_QTEFAB, *CTX_QTEDISP,
        *CTX_TotHT;
    forms::TextBox *CTX_TotRevMAG, *CTX_TotRevFOU, *CTX_TotRevMDO, *CTX_TotRev, *CTX_Marge, *CTX_PCMarge;
    QLabel *CTL_LibSite;
    QRadioButton *OPT_Detail0, *OPT_Detail1;
    forms::MultiColumnCombo *DBC_FAC_NumAff;
    QComboBox *BXC_CondPaie, *BXC_ModPaie, *BXC_TYPTRAIT, *BXC_Imputdef, *BXC_ImputPort, *BXC_CODTVADef,
        *BXC_CodTVAPort;
    forms::PictureBox *Frm_Alerte, *FRM_DetailAff, *Pic_boutons_2, *Pic_Boutons_3;
    QPushButton *Cmd_ADD, *Cmd_Annul, *Cmd_Update, *Cmd_Delete, *Cmd_Verif, *cmd_calmt, *Cmd_Mag, *Cmd_MDO, *Cmd_Fou,
        *Cmd_AjustMO, *Cmd_Total, *CMD_REFRESH, *Cmd_Quitter, *Cmd_RestaureSQL, *CMD_SelQteFab, *CMD_AFFAIRE;
    QPushButton *Cmd_Imprimer(int index) const { return m_imprimer[index]; }
    // The macro button of the work windows, in its box under the list.
    QWidget *TLB_MACRO = nullptr;

    // --- The line grid (fprefact_lignes.cpp)
    void DBG_Detail_RowFetch(int row);
    void DBG_Detail_Change(int row, int col);
    void DBG_Detail_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    void DBG_Detail_KeyDown(int *keyCode);
    void DBG_Detail_Click(int row, int col);
    void DBG_Detail_GotFocus();
    // Fills a stock-article line from the article Rs_TARTI stands on.
    void init_arti(int &row);
    // The row's sale total, then the pre-invoice's totals (once at the end of a batch).
    void calcul_total_ligne(int row);
    void charger_liste_imput();
    void charger_liste_tva();
    void choisir_imput(int row);
    void choisir_tva(int row);
    // The save's part for the lines: every typed row numbered into the pre-invoice, its empty
    // cells given their defaults, then the grid written back; false when the database refused.
    bool ecrire_detail(const QString &numFact);
    // Rows appended by a batch (imports, explosion, adjustments) get their line totals as they
    // come and the pre-invoice's totals once, when the last batch ends.
    class LotLignes
    {
    public:
        explicit LotLignes(FPREFACT &form);
        ~LotLignes();
        LotLignes(const LotLignes &) = delete;
        LotLignes &operator=(const LotLignes &) = delete;

    private:
        FPREFACT &m_form;
    };
    // Filled by the pick lists, the sections and the package explosion.
    void eclater_article(int row, double quantite);
    void calcul_marge_realisee();
    bool Existe_Section(const QString &code);
    void Init_Section(int row);

    QString Etat_Fiche;
    bool Code_Saisi = false;
    int Ligne_Article = 0;
    forms::PictureBox *FRM1_ListeArti, *FRM1_ListeSec, *FRM1_ListeImput, *FRM1_ListeTVA;
    forms::SpreadGrid *DBG_ListeImput, *DBG_ListeTVA;
    forms::TextBox *CTX_TotTVA, *CTX_MtTTC;
    QWidget *DBG_ListeArti, *DBG_ListeSec;

    // --- The pick lists (listes.cpp): the article, section, adjustment-section, imputation and
    // VAT panels over the sheet, their picks, keys and buttons.
    forms::PictureBox *FRM1_ListeSec2 = nullptr;
    forms::DataGrid *DBG_ListeSec2 = nullptr;
    // The adjustment grid the second section list writes its pick into (row 1), when it exists.
    forms::SpreadGrid *DBG_AjustDevis = nullptr;
    QPushButton *Cmd_Fermer_ListeArti = nullptr, *Cmd_Fermer_ListeSec = nullptr, *Cmd_Fermer_ListeImput = nullptr,
                *Cmd_Fermer_ListeTVA = nullptr, *Cmd_Fermer_DetailAff = nullptr;
    QPushButton *Cmd_Op_ListeArti(int index) const { return m_opListeArti[index]; }
    void DBG_ListeArti_DblClick();
    void DBG_ListeArti_KeyDown(int *keyCode);
    void DBG_ListeSec_DblClick();
    void DBG_ListeSec_KeyDown(int *keyCode);
    void DBG_ListeSec_LostFocus();
    void DBG_ListeSec2_DblClick();
    void DBG_ListeSec2_KeyDown(int *keyCode);
    void DBG_ListeImput_DblClick();
    void DBG_ListeImput_KeyDown(int *keyCode);
    void DBG_ListeImput_LostFocus();
    void DBG_ListeTVA_DblClick();
    void DBG_ListeTVA_KeyDown(int *keyCode);
    void DBG_ListeTVA_LostFocus();
    void Cmd_Op_ListeArti_Click(int index);
    void Cmd_Fermer_ListeArti_Click();
    void Cmd_Fermer_ListeSec_Click();
    void Cmd_Fermer_ListeImput_Click();
    void Cmd_Fermer_ListeTVA_Click();
    void Cmd_Fermer_DetailAff_Click();
    // The article list on the first article whose code is not below `code` (the last one when
    // every code is below it).
    void positionnerListeArti(const QString &code);
    // The package explosion's record sets (eclatement.cpp): opened at their first use, kept for
    // the window's life; the labour import reads the routings through Rs_TGAM too.
    std::unique_ptr<db::Recordset> Rs_TLIEN, Rs_TGAM, Rs_TSEC;

    // The controls the read-only rule sets (buttons, combos, fields, options).
    QList<QWidget *> controlesVerrouilles() const;

    // --- Figures, header amounts, code fields and linked windows (fprefact_totaux.cpp)
    // The real cost of the job per category, for the realised margins.
    double PDR_Mag = 0, PDR_Fou = 0, PDR_MO = 0;
    // The amount to invoice follows the quote; a forced amount keeps its default VAT code.
    bool Aligne_Devis = false;
    bool Montant_Force = false;
    forms::TextBox *CTX_TotVenMAG, *CTX_TotVenFOU, *CTX_TotVenMDO, *CTX_TotVen, *CTX_MARGEMAG, *CTX_MARGEFOU,
        *CTX_MARGEMO, *CTX_PCMarge_Mag, *CTX_PCMarge_FOU, *CTX_PCMarge_MO, *CTX_MTTVACalcul;
    forms::TextBox *CTX_MarCom_TOT, *CTX_PC_MarCom, *CTX_MarCom_MAG, *CTX_MarCom_Fou, *CTX_MarCom_MO,
        *CTX_PC_MarCom_Mag, *CTX_PC_MarCom_Fou, *CTX_PC_MarCom_MO;
    QLabel *CTL_MarCom_MAG, *CTL_MarCom_FOU, *CTL_MarCom_MO, *CTL_TYPTRAIT;
    forms::PictureBox *Frm_cadreDevis;
    // The frames of the lines' totals and of the realised margin, laid under the line grid.
    QWidget *FRM_TotLignes = nullptr, *FRM_MargeReelle = nullptr;
    forms::TextBox *CTX_DEB1, *CTX_FIN1;
    QPushButton *CMD_CLIENT, *CMD_DEPENSES;
    void CTX_TotHT_LostFocus();
    void CTX_MtDevis_Change();
    void CTX_MtDevis_GotFocus();
    void CTX_Marge_Change();
    void CTX_FAC_DatFact_LostFocus();
    void CTX_FAC_DatFact_KeyDown(int *keyCode);
    void CTX_FAC_FraisTransp_LostFocus();
    void CTX_FAC_TxESC_LostFocus();
    void CTX_TotVen_Change();
    void CTX_Alerte_KeyDown(int *keyCode);
    void CTX_Alerte_LostFocus();
    void CTX_DEB1_GotFocus();
    void CTX_FIN1_GotFocus();
    // The seven code combos: entering, Enter and Escape, leaving; and their fields' changes.
    void BXC_Code_GotFocus(QComboBox *combo);
    void BXC_Code_KeyDown(QComboBox *combo, int *keyCode);
    void BXC_Code_LostFocus(QComboBox *combo);
    void CTX_Code_Change(QComboBox *combo);
    void CHK_Option_Click(forms::CheckBox *box);
    void CMD_AFFAIRE_Click();
    void CMD_CLIENT_Click();
    void CMD_DEPENSES_Click();
    void cmd_calmt_Click();
    void installerTotaux(QWidget *fiche);
    // --- Adjustments to the quote, VAT detail and labour rescaled (fprefact_ajustements.cpp)
    forms::PictureBox *Frm_AjustDevis = nullptr, *FRM_RecalcTVA = nullptr;
    forms::TextBox *CTX_DeltaDevis = nullptr, *CTX_CumAjustLig = nullptr, *CTX_DeltaDevisReste = nullptr,
                   *CTX_NewTotalTVA = nullptr;
    forms::CheckBox *CKD_OKLigNeg = nullptr;
    forms::SpreadGrid *DBG_RecalcTVA = nullptr;
    QPushButton *Cmd_AjustDevis = nullptr, *CMD_OKAjustDevis = nullptr, *CMD_RetourMtDevis = nullptr,
                *CMD_AnnulAjustDevis = nullptr, *CMD_RecalcTVA = nullptr, *CMD_OKRecalcTVA = nullptr,
                *CMD_AnnulRecalcTVA = nullptr;
    void installerAjustements(QWidget *fiche);
    void Cmd_AjustDevis_Click();
    void DBG_AjustDevis_Change(int row, int col);
    void DBG_AjustDevis_KeyDown(int *keyCode);
    void DBG_AjustDevis_LeaveCell();
    // Puts the rest of the difference on the "Pièces" row when the labour row changed.
    void calcul_ligne_pieces(int row);
    // The rows' totals and their sum shown; returns what is left of the difference.
    double calcul_reste_ajust();
    void CMD_OKAjustDevis_Click();
    // Appends the adjustment rows with a quantity to the line grid.
    void inserer_lignes_ajust();
    void CMD_RetourMtDevis_Click();
    void CMD_AnnulAjustDevis_Click();
    void CMD_RecalcTVA_Click();
    void DBG_RecalcTVA_Change();
    void CMD_OKRecalcTVA_Click();
    void CMD_AnnulRecalcTVA_Click();
    void Cmd_AjustMO_Click();
    // --- Job choice, record commands and save (fprefact_enregistrement.cpp)
    void DBC_FAC_NumAff_LostFocus();
    void CTX_FAC_Numaff_Change();
    // Opens the units of a multi-unit job being pre-invoiced (the units panel).
    void CMD_SelQteFab_Click();
    // The header check of a save; false: its message shown, the focus placed.
    bool controle_saisie();
    void Cmd_ADD_Click();
    void Cmd_Annul_Click();
    void Cmd_Delete_Click();
    void CMD_REFRESH_Click();
    // The quit's check, held for every way of closing the window.
    bool Fermeture_Permise();
    // The units of this pre-invoice: 1 for a single-unit job, else the units ticked (0 before).
    int Qte_Fab = 0;
    // The units ticked in the units panel (their TAFF_DETAIL_NumSeq), linked by the first save.
    QList<int> Unites_Cochees;
    void installerEnregistrement();
    // The choice of the job emptied: combo, job number, job information, focus back.
    void refuserAffaire(const QString &message);
    // The unit choice of an earlier job dropped.
    void viderUnites();
    // The current pre-invoice of the list set on a number; false when it is not listed.
    bool positionnerPrefacture(const QString &numFact);
    // The list read again, the pre-invoice `numFact` current when it is listed.
    void relireALaPrefacture(const QString &numFact);
    // --- The imports of stock issues, supply lines and hours (fprefact_imports.cpp)
    void Cmd_Mag_Click();
    void Cmd_Fou_Click();
    void Cmd_MDO_Click();
    // The import buttons enabled when their module is present, at the window's load.
    void activerImports();
    // Whether a pre-invoice and its job are there to import into; false: the focus placed.
    bool importPossible();
    // The chosen units' suffixes, the period and the suffixes of the units billed elsewhere;
    // false when the period is needed and the pre-invoice date is no date (its message shown).
    bool filtreImport(QStringList &suffixes, PeriodeImport &periode, bool toutesUnites, QStringList &exclus);
    // A row appended for an import; its end: the empty row, totals, the creation's freeze.
    int ligneImport();
    void finImport(QPushButton *bouton, int ajoutees, int actif, int colonne);
    // --- The choice of the units of a multi-unit job (fprefact_unites.cpp): a tick in the first
    // column of DBG_DetailAff, none on a unit linked to another pre-invoice or invoice.
    QPushButton *CMD_SelFabTout = nullptr, *Cmd_SelFabFermer = nullptr;
    QLabel *CTL_DatFact = nullptr;
    void creerChoixUnites();
    void DBG_DetailAff_Click(int row, int col);
    void CMD_SelFabTout_Click();
    void Cmd_SelFabFermer_Click();
    // Frozen by the first import of a creation, until every line is deleted.
    bool choixFige() const;
    // The panel floats over the sheet: sized to show its units and buttons, inside the sheet.
    void placerChoixUnites();
    // A refusal of the line write-back met inside the save's transaction, shown after it.
    std::optional<std::pair<int, QString>> m_refusLignes;
    bool m_dansEnregistrement = false;
    bool m_choixEnCours = false;
    // Set while a cancel shows the stored record again: a job gone is not said again then.
    bool m_sansMessageAffaire = false;
    // --- Verification, list total and toolbar, print (fprefact_verification.cpp, fprefact_impression.cpp)
    void brancherVerification();
    void Cmd_Verif_Click();
    void Cmd_Total_Click();
    void Cmd_ToolBar_Click(int index);
    void Cmd_Imprimer_Click(int index);
    // The print's work tables refilled and its report request made; false when it ends early
    // (after its message, if any), the request then empty.
    bool requete_impression(int index);
    QList<QPushButton *> Cmd_ToolBar;
    QLabel *CTL_Infos = nullptr;

    // --- Word preview (fprefact_apercu.cpp)
    // "Aperçu de la facture Word": the pre-invoice composed as its invoice would be.
    QPushButton *CMD_ApercuFacture = nullptr;
    void CMD_ApercuFacture_Click();
    void brancherApercu();
    office::WordObject App_Word;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Enables (or unlocks) a control that writes when the job's state allows it, and the rights
    // and the built commands allow it too.
    void autoriser(QWidget *control, bool permis);
    void afficherAffairesSupprimees();
    void remplirCombos();
    // The code combos filled when first needed (shown, focused, read or set by code), not at
    // each load; the codes the record's fills showed before are then selected.
    void remplirCombosSiBesoin();
    reference::CombosAuBesoin *m_combosCodes = nullptr;
    // A code combo's item selected from its code field.
    void selectionnerCode(QComboBox *combo);
    // The default imputation's code as its combo shows it, for a new line.
    QString imputationParDefaut();
    // The eligible jobs read again into the job combo.
    void relireAffaires();
    // Reads them when the combo is first needed (shown or focused), not at each load.
    void lireAffairesSiBesoin();
    QPushButton *m_imprimer[3] = {};
    // The pick lists' columns, buttons and events, made by the constructor; their record
    // controls read at load.
    void creerListes(QWidget *fiche);
    void lireListes();
    QPushButton *m_opListeArti[4] = {};
    // The line grid and its pick-list panels, made by the constructor.
    void creerGrilleDetail(QWidget *fiche);
    // The load's settings of the grid: quantity decimals, the cost column, the code lists.
    void chargerColonnesDetail();
    void verrouLigne(int row, EtatLigne etat);
    void couleurPrix(int row);
    void montrerListe(forms::PictureBox *panneau, QWidget *grille);
    // The article list, its columns set, read at its first showing, its price columns hidden.
    void lireArticlesSiBesoin();
    void cacherPrixArticles();
    bool listeOuverte() const;
    int m_lots = 0;
    bool m_totauxEnAttente = false;
    // A fill of the record changed an amount or the carriage: the header totals are computed
    // once it ends, on the record page, or when that page is next shown.
    bool m_totalEnteteARefaire = false;
    forms::ActivationWatch m_activation;
    // Controls the profile's rights disabled or locked at load: the lock rule leaves them so.
    QSet<QWidget *> m_bloquesParDroits;
    // Buttons of commands not built yet.
    QSet<QWidget *> m_aVenir;
    reference::TauxTVA m_tva;
    QStringList m_affairesSupprimees;
    bool m_unloaded = false;
    bool m_affairesALire = true;
    bool m_articlesALire = true;
    bool m_colonnesArticles = true;
    // The imputation and VAT lists filled when one is first shown.
    void chargerCodesSiBesoin();
    bool m_codesACharger = true;
};

// Shows the pre-invoice window, raising it when it is open already.
void ouvrirFPREFACT();
// Registers the window under the menu item M_PREFACGEN.
void installPreinvoiceServices();

} // namespace preinvoice
