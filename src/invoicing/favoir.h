#pragma once

// The credit-note window: the credit notes written against custom-job invoices, listed newest
// number first on the first page, one credit note on the second, with the choice of its customer,
// its reference invoice and the lines of that invoice it cancels. A credit note is a TFAC row of
// a custom job with negative amounts and no line of its own.

#include "forms/form.h"
#include "forms/messages.h"
#include "office/gword.h"
#include "ui/ongletfiche.h"
#include "ui/pageliste.h"

#include <QList>
#include <QString>
#include <QVariant>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace db {
class Database;
}

namespace forms {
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

namespace invoicing {

// --- Rules of the credit notes

// The designed record source of the list: custom-job credit notes, newest number first; the
// computed amount with tax is the column AVO_TTC.
QString requeteAvoirs();
// The custom-job invoices of a customer (its code the one parameter) a credit note can be
// written against: positive amount, no pre-invoice, newest number first.
QString requeteFacturesClient();

// An amount field's text read as a number: empty (false) for a blank text and for a text holding
// no digit (a lone sign or decimal mark) or that is no number.
bool Lire_Montant(const QString &texte, double *valeur);

// The VAT and the amount with tax of a credit note, both negative whatever the sign typed. With
// a VAT code the VAT is minus the code's rate of |HT| rounded to 2 decimals (0 for a code not in
// the VAT table); without one it is the VAT shown. An empty or zero HT gives an empty TTC and
// leaves the VAT as shown (`tvaCalculee` false).
struct MontantsAvoir {
    bool tvaCalculee = false;
    double tva = 0;
    bool ttcVide = true;
    double ttc = 0;
};
MontantsAvoir Calcul_Avoir(const QString &texteHT, const QString &texteTVA, const QString &codTva);

// The second-currency line of an amount with tax: empty when there is no coefficient or no
// amount; else the converted amount "# ##0.00", a blank and the currency's label.
QString Ligne_Devise(const QString &texteTTC, double coefficient, const QString &libelle);

// The numbering sequence (1 to 3) of an invoice number: its last 5 characters read as a number
// (leading digits, 0 for none) below the second sequence's start give 1; from the third's (when
// used) 3; else 2. Without a second sequence every number is of sequence 1.
int Sequence_Numero(const QString &numFact, int seqFac2, int seqFac3);

// Why a credit note may not be deleted, empty when it may: its document was made; it went to the
// sales ledger, or a higher number of the same period (the year, or the year and the month when
// numbering by month) and sequence exists (the numbering would keep a gap).
QString Refus_Suppression_Avoir(db::Database &appli, const QString &numFact, bool documentEdite,
                                bool numerotationContinue, int seqFac2, int seqFac3);

// One line of a reference invoice, as the line choice shows it; the net amount computed.
struct LigneReference {
    QString typLig, codArt, libArt;
    QVariant qte, prixVen, remise;
    double total = 0;
};
// Whether the invoice exists, and its lines (possibly none).
bool Facture_Existe(db::Database &appli, const QString &numFact);
QList<LigneReference> Lignes_Reference(db::Database &appli, const QString &numFact);
// The reference invoice's amount before tax: products, carriage and fee, an empty one as 0.
double Montant_Reference(const QVariant &mtHT, const QVariant &port, const QVariant &frais);

// --- The window

class FAVOIR : public forms::Form
{
    Q_OBJECT

public:
    explicit FAVOIR(QWidget *parent = nullptr);
    ~FAVOIR() override;

    // --- Window life
    void Form_Load();
    void Form_Activate();
    void Form_KeyDown(int *keyCode);
    void Form_Unload();

    // --- Buttons of the frame
    void Cmd_ADD_Click();
    void Cmd_Annul_Click();
    void Cmd_Delete_Click();
    void CMD_REFRESH_Click();
    void Cmd_Quitter_Click();
    void Cmd_ToolBar_Click(int index);
    void TLB_MACRO_Click();
    // The save: a new credit note numbered in its transaction, a stored one written again.
    bool Cmd_Update_Click();
    // The numbering options: a new credit note takes the option ticked at its save; a stored
    // one keeps its number.
    void BXO_SeqFac_Click(int index);

    // --- The credit note's document: composed and saved, shown again, mailed as a PDF.
    void Cmd_Editer_Click();
    void Cmd_Voir_Click();
    void CMD_Mail_Click();

    // --- Tabs and the list page
    void SST_Onglet_Click(int previousTab);
    void SST_Onglet_GotFocus();
    void Focus_Onglet(int onglet);
    void DBG_Liste_Click(int row, int col);
    void DBG_Liste_DblClick(int row, int col);
    void DBG_Liste_KeyDown(int *keyCode);
    void DBG_Liste_RightClick(int row, int col, const QPoint &globalPos);
    void Cmd_RestaureSQL_Click();

    // --- The record
    bool init_cli();
    void init_detail_fiche();
    void calcul_ttc();
    void Affiche_Sequence();
    void CTX_MtTTC_Change();
    void CTX_FAC_MtHT_LostFocus();
    void CTX_FAC_MtTVA_LostFocus();
    void CTX_FAC_CodTVA_Change();
    void BXC_TVA_Click();
    void BXC_TVA_LostFocus();
    void CTX_FAC_IMPUTDef_Change();
    void BXC_Imputdef_Click();
    // F4 in a date field (the picker); the check on leaving it.
    void Date_KeyDown(forms::DateField *champ, int *keyCode);
    void Date_LostFocus(forms::DateField *champ);
    // The customers given to the combo at its first need.
    void lireClientsSiBesoin();
    void DBC_CLI_Click();
    void DBC_CLI_Change();
    void DBC_CLI_LostFocus();
    void CTX_Alerte_KeyDown(int *keyCode);
    void CTX_Alerte_LostFocus();
    void CMD_CLIENT_Click();

    // --- The reference invoice and the line choice
    void CTX_FAC_CodCli_Change();
    void DBG_RECHFAC_DblClick(int row, int col);
    void DBG_RECHFAC_KeyDown(int *keyCode);
    void Cmd_FermerChoixFact_Click();
    void CMD_DetailFactRef_Click();
    void Total_Selection();
    void ajusterChoixLignes();
    void CHK_Selection_Click();
    void CMD_InsererLigne_Click();
    void CMD_FermerDetail_Click();

    // --- State
    bool Mode_Ajout = false;
    bool Enreg_En_Cours = false;
    bool Ecriture_En_Cours = false;
    bool Annul_En_Cours = false;
    bool Premiere_Activation = true;
    bool Affichage_Sequence = false;
    int Niveau_Acces = 2;
    QString Caption_Form;
    // The Word application of the last document button used.
    office::WordObject App_Word;
    // A credit note handed over while a new one was being entered: shown once that entry ends.
    QString Appel_En_Attente;
    // Set when the load could not open what the window needs: the opener does not show it.
    bool Fermeture_Demandee = false;

    ui::PageListe Page_Liste;
    // The record page: its F10/F8, the guard of its pending input.
    ui::OngletFiche Onglet_Fiche;
    int &Colonne_Active = Page_Liste.Colonne_Active;
    ui::PileRequetes &Pile_Requetes = Page_Liste.Pile_Requetes;

    // --- Record sources
    forms::RecordControl *DBD_FAC, *DBD_CLI, *DBD_RECHFAC;

    // --- Controls
    forms::TabControl *SST_Onglet;
    forms::DataGrid *DBG_Liste, *DBG_RECHFAC;
    forms::SpreadGrid *DBG_Detail;
    forms::TextBox *CTX_FAC_NumFact, *CTX_FAC_CodCli, *CTX_RS, *CTX_FAC_Numaff, *CTX_TFAC_TypAff, *CTX_NumFact,
        *CTX_DatFact, *CTX_MTFact, *CTX_FAC_MtHT, *CTX_FAC_MtTVA, *CTX_MtTTC, *CTX_DEVISE, *CTX_FAC_IMPUTDef,
        *CTX_FAC_ImputPort, *CTX_FAC_CodTVA, *CTX_FAC_CodTVAPort, *CTX_FAC_CAL, *CTX_FAC_STAT1, *CTX_FAC_STAT2,
        *CTX_FAC_STAT3, *CTX_Alerte, *CTX_MtSelection;
    forms::DateField *CTX_FAC_DatFact, *CTX_FAC_DatRegl;
    forms::MultiColumnCombo *DBC_CLI, *DBC_SITE;
    QComboBox *BXC_TVA, *BXC_Imputdef;
    QLabel *CTL_MtFact, *CTL_DEVISE, *CTL_Site, *CTL_FAC_Stat1, *CTL_FAC_Stat2, *CTL_FAC_Stat3;
    QLabel *CTL_SeqFac[3];
    QRadioButton *BXO_SeqFac[3];
    forms::CheckBox *CHK_Selection;
    forms::PictureBox *Frm_Alerte, *FRM_RECHFAC, *FRM_DetailFactRef;
    QFrame *Frm_SeqFac;
    forms::PictureBox *Pic_Boutons_1, *Pic_boutons_2, *Pic_Boutons_5, *Pic_boutons_Quitter, *Pic_Boutons_ToolBar;
    QPushButton *Cmd_ADD, *CMD_REFRESH, *Cmd_Delete, *Cmd_Annul, *Cmd_Update, *Cmd_Editer, *Cmd_Voir, *CMD_Mail,
        *Cmd_Quitter, *Cmd_RestaureSQL, *CMD_CLIENT, *CMD_DetailFactRef, *Cmd_FermerChoixFact, *CMD_InsererLigne,
        *CMD_FermerDetail;
    QList<QPushButton *> Cmd_ToolBar;
    QWidget *TLB_MACRO = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void construireListe(QWidget *page);
    void construireFiche(QWidget *page);
    void construirePanneaux(QWidget *page);
    void brancherDocument();
    void piege(const char *procedure) const;
    bool listeVide() const;
    bool ajoutEnCours() const;
    // Whether the credit note shown holds changes of the user (presets and displays do not count).
    bool saisieEnCours() const;
    bool peutFermer();
    // The list on the first credit note of that number; false (the row kept) when there is none.
    bool positionner(const QString &numFact);
    // By value: the number may be the pending one, which this empties.
    void appliquerAppel(QString numFact);
    void disposerAjout();
    void viderClient();
    bool documentEdite() const;
    void ecrireMontant(forms::TextBox *champ, double valeur);
    void rendreNegatif(forms::TextBox *champ);

    bool m_unloaded = false;
    forms::ActivationWatch m_activation;
    bool m_dansFocus = false;
    bool m_dansOnglet = false;
    bool m_fermetureForcee = false;
    bool m_clientsALire = true;
    // A customer seen in the customer file at an activation: the file is not asked again.
    bool m_clientsVus = false;
    bool m_affichage = false;
};

// Shows the credit-note window, raising it when it is open already.
void ouvrirFAVOIR();
// Registers the window under the menu item M_AVOIR.
void installAvoirServices();

} // namespace invoicing
