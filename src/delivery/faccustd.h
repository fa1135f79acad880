#pragma once

// The order acknowledgement window of the standard jobs: a job chosen in the list (or the job of
// the standard-job window that opened it), its acknowledgement written from an "ACRSTD" template,
// or the one written earlier reopened. It writes nothing to the database.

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

class FACCUSTD : public QDialog
{
    Q_OBJECT

public:
    explicit FACCUSTD(QWidget *parent = nullptr);
    ~FACCUSTD() override;

    forms::RecordControl *DBD_AFF, *DBD_AFF_DETAIL;
    forms::MultiColumnCombo *DBC_NumAff;
    forms::TextBox *CTX_NumAff;
    forms::CheckBox *CHK_OptLivr;
    QPushButton *Cmd_Editer, *Cmd_Voir, *Cmd_Quitter;
    QLabel *Label1;
    QWidget *FRM_BOUTONS, *Pic_boutons_Quitter;

    // The Word application of the last edit or view; a view quits the one it held first.
    office::WordObject Appli_Word;
    qint16 Niveau_Acces = 2;

    // False when the stock module could not be opened: the window is then closed, never shown.
    bool Form_Load();
    void Form_Activate();
    void Form_Unload();
    void DBC_NumAff_KeyDown(int *keyCode);
    void Cmd_Editer_Click();
    void cmd_voir_click();
    void Cmd_Quitter_Click();

    // The job the buttons work on: the first 5 characters of the list's text.
    QString numAff() const;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    bool affaireChoisie();

    bool m_charge = false, m_decharge = false;
    forms::ActivationWatch m_activation;
};

// Shows the window, modal, on every standard job, or on the job the standard-job window shows
// when Appel_Accuse is set (its hand-off).
void ouvrirFACCUSTD();

} // namespace delivery
