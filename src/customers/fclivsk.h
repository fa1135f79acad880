#pragma once

// The customer file: the list of the customers on its first page, the record of the current one
// on its second, with its contacts. The only window that writes customers and contacts.

#include "customers/clients.h"
#include "forms/boundgrid.h"
#include "forms/form.h"
#include "forms/memobox.h"
#include "forms/recordcontrol.h"
#include "ui/ongletfiche.h"
#include "ui/pageliste.h"

#include <QStringList>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace db {
class Recordset;
}
namespace office {
class WordApplication;
}
namespace forms {
class CheckBox;
class DataGrid;
class SpreadGrid;
class DateField;
class PictureBox;
class RecordControl;
class TabControl;
class TextBox;
} // namespace forms

namespace customers {

class GrilleFactures;

// The navigation bar of a record control: first, previous, next, last, and its caption.
class BarreNavigation : public QWidget
{
    Q_OBJECT

public:
    BarreNavigation(forms::RecordControl *control, QWidget *parent);
    QString caption() const;
    void setCaption(const QString &text);

private:
    QLabel *m_caption;
};

class FCLIVSK : public forms::Form
{
    Q_OBJECT

public:
    explicit FCLIVSK(QWidget *parent = nullptr);
    ~FCLIVSK() override;

    // --- Window life
    void Form_Load();
    void Form_Activate();
    // F10 and F8, on the record page only.
    void Form_KeyDown(int *keyCode);
    void Form_Unload();

    // --- Record and list
    void DBD_CLI_Reposition();
    // Moving off a customer being added or holding changes is refused.
    void DBD_CLI_Validate(forms::RecordControl::Action *action, bool *save);
    void DBG_Liste_Click(int row, int col);
    void DBG_Liste_DblClick(int row, int col);
    void DBG_Liste_KeyDown(int *keyCode);
    void DBG_Liste_RightClick(int row, int col, const QPoint &globalPos);
    void SST_Onglet_Click(int previousTab);
    void SST_Adresse_GotFocus();
    void SST_Infos_GotFocus();
    void CTX_CLI_Code_GotFocus();

    // --- Buttons
    void Cmd_ADD_Click();
    void Cmd_Annul_Click();
    void CMD_REFRESH_Click();
    // False when the window stays open.
    bool Cmd_Quitter_Click();
    void Cmd_RestaureSQL_Click();
    // F10: checks, writes, rewrites the references of a changed code; false when nothing was saved.
    bool Cmd_Update_Click();
    void Cmd_Delete_Click();
    void Cmd_Alerte_Click();
    void Cmd_memo_Click();

    // --- Entry fields
    // Leaving a code combo writes its code into the hidden field.
    void BXC_LostFocus(QComboBox *combo);
    // A hidden code field changed (a record shown, or a combo left).
    void CTX_Code_Change(forms::TextBox *code);
    void CTX_CLI_Code_LostFocus();
    void CTX_CLI_DatValFiabilite_LostFocus();
    void CTX_CLI_TauxMDO_LostFocus();
    void CTX_TCLI_PCRemise_LostFocus();
    void CTX_CLI_NumC_LostFocus();

    // --- Contacts
    void Cmd_add_Contact_Click();
    void Cmd_Annul_Contact_Click();
    bool Cmd_Update_Contact_Click();
    void Cmd_Delete_Contact_Click();
    void Cmd_Liste_Contact_Click();
    void DBD_Contacts_Reposition();
    void DBG_Liste_Contacts_GotFocus();
    void DBG_Liste_Contacts_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);

    // --- Procedures of the window
    void Focus_Onglet(int page);
    bool Controle_Saisie_Client();
    int Num_Contact_Libre();
    void Synchro_Combos();
    qint16 Nb_Num_Contact(const QString &numero);
    void Rcalibrage();
    void init_pile_requetes(forms::RecordControl *control);
    void empiler_requete(forms::RecordControl *control);
    QString depiler_requete();
    // What the checks read of the record page now.
    SaisieClient saisie() const;

    // --- Countries, address copy, alert, memo and amounts-due panels (fclivsk_panneaux.cpp)
    void CTX_Pays_KeyDown(forms::TextBox *field, int *keyCode);
    void Cmd_Lst_PaysLivr_Click();
    void Cmd_Lst_PaysFact_Click();
    void Cmd_Fermer_ListePays_Click();
    void DBG_PAYS_DblClick(int row, int col);
    void DBG_PAYS_KeyPress(int *keyAscii);
    void Cmd_IdemLivr_Click();
    void CTX_Alerte_KeyDown(int *keyCode);
    void CTX_MEMO_KeyDown(int *keyCode);
    void CTX_ResteDu_KeyDown(int *keyCode);
    void CTX_ResteDu_LostFocus();
    void Cmd_FermerResteDu_Click();

    // --- Invoices and amounts due
    void CMD_ListeFact_Click();
    void CMD_FermerListeFact_Click();
    void CMD_EnCours_Click();
    // The buttons that hand the customer to another service: 1 open custom jobs, 2 products not
    // delivered (both disabled until their windows exist), 3 amounts due, 4 visits.
    void Appel_Liens_Client(int index);

    // --- Documents
    void Cmd_Docu_Click();
    void Cmd_NewDocu_Click();
    void Cmd_NewDocu_Close_Click();
    void Cmd_SansDot_Click();
    void Cmd_DotClose_Click();
    void DBG_Docu_KeyDown(int *keyCode);
    void DBG_Docu_DblClick(int row, int col);
    void DBG_DOT_KeyDown(int *keyCode);
    void DBG_DOT_DblClick(int row, int col);
    // A new document of the customer from the template ("" a blank one); false when none was made.
    bool Nouveau_Document_Client(const QString &modele);
    bool Ouvrir_Document_Client(const QString &nom);

    // --- Print, mail, list toolbar, document base, links (fclivsk_sorties.cpp)
    QPushButton *Cmd_Imprimer(int index) const;
    QPushButton *CMD_Mail(int index) const;
    QPushButton *Cmd_ToolBar(int index) const;
    // The customer report: 0 preview, 1 default printer, 2 printer chosen.
    void Cmd_Imprimer_Click(int index);
    // A new mail to the company's (0), the current contact's (1) or the invoices' (2) address.
    void CMD_Mail_Click(int index);
    // The list operation of that index on the customer list (selection, find, sort, print, export).
    void Cmd_ToolBar_Click(int index);
    void Cmd_Images_Click();
    void Cmd_Suivis_Click();
    // Cmd_AffSM and CMD_AffProd: the customer's open items, by the window's opener given.
    void Ouvrir_En_Cours(const std::function<void(QWidget *)> &ouvrir);

    // --- Map
    void CMD_RechGPS_Click();
    void Localisation(const QString &coordonnees, const QString &ville, const QString &codePays);
    // Writes Config.ini in the program folder when it has none; false when it cannot.
    bool Init_Config_Carte(QString *error = nullptr);

    // --- Variables
    bool Premiere_Activation = false;
    bool Couleurs_A_Appliquer = false;
    QString Titre_Fenetre;
    qint16 Niveau_Acces = 2;
    bool Liste_En_Cours = false;
    // The list page: its query stack, its active column, its keys and clicks.
    ui::PageListe Page_Liste;
    // The record page: its F10/F8, the guard of its pending input.
    ui::OngletFiche Onglet_Fiche;
    int &Colonne_Active = Page_Liste.Colonne_Active;
    ui::PileRequetes &Pile_Requetes = Page_Liste.Pile_Requetes;
    // The customers by code, opened when a code is first checked or counted.
    std::unique_ptr<db::Recordset> Rs_TCLI_Table;

    // --- Controls
    forms::RecordControl *DBD_CLI, *DBD_Contacts;
    BarreNavigation *Nav_CLI, *Nav_Contacts;
    forms::TabControl *SST_Onglet, *SST_Adresse, *SST_Infos;
    forms::DataGrid *DBG_Liste;
    forms::BoundGrid *DBG_Liste_Contacts;
    QWidget *FRM1_OngletFiche;
    forms::TextBox *CTX_CLI_Code, *CTX_CLI_RS, *CTX_CLI_Adr1, *CTX_CLI_Adr2, *CTX_CLI_Adr3, *CTX_CLI_CodP,
        *CTX_CLI_Ville, *CTX_CLI_Pays, *CTX_CLI_RSFact, *CTX_CLI_AdrFact1, *CTX_CLI_AdrFact2,
        *CTX_CLI_AdrFact3, *CTX_CLI_CodPFact, *CTX_CLI_VilleFact, *CTX_CLI_PaysFact, *CTX_CLI_Categ,
        *CTX_CLI_Fiabilite, *CTX_CLI_Tel, *CTX_CLI_Fax, *CTX_CLI_EMAIL, *CTX_CLI_EMAILFACT, *CTX_Cli_TVAIntra,
        *CTX_CLI_Contact1, *CTX_CLI_CondPaie, *CTX_CLI_ModPaie, *CTX_CLI_TYPTRAIT, *CTX_CLI_Banque,
        *CTX_CLI_IBAN, *CTX_CLI_BIC, *CTX_TCLI_PCRemise, *CTX_CLI_TauxMDO, *CTX_CLI_Notes1, *CTX_CLI_Notes2,
        *CTX_CLI_Notes3, *CTX_NUMSIRET, *CTX_APE, *CTX_CoordGPS;
    forms::MemoBox *CTX_MEMO, *CTX_Alerte;
    forms::TextBox *CTX_TCLI_USER[5];
    forms::DateField *CTX_CLI_DatValFiabilite, *CTX_CLI_DatCrea, *CTX_CLI_DatMaj;
    forms::CheckBox *CHK_CLI_Valide, *CHK_FraisFac, *CHK_PCRemForce;
    QComboBox *BXC_Categ, *BXC_Fiabilite, *BXC_CondPaie, *BXC_ModPaie, *BXC_TYPTRAIT;
    QLabel *CTL_CLI_TYPTRAIT;
    QLabel *CTL_USER[5];
    QFrame *SHP_ClientOK;
    forms::PictureBox *Frm_Contacts, *Frm_Liste_Contacts, *Frm_Memo, *Frm_Alerte;
    forms::TextBox *CTX_CLI_NumC, *CTX_CLI_CodcliC, *CTX_CLI_NomC, *CTX_CLI_FonctC, *CTX_CLI_TelC,
        *CTX_CLI_FaxC, *CTX_CLI_PortabC, *CTX_CLI_EMailC;
    forms::PictureBox *Pic_Boutons_1, *Pic_boutons_2, *Pic_boutons_13, *Pic_Boutons_Memo;
    QPushButton *Cmd_ADD, *CMD_REFRESH, *Cmd_Delete, *Cmd_Annul, *Cmd_Update, *Cmd_Quitter, *Cmd_RestaureSQL;
    QPushButton *Cmd_Alerte, *Cmd_memo;
    // Countries, panels, invoices, documents, map.
    forms::RecordControl *DBD_PAYS, *DBD_Fact;
    forms::PictureBox *Frm_pays, *FRM_ResteDu, *Frm_ListeFact, *FRM_Docu, *Frm_dot;
    forms::DataGrid *DBG_PAYS;
    GrilleFactures *DBG_ListeFact;
    forms::SpreadGrid *DBG_Docu, *DBG_DOT;
    forms::TextBox *CTX_ResteDu, *CTX_ResteDuRetard, *CTX_ResteDu2, *CTX_ResteDuRetard2;
    QLabel *CTL_NbrFact;
    QPushButton *Cmd_Lst_PaysLivr, *Cmd_Lst_PaysFact, *Cmd_Fermer_ListePays, *Cmd_IdemLivr,
        *Cmd_FermerResteDu, *CMD_ListeFact, *CMD_FermerListeFact, *CMD_EnCours, *Cmd_Docu, *Cmd_NewDocu,
        *Cmd_NewDocu_Close, *Cmd_SansDot, *Cmd_DotClose, *CMD_RechGPS;
    QPushButton *Cmd_Images, *Cmd_AffSM, *CMD_AffProd, *Cmd_Suivis;
    QLabel *CTL_Infos;
    // The word processor last started by the window for a customer document.
    std::unique_ptr<office::WordApplication> Obj_Word_Client;
    QPushButton *Cmd_add_Contact, *Cmd_Annul_Contact, *Cmd_Update_Contact, *Cmd_Delete_Contact,
        *Cmd_Liste_Contact;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void construireListe(QWidget *page);
    void construireFiche(QWidget *page);
    void construireContacts(QWidget *parent);
    // A failure of a handler: "Proc. FCLI/<procedure> : description (number)".
    void piege(const char *procedure);
    bool enAjout() const;
    bool listeVide() const;
    // The check before closing: an entry in progress on the record page keeps the window open.
    bool peutFermer();
    // Moves the list to the first customer of that code; false when there is none.
    bool positionnerSurCode(const QString &code);
    // The contact-panel buttons shown (browsing) or hidden (no contact).
    void boutonsContacts(bool visibles);
    int nombreContacts() const;
    void relireContacts();
    // Gives the focus back to a refused field, without the moves counting as entering or leaving.
    void rendreFocus(QWidget *field);
    bool creationContact() const;
    void afficherPanneau(QWidget *panel, QWidget *field);
    // The side panels of the record page (fclivsk_panneaux.cpp): made by the constructor, their
    // record sources opened when they are shown, hidden when the list page is shown.
    void construirePanneaux();
    void masquerPanneaux();
    void montrer(QWidget *panel);
    void cacher(QWidget *panel);
    void choisirPays(int row);
    void construireSorties();
    QList<QPushButton *> m_imprimer, m_mail, m_toolbar;

    db::Recordset *tableClients();
    // The record page's count and contacts, read for the customer shown when that page is.
    void lireFiche();
    void etapeFiche(const std::function<void()> &f);
    bool m_ficheAJour = false;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_dansFocus = false;
    // The number the number cell of the contacts list held before it was changed.
    qint16 m_numeroListe = 0;
    // The number proposed for the contact being created.
    QString m_numeroPropose;
    QList<QWidget *> m_champsContact;
};

// The opener of the menu item M_SAICLI and its band button: raises the open window, otherwise
// makes one and shows it modeless.
void ouvrirFCLIVSK();

} // namespace customers
