#pragma once

#include <QDialog>

class QPushButton;

namespace forms {
class DataGrid;
class RecordControl;
} // namespace forms

namespace office {

// The chooser of the macro to run, over the macro list of the run (Requete_Macro on the
// database Base_Macro). Enter or a double-click on a macro closes the window, brings back the
// window underneath and replays the macro into it; Escape or "&Fermer" close it, nothing run.
class FSELMACRO : public QDialog
{
    Q_OBJECT

public:
    explicit FSELMACRO(QWidget *parent = nullptr);

    forms::RecordControl *DBD_LSTMAC;
    forms::DataGrid *DBG_LSTMAC;
    QPushButton *Cmd_Quitter;

    // Placed under the band, bound to the run's macro list and translated.
    void Form_Load();
    void Form_Activate();
    void DBG_LSTMAC_KeyDown(int *keyCode);
    void DBG_LSTMAC_DblClick(int row);
    void Cmd_Quitter_Click();

protected:
    void changeEvent(QEvent *event) override;

private:
    // Replays the current macro into the window underneath, once this one is closed.
    void executer();
};

} // namespace office
