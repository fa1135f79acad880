#pragma once

// The header of the standard-job record: the customer looked up by its code or picked in the
// customer list and taken over (name, contacts, payment terms, discount and category, alert),
// the payment-terms and representative combos, the statistics codes, the dates and the
// buttons to the customer file and to the order acknowledgement.

#include "reference/codetables.h"

#include <QObject>
#include <QString>

class QComboBox;
class QPushButton;

namespace forms {
class DataCombo;
class DataGrid;
class DateField;
class MultiColumnCombo;
class PictureBox;
class RecordControl;
class TextBox;
} // namespace forms

namespace reference {
class ComboCode;
}

namespace standard_jobs {

class FAFFSTD;

class EnteteFAFFSTD : public QObject
{
    Q_OBJECT

public:
    // Builds the header's own controls into the record page of `form`, whose fields exist.
    explicit EnteteFAFFSTD(FAFFSTD *form);

    // When the window loads: the payment-terms and representative combos filled.
    void Form_Load();
    // The statistics lists read, once, when the record page first needs them (the page shown,
    // a creation, a save), and the job shown given its codes again.
    void lireStatsSiBesoin();

    // Mode 1 opens the customer list at its first row; mode 0 takes over the customer of the
    // typed code, or opens the list near it.
    void RECH_CLI(int mode);

    // --- Handlers (the keys and focus changes reach them through the event filter)
    void CTX_TAFF_CodCli_KeyDown(int *keyCode);
    void CTX_TAFF_CodCli_LostFocus();
    // Whether the code typed is still to look up (not empty, not the customer taken over).
    bool codeACherche() const;
    void Cmd_Lst_CodCli_Click();
    void DBG_CLI_KeyDown(int *keyCode);
    void DBG_CLI_DblClick();
    void Cmd_Op_ListeCli_Click(int index);
    void Cmd_Fermer_Cli_Click();
    void CTX_Alerte_KeyDown(int *keyCode);
    void CTX_Alerte_LostFocus();
    void DBC_Contact_Click();
    void DBC_Stat1_Change();
    void DBC_Stat2_Change();
    void DBC_Stat_GotFocus(int level);
    void DBC_Stat_LostFocus(int level);
    void Date_KeyDown(forms::DateField *field, int *keyCode);
    void Date_LostFocus(forms::DateField *field);
    void Cmd_Cal_Click(forms::DateField *field);
    void CMD_CLIENT_Click();
    void CMD_ACCR_Click();

    // The customer taken over, for the pricing of new lines.
    double PcRemise_Client = 0;
    QString Categ_Client;
    // Set while a statistics list is rebuilt, so that its own change clears nothing.
    bool Focus_Stat = false;

    // --- Controls
    forms::RecordControl *DBD_Contacts, *DBD_Stat1, *DBD_Stat2, *DBD_Stat3;
    forms::DataCombo *DBC_Contact;
    forms::MultiColumnCombo *DBC_Stat1, *DBC_Stat2, *DBC_Stat3;
    forms::PictureBox *FRM_CLI;
    forms::DataGrid *DBG_CLI;
    QPushButton *Cmd_Lst_CodCli, *Cmd_Op_ListeCli[4], *Cmd_Fermer_Cli, *Cmd_Cal_DatCmde, *Cmd_Cal_DatLivrSouh;
    QWidget *FIN;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void init_cli();
    void ouvrirListe();
    // Whether `field` may take a date from the picker: shown and not locked.
    bool dateOuvrable(const forms::DateField *field) const;
    void piege(const char *procedure);

    FAFFSTD *f;
    reference::ComboCode *m_condPaie = nullptr, *m_cal = nullptr;
    bool m_dansSortie = false;
    reference::ListesStats m_stats;
};

} // namespace standard_jobs
