#pragma once

// The visit follow-up: the planned and made visits to customers, typed in a grid over TVIS,
// the follow-ups due on a date, a floating customer list to pick the customer of a visit, and
// the print of the list or of one visit.

#include "forms/form.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace db {
class Database;
}
namespace forms {
class BoundGrid;
class CheckBox;
class DataGrid;
class DateField;
class PictureBox;
class RecordControl;
} // namespace forms

namespace customers {

// The visit list's queries: every visit by customer code, one customer's newest first (the
// code bound), the follow-ups due before a date (the date bound) with the list tools' current
// condition and order when they hold one.
QString requeteVisites();
QString requeteVisitesClient();
QString requeteRelances(const QString &condition, const QString &ordre);
QString requeteToutesVisites(const QString &condition, const QString &ordre);

// Copies the visits of a list (the query and its parameters) into RImpVis of the workstation's
// local database, with their customer's name, postal code and town, in one transaction; the
// table is made when missing. Returns the number of rows copied.
int Copier_Visites_Impression(db::Database &appli, db::Database &local, const QString &sql,
                              const QVariantList &params);

class FVISIT : public forms::Form
{
    Q_OBJECT

public:
    explicit FVISIT(QWidget *parent = nullptr);
    ~FVISIT() override;

    void Form_Load();
    void Form_Activate();
    void Form_Unload();

    void CHK_RELANCES_Click();
    void CTX_DATEREL_KeyDown(int *keyCode);
    void DBG_VISIT_GotFocus();
    void DBG_VISIT_Click(int row, int col);
    void DBG_VISIT_Change(int row, int col);
    void DBG_VISIT_KeyDown(int *keyCode);
    void DBG_VISIT_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    void CTX_DETAIL_KeyDown(int *keyCode);
    // Places the customer list on the code (or the first code after it, or the last customer)
    // and shows it: mode 1 always, mode 0 only when the code is not found exactly.
    void RechCli(int mode, const QString &code);
    void DBG_CLI_KeyDown(int *keyCode);
    void DBG_CLI_DblClick(int row, int col);
    void Cmd_FermerCli_Click();
    void CMD_CLIENT_Click();
    QPushButton *Cmd_ToolBar(int index) const;
    QPushButton *Cmd_Imprimer(int index) const;
    void Cmd_ToolBar_Click(int index);
    void Cmd_Imprimer_Click(int index);
    void Cmd_Quitter_Click();

    // The grid's columns.
    enum Colonne {
        NumLig = 1,
        CodCli,
        CodP,
        Categ,
        User1,
        User2,
        DatePrev,
        Resume,
        DateRea,
        Cal,
        Contact,
        Detail
    };

    bool Premiere_Activation = false;
    qint16 Niveau_Acces = 2;

    forms::RecordControl *DBD_TVIS, *DBD_TCLI, *DBD_TCAT;
    forms::BoundGrid *DBG_VISIT;
    forms::DataGrid *DBG_CLI;
    forms::PictureBox *FRM_CLI;
    QPlainTextEdit *CTX_DETAIL;
    forms::CheckBox *CHK_RELANCES;
    forms::DateField *CTX_DATEREL;
    QLabel *CTL_DATEREL;
    QPushButton *CMD_CLIENT, *Cmd_FermerCli, *Cmd_Quitter;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Remplir_Client();
    void piege(const char *procedure);
    // The columns of a row read: the customer's come through the join.
    void afficherClient(int row);
    // The customer columns of a row written, from the customer file.
    void relireClient(int row);
    void liste(const QString &sql, const QVariantList &params = {});
    int numeroVisite(int row) const;
    bool m_loaded = false;
    bool m_unloaded = false;
    int m_ligneDetail = 0;
    QList<QPushButton *> m_toolbar, m_imprimer;
};

// The opener of the menu item M_SUIVIS and of the customer window's visits: the hand-off code is
// read by the window's activation.
void ouvrirFVISIT();

} // namespace customers
