#pragma once

#include <QDialog>

class QPushButton;

namespace forms {
class DataGrid;
class RecordControl;
} // namespace forms

namespace office {

// The chooser of the macro to run, over the macro list of the run (Requete_Macro on the
// database Base_Macro). Enter or a double-click on a macro closes the window with that macro's
// keys in Touches_Choisies, which the caller replays into the window underneath once this one is
// gone; Escape or "&Fermer" close it, nothing chosen.
class FSELMACRO : public QDialog
{
    Q_OBJECT

public:
    explicit FSELMACRO(QWidget *parent = nullptr);

    forms::RecordControl *DBD_LSTMAC;
    forms::DataGrid *DBG_LSTMAC;
    QPushButton *Cmd_Quitter;
    // The keys of the macro chosen (empty when none was).
    QString Touches_Choisies;

    // Placed under the band, bound to the run's macro list and translated.
    void Form_Load();
    void Form_Activate();
    void DBG_LSTMAC_KeyDown(int *keyCode);
    void DBG_LSTMAC_DblClick(int row);
    void Cmd_Quitter_Click();

protected:
    void changeEvent(QEvent *event) override;

private:
    // Chooses the current macro and closes.
    void executer();
};

} // namespace office
