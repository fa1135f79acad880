#pragma once

// The price-band editor: the quantity bands of one finished article of the stock module, each
// with its two unit prices, entered in a grid bound to TPRIX. The bands shown and written are
// always those of the article last confirmed (Enter on its code, or a pick in the article list);
// until one is, the band grid stays empty.

#include "forms/boundgrid.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace forms {
class DataGrid;
class PictureBox;
class RecordControl;
class TextBox;
} // namespace forms

namespace reference {

// The bands of an article (its code bound) as the grid reads them, in ascending order of ceiling.
QString sourceTranches();

class FPRIX : public QDialog
{
    Q_OBJECT

public:
    explicit FPRIX(QWidget *parent = nullptr);
    ~FPRIX() override;

    QLabel *LBL_ARTI, *Label1, *LBL_UNITE;
    forms::TextBox *CTX_Codart, *CTL_LIBART, *CTL_UNITE;
    QPushButton *Cmd_Lst_Codart;
    forms::RecordControl *DBD_PRIX, *DBD_ARTI;
    forms::BoundGrid *DBG_PRIX;
    forms::PictureBox *FRM1_ListeArti;
    forms::DataGrid *DBG_ListeArti;
    QPushButton *Cmd_Op_ListeArti(int index) const { return m_ops.at(index); }
    QPushButton *Cmd_Fermer_ListeArti;
    QPushButton *Cmd_Quitter;

    // False when the window cannot work (no stock module): it has said why and is not shown.
    bool Form_Load();
    void Form_Activate();
    void Form_Unload();

    void CTX_Codart_GotFocus();
    void CTX_Codart_KeyDown_F4();
    // Enter in the article field: the family, known article or nearest article.
    void CTX_Codart_KeyPress_Enter();
    void CTX_Codart_LostFocus();

    void DBG_ListeArti_Choix();
    void DBG_ListeArti_KeyDown(int *keyCode);
    void Cmd_Op_ListeArti_Click(int index);
    void Cmd_Fermer_ListeArti_Click();
    void Cmd_Lst_Codart_Click();

    void DBG_PRIX_GotFocus();
    void DBG_PRIX_KeyDown(int *keyCode, Qt::KeyboardModifiers modifiers);
    void DBG_PRIX_Click(int row, int col);
    void DBG_PRIX_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    void DBG_PRIX_LostFocus();
    void Cmd_Quitter_Click();

    // An empty line at the end of the grid, for the article shown, with the cursor on it.
    void nouvelle_tranche();
    // The article whose bands are shown (empty while none is).
    QString articleAffiche() const { return m_article; }
    bool listeVisible() const;

protected:
    void changeEvent(QEvent *event) override;
    // Escape, the window's close button and Quit all unload the window once.
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <typename F> void piege(const char *procedure, F f);
    void montrerListe();
    void cacherListe();
    // The article list is read when first needed: shown, or a code sought in it.
    void lireListe();
    // Puts the article list on the first article at or after the code (the last one when none
    // is); true when that article's code is the code itself.
    bool placerListe(const QString &code);
    // What a code typed names: a family (its code opens the code composition), else the finished
    // article of exactly that code, its label and unit: looked up alone while the list is not
    // read (the list, read later, opens on it), else found in the list.
    enum class Code { Famille, Article, Inconnu };
    Code lireCode(const QString &code, QString *libelle, QString *unite);
    void confirmer(const QString &code, const QString &libelle, const QString &unite);
    void chargerTranches();
    void viderTranches();
    bool modificationsEnAttente() const;
    // A line not in the table whose ceiling and prices are empty.
    bool ligneVide(int row) const;
    // Writes the pending lines; nothing for a read-only window.
    void enregistrerEnAttente();
    void ligneModifiee(int row, int col);
    void focusChanged(QWidget *old, QWidget *now);

    QList<QPushButton *> m_ops;
    QString m_article;
    QString m_aPlacer; // the article the list opens on when it is read
    bool m_listeLue = false;
    bool m_charge = false;
    bool m_controle = false;
    bool m_dechargee = false;
    qint16 m_niveau = 2;
};

// Opens the stock module, then shows the price-band editor modally (the item "M_PRIX").
void ouvrirFPRIX();

} // namespace reference
