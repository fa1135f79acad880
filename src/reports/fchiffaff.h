#pragma once

// The turnover statistics window: the criteria of a period, the totals of the four activity
// classes with the margins of the product sales, and the IMPCHAFF print of the rows counted.

#include "forms/form.h"
#include "reports/chiffreaffaires.h"

class QFrame;
class QLabel;
class QPushButton;

namespace forms {
class TextBox;
class ComboBox;
class CheckBox;
class MultiColumnCombo;
class RecordControl;
} // namespace forms

namespace reports {

class FCHIFFAFF : public forms::Form
{
    Q_OBJECT

public:
    explicit FCHIFFAFF(QWidget *parent = nullptr);

    // Criteria, in tab order.
    forms::TextBox *CTX_DATDEB, *CTX_DATFIN, *CTX_CODCLI;
    forms::ComboBox *BXC_Categ;
    forms::TextBox *CTX_LIBCATEG, *CTX_CODPL, *CTX_CODPF, *CTX_CLI_USER1, *CTX_CLI_USER2;
    forms::ComboBox *BXC_Cal;
    forms::MultiColumnCombo *DBC_Stat1, *DBC_Stat2, *DBC_Stat3;
    forms::TextBox *CTX_Codart, *CTX_AFS_USER1, *CTX_AFS_USER2;
    forms::ComboBox *BXC_TypTrav;
    forms::TextBox *CTX_STYPTRAV;
    forms::MultiColumnCombo *DBC_SITE;
    forms::TextBox *CTX_CM, *CTX_AFF_USER1, *CTX_AFF_USER2;
    forms::ComboBox *BXC_SEQ;
    forms::CheckBox *CHK_PROD, *CHK_SM, *Chk_CliOrig;
    // The codes of the rows chosen in the three combos, never shown.
    forms::TextBox *CTX_CATEG, *CTX_CAL, *CTX_TYPTRAV;
    // The user fields' captions.
    forms::TextBox *CTL_CLI_USER1, *CTL_CLI_USER2, *CTL_AFS_USER1, *CTL_AFS_USER2, *CTL_AFF_USER1,
        *CTL_AFF_USER2;
    QLabel *CTL_Stat1, *CTL_Stat2, *CTL_Stat3, *CTL_Site, *CTL_Seq;
    forms::RecordControl *DBD_Stat1, *DBD_Stat2, *DBD_Stat3, *DBD_SITE;

    // Results.
    QFrame *Frm_affich_STD, *Frm_affich_SM;
    forms::TextBox *CTX_CumSTD, *CTX_MargeSTD, *CTX_CumNEGO, *CTX_MargeDirect, *CTX_TOT_PROD, *CTX_MargeTOT;
    forms::TextBox *CTX_CumNEUF, *CTX_CumREPA, *CTX_TOT_SM, *CTX_TOTAL, *CTX_NBR;
    QLabel *CTL_CumSTD, *CTL_MargeSTD, *CTL_CumNego, *CTL_MargeDirect, *CTL_NBR;

    QPushButton *Cmd_Ok, *Cmd_Imprimer[3], *Cmd_Quitter, *CMD_PLUS1AN, *Cmd_Cal_Deb, *Cmd_Cal_Fin;

    // The text of the criteria of the last print.
    QString Texte_Criteres;

    void Form_Load();
    void Form_Activate();
    void Cmd_Ok_Click();
    void Cmd_Imprimer_Click(int index);
    void Cmd_Quitter_Click();
    void CMD_PLUS1AN_Click();
    void Cmd_Cal_Click(forms::TextBox *date);
    void Effacer_Resultats();
    // The criteria as the computation reads them.
    CriteresCA criteres() const;
    // The criteria text of the print, from what the window shows.
    QString texteCriteres() const;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void traiter_CA();
    void afficher(const ResultatCA &r);
    bool CTX_DATDEB_LostFocus();
    bool CTX_DATFIN_LostFocus();
    void BXC_LostFocus(forms::ComboBox *combo);

    bool m_premiereActivation = true;
    bool m_dechargee = false;
};

void ouvrirFCHIFFAFF();

} // namespace reports
