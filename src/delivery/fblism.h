#pragma once

// The delivery notes of the custom jobs: the jobs not yet out (or all of them), the units of a
// multi-unit job still in the workshop, the delivery date and print options, the valuation from
// the job's pre-invoice; "E&diter" records the exit and writes the ".BLS" document, "Re&voir"
// reopens the job's last note. Modal, opened from the custom-job menu.

#include "office/gword.h"

#include <QDialog>
#include <QList>
#include <memory>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace db {
class Recordset;
}

namespace forms {
class CheckBox;
class DataGrid;
class DateField;
class RecordControl;
class SpreadGrid;
class TextBox;
} // namespace forms

namespace delivery {

class FBLISM : public QDialog
{
    Q_OBJECT

public:
    // The units grid's columns.
    static constexpr int ColChoix = 1, ColNumSeq = 2, ColIdent = 3, ColComplIdent = 4, ColDateDepot = 5,
                         ColDatLivrPrev = 6, ColDatSortie = 7;

    explicit FBLISM(QWidget *parent = nullptr);
    ~FBLISM() override;

    // --- Window life
    void Form_Load();
    void Form_Activate();
    // --- The list
    void OPT_Affaires_Click(int index);
    // The current job shown: its number, date, units and options.
    void Reposition();
    void CTX_NumaffRech_Change();
    // A letter or digit (the keypad's too) goes to the first job whose number begins with it.
    void DBG_Liste_KeyDown(int *keyCode);
    void DBG_Liste_Click(int row, int col);
    void DBG_Liste_RightClick(int row, int col, const QPoint &globalPos);
    void Cmd_ToolBar_Click(int index);
    QPushButton *Cmd_ToolBar(int index) const;
    // --- The date, the valuation and the commands
    void CTX_DateBL_GotFocus();
    void CTX_DateBL_KeyDown(int *keyCode);
    void CTX_DateBL_LostFocus();
    void Cmd_Cal_DateBL_Click();
    void Chk_valo_Click();
    void Cmd_Voir_Click();
    // Records the exit of the job or the units ticked, then writes and shows the note.
    void Cmd_Editer_Click();
    void Cmd_Quitter_Click();
    // Whether the current job has several units (an empty quantity counts one).
    bool multiUnites() const;
    // The units shown in the grid, in its order.
    int nombreUnites() const;

    // --- Controls
    forms::RecordControl *DBD_AFF;
    forms::DataGrid *DBG_Liste;
    QList<QRadioButton *> OPT_Affaires;
    forms::TextBox *CTX_NumaffRech, *CTX_NumAff;
    QLabel *CTL_Message;
    forms::DateField *CTX_DateBL;
    QPushButton *Cmd_Cal_DateBL;
    QGroupBox *FRM_Detail, *FRM_Options;
    forms::SpreadGrid *DBG_Detail;
    forms::CheckBox *Chk_valo, *CHK_Gamme, *CHK_Nomenc, *CHK_DetailComm;
    forms::TextBox *CTX_MTHT, *CTX_MTTVA;
    QLabel *CTL_MTHT, *CTL_MTTVA, *CTL_Prefacture;
    QPushButton *Cmd_Editer, *Cmd_Voir, *Cmd_Quitter;

    // --- Window state
    office::WordObject Appli_Word;
    int Niveau_Acces = 2;
    std::unique_ptr<db::Recordset> Rs_TAFF_ETAT;
    qint16 Qte_Aff = 1;
    QString Suffixe_BL;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void remplirUnites();
    void montrerMontants(bool visibles);
    // Goes to the first job of the list whose number begins with `debut`; false when none does
    // (the list then stands where `premier` says: on its first row, or where it was).
    bool allerAffaire(const QString &debut, bool premierSinon);
    QList<QPushButton *> m_outils;
    QString m_dernierNumAff;
    bool m_charge = false;
};

// Shows FBLISM modally.
void ouvrirFBLISM();

} // namespace delivery
