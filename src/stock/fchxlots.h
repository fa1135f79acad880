#pragma once

#include <QDialog>
#include <QVector>

class QLabel;
class QPushButton;

namespace forms {
class PictureBox;
class SpreadGrid;
class TextBox;
} // namespace forms

namespace stock {

// Whether a quantity typed for an entry is refused: above what the entry holds when it holds
// more than nothing, or above the exit's total.
bool quantiteLotRefusee(double detenu, double saisi, double total);

// Whether the quantities typed make up the exit's total, their difference brought to `nbrdec`
// decimals by Arrondi.
bool sommeLotsJuste(const QVector<double> &saisies, double total, qint16 nbrdec);

// "Choix des lots": the modal dialog in which the user spreads an exit (the stock-exit request)
// over the entries of the candidate list. "&Appliquer" (or F10) stores the quantities to take
// in Lots_Qte and closes, once they make up the exit's quantity; "Aba&ndon", Escape, the close
// box and any error set every quantity to 0, which gives the exit up. Only the "Qté à sortir"
// cells of the entries take input.
class FCHXLOTS : public QDialog
{
    Q_OBJECT

public:
    explicit FCHXLOTS(QWidget *parent = nullptr);
    ~FCHXLOTS() override;

    // Place in the work area, decimals, translation.
    void Form_Load();
    // The request in the header boxes and the entries in the grid (once, at the first showing).
    void Form_Activate();
    void DBG_ChoixLot_Change(int row, int col);
    void DBG_ChoixLot_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    void DBG_ChoixLot_KeyDown(int *keyCode);
    // True when the quantities were taken and the dialog closed.
    bool Cmd_Terminer_Click();
    void Cmd_Annuler_Click();

    QLabel *CTL_Site;
    forms::TextBox *CTX_Site;
    QLabel *Label1;
    forms::TextBox *CTX_Codart;
    QLabel *CTL_Qteout;
    forms::TextBox *CTX_QteOut;
    forms::SpreadGrid *DBG_ChoixLot;
    QPushButton *Cmd_Terminer;
    QPushButton *Cmd_Annuler;
    forms::PictureBox *Picture2;

public Q_SLOTS:
    // Every way of closing but "&Appliquer" is an abandon.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void charger_lots();

    int m_entrees = 0;
    bool m_refus = false;
    bool m_active = false;
};

} // namespace stock
