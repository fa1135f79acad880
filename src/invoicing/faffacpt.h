#pragma once

// The down payments of the job shown in the custom-job window: their list and total, the entry
// of a new one, their correction and deletion while not invoiced, and the invoice of one of them.
// Shown modally over the job window, whose job number, state and record it reads.

#include "forms/boundgrid.h"
#include "forms/messages.h"

#include <QDialog>
#include <QPointer>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace forms {
class RecordControl;
class TextBox;
} // namespace forms

namespace invoicing {

class FAFFACPT : public QDialog
{
    Q_OBJECT

public:
    // The grid's columns.
    static constexpr int ColNumAff = 1, ColDate = 2, ColMontant = 3, ColCodeTva = 4, ColNumFact = 5,
                         ColNum = 6;

    explicit FAFFACPT(QWidget *jobWindow);
    ~FAFFACPT() override;

    QWidget *Frm_Boutons_AffEtat;
    QPushButton *Cmd_Close, *Cmd_Editer, *CMD_OKAcpt;
    forms::RecordControl *DBD_DETAIL;
    QGroupBox *FRM_LSTACPTE, *FRM_Acompte;
    forms::BoundGrid *DBG_Detail;
    forms::TextBox *CTX_TotAcpte, *CTX_DateAcpte, *CTX_MTHT;
    // The access level the rights gave the window (2 read-write, 1 read-only).
    qint16 Niveau_Acces = 2;

    void Form_Load();
    void Form_Activate();
    void Calcul_TotalAcpte();
    void CMD_OKAcpt_Click();
    void CTX_DateAcpte_LostFocus();
    void DBG_Detail_GotFocus();
    void DBG_Detail_Change(int row, int col);
    // Leaving a date cell holding a date before 1990 or after 2100: refused, said.
    void DBG_Detail_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    void DBG_Detail_KeyDown(int *keyCode, Qt::KeyboardModifiers modifiers);
    void Cmd_Editer_Click();
    void Cmd_Close_Click();
    // Makes the invoice of the active row's down payment (after the confirmation).
    void enregistrer();

    // The job window's job number and state, as its boxes show them.
    QString numAff() const;
    bool affaireFacturee() const;
    // The down payments listed (the empty row of an empty list left out).
    int nombreAcomptes() const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <typename F> void piege(const char *procedure, F f);
    QString texteAffaire(const char *box) const;
    void relire();
    void focusChanged(QWidget *old, QWidget *now);
    void allerEnTete();

    QPointer<QWidget> m_affaire;
    bool m_charge = false;
    forms::ActivationWatch m_activation;
};

// Shows the down payments of the job shown in `jobWindow`, modal, the job window underneath.
void ouvrirFAFFACPT(QWidget *jobWindow);
// Registers the window for the job window's down-payment button.
void installAcompteServices();

} // namespace invoicing
