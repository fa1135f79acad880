#pragma once

// FLSTFACT, the global list of customer invoices: every invoice, credit note, down-payment and
// product invoice but the pre-invoices, with its computed amounts, due date and job label, the
// total still due and its late part, the late filter, the list tools with their query stack, the
// simple search and the double click that opens the invoice in the window that owns it.

#include "forms/form.h"
#include "forms/messages.h"
#include "receivables/listefactures.h"
#include "reference/regles.h"
#include "ui/pageliste.h"

#include <QDate>
#include <QList>
#include <memory>

class QLabel;
class QPushButton;

namespace db {
class Recordset;
}

namespace forms {
class CheckBox;
class DataCombo;
class DataGrid;
class PictureBox;
class RecordControl;
class SpreadGrid;
class TextBox;
} // namespace forms

namespace receivables {

class FLSTFACT : public forms::Form
{
    Q_OBJECT

public:
    explicit FLSTFACT(QWidget *parent = nullptr);
    ~FLSTFACT() override;

    // --- The payment panel
    // Opens the panel on the list's active invoice, clearing what was typed; nothing on an
    // empty list.
    void Ouvrir_Reglement();
    // The remaining amount and today's date in the new payment; nothing is written yet.
    void CMD_Solder_Click();
    // Checks the amount and the date, asks, then adds the payment to the invoice the panel was
    // opened for (invoicing::Ajouter_Reglement) and draws its row again; a refusal or a failure
    // keeps the panel open with nothing written.
    void CMD_EnregRegl_Click();
    void CMD_AnnuleRegl_Click();

    // --- The batch panel "Sélection factures"
    // Brings the panel up on the customer of the list's active row, with an empty grid whatever
    // the combo's change listed.
    void Cmd_Editer_Mult_Click();
    // The customer's invoices over the period whose document exists, every row ticked; a
    // failure shows "Liste mult: " and its description.
    void CMD_Selection_Click();
    // A period field left: its date written back, or "Date incorrecte ..." and the field emptied.
    void Ctx_Mult_Date_LostFocus(forms::TextBox *champ);
    // Ticked: every row ticked; unticked or grey: every row unticked.
    void CHK_Selection_Click();
    // The documents of the ticked rows printed in one LibreOffice run on the default printer.
    void Cmd_OK_Impression_Click();
    // The ticked rows' invoices mailed in one message with their PDFs (invoicing::Envoyer_Factures).
    void Cmd_OK_MailMult_Click();
    void Cmd_Fermer_Mult_Click();

    // --- Window life
    void Form_Load();
    // The "Site" column with several sites only, the count and the totals of the list's current
    // query.
    void Form_Activate();
    void Form_Unload();
    void Cmd_Quitter_Click();

    // --- The list
    // Back to the base query, the stack keeping its level; nothing on an empty list.
    void CMD_REFRESH_Click();
    void Cmd_RestaureSQL_Click();
    void Cmd_ToolBar_Click(int index);
    QPushButton *Cmd_ToolBar(int index) const;
    // Ticked: the rows due after today are hidden; cleared: the list is refreshed.
    void CHK_Retard_Click();
    void DBG_Liste_Click(int row, int col);
    // The invoice in the window that owns it (the product invoices, the custom-job invoices or
    // the credit notes), through the hand-off Appel_Facture / Appel_NumFact.
    void DBG_Liste_DblClick(int row, int col);
    // Enter: the double click on the active row.
    void DBG_Liste_KeyDown(int *keyCode);
    // The simple search on columns 5, 20 and 21, the list tools on the others.
    void DBG_Liste_RightClick(int row, int col, const QPoint &globalPos);
    void Recherche_Colonne(int row, int col);

    // --- Rules the window applies
    static QDate B_calcul_date_traite(const QDate &date, int jours, bool fdm, int le);
    // Fills CTX_CumDu and CTX_CumDuRetard from the rows of the record set.
    void calcul_restant_du(db::Recordset &lignes);
    void init_requetes(forms::RecordControl *control);
    void empiler_requete(forms::RecordControl *control);
    QString depiler_requete(forms::RecordControl *control);

    // --- Controls
    forms::RecordControl *DBD_FAC = nullptr;
    forms::DataGrid *DBG_Liste = nullptr;
    QLabel *CTL_Infos = nullptr;
    forms::TextBox *CTX_CumDu = nullptr;
    forms::TextBox *CTX_CumDuRetard = nullptr;
    forms::CheckBox *CHK_Retard = nullptr;
    QPushButton *CMD_REFRESH = nullptr;
    QPushButton *Cmd_RestaureSQL = nullptr;
    QPushButton *Cmd_Quitter = nullptr;
    QPushButton *Cmd_Reglement = nullptr;
    QPushButton *Cmd_Editer_Mult = nullptr;
    forms::PictureBox *Frm_regl = nullptr;
    forms::TextBox *CTX_NumFact = nullptr;
    forms::TextBox *CTX_Du = nullptr;
    forms::TextBox *CTX_FAC_Regle = nullptr;
    forms::TextBox *CTX_FAC_DatRegl = nullptr;
    forms::SpreadGrid *DBG_Regl = nullptr;
    forms::TextBox *CTX_NEWREGL = nullptr;
    forms::TextBox *CTX_NEWDATREGL = nullptr;
    QPushButton *CMD_EnregRegl = nullptr;
    QPushButton *CMD_AnnuleRegl = nullptr;
    QPushButton *CMD_Solder = nullptr;
    forms::PictureBox *Frm_Mult = nullptr;
    forms::RecordControl *DBD_CLI2 = nullptr;
    forms::DataCombo *DBC_Codcli_Mult = nullptr;
    forms::TextBox *Ctx_Mult_Datdeb = nullptr;
    forms::TextBox *Ctx_Mult_Datfin = nullptr;
    forms::SpreadGrid *DBG_ImprMult = nullptr;
    forms::CheckBox *CHK_Selection = nullptr;
    QPushButton *CMD_Selection = nullptr;
    QPushButton *Cmd_OK_Impression = nullptr;
    QPushButton *Cmd_OK_MailMult = nullptr;
    QPushButton *Cmd_Fermer_Mult = nullptr;

    // --- State
    ui::PageListe Page_Liste;
    ui::PileRequetes &Pile_Requetes = Page_Liste.Pile_Requetes;
    // The record source at the end of the load, kept for the window's life.
    QString Requete_Base;
    QString Derniere_Recherche;
    qint16 Niveau_Acces = 2;

protected:
    // A window over the same list under another name (its object name and trap labels), with
    // the batch panel and its button or without them (none of their controls made).
    FLSTFACT(const QString &nom, bool editionMult, QWidget *parent);
    // The list's base query and the menu item whose rights the window applies.
    virtual QString requeteBase() const;
    virtual QString menuDroits() const;
    // The guard of a click in the list while the payment panel is shown: the message while an
    // amount is typed, the panel closed otherwise.
    void garde_Reglement();
    // The row of the list showing an invoice, among the rows read; 0 when none.
    int ligneFacture(const QString &numFact) const;
    // The count and the totals of the list's current query, by the engine.
    void recalculer_totaux();

    const QString m_nom;
    // The invoice the payment panel was opened for, and its row then.
    QString m_reglNumFact;
    int m_reglLigne = 0;

    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void piege(const char *procedure) const;
    void construireReglement();
    void construireEditionMult();
    void masquerNonEchues(bool toutLire = true);
    void afficherNombre(int nombre);

    QList<QPushButton *> m_toolBar;
    std::unique_ptr<RecherchesTables> m_recherches;
    reference::TauxTVA m_tva;
    // The query (and its parameters) the count and totals shown were computed for.
    QString m_requeteTotaux;
    QVariantList m_parametresTotaux;
    bool m_unloaded = false;
    forms::ActivationWatch m_activation;
};

// The opener of M_LSTFACT: the open list brought forward, or a new one loaded and shown.
void ouvrirFLSTFACT();
// Registers the openers of the receivables windows on the band.
void installReceivablesServices();

} // namespace receivables
