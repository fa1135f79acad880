#pragma once

// The delivery-note window of the standard jobs: the list of the notes (TBLI) on its first page,
// the current note with its lines (TBLI_DETAIL) on its second.

#include "forms/form.h"
#include "forms/recordcontrol.h"
#include "office/gword.h"
#include "reference/montantligne.h"
#include "ui/ongletfiche.h"
#include "ui/pageliste.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace db {
class Database;
class Recordset;
} // namespace db

namespace forms {
class CheckBox;
class DataCombo;
class DataGrid;
class DateField;
class MultiColumnCombo;
class PictureBox;
class SpreadGrid;
class TabControl;
class TextBox;
} // namespace forms

namespace delivery {

class FBLI : public forms::Form
{
    Q_OBJECT

public:
    explicit FBLI(QWidget *parent = nullptr);
    ~FBLI() override;

    // --- Window life
    void Form_Load();
    void Form_Activate();
    // F10 and F8, on the record page only.
    void Form_KeyDown(int *keyCode);
    void Form_Unload();

    // --- List and pages
    void DBG_Liste_Click(int row, int col);
    void DBG_Liste_DblClick(int row, int col);
    void DBG_Liste_KeyUp(int *keyCode);
    void DBG_Liste_RightClick(int row, int col, const QPoint &globalPos);
    void Cmd_ToolBar_Click(int index);
    QPushButton *Cmd_ToolBar(int index) const;
    void SST_Onglet_Click(int previousTab);
    void SST_Onglet_GotFocus();

    // --- Buttons
    void Cmd_ADD_Click();
    void Cmd_Annul_Click();
    void CMD_REFRESH_Click();
    void Cmd_Update_Click();
    // Deletes the note shown, once confirmed, each stored line reversed in stock and on its job
    // line; the window then shows the next note, the one before after the last, or a new note.
    void Cmd_Delete_Click();
    // False when the window stays open: closing it, by Quit or the title bar, asks first while
    // input is pending (peutFermer).
    bool Cmd_Quitter_Click();
    void TLB_MACRO_Click();

    // --- Procedures of the window
    void affiche_onglet(int tab);
    void premiere_cellule();
    void Rcalibrage();
    // The lines of the current note (none while creating) read into the detail grid, invoiced
    // rows locked, then the totals, the job's data and the job's lines; the date unlocked for a
    // profile that may write. Nothing while the grid holds a change not yet taken.
    void refresh_sources();
    // The job's and its customer's data in the header, the customer's discount and category.
    void refresh_infos();
    // The note's total from the grid's visible lines and the carriage, into CTX_TotalBL.
    void calcul_total();

    // --- The job choice and the header fields
    // A row picked in the job combo: the job's customer, summary and site.
    void DBC_BLI_NumAff_Click();
    // Leaving the job combo: the job taken and its lines still to deliver proposed.
    void DBC_BLI_NumAff_LostFocus();
    void DBC_BLI_NumAff_GotFocus();
    void CTX_BLI_DatBL_LostFocus();
    // A carriage or parcels box left blank holds 0; the total follows the carriage.
    void Champ_Nombre_LostFocus(forms::TextBox *field);

    // --- The lines
    // The grid entered: a first line to type, or the first open row of an invoiced note.
    void DBG_Detail_GotFocus();
    // A cell changed by the user: the quantity (band prices of a line typed by hand, the
    // invoiced mark open on a return), the price (the floor price), the discount; the line's
    // amount and the note's total follow.
    void DBG_Detail_Change(int row, int col);
    // The cursor leaving a cell: the zero defaults, the spare last row dropped, the text of the
    // cell entered kept for the band-price rule.
    void DBG_Detail_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    // The grid's keys: Enter on the last line's discount opens a new line; F4 the article list on
    // the code, the other sale price on the price; Delete the selected lines.
    void DBG_Detail_KeyDown(int *keyCode, Qt::KeyboardModifiers modifiers);
    // A click: a cell ends the row selection, a row header selects its row.
    void DBG_Detail_Click(int row, int col);
    // Deletes the selected lines not invoiced, once confirmed, the highest row first. The stored
    // ones are taken off the note at once, their goods back in stock and their job lines
    // recomputed, all of them or, after the message that says why, none of the selection.
    void supprimer_lignes();
    // The rows selected (row headers or a block of rows), in ascending order.
    QList<int> lignes_selectionnees() const;
    // The line's amount: its quantity times its net unit price, rounded.
    void calculerLigne(int row);
    // Fills a row from the stock article Rs_TARTI stands on: code, label, prices, unit, the
    // customer's discount (or its category's for the article's class), the available quantity.
    void init_arti(int row);
    // The article list: a row chosen (double click or Enter), Escape, its tools, its close button.
    void DBG_ListeArti_DblClick();
    void DBG_ListeArti_KeyDown(int *keyCode);
    void Cmd_Op_ListeArti_Click(int index);
    void Cmd_Fermer_ListeArti_Click();

    // --- The linked windows and the weight
    void Cmd_Poids_Click();
    void CMD_AFFAIRE_Click();
    void CMD_CLIENT_Click();
    // The remaining deliveries of every job into TMP_ENCOURS, shown by the report window once
    // it is part of the program; false when the filling failed.
    bool Cmd_EnCours_Click();
    void Cmd_Images_Click();
    void Cmd_Voir_Click();
    // The saved note's Word document, valued or plain, saved as its ".BLI" file and shown.
    void Cmd_Editer_Click();
    // --- The save
    // Parcels and weight left blank hold 0; false, with the focus on the job, without one.
    bool controle_saisie();
    // The return rules of a non-zero quantity typed on a row: false when refused, the quantity
    // then 0 and, for a line that may not be, the article "". Each refusal's message shows once
    // per entry of the quantity (Msg_Retour_Affiche).
    bool controle_retours(int row, QString &article, double &quantity);
    // A new note's physical-stock check: its lines cut down to the stock once the user agrees;
    // false when the user declines, an article is gone or no line is left.
    bool controle_stock();
    // Saves the note shown (its number, stock movements, job lines, note and lines in one
    // transaction) and brings the window back to browsing it.
    void enregistrer();
    // Whether the list holds no note (a note being added does not count).
    bool listeVide() const;
    // A new note pending on DBD_BLI.
    bool enAjout() const;

    // --- Window state
    bool Mode_Creation = false;
    bool Premiere_Activation = false;
    bool Couleurs_A_Appliquer = false;
    bool Enreg_En_Cours = false;
    bool Retour_Client = false;
    bool Retour_Affaire = false;
    QString Titre_Fenetre;
    int Droits_Fenetre = 2;
    int Etat_Dimension = 0;
    int Ligne_Article = 1;
    double PcRemise_Client = 0;
    QString Categ_Client;
    bool Tout_Facture = false;
    QString Num_BL_Courant;
    bool Msg_Retour_Affiche = false;
    bool Code_A_Controler = false;
    office::WordObject Word_BL;
    std::unique_ptr<db::Recordset> Rs_TAFS;
    std::unique_ptr<db::Recordset> Rs_TBLI_DETAIL;
    std::unique_ptr<db::Recordset> Rs_TAFS_DETAIL;
    // Set by the load when it ran Quit: the opener then shows nothing.
    bool Fermeture_Demandee = false;
    // The detail grid's column numbers, fixed at load.
    int Col_NumBL = 1, Col_CodArt = 2, Col_LibArt = 3, Col_Qte = 4, Col_Unite = 5, Col_PUnit = 6,
        Col_PCRemise = 7, Col_Total = 8, Col_QteInit = 9, Col_PUnit2 = 10, Col_NumLig = 11,
        Col_NumLigAfs = 12, Col_NumCmde = 13, Col_DatCmde = 14, Col_DatLivr = 15, Col_Facture = 16;
    // The cells that give a line its amount, and the one that shows it.
    reference::ColonnesMontant colonnesMontant() const
    {
        return {Col_Qte, Col_PUnit, Col_PCRemise, Col_Total};
    }
    // The list page: its active column, its keys and clicks.
    ui::PageListe Page_Liste;
    // The record page: its F10/F8, the guard of its pending input.
    ui::OngletFiche Onglet_Fiche;
    int &Colonne_Active = Page_Liste.Colonne_Active;

    // --- Controls
    forms::RecordControl *DBD_BLI, *DBD_BLI_DETAIL, *DBD_AFS, *DBD_AFFCHOIX, *DBD_TAFS_DETAIL, *DBD_TMTR,
        *DBD_TTRA, *DBD_ARTI;
    forms::TabControl *SST_Onglet;
    forms::DataGrid *DBG_Liste;
    forms::SpreadGrid *DBG_Detail;
    QWidget *FRM1_Detail;
    forms::PictureBox *FRM1_ListeArti;
    forms::TextBox *CTX_BLI_NumBL, *CTX_BLI_NumAff, *CTX_BLI_NumFact, *CTX_TBLI_NomClient, *CTX_TBLI_Site,
        *CTX_TBLI_FraisPort, *CTX_BLI_NbrColis, *CTX_BLI_Poids, *CTX_BLI_Notes;
    forms::DateField *CTX_BLI_DatBL;
    forms::CheckBox *CHK_NonFact;
    // "Edition &valorisée": the document prints prices, amounts and totals.
    forms::CheckBox *CHK_Valorise = nullptr;
    // The job of a new note: number, customer, creation date and operation of every job.
    forms::MultiColumnCombo *DBC_BLI_NumAff;
    forms::DataCombo *DBC_TBLI_ModExp, *DBC_TBLI_Transporteur;
    // The unbound displays of the note's job and total.
    forms::TextBox *CTX_CodCli, *CTX_RSClient, *CTX_DatAff, *CTX_Resume, *CTX_TotalBL;
    // The focus traps before and after the detail grid.
    forms::TextBox *CTX_DEB1, *CTX_FIN1;
    // The available quantity of the article typed, or the band of its price.
    forms::TextBox *CTX_QTEDISP = nullptr;
    // The floating list of the stock articles.
    forms::DataGrid *DBG_ListeArti = nullptr;
    QPushButton *Cmd_Op_ListeArti[4] = {};
    QPushButton *Cmd_Fermer_ListeArti = nullptr;
    // The text of the detail cell the cursor has just entered.
    QString Texte_Avant_Saisie;
    forms::PictureBox *Frm_Boutons_Barre, *Frm_Boutons_CalcPoids, *Pic_Boutons_21, *Pic_boutons_2,
        *Pic_Boutons_1, *Pic_Boutons_5, *Pic_boutons_Quitter, *Pic_Boutons_Macro, *Pic_Boutons_ToolBar,
        *Pic_Boutons_Fiche;
    QPushButton *Cmd_EnCours, *Cmd_Annul, *Cmd_Update, *Cmd_ADD, *CMD_REFRESH, *Cmd_Delete, *Cmd_Editer,
        *Cmd_Voir, *Cmd_Quitter, *Cmd_Poids, *CMD_CLIENT, *Cmd_Images, *CMD_AFFAIRE;
    QAbstractButton *TLB_MACRO = nullptr;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether the window may close: not while the note shown holds unsaved input.
    bool peutFermer();
    void construireListe(QWidget *page);
    void construireFiche(QWidget *page);
    void construireBoutons();
    void construireEdition();
    void piege(const char *procedure);
    void construireEntete();
    void construireLignes();
    void montrerListeArti();
    void cacherListeArti();
    bool filtreEntete(QObject *watched, QEvent *event);
    // Locks or unlocks the date box, F4's date picker with it.
    void verrouillerDate(bool locked);
    // Fills the job combo from DBD_AFFCHOIX.
    void remplirChoixAffaires();
    void focusChampAffaire();
    // Moves the list onto a note; false when it holds none of that number.
    bool positionnerSurNumero(const QString &numero);
    // The customer code and the carrier's label of one row of the list.
    void remplirLigneListe(QVariantList &values);
    void lireTransporteurs();

    QList<QPushButton *> m_outilsListe;
    // The carriers' labels by code (upper case), as DBD_TTRA last read them.
    QHash<QString, QString> m_transporteurs;
    bool m_loaded = false;
    bool m_unloaded = false;
    // Set while a focus handler of the header runs: the focus moves it makes are no entries or
    // exits of fields.
    bool m_dansFocus = false;
};

// The unbound cells of a row of the list (values counted from 0, as the grid's columns): the
// customer code of the note's job (column 3), found by the job number (column 5) among the
// standard jobs of `jobs` (the program's database) by their key, and the label of the carrier (column 10),
// found by its code (column 7) among `carriers` (code to label, codes compared without regard to case). A job
// or a carrier not found leaves its cell empty; the row's other values are kept.
void remplir_ligne_liste(QVariantList &values, db::Database *jobs, const QHash<QString, QString> &carriers);

// The opener of the menu item M_SAIBL: the one window, raised when open.
void ouvrirFBLI();

} // namespace delivery
