#pragma once

// FTIMEX, the import/export definition editor: the TIMEX record of a definition in bound fields,
// its fields (TIMEX_DETAIL) in a bound grid, and the saved query it names, whose SQL text is
// written in a panel. Four panels come up over the window: the definitions by label, the saved
// queries, the columns of the current query and its SQL text.

#include "db/savedqueries.h"
#include "forms/boundgrid.h"
#include "forms/form.h"

#include <QList>
#include <QString>
#include <QStringList>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace forms {
class DataGrid;
class MemoBox;
class PictureBox;
class RecordControl;
class SpreadGrid;
class TextBox;
} // namespace forms

namespace exchange {

class FTIMEX : public forms::Form
{
    Q_OBJECT

public:
    explicit FTIMEX(QWidget *parent = nullptr);
    ~FTIMEX() override;

    forms::RecordControl *DBD_TIMEX, *DBD_TIMEX_DETAIL;
    forms::TextBox *CTX_NumDef, *CTX_LibDef, *CTX_TypDef, *CTX_Separ, *CTX_NomReq, *CTX_NomFASCII;
    forms::MemoBox *CTX_EnteteFic, *CTX_PiedFic;
    QGroupBox *FRM_Detail;
    forms::BoundGrid *DBG_Detail;
    forms::PictureBox *FRM_Liste, *FRM_Requetes, *FRM_Champs, *FRM_SQL;
    forms::DataGrid *DBG_Liste;
    forms::SpreadGrid *DBG_LSTREQ, *DBG_Champs;
    forms::MemoBox *CTX_SQL;
    QPushButton *Cmd_TestSQL, *Cmd_Fermer_TestSql, *Cmd_Fermer_ListeDef, *Cmd_Fermer_ListeReq,
        *Cmd_Fermer_ListeCh;
    QPushButton *Cmd_Liste, *Cmd_ADD, *Cmd_Update, *Cmd_Annul, *Cmd_Delete, *CMD_REFRESH, *Cmd_Quitter;
    QPushButton *Cmd_SQL, *CMD_Requetes;
    QFrame *FRM_Cache;
    QPushButton *Cmd_Champs, *EMD_Execute;

    // The query typed in CTX_NomReq is new, to be created at the next save.
    bool Nouvelle_Requete = false;
    qint16 Niveau_Acces = 2;

    void Form_Load();
    void Form_Activate();
    void Form_Unload();

    // The definitions read again, the one of that number current (the first by label when none).
    void Positionner(qint16 numDef);
    // The current definition changed: its fields and its query shown.
    void DBD_TIMEX_Reposition();
    void Charger_Requete(const QString &nom);
    bool Controle_Definition();
    // True when the text is one read-only SELECT; the message shown otherwise.
    bool Tester_SQL(const QString &sql);
    void Charger_Liste_Requetes();

    void Cmd_ADD_Click();
    void Cmd_Update_Click();
    void Cmd_Annul_Click();
    void Cmd_Delete_Click();
    void CMD_REFRESH_Click();
    void Cmd_Quitter_Click();
    void Cmd_Liste_Click();
    void Cmd_SQL_Click();
    void CMD_Requetes_Click();
    void Cmd_TestSQL_Click();
    void Cmd_Champs_Click();
    void EMD_Execute_Click();

    void CTX_NomReq_KeyDown_F4();
    void CTX_NomReq_LostFocus();
    void CTX_TypDef_LostFocus();
    void CTX_NumDef_LostFocus();
    void CTX_NomFASCII_KeyPress_Enter();
    void DBG_LSTREQ_KeyDown(int *keyCode);
    void DBG_Champs_KeyDown(int *keyCode);
    void DBG_Liste_KeyDown(int *keyCode);

    void DBG_Detail_Change(int row, int col);
    void DBG_Detail_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    void DBG_Detail_Click(int row, int col);
    void DBG_Detail_KeyDown(int *keyCode, Qt::KeyboardModifiers modifiers);
    void DBG_Detail_GotFocus();

    // Whether a definition is being entered (from Add to its save or cancel).
    bool enCreation() const { return m_creation; }
    QString captionInitiale() const { return m_caption; }
    // The columns of the query loaded, as the field list shows them.
    const QList<db::QueryColumn> &colonnes() const { return m_colonnes; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <typename F> bool piege(const char *procedure, F f);
    void montrer(QWidget *panneau);
    void cacher(QWidget *panneau);
    void cacherPanneaux();
    void chargerDetail(qint16 numDef);
    void viderDetail();
    void nouvelleDefinition();
    void nouvelleLigne();
    void refuserDetail();
    // While a definition is being entered: a beep, the focus on its number, and true.
    bool refusEnCreation();
    void chainer(int rowQuitte, int row);
    int numDefCourant() const;
    void focusChanged(QWidget *old, QWidget *now);
    QStringList m_requetes;
    QList<db::QueryColumn> m_colonnes;
    QString m_caption;
    qint16 m_numCharge = 0; // the number of the record shown, as read
    bool m_creation = false;
    bool m_charge = false;
    bool m_decharge = false;
    bool m_controle = false;
};

// The opener of M_TIMEX; installExchangeServices registers it.
void ouvrirFTIMEX();

} // namespace exchange
