#pragma once

#include "forms/form.h"

namespace db {
class Database;
}
namespace forms {
class CheckBox;
class DataCombo;
class DataGrid;
class DateField;
class PictureBox;
class RecordControl;
class SpreadGrid;
class TabControl;
class TextBox;
} // namespace forms
class QPushButton;

// A record form as the business forms are built (docs/window-pattern.md), over TDEMO: the list
// on tab 0 (F8), the record on tab 1 with its fields, a data combo on TCAT, a detail grid, and a
// pop-up search panel. The rights come from the program's database (core::Context::Db_Appli).
class FDEMO : public forms::Form
{
    Q_OBJECT

public:
    explicit FDEMO(db::Database &database);

    // Size, database and translation, first records, decimal marks, rights, look.
    void Form_Load();
    void Form_Activate();
    // Releases the combos' lists; never refuses.
    void Form_Unload();
    // F10 or the save button: writes the record; false (with a message) when it could not.
    bool CMD_Enregistrer_Click();
    void Cmd_Annul_Click();
    void Cmd_ADD_Click();
    // The next-record button: refused over unsaved changes.
    bool Cmd_Suivant_Click();
    // The tab guard, with the tab turned to.
    void SST_Onglet_Click(int tab);
    void DBG_LIGNES_KeyDown(int *keyCode);

    forms::RecordControl *DBD_DEMO;
    forms::RecordControl *DBD_CAT;
    forms::TabControl *SST_Onglet;
    forms::DataGrid *DBG_LISTE;
    forms::TextBox *CTX_DEM_Code;
    forms::TextBox *CTX_DEM_Nom;
    forms::TextBox *CTX_DEM_Montant;
    forms::DateField *CTX_DEM_Date;
    forms::DataCombo *DBC_DEM_Cat;
    forms::CheckBox *CHK_DEM_Actif;
    forms::SpreadGrid *DBG_LIGNES;
    forms::PictureBox *FRM_Recherche;
    QPushButton *CMD_Enregistrer;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    db::Database &m_database;
    bool m_unloaded = false;
};
