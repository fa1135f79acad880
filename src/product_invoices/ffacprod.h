#pragma once

// The product-invoice window: the product invoices and credit notes (direct sales "***" and
// invoices of standard jobs "STD") listed on its first page, one of them on its second with its
// header, its lines and its totals. It opens from the menu band and from the invoice lists.
//
// Its frame, display and modes are here. The header's field handlers, the line editing, the
// pricing, the stock issue, the save, the deletion, the duplication, the imports, the payments
// and the documents come with their own code: until then their buttons stay disabled
// (Commandes_A_Venir) and their panels are empty frames.

#include "forms/form.h"
#include "forms/messages.h"
#include "invoicing/frmseqfac.h"
#include "office/gword.h"
#include "product_invoices/reglesfacprod.h"
#include "reference/montantligne.h"
#include "reference/regles.h"
#include "ui/ongletfiche.h"
#include "ui/pageliste.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

class QAbstractButton;
class QBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;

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
class RecordControl;
class SpreadGrid;
class TabControl;
class TextBox;
} // namespace forms

namespace product_invoices {

class CodesFFACPROD;
class EnteteFFACPROD;

class FFACPROD : public forms::Form
{
    Q_OBJECT

public:
    explicit FFACPROD(QWidget *parent = nullptr);
    ~FFACPROD() override;

    // --- Window life
    void Form_Load();
    void Form_Activate();
    void Form_Paint();
    // F10 (the save, through its enabled button) and F8 (back to the list), on the record page.
    void Form_KeyDown(int *keyCode);
    void Form_Unload();
    void TLB_MACRO_Click();
    // The invoice list's record control failed: its message with the error's number.
    void DBD_FAC_Error(int code);

    // --- Captions, header and the pick lists of the frame
    void afficher_type_facture();
    void verrouiller_entete_aff();
    void remplir_liste_imput();
    // The imputation picked in its list into the row's imputation cell, or the default
    // imputation's combo for row 0.
    void choisir_imput(int row);
    void remplir_liste_tva();
    // The VAT code picked in its list into the row's VAT cell (the row marked for the save), or
    // the default VAT code for row 0.
    void choisir_tva(int row);
    // The VAT list over the lines, from the VAT cell (F4); a choice (double click, Enter) or
    // Escape hides it.
    void Afficher_Liste_TVA();
    void DBG_ListeTVA_DblClick(int row, int col);
    void DBG_ListeTVA_KeyDown(int *keyCode);
    void Cmd_Fermer_ListeTVA_Click();

    // --- Numbering
    // The sequence panel for the record shown.
    void afficher_sequence();
    // A date after today is confirmed before a number is taken; false when the user says No.
    bool Confirmer_Date_Numero();
    // The next number of the invoice shown, taken by the invoices' one numbering inside the
    // caller's transaction on `base` (`prefixe`: the program's database attached there, as
    // invoicing::Calcul_NumFact says): the date of the duplicate, of the invoice or today, in
    // the sequence of the panel. Throws invoicing::RefusNumFact and the lock's errors as that
    // numbering does.
    QString Calcul_NumFact(db::Database &base, const QString &prefixe = {});

    // --- The record shown
    void init_detail_fiche();
    // The lines of the invoice shown (none while creating), unless the grid holds changes.
    void charger_lignes();
    void verrouiller_lignes();
    void calcul_totaux();

    // --- Modes and commands
    void Focus_Onglet(int tab);
    void Cmd_ADD_Click();
    void Cmd_Annul_Click();
    void CMD_REFRESH_Click();
    // Closes the window unless unsaved input is shown (the check of every way of closing).
    void Cmd_Quitter_Click();
    void SST_Onglet_Click(int previousTab);
    void SST_Onglet_GotFocus();
    // The grids' widths: a window too narrow for them widens as far as the screen allows.
    void Rcalibrage();
    // The type chooser of a new document: on leaving it, the type and its captions.
    void BXC_TypeFact_LostFocus();
    // Ten times the subject box's first height, and back.
    void CMD_Zoom_Click();

    // --- The list page
    void DBG_Liste_Click(int row, int col);
    void DBG_Liste_DblClick(int row, int col);
    void DBG_Liste_KeyDown(int *keyCode);
    void DBG_Liste_RightClick(int row, int col, const QPoint &globalPos);
    void Cmd_ToolBar_Click(int index);
    QPushButton *Cmd_ToolBar(int index) const;
    void Cmd_RestaureSQL_Click();
    void CHK_EnCours_Click();
    void init_requetes(forms::RecordControl *control);
    void empiler_requete(forms::RecordControl *control);
    QString depiler_requete(forms::RecordControl *control);

    // Whether the list holds no invoice (one being added does not count).
    bool listeVide() const;
    // A new invoice pending on DBD_FAC.
    bool enAjout() const;

    // The buttons whose commands are not part of the window yet: they stay disabled whatever
    // the mode says. Each command's code takes its button out when it comes.
    QSet<QPushButton *> Commandes_A_Venir;
    // Enables a command's button, unless its command is still to come.
    void Activer_Commande(QPushButton *bouton, bool actif);

    // --- Form state
    bool Mode_Creation = false;
    QString Type_Facture = QStringLiteral("F");
    QString Titre_Fenetre;
    bool Premiere_Activation = false;
    bool Aucun_BL = false;
    bool Facture_Verrouillee = false;
    bool Calcul_Actif = true;
    bool Enreg_En_Cours = false;
    bool Enregistrement_Actif = false;
    bool Destockage_A_Faire = false;
    QString NumFact_Enreg;
    bool Annulation_En_Cours = false;
    bool Retour_Client = false;
    int Ligne_Appel = 0;
    bool Cde_Importee = false;
    QString NumBL_Import, NumCde_Import;
    QStringList Tab_BL_Importes{QString()}, Tab_Cdes_Importees{QString()};
    bool Dupli_En_Cours = false;
    QVariant Date_Dupli;
    int Niveau_Acces = 2;
    int Etat_Fenetre = 0;
    // Set by the load when the stock or the invoice table did not open: the opener shows nothing.
    bool Fermeture_Demandee = false;
    std::unique_ptr<db::Recordset> Rs_AFS, Rs_AFF, Rs_FAC, Rs_Detail, Rs_BLI, Rs_BLI_Detail;
    office::WordObject App_Word;
    // The detail grid's column numbers, set at load.
    int Col_TypLig = 1, Col_CodArt = 2, Col_LibArt = 3, Col_Qte = 4, Col_Unite = 5, Col_Destocke = 6,
        Col_PrixRev = 7, Col_PCCoeff = 8, Col_PrixVen = 9, Col_PCRemise = 10, Col_TotalHT = 11,
        Col_CodTVA = 12, Col_Imput = 13, Col_NumFact = 14, Col_NumLig = 15, Col_PrixIni = 16, Col_NumBL = 17,
        Col_NumLigBL = 18;
    reference::ColonnesMontant colonnesMontant() const
    {
        return {Col_Qte, Col_PrixVen, Col_PCRemise, Col_TotalHT};
    }

    // The header's customer, job, order, date and statistics codes.
    EnteteFFACPROD *Entete = nullptr;
    // The code combos and their hidden code boxes.
    CodesFFACPROD *Codes = nullptr;

    ui::PageListe Page_Liste;
    // The record page: its keys and its guard.
    ui::OngletFiche Onglet_Fiche;
    int &Colonne_Active = Page_Liste.Colonne_Active;
    ui::PileRequetes &Pile_Requetes = Page_Liste.Pile_Requetes;
    QString Requete_Initiale;

    // --- Record controls
    forms::RecordControl *DBD_FAC, *DBD_FAC_DETAIL, *DBD_AFSListe, *DBD_AFS, *DBD_CLI, *DBD_BLI, *DBD_CMD,
        *DBD_ARTI, *DBD_SITE, *DBD_SITE2, *DBD_TCLI2, *DBD_TCAL, *DBD_Stat1, *DBD_Stat2, *DBD_Stat3;

    // --- Controls
    forms::TabControl *SST_Onglet;
    forms::DataGrid *DBG_Liste;
    forms::BoundGrid *DBG_Detail;
    forms::PictureBox *Frm_Boutons_Barre, *Pic_Boutons_1, *Pic_boutons_2, *Pic_Boutons_5, *Pic_Boutons_8,
        *Pic_Boutons_20, *Pic_boutons_Quitter, *Pic_Boutons_Macro, *Pic_Boutons_ToolBar;
    invoicing::FrmSeqFac *Frm_SeqFac;
    QPushButton *Cmd_ADD, *CMD_REFRESH, *Cmd_Delete, *Cmd_Dupli_Fact, *Cmd_Annul, *Cmd_Update, *Cmd_Editer,
        *Cmd_Voir, *CMD_AnnulEdition, *CMD_Mail, *Cmd_Reglement, *Cmd_LstCde, *Cmd_Quitter, *Cmd_RestaureSQL,
        *CMD_Editions, *CMD_CLIENT, *CMD_Zoom, *CMD_PDF, *Cmd_Fermer_ListeTVA;
    QAbstractButton *TLB_MACRO = nullptr;
    forms::CheckBox *CHK_EnCours, *Chk_Acompte;

    forms::PictureBox *FRM1_Detail;
    QLabel *CTL_NumFact, *CTL_CodCLi, *CTL_NumAff, *LBL_Direct, *CTL_Site, *CTL_FAC_TypTrait, *CTL_Stat1,
        *CTL_Stat2, *CTL_Stat3, *CTL_DEVISE;
    forms::TextBox *CTX_FAC_NumFact, *CTX_FAC_CodCli, *CTX_RSClient, *CTX_FAC_Numaff, *CTX_FAC_Detail,
        *CTX_FAC_NumCmdCli, *CTX_FAC_CodTVA, *CTX_FAC_IMPUTDef, *CTX_FAC_ModPaie, *CTX_FAC_CondPaie,
        *CTX_FAC_TypTrait, *CTX_FAC_CAL, *CTX_FAC_TxESC, *CTX_FAC_MtHT, *CTX_FAC_MtTVA, *CTX_FAC_ImputPort,
        *CTX_FAC_FraisTransp, *CTX_FAC_CodTVAPort, *CTX_FAC_ImputFraisFac, *CTX_FAC_FraisFac,
        *CTX_FAC_CodTVAFraisFac, *CTX_FAC_Regle;
    forms::DateField *CTX_FAC_DatFact, *CTX_FAC_DatRegl;
    QComboBox *BXC_TypeFact, *BXC_TVA, *BXC_Imputdef, *BXC_ModPaie, *BXC_CondPaie, *BXC_TYPTRAIT, *BXC_Cal,
        *BXC_ImputPort, *BXC_TVAPort, *BXC_ImputFraisFac, *BXC_TVAFraisFac;
    forms::MultiColumnCombo *DBC_FAC_NumAff, *DBC_Stat1, *DBC_Stat2, *DBC_Stat3;
    forms::DataCombo *DBC_FAC_SITE;
    // The totals under the grid.
    forms::TextBox *CTX_TotVenMAG, *CTX_TotVenFOU, *CTX_TotRevMAG, *CTX_TotRevFOU, *CTX_TotRev, *CTX_Marge,
        *CTX_PCMarge, *CTX_TotHT, *CTX_TotTVA, *CTX_MtTTC, *CTX_Du, *CTX_DEVISE;
    // The hidden work fields of the record page.
    forms::TextBox *CTX_TypeFact, *CTX_NumBL, *CTX_DatBL, *CTX_Modexp, *CTX_Transp, *CTX_AFFDATCREA,
        *CTX_DatCmdCli, *CTX_QTEDISP, *CTX_DEB1, *CTX_FIN1, *CTX_testaff, *CTX_Alerte;
    // The floating panels of the record page, and the strips the load shows or hides.
    forms::PictureBox *Frm_regl, *Pic_NewRegl, *FRM1_ListeArti, *FRM1_ListeImput, *FRM1_ListeTVA, *FRM_CLI,
        *FRM_LSTBL, *FRM_LSTCMDE, *Frm_Alerte, *FRM_TypeFact, *Frm_Edition, *Pic_FraisFac, *Pic_Totaux;
    forms::SpreadGrid *DBG_ListeImput, *DBG_ListeTVA;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void construireBoutons();
    void construireListe(QWidget *page);
    void construireFiche(QWidget *page);
    void construirePanneaux(QWidget *page);
    void piege(const char *procedure) const;
    // The load's steps each trapped: a failing one is reported and the load goes on.
    void etape(const std::function<void()> &f) const;
    // Moves the list onto the invoice of that number; false (the row kept) when it holds none.
    bool positionner(const QString &numero);
    // The fields the record loader and the creation unlock, and the combos they enable.
    QList<QComboBox *> combosEntete() const;
    QList<forms::TextBox *> champsEntete() const;
    void verrouillerChamp(forms::TextBox *champ, bool verrou, bool couleur);
    void montrerPanneauxFiche(bool montrer);
    void ecrireTotal(forms::TextBox *champ, double montant);
    double lireMontant(const forms::TextBox *champ) const;

    reference::TauxTVA m_tva;
    QList<QPushButton *> m_outilsListe;
    forms::ActivationWatch m_activation;
    bool m_loaded = false;
    bool m_unloaded = false;
    // Set while Add turns the page itself: the page change is Add's.
    bool m_gardeOnglet = false;
    // The subject's first height, and the row that holds it while it is not zoomed.
    int m_hauteurDetail = 0;
    QBoxLayout *m_ligneObjet = nullptr;
    // Holds the subject's place in its row while it is zoomed.
    QWidget *m_placeObjet = nullptr;
};

// Shows the product-invoice window, raising it when it is open already.
void ouvrirFFACPROD();

} // namespace product_invoices
