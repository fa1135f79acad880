#pragma once

// FEXVENTE, the sales-ledger extraction window: the period, the numbering sequence, the export
// definitions of the accounting file and of the customer file, and the run.

#include <QDialog>
#include <QList>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class DateField;
class MultiColumnCombo;
class RecordControl;
} // namespace forms

namespace exchange {

class FEXVENTE : public QDialog
{
    Q_OBJECT

public:
    explicit FEXVENTE(QWidget *parent = nullptr);
    ~FEXVENTE() override;

    // Centred in the work area, DBD_TIMEX on the program's database, the caption with the data
    // folder, the sequence items by the general parameters, the rights of M_EXTRVENTES.
    void Form_Load();
    void Form_Activate();

    // F4 in a date field: the date picker, its field's check kept silent.
    void Date_KeyDown(forms::DateField *field);
    void Cmd_Cal_Click(forms::DateField *field);
    // Empty kept; a date written back whole; anything else "Date incorrecte." (not while the
    // picker is open), the text kept and the focus back.
    void Date_LostFocus(forms::DateField *field);
    // The first export definition of that label sets the combo's number; an unknown label beeps
    // and empties the combo.
    void Definition_LostFocus(forms::MultiColumnCombo *combo);

    // The run: the inputs gathered, exchange::Extraction_Ventes, the count shown, the file opened
    // in the text editor when asked. Refused at the read-only level.
    void Cmd_Ok_Click();
    void Cmd_Quitter_Click();
    void TLB_MACRO_Click();

    QLabel *Label1(int index) const { return m_label1.at(index); }
    forms::DateField *CTX_DATDEB = nullptr;
    forms::DateField *CTX_DATFIN = nullptr;
    QPushButton *Cmd_Cal_DatDeb = nullptr;
    QPushButton *Cmd_Cal_DatFin = nullptr;
    QLabel *CTL_Seq = nullptr;
    QComboBox *BXC_SEQ = nullptr;
    forms::MultiColumnCombo *DBC_Factures = nullptr;
    forms::MultiColumnCombo *DBC_Client = nullptr;
    QCheckBox *Chk_force = nullptr;
    QCheckBox *Chk_AffichTXT = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *CTX_CTRFAC = nullptr;
    QPushButton *Cmd_Ok = nullptr;
    QPushButton *Cmd_Quitter = nullptr;
    QAbstractButton *TLB_MACRO = nullptr;
    forms::RecordControl *DBD_TIMEX = nullptr;

    qint16 NumDef_Factures = 0;
    qint16 NumDef_Client = 0;
    qint16 Niveau_Acces = 2;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void remplirCombos();
    QList<QLabel *> m_label1;
    QList<std::pair<qint16, QString>> m_definitions; // export definitions by label
    bool m_quitte = false;
};

// The setting naming the text editor that shows the accounting file; default, the word processor
// the program already starts.
inline constexpr auto cleEditeurTexte = "Programmes/EditeurTexte";

// The opener of M_EXTRVENTES; installExchangeServices registers it.
void ouvrirFEXVENTE();
void installExchangeServices();

} // namespace exchange
