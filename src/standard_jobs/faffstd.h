#pragma once

// The standard-job window: the list of the standard jobs (TAFS) on its first page, the record of
// the current one with its lines (TAFS_DETAIL) on its second.

#include "forms/form.h"
#include "forms/recordcontrol.h"
#include "office/gword.h"
#include "ui/ongletfiche.h"
#include "ui/pageliste.h"

#include <QList>
#include <QString>
#include <memory>

class QAbstractButton;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace forms {
class DataCombo;
class DataGrid;
class DateField;
class MemoBox;
class PictureBox;
class SpreadGrid;
class TabControl;
class TextBox;
} // namespace forms

namespace standard_jobs {

class DevisFAFFSTD;
class DocumentsFAFFSTD;
class EnteteFAFFSTD;
class EtatReservation;
class ImpressionsFAFFSTD;
class LignesFAFFSTD;

class FAFFSTD : public forms::Form
{
    Q_OBJECT

public:
    explicit FAFFSTD(QWidget *parent = nullptr);
    ~FAFFSTD() override;

    // --- Window life
    void Form_Load();
    void Form_Activate();
    // F10 and F8, on the record page only.
    void Form_KeyDown(int *keyCode);
    void Form_Paint();
    void Form_Unload();

    // --- List and pages
    void DBD_AFS_Error(int number);
    void DBG_Liste_Click(int row, int col);
    void DBG_Liste_DblClick(int row, int col);
    void DBG_Liste_KeyDown(int *keyCode);
    void DBG_Liste_RightClick(int row, int col, const QPoint &globalPos);
    void SST_Onglet_Click(int previousTab);
    void SST_Onglet_GotFocus();
    void CTX_AFF_Numaff_GotFocus();
    void Cmd_ToolBar_Click(int index);
    QPushButton *Cmd_ToolBar(int index) const;

    // --- Buttons
    void Cmd_ADD_Click();
    void Cmd_Annul_Click();
    void Cmd_Delete_Click();
    void CMD_REFRESH_Click();
    // F10 too; true when the job was written (faffstdsave.cpp).
    bool Cmd_Update_Click();
    // False when the window stays open.
    bool Cmd_Quitter_Click();
    void Cmd_RestaureSQL_Click();
    void TLB_MACRO_Click();
    void OPT_Recalcul_Click(int index);

    // --- Procedures of the window
    void Focus_Onglet(int tab);
    void refresh_detail();
    // The customer of the code typed taken over, or the customer list opened (mode 1: at its top).
    void RECH_CLI(int mode);
    void afficher_prix_base();
    void calcul_total();
    // The entry checks, then the save of the job shown; false leaves the entry as typed.
    bool CONTROL_SAISIE();
    bool enregistrer();
    void Rcalibrage();
    void init_requete(forms::RecordControl *control);
    void empiler_requete(forms::RecordControl *control);
    QString depiler_requete();
    // What the load gives the window's controls, given to a panel made after it (nothing before
    // the load, which gives it then): the translation, the decimal mark of its grids and the flat
    // look. The field rights change nothing on the panels made so: they hold lists, captions and
    // untagged buttons only.
    void preparerPanneau(QWidget *panel);
    // Whether the list holds no job (a job being added does not count).
    bool listeVide() const;
    bool enAjout() const;

    // --- Form state
    bool En_Creation = false;
    // Raised at each creation: work posted for the record shown before it no longer applies.
    int Numero_Fiche = 0;
    bool Enreg_En_Cours = false;
    bool Premiere_Activation = false;
    bool Premiere_Activation2 = false;
    QString Titre_Fenetre;
    int Etat_Dimension = 0;
    qint16 Niveau_Acces = 2;
    // The grid row of an article-code look-up, where a composed code handed back is written.
    int Ligne_Article = 1;
    // The three base prices of the price recalculation for the line being recalculated.
    double PrixRevient_Ligne = 0, PVU1_Ligne = 0, PVU2_Ligne = 0;
    // The window's Word object, for its documents and quote imports.
    office::WordObject Word_AFS;
    // The line grid's column numbers, fixed at load.
    int Col_NumAff = 1, Col_CodArt = 2, Col_LibArt = 3, Col_VarNom = 4, Col_VarGam = 5, Col_Qte = 6,
        Col_QteRes = 7, Col_QteLivr = 8, Col_Unite = 9, Col_Punit = 10, Col_PcRemise = 11, Col_DatLivr = 12,
        Col_NumCmde = 13, Col_DatCmde = 14, Col_Lance = 15, Col_NumBL = 16, Col_Punit2 = 17, Col_NumLig = 18,
        Col_FlgAtt = 19;
    // The list page: its query stack, its active column, its keys and clicks.
    ui::PageListe Page_Liste;
    // The record page: its F10/F8, the guard of its pending input.
    ui::OngletFiche Onglet_Fiche;
    int &Colonne_Active = Page_Liste.Colonne_Active;
    ui::PileRequetes &Pile_Requetes = Page_Liste.Pile_Requetes;
    // The reservations' state of the window (purchasing record sets, the unit of work).
    std::unique_ptr<EtatReservation> Etat_Reservation;
    // The header's customer, contacts, codes, dates and buttons.
    EnteteFAFFSTD *Entete = nullptr;
    // The job's Word documents and its document-base links (faffstddocs.cpp).
    DocumentsFAFFSTD *Documents = nullptr;
    // The line grid's entry, its panels and its buttons.
    LignesFAFFSTD *Lignes = nullptr;
    // The quote import: the quote list, the choice of a quote, its options (faffstddevis.cpp).
    DevisFAFFSTD *Devis = nullptr;
    // The list print, the workshop sheet and the work in progress (faffstdimpr.cpp).
    ImpressionsFAFFSTD *Impressions = nullptr;

    // --- Controls
    forms::TabControl *SST_Onglet;
    forms::DataGrid *DBG_Liste;
    forms::SpreadGrid *DBG_DetailAff;
    forms::RecordControl *DBD_AFS, *DBD_AFF_DETAIL, *DBD_SITE, *DBD_ARTI, *DBD_ENCOURS, *DBD_CLI;
    QWidget *FRM1_Fiche;
    forms::TextBox *CTX_AFF_Numaff, *CTX_TAFF_CodCli, *CTX_TAFS_NomClient, *CTX_TAFF_CONTACT, *CTX_AFF_LibOpe,
        *CTX_AFF_NumCmde, *CTX_AFF_CondPaie, *CTX_CAL, *CTX_AFF_Notes1, *CTX_AFF_Notes2, *CTX_AFF_NUMDEV,
        *CTX_AFF_MONTANT;
    forms::TextBox *CTX_TAFF_USER[2];
    QLabel *CTL_USER[2];
    forms::DateField *CTX_AFF_DatCrea, *CTX_AFF_DatMaj, *CTX_AFF_DatCmde, *CTX_AFF_DatLivrSouh;
    forms::MemoBox *CTX_AFF_DetailOpe[2];
    forms::TextBox *CTX_RSClient, *CTX_Montant, *CTX_QTEDISP, *CTX_Alerte;
    QComboBox *BXC_CondPaie, *BXC_Cal;
    forms::DataCombo *DBC_SITE;
    QLabel *CTL_Site, *CTL_Stat1, *CTL_Stat2, *CTL_Stat3;
    forms::PictureBox *Frm_Boutons_Barre, *Pic_Boutons_1, *Pic_boutons_2, *Pic_Boutons_12, *Pic_Boutons_21,
        *Pic_boutons_13;
    forms::PictureBox *FRM_DEVIS, *Frm_Alerte, *FRM_Docu, *FRM_LSTBL, *FRM_EnCours, *FRM_RecalculPunit;
    QPushButton *Cmd_ADD, *CMD_REFRESH, *Cmd_Delete, *Cmd_Annul, *Cmd_Update, *Cmd_Quitter, *Cmd_RestaureSQL,
        *Cmd_Devis, *Cmd_Import, *CMD_EnCours, *Cmd_Fatelier, *Cmd_Docu, *Cmd_Images, *CMD_CLIENT, *CMD_ACCR,
        *CMD_PVU, *CMD_Zoom;
    QAbstractButton *TLB_MACRO = nullptr;
    // The price recalculation panel.
    QRadioButton *OPT_Recalcul[3];
    forms::TextBox *CTX_PrixBase, *CTX_RecalculCoeff;
    QLabel *CTL_NewPunit, *CTL_RecalculCodart, *CTL_RowCour;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void construireListe(QWidget *page);
    void construireFiche(QWidget *page);
    void construireBoutons();
    void construirePanneaux();
    void piege(const char *procedure);
    void reinitRecalcul();
    // The button bars of the record page (`fiche`) or of the list page.
    void barresOnglet(bool fiche);
    // Moves the list onto a job; false when it holds none of that number.
    bool positionnerSurNumero(const QString &numero);
    bool peutFermer();

    QList<QPushButton *> m_outilsListe;
    bool m_loaded = false;
    bool m_unloaded = false;
};

// The opener of the menu item M_FAFS: the one window, raised when open.
void ouvrirFAFFSTD();

} // namespace standard_jobs
