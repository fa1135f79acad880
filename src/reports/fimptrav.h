#pragma once

// The workshop job sheets window: one job handed over in the window's Tag by the custom-job
// window, or a range of jobs chosen from the menu band, printed with the layout IMPFTRAV.

#include "forms/form.h"

#include <QList>

class QFrame;
class QLabel;
class QPushButton;
class QAbstractButton;

namespace forms {
class CheckBox;
class MultiColumnCombo;
class RecordControl;
} // namespace forms

namespace reports {

class FIMPTRAV : public forms::Form
{
    Q_OBJECT

public:
    explicit FIMPTRAV(QWidget *parent = nullptr);

    QFrame *FRM_ChoixAff;
    QLabel *CTL_NumAff0, *CTL_Numaff1, *Label1;
    forms::RecordControl *DBD_AFF;
    forms::CheckBox *CHK_Multi, *Chk_Pieces, *Chk_DistSS, *Chk_temps, *CHK_User, *CHK_Detail;
    QPushButton *Cmd_Quitter;
    QAbstractButton *TLB_MACRO;
    // DBC_NumAff(0) and (1): first and last job of the range.
    forms::MultiColumnCombo *DBC_NumAff(int index) const { return m_combos.at(index); }
    // Cmd_Imprimer(0..2): preview, default printer, printer choice.
    QPushButton *Cmd_Imprimer(int index) const { return m_imprimer.at(index); }

    // The job number handed over by the opener (the window's "Tag" property); empty: a range.
    QString tag() const;

    void Form_Load();
    void Form_Activate();
    void Cmd_Imprimer_Click(int index);
    void Cmd_Quitter_Click();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void remplirListes();

    QList<forms::MultiColumnCombo *> m_combos;
    QList<QPushButton *> m_imprimer;
    bool m_occupe = false;
    bool m_dechargee = false;
};

// Opens the window on one job (its number in the Tag), or on a range when the number is empty;
// shown modally. A profile that may not see "Fiche détaillée" opens nothing.
void ouvrirFIMPTRAV(const QString &numAff);

} // namespace reports
