#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;

namespace forms {
class DataGrid;
class RecordControl;
class SpreadGrid;
class TextBox;
} // namespace forms

namespace office {

// One entry of the editor's help: the code inserted and the label shown (leading blanks kept).
struct EntreeAide {
    const char *code;
    const char *libelle;
};
// The 27 entries of the help, in their order (no F1, no F3).
const QList<EntreeAide> &aideMacros();

// The macro editor over TMACRO of the running module's database: the list of every macro, its
// name, window ("*" for every window) and keystrokes, a help of key codes that a double-click
// inserts at the caret, and Créer, Enreg. (F10), Annul and Quit. Every write asks the window's
// access level first: a read-only profile reads the macros and writes nothing.
class FMACRO : public QDialog
{
    Q_OBJECT

public:
    explicit FMACRO(QWidget *parent = nullptr);

    forms::RecordControl *DBD_LSTMAC;
    forms::DataGrid *DBG_LSTMAC;
    forms::TextBox *CTX_NOMMACRO;
    forms::TextBox *CTX_FORNAME;
    forms::TextBox *CTX_DETMACRO;
    forms::SpreadGrid *DBG_AIDE;
    QPushButton *Cmd_ADD;
    QPushButton *Cmd_Update;
    QPushButton *Cmd_Annul;
    QPushButton *Cmd_Quitter;

    // Placed under the band, bound to the module database, translated, rights applied.
    void Form_Load();
    // Entry mode when the table has a macro (or one is being added), read mode otherwise.
    void Form_Activate();
    bool Cmd_ADD_Click();
    // Saves the macro shown; a new one becomes the current row of the list.
    bool Cmd_Update_Click();
    void Cmd_Annul_Click();
    // Closes the window, unless a change is not saved; false then.
    bool Cmd_Quitter_Click();
    void DBG_LSTMAC_KeyDown(int *keyCode);
    void DBG_AIDE_DblClick(int row);
    void CTX_FORNAME_LostFocus();

    // Whether a new macro was started and not saved yet.
    bool ajoutEnCours() const { return m_ajout; }
    bool modeSaisie() const { return m_saisie; }

    // Escape and the window's close button quit as Quit does.
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setModeSaisie(bool saisie);

    bool m_ajout = false;
    bool m_saisie = false;
};

} // namespace office
