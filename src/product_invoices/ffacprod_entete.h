#pragma once

// The header of the product-invoice record: the customer looked up by its code or picked in the
// customer list and taken (name, alert, the creation's defaults, discount and category, the
// direct sale), the standard job chosen for a new invoice and its defaults, the customer's
// order number, the invoice date, the three statistics codes, the focus relays and the print
// panel's period.

#include "reference/codetables.h"

#include <QObject>
#include <QString>

class QPushButton;

namespace forms {
class DataGrid;
class DateField;
class MultiColumnCombo;
class TextBox;
} // namespace forms

namespace product_invoices {

class FFACPROD;

class EnteteFFACPROD : public QObject
{
    Q_OBJECT

public:
    // Builds the header's own controls into the panels of `form`, whose fields exist.
    explicit EnteteFFACPROD(FFACPROD *form);

    // When the window loads: the statistics lists to read at their first need.
    void Form_Load();
    // The statistics lists read, once, when the record page first needs them.
    void lireStatsSiBesoin();

    // Mode 1 opens the customer list at its first row; any other mode takes the customer of
    // the typed code, or opens the list near it.
    void RECH_CLI(int mode);
    // The customer Rs_TCLI stands on taken into the header.
    void init_cli();
    // The standard job of CTX_FAC_Numaff taken into a new invoice (or, outside a creation, the
    // job or direct-sale display and the customer again); false when the job is refused.
    bool init_aff();

    // --- Handlers
    void CTX_FAC_CodCli_KeyDown(int *keyCode);
    void CTX_FAC_CodCli_LostFocus();
    void DBG_CLI_KeyDown(int *keyCode);
    void DBG_CLI_DblClick();
    void Cmd_Op_ListeCli_Click(int index);
    void Cmd_Fermer_Cli_Click();
    void CTX_Alerte_KeyDown(int *keyCode);
    void CTX_Alerte_LostFocus();
    void CMD_CLIENT_Click();
    void DBC_FAC_NumAff_GotFocus();
    void DBC_FAC_NumAff_KeyDown(int *keyCode);
    void CTX_FAC_Numaff_Change();
    void DBC_FAC_NumAff_LostFocus();
    void CTX_FAC_NumCmdCli_GotFocus();
    void Date_KeyDown(forms::DateField *field, int *keyCode);
    void CTX_FAC_DatFact_LostFocus();
    void DBC_Stat1_Change();
    void DBC_Stat2_Change();
    void DBC_Stat_GotFocus(int level);
    void DBC_Stat_LostFocus(int level);
    void CTX_DEB1_GotFocus();
    void CTX_FIN1_GotFocus();
    void Cmd_Cal_Click(forms::DateField *field);

    // The customer taken, for the pricing of the lines.
    double Remise_Client = 0;
    QString Categ_Client;
    // Set by Enter in the job combo when the job chosen differs from the one held.
    bool Affaire_Choisie = false;
    // Set while a statistics list is rebuilt, so that its own change clears nothing.
    bool Refresh_Stat = false;

    // --- Controls
    forms::TextBox *CTX_FAC_TypAff;
    forms::DataGrid *DBG_CLI;
    QPushButton *Cmd_Op_ListeCli[4], *Cmd_Fermer_Cli;
    forms::DateField *CTX_DATDEB, *CTX_DATFIN;
    QPushButton *Cmd_Cal_Deb, *Cmd_Cal_Fin;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ouvrirListe();
    void retourChoixAffaire();
    void afficherDirect(bool direct);
    void deverrouillerClient();
    bool verrouille(const QWidget *field) const;
    void piege(const char *procedure) const;

    FFACPROD *f;
    reference::ListesStats m_stats;
    bool m_dansSortie = false;
};

} // namespace product_invoices
