#pragma once

// The custom-job window: the list of the jobs on its first page, the record of the current one
// on its second, with its state and history, its customer, its invoices and its units.

#include "customers/clients.h"
#include "forms/datagrid.h"
#include "forms/form.h"
#include "forms/recordcontrol.h"
#include "jobs/controlesaisie.h"
#include "jobs/numerotation.h"
#include "office/gword.h"
#include "reference/codetables.h"
#include "ui/ongletfiche.h"
#include "ui/pageliste.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QFrame;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace db {
class Database;
class Recordset;
} // namespace db
namespace forms {
class BoundGrid;
class CheckBox;
class DataCombo;
class DataGrid;
class DateField;
class MultiColumnCombo;
class PictureBox;
class MemoBox;
class SpreadGrid;
class TabControl;
class TextBox;
} // namespace forms
namespace reference {
class ComboCode;
class CombosAuBesoin;
} // namespace reference

namespace jobs {

struct DefinitionsChampsLibres;

class FAFF : public forms::Form
{
    Q_OBJECT
    // The quote panel reads the add mode and marks an imported quote through these.
    Q_PROPERTY(bool Mode_Ajout MEMBER Mode_Ajout)
    Q_PROPERTY(bool Devis_Importe MEMBER Devis_Importe)

public:
    explicit FAFF(QWidget *parent = nullptr);
    ~FAFF() override;

    // --- Window life
    void Form_Load();
    void Form_Activate();
    // F10 and F8, on the record page only.
    void Form_KeyDown(int *keyCode);
    void Form_Unload();

    // --- List and pages
    void DBD_AFF_Validate(forms::RecordControl::Action *action, bool *save);
    void DBD_AFF_Error(int number);
    void DBG_Liste_Click(int row, int col);
    void DBG_Liste_DblClick(int row, int col);
    void DBG_Liste_KeyDown(int *keyCode);
    void DBG_Liste_RightClick(int row, int col, const QPoint &globalPos);
    void SST_Onglet_Click(int previousTab);
    void SST_DetailOpe_Click(int previousTab);
    void CTX_AFF_Numaff_GotFocus();

    // --- Buttons
    // Starts a new job (state "S"); the save of the new job is the save button's.
    void Cmd_ADD_Click();
    // Drops every pending change of the job; the stored values come back.
    void Cmd_Annul_Click();
    void CMD_REFRESH_Click();
    // False when the window stays open.
    bool Cmd_Quitter_Click();
    void Cmd_RestaureSQL_Click();
    // F10: the entry checks, then the save; true when the job was written.
    bool Cmd_Update_Click();
    void TLB_MACRO_Click();

    // --- States
    void BXC_EtatAff_LostFocus();
    void CTX_AFF_Etat_Change();
    void Cmd_AffEtat_Click();
    void Cmd_Close_AffEtat_Click();

    // --- Customer
    void CTX_TAFF_CodCli_KeyDown(int *keyCode);
    void CTX_TAFF_CodCli_LostFocus();
    void Cmd_Lst_CodCli_Click();
    void Choix_Client(int mode);
    void INIT_CLI();
    // Takes the customer of the list's current row.
    void DBG_CLI_Prendre();
    void DBG_CLI_KeyDown(int *keyCode);
    void Cmd_Op_ListeCli_Click(int index);
    void Cmd_Fermer_ListeCli_Click();

    // --- Record display
    void INIT_DETAIL_FICHE();
    void DBC_Contact_Click();
    void DBC_Stat1_Change();
    void DBC_Stat2_Change();
    void DBC_Stat2_GotFocus();
    void DBC_Stat2_LostFocus();
    void DBC_Stat3_GotFocus();
    void DBC_Stat3_LostFocus();

    // --- Services of the window's other subsystems (hooks until they land)
    void Maj_Lien_Doc_Devis(const QString &numAff);

    // --- Units of the job (faffunites.cpp)
    // Tab order from the focus widget, as Enter in a field does.
    void focusNextInChain() { focusNextChild(); }
    void Affiche_Mode_Vehicule(int mode, int quantite);
    void CTX_TAFF_QTE_LostFocus();
    void DBG_Detail_Change(int row, int col);
    void DBG_Detail_Click(int row, int col);
    void DBG_Detail_KeyDown(int *keyCode);
    void DBG_Detail_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    // The save, inside its transaction once the job row is written: every unit row takes the job
    // number, the trailing rows without registration are dropped and the grid is written back
    // (blank exit dates as Null). Throws when the database refuses, so the save rolls back.
    void Enregistrer_Unites(const QString &numAff);
    // The grid's visible rows holding data, as the entry checks read them.
    QList<int> lignesUnitesVisibles() const;

    // --- Vehicle file (faffvehicule.cpp)
    void Enregistrer_TVEH();
    void Appel_TVEH(const QString &immat, const QString &chassis);
    void Charger_Liste_Vehicules(const QString &codCli);
    void CTX_AFF_Immatr_LostFocus();
    void CTX_AFF_ComplIdent_LostFocus();
    void CTX_AFF_Vehicule_KeyDown(int *keyCode);
    void OPT_Veh_Click(int index);
    void Cmd_Op_Immat_Click(int index);
    void DBG_Immat_DblClick(int row);
    void Cmd_Fermer_Immat_Click();

    // --- Free fields (faffuser.cpp): their definitions read, then shown.
    void lire_user();
    void init_user();
    void CTX_TAFF_USER_KeyDown(int index, int *keyCode);
    void CTX_TAFF_USER_KeyPress(int index, int *keyAscii);
    void CTX_TAFF_USER_LostFocus(int index);
    void Cmd_Infos_Click();
    void Cmd_FermerInfos_Click();

    // --- Certificates (fkestrin.cpp)
    void Cmd_Kestrin_Click();
    void Cmd_Kestrin_OK_Click();
    void Cmd_Fermer_Kestrin_Click();

    // --- Procedures of the window
    void Focus_Onglet(int page);
    void Rcalibrage();
    void init_pile_requetes(forms::RecordControl *control);
    void empiler_requete(forms::RecordControl *control);
    QString depiler_requete();
    // The invoiced-job guard and the state step as the save runs them: true when it goes on;
    // a refusal cancels the edit or leaves it pending as the rules say.
    bool Garde_Facturee();
    // With `historique`, the history row is not written but reported, for the save to write it
    // inside its transaction.
    bool Etape_Etat_Enregistrement(bool *historique = nullptr);
    // The site code chosen in the site combo (empty for none).
    QString siteChoisi() const;
    // Whether the list holds no job (a job being added does not count).
    bool listeVide() const;
    // The check before closing: an entry in progress keeps the window open.
    bool peutFermer();
    bool enAjout() const;

    // --- Variables
    bool Mode_Ajout = false;
    bool Enreg_En_Cours = false;
    bool Premiere_Activation = false;
    bool Ouverture_Externe = false;
    QString Titre_Fenetre;
    int Etat_Dimension = 0;
    qint16 Niveau_Acces = 2;
    std::unique_ptr<db::Database> Db_Velmoric;
    bool Velmoric_Present = false;
    bool Devis_Importe = false;
    bool Focus_Stat = false;
    int Col_Detail[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The list page: its query stack, its active column, its keys and clicks.
    ui::PageListe Page_Liste;
    // The record page: its F10/F8, the guard of its pending input.
    ui::OngletFiche Onglet_Fiche;
    int &Colonne_Active = Page_Liste.Colonne_Active;
    ui::PileRequetes &Pile_Requetes = Page_Liste.Pile_Requetes;
    bool Multi_Unites = false;
    qint16 Choix_Vehicule = 0;
    std::unique_ptr<db::Recordset> Rs_TNOM_Aff;
    QString Etat_Initial;
    // The state colours of the list, read at load and at each activation.
    QHash<QString, QColor> Couleurs_Etats;
    // The free-field definitions read at load (the look-up base is Db_Velmoric).
    std::unique_ptr<DefinitionsChampsLibres> Champs_Libres;
    // The date message of the unit grid was shown since the cursor entered a date column.
    bool Message_Date = false;
    // The stock issue of the pre-invoice run by the state step (job, customer, site).
    std::function<bool(const QString &, const QString &, const QString &)> destockage;

    // --- Controls
    forms::TabControl *SST_Onglet, *SST_DetailOpe;
    forms::DataGrid *DBG_Liste;
    forms::RecordControl *DBD_AFF, *DBD_CLI, *DBD_DETAIL, *DBD_DOS, *DBD_SITE, *DBD_Contacts, *DBD_AFFETAT,
        *DBD_VEH, *DBD_TypTrav, *DBD_Stat1, *DBD_Stat2, *DBD_Stat3;
    QWidget *FRM1_Fiche;
    forms::TextBox *CTX_AFF_Numaff, *CTX_TAFF_CodCli, *CTX_AFF_NomClient, *CTX_TAFF_CONTACT, *CTX_AFF_Etat,
        *CTX_AFF_LibOpe, *CTX_AFF_NatVeh, *CTX_AFF_Immatr, *CTX_AFF_ComplIdent, *CTX_AFF_LieuN,
        *CTX_AFF_LieuR, *CTX_AFF_CM, *CTX_AFF_TYPTRAV, *CTX_AFF_STYPTRAV, *CTX_AFF_CAL, *CTX_AFF_TypFact,
        *CTX_AFF_CondPaie, *CTX_AFF_NumCmde, *CTX_AFF_NUMDEV, *CTX_AFF_MONTANT, *CTX_TOTMAG, *CTX_TOTFOU,
        *CTX_TOTMO, *CTX_TAFF_QTE, *CTX_AFF_TmpsPrev, *CTX_AFF_Notes1, *CTX_AFF_Notes2, *CTX_AFF_Vetuste,
        *CTX_AFF_Franchise;
    forms::MemoBox *CTX_AFF_DetailOpe, *CTX_AFF_DetailOpeComm;
    forms::DateField *CTX_AFF_DatCrea, *CTX_AFF_DatMaj, *CTX_AFF_DatCdeCli, *CTX_Aff_DatDepot,
        *CTX_AFF_DatDepotPrev, *CTX_AFF_DatLivrPrev, *CTX_AFF_DatLivrSouh, *CTX_AFF_DatSortieEff,
        *CTX_TAFF_DATEARRETE;
    forms::TextBox *CTX_TAFF_USER[22];
    forms::CheckBox *CHK_AFF_TVASurCli, *CHK_AFF_PEC;
    forms::TextBox *CTX_RSClient, *CTX_Alerte, *CTX_NumFact, *CTX_MTFact;
    QComboBox *BXC_EtatAff, *BXC_TypFact, *BXC_CondPaie, *BXC_TypTrav, *BXC_Cal;
    forms::DataCombo *DBC_SITE, *DBC_Contact;
    forms::MultiColumnCombo *DBC_Stat1, *DBC_Stat2, *DBC_Stat3;
    QLabel *CTL_NatVeh, *CTL_Immatr, *CTL_Stat1, *CTL_Stat2, *CTL_Stat3, *CTL_Site, *CTL_ListeFact,
        *CTL_POSITFRAME;
    forms::DataGrid *DBG_CLI, *DBG_AFFETAT;
    forms::SpreadGrid *DBG_ListeFact;
    forms::BoundGrid *DBG_Detail;
    forms::PictureBox *FRM_BOUTONS, *Pic_Boutons_1, *Pic_boutons_13, *Pic_boutons_2, *Pic_Boutons_5,
        *Pic_Boutons_12, *Pic_boutons_18, *Pic_Boutons_3, *Pic_Boutons_11;
    QFrame *FRM_DEVIS;
    forms::PictureBox *FRM_CLI, *FRM_OPTFAC, *Frm_Alerte, *FRM_Docu, *Frm_Immat, *Frm_AffEtat, *FRM_DUPLI,
        *FRM_Infos, *Frm_ListeFact, *FRM_Detail, *FRM_KESTRIN_DETAIL;
    forms::MultiColumnCombo *BXC_KESTRIN_DETAIL;
    QPushButton *Cmd_ADD, *CMD_REFRESH, *Cmd_Delete, *Cmd_Dupli, *Cmd_Quitter, *Cmd_Annul, *Cmd_Update,
        *Cmd_Infos, *Cmd_Devis, *Cmd_Docu, *Cmd_AffEtat, *Cmd_Kestrin, *Cmd_Fatelier, *Cmd_DetPiece,
        *Cmd_DetMDO, *cmd_Excel, *cmd_InsExcel, *Cmd_RestaureSQL;
    QAbstractButton *TLB_MACRO = nullptr;
    QPushButton *CMD_Facture, *CMD_Acompte, *CMD_ACCR, *CMD_DEPENSES, *CMD_ListeFact, *Cmd_Close_AffEtat,
        *Cmd_Lst_CodCli, *Cmd_Fermer_ListeCli;
    QPushButton *Cmd_Op_ListeCli[4];
    QLabel *CTL_USER[22], *CTL_USERX[10], *CTL_AppelVeh;
    forms::CheckBox *Chk_TAFF_User[10];
    QPushButton *Cmd_FermerInfos, *Cmd_Op_Immat[4], *Cmd_Fermer_Immat, *Cmd_Kestrin_OK, *Cmd_Fermer_Kestrin;
    forms::DataGrid *DBG_Immat;
    QRadioButton *OPT_Veh[2];
    forms::PictureBox *Frm_Boutons_Immat, *Frm_Boutons_ChLibres;

    // --- Save and the fields' rules while typing (faffsave.cpp)
    enum class FinEnregistrement {
        Enregistree, // written and shown again
        Annulee,     // the entry was dropped (cancel ending)
        EnAttente    // nothing written, the entry stays for the user to correct
    };
    bool CONTROL_SAISIE();
    FinEnregistrement enregistrer();
    SaisieAffaire saisieAffaire() const;
    // The name of a field as the record shows it, for the checks' refusals; empty when unknown.
    QString nomChamp(const QWidget *controle) const;
    QList<LigneUnite> lignesUnites() const;
    forms::DateField *champDate(ChampDate champ) const;
    void Champ_Date_KeyDown(ChampDate champ, int *keyCode);
    void Champ_Date_LostFocus(ChampDate champ);
    void Cmd_Cal_Click(ChampDate champ);
    void BXC_TypFact_LostFocus();
    void CTX_AFF_TypFact_Change();
    void BXC_TypTrav_LostFocus();
    void CTX_AFF_LieuN_LostFocus();
    void CTX_AFF_LieuR_LostFocus();
    void CTX_AFF_MONTANT_LostFocus();
    void CTX_Alerte_KeyDown(int *keyCode);
    void CTX_Alerte_LostFocus();
    void Cmd_OptFac_Click();
    // Deletes the job shown, after its checks and the user's confirmation (faffsuppr.cpp).
    void Cmd_Delete_Click();
    void Cmd_Close_OptFact_Click();
    // --- Buttons to the job's other windows and the panels (faffboutons.cpp)
    void CMD_CLIENT_Click();
    void Cmd_DetPiece_Click();
    void Cmd_DetMDO_Click();
    void CMD_DEPENSES_Click();
    void Cmd_Fatelier_Click();
    void CMD_Facture_Click();
    void CMD_Acompte_Click();
    // The job's order acknowledgement, once its input is saved or cancelled.
    void CMD_ACCR_Click();
    void CMD_ListeFact_Click();
    void Cmd_memo_Click();
    void CMD_Zoom_Click();
    bool Zoom_Actif = false;
    QPushButton *CMD_CLIENT = nullptr, *Cmd_memo = nullptr, *CMD_Zoom = nullptr;
    forms::PictureBox *Frm_Memo = nullptr;
    forms::MemoBox *CTX_MEMO = nullptr;
    // The calendar buttons, in the order of ChampDate.
    QPushButton *Cmd_Cal[6] = {};
    QPushButton *Cmd_OptFac = nullptr, *Cmd_Close_OptFact = nullptr;

    // --- Job documents and linked documents (faffdocu.cpp)
    void initDocuments();
    void Cmd_Docu_Click();
    void Cmd_NewDocu_Click();
    void Cmd_NewDocu_Close_Click();
    void Cmd_SansDot_Click();
    void Cmd_DotClose_Click();
    void DBG_Docu_KeyDown(int *keyCode);
    void DBG_Docu_DblClick(int row, int col);
    void DBG_DOT_KeyDown(int *keyCode);
    void DBG_DOT_DblClick(int row, int col);
    void Cmd_Images_Click();
    // Makes, fills and saves a new document of the job shown (an empty template: a blank page)
    // and shows it; false when nothing was made.
    bool Creer_Document_Affaire(const QString &modele);
    // Shows a document of the job as it is (a read-only profile sees a temporary copy).
    bool Ouvrir_Document_Affaire(const QString &nom);
    // The form's Word application of its documents.
    office::WordObject App_Word;
    forms::SpreadGrid *DBG_Docu = nullptr, *DBG_DOT = nullptr;
    forms::PictureBox *Frm_dot = nullptr, *FRM_BOUTONS_DOCU = nullptr, *FRM_BOUTONS_ChoixMod = nullptr;
    QPushButton *Cmd_NewDocu = nullptr, *Cmd_NewDocu_Close = nullptr, *Cmd_SansDot = nullptr,
                *Cmd_DotClose = nullptr, *Cmd_Images = nullptr;

    // --- Reading the calculation workbook back into the job (faffcalcul.cpp)
    void initCalcul();
    // Reads the workbook handed over to the spreadsheet program into TNOM and TAFFGAM, then ends
    // the hand-off; waits for another press while the workbook is still open.
    void cmd_InsExcel_Click();
    // The last sheet read had check boxes.
    bool Feuille_Avec_Cases = false;

    // --- Calculation workbooks: the template panel, the unit choice and the sheet list (faffexcel.cpp)
    // Starts a run (the template panel) or ends the hand-over of the job's workbook.
    void cmd_Excel_Click();
    void BXL_FICXLS_Click();
    // The selected template is picked: its workbook is opened or made (after the unit choice on a
    // job of several units).
    void BXL_FICXLS_DblClick();
    void BXL_FICXLS_KeyDown(int *keyCode);
    void BXL_FICXLS_GotFocus();
    void BXL_FICXLS_LostFocus();
    void Affiche_Choix_Vehicule();
    void CMD_ChoixVeh_Click();
    // The chosen sheet filled from the job, saved active and handed over to the spreadsheet program.
    void BXL_SHEETS_DblClick();
    void BXL_SHEETS_KeyDown(int *keyCode);
    void BXL_SHEETS_GotFocus();
    void BXL_SHEETS_LostFocus();
    void Cmd_FermerSHEETS_Click();
    // The window's quit and unload: the hand-over ends, the workbook left as the user saved it.
    void Fin_Classeur_Excel();
    QString Nom_Classeur;    // file name of the job's workbook of the run; empty when none
    QString Chemin_Classeur; // its full path, in the template folder or the program's folder
    bool Classeur_Nouveau = false;
    forms::PictureBox *FRM_SHEETS = nullptr, *FRM_ChoixVeh = nullptr;
    QListWidget *BXL_FICXLS = nullptr, *BXL_SHEETS = nullptr;
    QLabel *CTL_FICXLS = nullptr, *CTL_SHEETS = nullptr;
    QPushButton *Cmd_FermerSHEETS = nullptr, *CMD_ChoixVeh = nullptr;
    forms::DataGrid *DBG_ChoixVeh = nullptr;
    QCheckBox *CHK_ChoixVeh = nullptr;
    void initClasseursExcel();
    // Opens or makes the workbook of the selected template for the job (and unit part).
    void ouvrirClasseurExcel(const std::optional<QString> &unite);

    // --- Duplication of the job (faffdupli.cpp)
    void initDupli();
    void Cmd_Dupli_Click();
    // Escape passes; anything else goes through the number filter, without decimals.
    void CTX_DUPLI_Nbre_KeyPress(int *keyAscii);
    void Cmd_Fermer_Dupli_Click();
    // The copies of the job shown, as the panel asks; refused while a job is being added, with
    // pending input, without a saved job or without the write right.
    void Cmd_OK_Dupli_Click();
    forms::TextBox *CTX_DUPLI_Nbre = nullptr;
    forms::CheckBox *Chk_Dupli_ChLibres = nullptr, *CHK_Dupli_Mat = nullptr, *Chk_Dupli_MO = nullptr,
                    *Chk_Dupli_Word = nullptr, *Chk_Dupli_Excel = nullptr;
    forms::PictureBox *Frm_boutons_Dupli = nullptr;
    QPushButton *Cmd_OK_Dupli = nullptr, *Cmd_Fermer_Dupli = nullptr;

    // --- The job list's toolbar (fafftoolbar.cpp) and the progress report (faffavance.cpp)
    // Makes the toolbar, the progress label and the report's button and panel on the list page.
    void initOutilsListe();
    void construireAvancement(QWidget *barre);
    QPushButton *Cmd_ToolBar(int index) const;
    void Cmd_ToolBar_Click(int index);
    void Cmd_Avancement_Click();
    void Cmd_Fermer_Avance_Click();
    // Index 0 previews, 1 prints.
    void Cmd_EditAvance_Click(int index);
    void edit_avancement(int sortie);
    QPushButton *Cmd_EditAvance(int index) const;
    QLabel *CTL_Infos = nullptr;
    QPushButton *Cmd_Avancement = nullptr, *Cmd_Fermer_Avance = nullptr;
    forms::PictureBox *Frm_avance = nullptr, *Frm_Boutons_Avance = nullptr;
    QRadioButton *BXO_Avance[2] = {};
    QCheckBox *Chk_Avance_NF = nullptr, *Chk_Avance_Fourn = nullptr;
    QList<QPushButton *> m_outilsListe, m_editAvance;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void construireListe(QWidget *page);
    void construireFiche(QWidget *page);
    void construireBoutons();
    void construirePanneaux();
    // The unit grid, the free fields, the vehicle list and the certificate panel.
    void construireVehicules(QWidget *fiche);
    void connecterVehicules();
    // The active unit row written by a look-up or a choice (0 for none).
    int ligneUniteActive() const;
    // A failure of a handler: "Proc. FAFF/<procedure> : description (number)".
    void piege(const char *procedure);
    // Moves the list to the first job of that number; false when there is none (`trouve` false)
    // or the move was refused.
    bool positionnerSurNumero(const QString &numero, bool *trouve = nullptr);
    void afficherPanneau(QWidget *panel);
    void cacherPanneau(QWidget *panel);
    void etatDansCombo();
    void appliquerCouleurs();
    void cacherColonne(int col, bool cachee);
    void libelleColonne(int col, const QString &texte);
    // The save's pieces (faffsave.cpp).
    void installerSaisie();
    void installerBoutons();
    void ecrireAffaire(db::Database &appli, const QString &numero, bool nouvelle, const QDate &jour);
    void appliquerNeufReparation(const EffetNeufReparation &effet);
    FinEnregistrement finEnregistrement(bool annuler, FinEnregistrement fin);

    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_dansFocus = false;
    // The statistics combos of the record page: filled when it is first shown or a job saved.
    void lireStats();
    reference::ListesStats m_stats;
    // The customer INIT_CLI takes (the position of the customer file its callers set).
    QString m_clientCourant;
    QList<reference::ComboCode *> m_combos;
    // The code combos filled when first needed (shown, focused, read or set by code), not at
    // each load.
    reference::CombosAuBesoin *m_combosCodes = nullptr;
    void remplirCombos();
    void selectionnerCode(QComboBox *combo);
};

// The opener of the menu item M_SAIAFF and its band button CMD_M_SAIAFF: raises the open window
// (restored when minimised), otherwise makes one and shows it modeless.
void ouvrirFAFF();

} // namespace jobs
