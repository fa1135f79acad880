#pragma once

// The discount editor: the two rates (one per price list, each 0 to 100 %) of a customer category
// for an article discount class, in a grid bound to TREMI. A typed category must be a TCAT code;
// its label shows beside the rates.

#include "forms/boundgrid.h"

#include <QDialog>
#include <memory>

class QGroupBox;
class QPushButton;

namespace db {
class Recordset;
}
namespace forms {
class DataGrid;
class RecordControl;
} // namespace forms

namespace reference {

class FREMI : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kCategorie = 1, kClasse = 2, kTaux1 = 3, kTaux2 = 4, kLibelle = 6;

    explicit FREMI(QWidget *parent = nullptr);
    ~FREMI() override;

    forms::RecordControl *DBD_REMI, *DBD_CATEG;
    forms::BoundGrid *DBG_REMI;
    QGroupBox *FRM_CATEG;
    forms::DataGrid *DBG_CATEG;
    QPushButton *Cmd_Quitter;

    void Form_Load();
    void Form_Activate();
    void DBG_REMI_Change(int row, int col);
    void DBG_REMI_KeyDown(int *keyCode, Qt::KeyboardModifiers modifiers);
    void DBG_REMI_Click(int row, int col);
    void DBG_REMI_GotFocus();
    void DBG_REMI_Error(int row, forms::BoundGrid::Refusal refusal, const QString &description);
    // Leaving a rate beyond 0 to 100, or a line without its category or class: refused, said.
    void DBG_REMI_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    // A pick in the category list (double-click or Enter).
    void DBG_CATEG_DblClick();
    void Cmd_Quitter_Click();

    bool listeVisible() const;
    // The label of a category, the empty text when TCAT does not hold it.
    QString libelleCategorie(const QString &code);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Escape closes as the close button does: the line being typed is written first.
    void reject() override;

private:
    template <typename F> void piege(const char *procedure, F f);
    void montrerListe();
    void cacherListe();
    void ligneLue(int row);
    void focusChanged(QWidget *old, QWidget *now);
    // The window's refusal of a rate, of a changed line (its field in *col), or the empty text.
    QString refusTaux(int row, int col) const;
    QString refusLigne(int row, int *col) const;

    std::unique_ptr<db::Recordset> m_tcat;
    bool m_charge = false;
};

// Shows the discount editor modally (the item "M_TABREMI").
void ouvrirFREMI();

} // namespace reference
