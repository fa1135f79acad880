#pragma once

// FTRAITE, the bills window: bills of exchange of the "TRT" invoices per invoice or on statement,
// printed through the work table TMP_TRAITE and the layouts IMPTRAIT and IMPTRTRL, and the list
// of the magnetic bills ("LCR") of a period, printed as a summary of its grid or in full through
// IMPLCR, the full print marking its invoices so that later lists leave them out.

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;
class QAbstractButton;

namespace forms {
class DateField;
class MultiColumnCombo;
class PictureBox;
class RecordControl;
class SpreadGrid;
} // namespace forms

namespace receivables {

class FTRAITE : public QDialog
{
    Q_OBJECT

public:
    explicit FTRAITE(QWidget *parent = nullptr);
    ~FTRAITE() override;

    // --- Window life
    // Centred in the work area, the record controls on the program's database, the caption with
    // the data folder, the rights of M_EDITRAITE (the quit button always usable), the combos read.
    void Form_Load();
    // The normal pointer again.
    void Form_Activate();
    void Cmd_Quitter_Click();

    // --- The choice
    // Applies the state of the choice: the range per invoice, the period and customer on
    // statement, the period, grid and buttons of the magnetic list.
    void BXO_Type_Click(int index);
    int choix() const;

    // --- Dates and keys
    // F4 in a date field: the date picker.
    void Date_KeyDown(forms::DateField *field, int *keyCode);
    // Gives the focus to the field, then sends F4 to it.
    void Cmd_Cal_Click(forms::DateField *field);
    // A text that is no date: "Date incorrecte.", the field emptied and the focus kept (not while
    // the picker opens).
    void Date_LostFocus(forms::DateField *field);

    // --- The bill print, with the report output mode of the button.
    void Cmd_Imprimer_Click(int index);

    // --- The magnetic list
    // Builds the list of the period in the grid; a build that finds nothing leaves the grid.
    void Cmd_Lcr_Click();
    // Prints the grid as a summary under its title, or in full through IMPLCR, marking its
    // invoices once printed.
    void Cmd_ImprLcr_Click();
    QString Titre_Liste() const { return m_titre; }

    void TLB_MACRO_Click();

    // --- Controls (arrays by index)
    QRadioButton *BXO_Type(int index) const { return m_type.at(index); }
    QLabel *CTL_OPT1(int index) const { return m_opt1.at(index); }
    QLabel *CTL_OPT2(int index) const { return m_opt2.at(index); }
    QLabel *CTL_OPT3(int index) const { return m_opt3.at(index); }
    forms::MultiColumnCombo *DBC_NumFact(int index) const { return m_numFact.at(index); }
    forms::DateField *CTX_DATE(int index) const { return m_date.at(index); }
    forms::DateField *CTX_DATLCR(int index) const { return m_datLcr.at(index); }
    QPushButton *Cmd_Imprimer(int index) const { return m_imprimer.at(index); }

    forms::MultiColumnCombo *DBC_Client = nullptr;
    QPushButton *Cmd_Cal_DatDeb = nullptr;
    QPushButton *Cmd_Cal_DatFin = nullptr;
    QPushButton *Cmd_Cal_DebLCR = nullptr;
    QPushButton *Cmd_Cal_FinLCR = nullptr;
    QCheckBox *Chk_avoirs = nullptr;
    QCheckBox *CHK_NomSoc = nullptr;
    forms::SpreadGrid *DBG_LCR = nullptr;
    QPushButton *Cmd_Lcr = nullptr;
    QPushButton *Cmd_ImprLcr = nullptr;
    QPushButton *Cmd_Quitter = nullptr;
    QAbstractButton *TLB_MACRO = nullptr;
    forms::PictureBox *Pic_Boutons_3 = nullptr;
    forms::PictureBox *Pic_boutons_5 = nullptr;
    forms::PictureBox *Frm_boutons_LCR = nullptr;
    QFrame *SHP1_Shape = nullptr;
    QWidget *Frm_Boutons_Barre = nullptr;
    forms::RecordControl *DBD_FAC = nullptr;
    forms::RecordControl *DBD_TCLI = nullptr;

    qint16 Niveau_Acces = 2;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void remplirCombos();
    forms::DateField *champDate(QObject *watched) const;
    forms::MultiColumnCombo *comboDe(QObject *watched) const;

    QList<QRadioButton *> m_type;
    QList<QLabel *> m_opt1, m_opt2, m_opt3;
    QList<forms::MultiColumnCombo *> m_numFact;
    QList<forms::DateField *> m_date, m_datLcr;
    QList<QPushButton *> m_imprimer;
    // The title of the last list build, printed over the summary.
    QString m_titre;
    bool m_quitte = false;
};

// The opener of M_EDITRAITE: the wait pointer, then the window shown modally.
void ouvrirFTRAITE();

} // namespace receivables
