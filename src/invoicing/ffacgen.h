#pragma once

// The custom-job invoice window: the list of the invoices on its first page, one invoice on its
// second with its job, its totals and its lines, editable until its document is made or it is
// exported. It opens from the menu band, from the job window and from the invoice lists.

#include "forms/form.h"
#include "forms/messages.h"
#include "invoicing/enregfac.h"
#include "invoicing/frmseqfac.h"
#include "office/gword.h"
#include "reference/codetables.h"
#include "reference/montantligne.h"
#include "reference/regles.h"
#include "ui/ongletfiche.h"
#include "ui/pageliste.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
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
class ComboCode;
}

namespace invoicing {

// The detail grid's columns (numbered from 1).
struct ColonnesDetail {
    enum : int {
        TypLig = 1,
        CodArt,
        LibArt,
        Qte,
        Stk,
        PrixRev,
        PCCoeff,
        PrixVen,
        PCRemise,
        TotVen,
        CodTVA,
        Imput,
        NumFact,
        Nombre = NumFact,
        // Hidden: the stored line number, given by the writer to a line added.
        NumLig
    };
    // The cells that give a line its amount, and the one that shows it.
    static constexpr reference::ColonnesMontant Montant{Qte, PrixVen, PCRemise, TotVen};
};

// The object name of the window's event filters: its destructor removes them before its controls
// go, since they reach into the window.
inline constexpr const char *Nom_Filtre_Fenetre = "FFACGEN.filtre";

// The background of an editable field and of a read-only one.
inline constexpr unsigned Couleur_Modifiable = 0xEEEEEE;
inline constexpr unsigned Couleur_Lecture = 0xDEDEDE;

// The designed record source of the invoice list: custom-job invoices, newest number first.
QString requeteFactures();

class FFACGEN : public forms::Form
{
    Q_OBJECT

public:
    explicit FFACGEN(QWidget *parent = nullptr);
    ~FFACGEN() override;

    // --- Window life
    void Form_Load();
    void Form_Activate();
    // F10 (the save, through its enabled button) and F8 (back to the list), on the sheet only.
    void Form_KeyDown(int *keyCode);
    void Form_Unload();
    void Cmd_Quitter_Click();
    // The save (also F10): a new invoice numbered and made, or the changes of the one shown;
    // false when nothing was written.
    bool Cmd_Update_Click();
    // "&Enreg." follows the record: offered while a new invoice is built or a change of the
    // sheet waits, to a profile that may write.
    void Etat_Enreg();

    // --- Tabs and panels
    void SST_Onglet_Click(int previousTab);
    void SST_Onglet_GotFocus();
    void Focus_Onglet(int onglet);
    void TLB_MACRO_Click();
    void Cmd_Reglement_Click();

    // --- The list page and its query stack
    void DBG_Liste_Click(int row, int col);
    void DBG_Liste_DblClick(int row, int col);
    void DBG_Liste_KeyDown(int *keyCode);
    void DBG_Liste_RightClick(int row, int col, const QPoint &globalPos);
    void Cmd_RestaureSQL_Click();
    void init_requete(forms::RecordControl *control);
    void empiler_requete(forms::RecordControl *control);
    QString depiler_requete(forms::RecordControl *control);

    // --- The display
    void INIT_DETAIL_FICHE();
    // The sheet from a TFAC row (an invoice, or the pre-invoice being invoiced) or from a TAFF
    // row (an invoice started from a job); false when the job is unknown (the sheet unchanged).
    bool affiche_fact(db::Recordset &record);
    bool affiche_fact_affaire(db::Recordset &record);
    // The editable state, or the read-only one.
    void Etat_Fiche(bool modifiable);
    // The due amount and the second currency after the total changed.
    void CTX_MtTTC_Change();

    // --- A new invoice from a pending pre-invoice or from a job
    void Cmd_ADD_Click();
    void Init_Fact_Prefac(int row);
    void Init_Fact_Affaire();
    void DBG_PREFAC_DblClick(int row, int col);
    void DBG_PREFAC_KeyDown(int *keyCode);
    void DBG_AffSM_DblClick(int row, int col);
    void Cmd_Fermer_Click();
    // The pending pre-invoices' source failed: its message, the list kept.
    void DBD_PREFAC_Error(int code);

    // --- Record commands
    void Cmd_Annul_Click();
    void CMD_REFRESH_Click();
    void CMD_AFFAIRE_Click();
    void CMD_CLIENT_Click();
    void CMD_DEPENSES_Click();

    // --- The line grid
    void calcul_ligne(int row);
    // The invoice totals from the lines shown; runs Calcul_Totaux when set.
    void calcul_totaux();
    std::function<void()> Calcul_Totaux;
    void Cmd_Add_Ligne_Click();
    void DBG_Detail_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    void DBG_Detail_Click(int row, int col);
    void DBG_Detail_KeyDown(int *keyCode);
    // Writes the grid's lines under the invoice number given, within the caller's transaction:
    // removed lines deleted, changed lines updated, added lines numbered after the invoice's last
    // line in their order. False when the database refused (reported; nothing of it kept).
    bool Ecrire_Lignes(const QString &numFact);

    // --- Totals, invoicing fee and carriage
    // The products after the discount and the totals from the lines shown, the fee apart (the
    // line grid's Calcul_Totaux).
    void totaux_lignes();
    // The fee decided from the customer and the threshold (garder 0) or the one shown kept, and
    // the totals with it.
    void calcul_frais_fac(int garder);
    // A total typed over the lines, the carriage typed, the discount rate left.
    void CTX_TotHT_LostFocus();
    void CTX_MtPortHT_LostFocus();
    void CTX_FAC_TxESC_LostFocus();
    void CTX_FAC_FraisTransp_Change();
    void CTX_FAC_CodTVAPort_Change();
    void BXC_TVAPort_Click();
    void CTX_FAC_CodTVAFraisFac_Change();
    void BXC_TVAFraisFac_Click();
    // The valued print: the products come from the priced lines.
    bool impressionValorisee() const;
    void connecterTotaux();

    // --- Customer, sales representative and statistics codes
    // Enter seeks the customer (the list when the code is not exact), F4 shows the list.
    void CTX_FAC_CodCli_KeyDown(int *keyCode);
    // A code changed takes the customer's payment terms and mode.
    void CTX_FAC_CodCli_LostFocus();
    void Afficher_Liste_Clients();
    // Enter (a double-click) takes the row's customer, Escape closes the list.
    void DBG_CLI_KeyDown(int *keyCode);
    void Cmd_Op_ListeCli_Click(int index);
    void Cmd_Fermer_Kestrin_Click();
    void DBC_Stat1_Change();
    void DBC_Stat2_Change();
    void DBC_Stat1_LostFocus();
    void DBC_Stat2_GotFocus();
    void DBC_Stat2_LostFocus();
    void DBC_Stat3_GotFocus();
    void DBC_Stat3_LostFocus();
    void rafraichirStat(int niveau, qint16 mode);
    void connecterClient();
    forms::PictureBox *FRM_CLI = nullptr;
    forms::DataGrid *DBG_CLI = nullptr;
    QPushButton *Cmd_Op_ListeCli[4] = {};
    QPushButton *Cmd_Fermer_Kestrin = nullptr;
    reference::ComboCode *m_commercial = nullptr;
    // Set while the statistics lists are rebuilt: their changes cascade no further.
    bool m_statEnCours = false;

    // --- State
    bool Mode_Creation = false;
    bool Saisie_Modifiee = false;
    bool Fiche_Modifiable = false;
    bool Avant_Activation = true;
    bool Premiere_Activation = true;
    bool Enreg_En_Cours = false;
    bool Depuis_Affaire = false;
    int Niveau_Acces = 2;
    // The profile may save here: the window's level and the field rights on "&Enreg.".
    bool Enreg_Permis = true;
    // Set when the load could not open what the window needs: the opener does not show it.
    bool Fermeture_Demandee = false;
    QString Code_CondPaie;
    QString Code_ModRegl;
    int Col_Detail[ColonnesDetail::Nombre + 1] = {};

    ui::PageListe Page_Liste;
    // The record page: its F10/F8, the guard of its pending input.
    ui::OngletFiche Onglet_Fiche;
    int &Colonne_Active = Page_Liste.Colonne_Active;
    ui::PileRequetes &Pile_Requetes = Page_Liste.Pile_Requetes;
    QString Requete_Initiale;

    // --- Record sets of the window, open from their first use to the unload
    // The job table, opened when first needed (nullptr, said once, when it does not open).
    db::Recordset *affaires();
    // The statistics combos' lists, read when first needed: every reader of the combos or of
    // their record controls asks for them first.
    void lireStats();

    // --- Record sources
    forms::RecordControl *DBD_FAC, *DBD_PREFAC, *DBD_AffSM, *DBD_FAC_DETAIL, *DBD_CLI, *DBD_Stat1, *DBD_Stat2,
        *DBD_Stat3;

    // --- Controls
    forms::TabControl *SST_Onglet;
    forms::DataGrid *DBG_Liste, *DBG_PREFAC, *DBG_AffSM;
    forms::TabControl *SST_CreaFact;
    QLabel *CTL_AucunePrefact;
    forms::SpreadGrid *DBG_ImprMult;
    forms::BoundGrid *DBG_Detail;
    forms::TextBox *CTX_FAC_NumFact, *CTX_FAC_CodCli, *CTX_FAC_Numaff, *CTX_FAC_NumCmdCli, *CTX_FAC_CAL;
    forms::DateField *CTX_FAC_DatFact, *CTX_FAC_DatRegl;
    forms::TextBox *CTX_FAC_MtHT, *CTX_FAC_MtTVA, *CTX_FAC_FraisTransp, *CTX_MtPortHT, *CTX_FAC_CodTVAPort,
        *CTX_FAC_TxESC, *CTX_FAC_FraisFac, *CTX_FAC_CodTVAFraisFac, *CTX_ImputFraisFac, *CTX_FAC_Regle;
    forms::TextBox *CTX_RSFact, *CTX_AdrFact1, *CTX_AdrFact2, *CTX_AdrFact3, *CTX_CodPFact, *CTX_VilleFact;
    forms::CheckBox *Chk_Acompte, *CHK_TFAC_OptCompo1, *CHK_TFAC_OptCompo2, *CHK_TFAC_OptCompo3,
        *CHK_TFAC_OptCompo4, *CHK_TFAC_OptTextDevis;
    forms::MultiColumnCombo *DBC_Stat1, *DBC_Stat2, *DBC_Stat3;
    forms::TextBox *CTX_LibOpe, *CTX_AFFDATCREA, *CTX_QteAff, *CTX_CondPaie, *CTX_ModRegl, *CTX_Fac_Site,
        *CTX_TotHT, *CTX_TotTVA, *CTX_MtTTC, *CTX_DU, *CTX_DEVISE, *CTX_NEWDATREGL, *CTX_NEWREGL;
    QLabel *CTL_FAC_Site, *CTL_DEVISE, *CTL_Stat1, *CTL_Stat2, *CTL_Stat3;
    QComboBox *BXC_TVAPort, *BXC_TVAFraisFac, *BXC_CAL;
    forms::PictureBox *FRM1_Detail, *FRM_PREFAC, *Frm_regl, *Pic_NewRegl, *FRM_ListeFactAcpte, *Pic_FraisFac,
        *Frm_Mult, *FRM_Options, *FRM_AdrFact;
    forms::PictureBox *Pic_Boutons_1, *Pic_boutons_2, *Pic_Boutons_5, *Pic_Boutons_12, *Pic_boutons_Quitter;
    // The numbering panel (its options come with the invoice numbering).
    FrmSeqFac *Frm_SeqFac;
    QPushButton *Cmd_ADD, *CMD_REFRESH, *Cmd_Annul, *Cmd_Update, *Cmd_AdrFact, *Cmd_Editer, *Cmd_Voir,
        *Cmd_Options, *Cmd_Mail, *Cmd_Reglement, *Cmd_Editer_Mult, *Cmd_Quitter, *Cmd_Add_Ligne,
        *Cmd_RestaureSQL, *Cmd_Fermer, *CMD_AFFAIRE, *CMD_CLIENT, *CMD_DEPENSES;
    QWidget *TLB_MACRO = nullptr;

    // The fields the editable state opens and the read-only one locks.
    QList<forms::TextBox *> champsModifiables() const;

    // --- Invoice mail, grouped edition and multiple mail
    // The invoice shown mailed as a PDF of its document.
    void Cmd_Mail_click();
    // The panel of one customer's invoices, by period or by ticks.
    void Cmd_Editer_Mult_Click();
    void OPT_ChoixFact_Click(int index);
    void Liste_Mult();
    void Cmd_OK_Mult_Click();
    void Cmd_OK_MailMult_Click();
    void Cmd_Fermer_Mult_Click();
    void brancherMult();
    forms::TextBox *Ctx_Codcli_Mult = nullptr, *Ctx_Mult_Datdeb = nullptr, *Ctx_Mult_Datfin = nullptr;
    QRadioButton *OPT_ChoixFact[2] = {};
    QPushButton *Cmd_OK_Mult = nullptr, *Cmd_OK_MailMult = nullptr, *Cmd_Fermer_Mult = nullptr;
    // The Word application of the mail's export and of the grouped document.
    office::WordObject Word_Mult;

    // --- Invoice save and take-over of a verified pre-invoice
    // The pre-invoice handed over in Appel_NumPrefac numbered and made the invoice shown, at the
    // activation; the form stays in creation mode when no number could be had.
    void Reprise_Prefacture();
    // The numbering sequence asked for until one offered is typed; false on Cancel.
    bool Choisir_Sequence();
    // The fee of a new invoice from the customer's setting and the threshold.
    FraisFacture Frais_Enregistrement(const QString &codCli, double base, const QString &codTva,
                                      const QString &imputation);
    // The sheet's fee decided (the threshold rule, its defaults, calcul_frais_fac) with the
    // totals shown; what the save writes of it.
    FraisFacture Frais_Fiche();
    // Reading the invoice list failed.
    void DBD_FAC_Error(int code);
    // The list re-read on the invoice of that number (brought back to its first query when a
    // narrowed list does not hold it); false when it is not found.
    bool Afficher_Numero(const QString &numero);
    bool Enregistrer_Creation();
    bool Enregistrer_Facture();
    void Fin_Enregistrement(const QString &numero);

    // --- Document
    // "E&diter": composes the invoice's Word document and saves it beside the database.
    void Cmd_Editer_Click();
    void brancherDocument();

    // --- Composition options and document viewing
    // Builds the options panel's fields and wires the options and viewing buttons.
    void brancherOptions();
    void Cmd_Options_Click();
    void Cmd_FermerOption_Click();
    void Option_GotFocus(forms::TextBox *champ);
    // Enter moves to the next option field and is consumed (the code becomes 0).
    void Option_KeyDown(forms::TextBox *champ, int *keyCode);
    void Option_LostFocus(forms::TextBox *champ);
    // The valued print turned off by a total typed over the lines: its field says "NON".
    void Option_Valorisee_Annulee();
    // Opens the invoice's stored document in the word processor.
    void Cmd_Voir_Click();
    forms::TextBox *CTX_OPTTextDevis = nullptr, *CTX_Option1 = nullptr, *CTX_Option4 = nullptr,
                   *CTX_Option2 = nullptr, *CTX_Option3 = nullptr;
    QLabel *CTL_LibOptTextDevis = nullptr, *CTL_LibOption1[3] = {}, *CTL_LibOption2 = nullptr,
           *CTL_LibOption3 = nullptr;
    forms::PictureBox *Frm_boutons_FermerOptions = nullptr;
    QPushButton *Cmd_FermerOption = nullptr;
    // The window's Word application: each document button starts a new one into it.
    office::WordObject App_Word;

    // --- Payments, down payments, the list's computed cells, the auxiliary panels
    // Wires the controls below (called once by the constructor).
    void brancherReglement();
    void brancherListe();
    void brancherPanneaux();
    // The save's check of the pending payment: folded into the paid amount and its date (the
    // panels closed), or refused (false: the save stops, nothing changed).
    bool Valider_Reglement();
    void Fermer_Reglement();
    void Frame_Restore_Posit(QWidget *frame, int *left, int *top);
    void CMD_ModifRegl_Click();
    void CTX_NEWREGL_KeyDown(int *keyCode);
    void CTX_NEWREGL_KeyPress(int *keyAscii);
    void CTX_NEWDATREGL_KeyDown(int *keyCode);
    void CTX_NEWDATREGL_KeyPress(int *keyAscii);
    void CTX_FAC_Regle_KeyPress(int *keyAscii);
    void CTX_FAC_DatRegl_KeyPress(int *keyAscii);
    void CMD_ListeAcpte_Click();
    void CMD_ImportAcompte_Click();
    // The list: its computed cells, the outstanding filter, the simplified search, the toolbar.
    void remplirLigneListe(QVariantList &values);
    void CHK_EnCours_Click();
    void masquerSoldes();
    void Recherche_Colonne(int row, int col);
    void Cmd_ToolBar_Click(int index);
    QPushButton *Cmd_ToolBar(int index) const;
    // The billing address panel, the grouped edition's period, the date fields.
    void Cmd_AdrFact_Click();
    void Cmd_FermerAdrFact_Click();
    void CMD_AdrClient_Click();
    void Ctx_Mult_Date_KeyDown(int *keyCode);
    void Ctx_Mult_Date_LostFocus(forms::TextBox *champ);
    void CTX_FAC_DatFact_KeyDown(int *keyCode);
    void CTX_FAC_DatFact_LostFocus();
    void CTX_FAC_NumCmdCli_KeyDown(int *keyCode);
    QPushButton *CMD_ModifRegl = nullptr, *CMD_ListeAcpte = nullptr, *CMD_ImportAcompte = nullptr;
    forms::SpreadGrid *DBG_ListeFactAcpte = nullptr;
    forms::CheckBox *CHK_EnCours = nullptr;
    QList<QPushButton *> Cmd_ToolBar_Boutons;
    QString Derniere_Recherche;
    forms::PictureBox *Frm_boutons_FermerAdrLivr = nullptr;
    QPushButton *Cmd_FermerAdrFact = nullptr, *CMD_AdrClient = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void construireListe(QWidget *page);
    void construireFiche(QWidget *page);
    void construirePanneaux(QWidget *page);
    // A hand-off: the first row of the current list whose field equals the value becomes the
    // current one; false (the row kept) when there is none.
    bool positionner(const QString &field, const QString &value);
    void positionnerStats(const QString codes[3]);
    // The job sought and shown, its customer sought; false (after the message) when the job is
    // unknown.
    bool afficherAffaire(const QString &numAff, bool *clientTrouve = nullptr);
    void etape(const std::function<void()> &f) const;
    void afficherPaiement();
    void afficherSite(const QString &site);
    void afficherRegle();
    // Whether the invoice's document exists beside the database or in the documents folder, or
    // the invoice went to the sales ledger.
    bool factureFigee() const;
    void chargerLignes(const QString &numFact);
    void construireCreation();
    void construireGrilleDetail(QWidget *parent);
    // The creation panel's two lists read again.
    void lirePrefactures();
    // The fields a new invoice starts from, emptied.
    void viderFiche(bool tout);
    // The new sheet's customer (the job's), date, payment and fee fields; false (after the
    // message) when the customer is gone.
    bool nouvelleFiche(const QDate &date);
    void passeSousTotaux();
    void piege(const char *procedure) const;
    reference::TauxTVA m_tva;
    std::unique_ptr<db::Recordset> Rs_TAFF;
    // The job table was missing at the load: the window closes on its activation.
    bool m_sansAffaires = false;
    reference::ListesStats m_stats;
    bool m_unloaded = false;
    forms::ActivationWatch m_activation;
    bool m_panneauReglPlace = false;
    QPoint m_positionRegl;
};

// Shows the invoice window, raising it when it is open already.
void ouvrirFFACGEN();
// Registers the window under the menu item M_FACGEN and as the job window's invoice service.
void installInvoicingServices();

} // namespace invoicing
