#pragma once

// The remaining deliveries: the standard-job lines still to deliver that the delivery-note
// window wrote into TMP_ENCOURS, the overdue promised dates in red and the stock that covers a
// line in green, with the list tools, the print and the export. Reads only.

#include <QDialog>
#include <QList>

class QAbstractButton;
class QPushButton;

namespace forms {
class DataGrid;
class PictureBox;
class RecordControl;
} // namespace forms

namespace reports {

class FENCOURS : public QDialog
{
    Q_OBJECT

public:
    explicit FENCOURS(QWidget *parent = nullptr);

    forms::RecordControl *DBD_ENCOURS;
    forms::DataGrid *DBG_Liste;
    forms::PictureBox *Frm_Boutons_Barre, *Pic_Boutons_ToolBar, *Pic_Boutons_Macro, *Pic_boutons_Quitter;
    QAbstractButton *TLB_MACRO;
    QPushButton *Cmd_Quitter;
    // Cmd_ToolBar(0..4): selection, search, sort, print, export.
    QPushButton *Cmd_ToolBar(int index) const { return m_outils.value(index); }

    void Form_Load();
    void Form_Activate();
    void Cmd_ToolBar_Click(int index);
    void DBG_Liste_Click();
    void Cmd_Quitter_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QList<QPushButton *> m_outils;
};

// Loads the window and shows it modally; returns once it is closed.
void ouvrirFENCOURS();

} // namespace reports
