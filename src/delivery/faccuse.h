#pragma once

// The order acknowledgement window of the custom jobs: a job chosen in the list (or the job the
// custom-job window hands over), its acknowledgement written from an "ACRGEN" template, or the
// one written earlier reopened. It writes nothing to the database.

#include "forms/messages.h"
#include "office/gword.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace forms {
class CheckBox;
class MultiColumnCombo;
class RecordControl;
class TextBox;
} // namespace forms

namespace delivery {

class FACCUSE : public QDialog
{
    Q_OBJECT

public:
    // The list's columns (0-based).
    static constexpr int COL_Numaff = 0, COL_CodCli = 1, COL_CM = 2, COL_DatCrea = 3, COL_LibOpe = 4,
                         COL_LibAff = 5;

    explicit FACCUSE(QWidget *parent = nullptr);
    ~FACCUSE() override;

    forms::RecordControl *DBD_AFF;
    forms::MultiColumnCombo *DBC_NumAff;
    forms::TextBox *CTX_NumAff;
    forms::CheckBox *CHK_DetailComm, *CHK_TxtDev;
    QPushButton *Cmd_Editer, *Cmd_Voir, *Cmd_Quitter;
    QLabel *Label1;
    QWidget *Frm_Boutons, *Pic_boutons_1, *Pic_boutons_Quitter;

    // The Word application of the last edit or view; the ones before stay open for the user.
    office::WordObject Appli_Word;
    qint16 Niveau_Acces = 2;

    void Form_Load();
    void Form_Activate();
    void Form_Unload();
    void DBC_NumAff_KeyDown(int *keyCode);
    void Cmd_Editer_Click();
    void Cmd_Voir_Click();
    void Cmd_Quitter_Click();

    // The job the buttons work on: the first 5 characters of the list's text, or of the handed
    // over job's text.
    QString numAff() const;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    // Whether a job is chosen; otherwise a beep and the focus on the list (or Quit).
    bool affaireChoisie();

    bool m_charge = false, m_decharge = false;
    forms::ActivationWatch m_activation;
};

// Shows the window, modal, on every job, or on the job of Appel_Accuse_NumAff when Appel_Accuse
// is set (the custom-job window's hand-off).
void ouvrirFACCUSE();

} // namespace delivery
