#pragma once

// The dialog "Import Nomenclature du Stock" of the standard-job window: a manufactured article
// of the stock module chosen in its list, the first level of its bill of materials listed and
// ticked, and the ticked components integrated as lines of the job on screen for a quantity to
// make. The dialog reads the stock module and writes only the job window's line grid.

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace db {
class Database;
}
namespace forms {
class DataGrid;
class PictureBox;
class RecordControl;
class SpreadGrid;
class TextBox;
} // namespace forms

namespace standard_jobs {

class FAFFSTD;

// A component of the first level: its code, label, unit quantity and units (empty for a
// component missing from TARTI).
struct ComposantNomenclature {
    QString code, libelle;
    QVariant qteUni;
    QString uniteStock, uniteAchat;
};

// The most components a list shows.
inline constexpr int kMaxComposants = 5000;

// The article list: the manufactured articles ("F") that are the parent of at least one link.
QString requeteArticlesNomenclature();
// The links of `article` that apply on `jour` (no start date, or a start on or before it; no end,
// or an end on or after it), each with its component's article when TARTI holds it, in the
// order of their variant and number; at most kMaxComposants + 1, so that a longer list is seen.
QList<ComposantNomenclature> Composants_Nomenclature(db::Database &stock, const QString &article,
                                                     const QDate &jour);

// The multiplier typed: "," or "." as the decimal mark; 0 for an empty text or no number.
double Multiplicateur_Nomenclature(const QString &texte);

class FAFFSTD_NOMENC : public QDialog
{
    Q_OBJECT

public:
    explicit FAFFSTD_NOMENC(FAFFSTD *job);

    void Form_Load();
    // The chosen article's components listed, every row ticked.
    void DBD_TARTI_F_Reposition();
    void CHK_Selection_Click();
    void DBG_NOM_KeyDown(int *keyCode);
    void DBG_NOM_Change(int row, int col);
    // A row header selects whole rows; a cell goes back to the entry of single cells.
    void DBG_NOM_Click(int row, int col);
    // The rows selected whole, into Lignes_Selection; false outside the selection of rows.
    bool lignes_selectionnees();
    QList<int> Lignes_Selection;
    void infos_article(int row);
    // The integration of the ticked components into the job's lines (F10 too).
    void Cmd_Stock_Click();
    void Cmd_Quitter_Click();

    forms::RecordControl *DBD_TARTI_F;
    forms::DataGrid *DBG_TARTI_F;
    forms::PictureBox *FRM1_ListeArti;
    QLabel *CTL_Article, *Label1, *CTL_Decomposition;
    QCheckBox *CHK_Selection;
    forms::SpreadGrid *DBG_NOM;
    forms::TextBox *CTX_MultPar, *CTX_MaxNiv;
    QRadioButton *OPT_PVU[2], *OPT_ImportF[2];
    QPushButton *Cmd_Stock, *Cmd_Quitter;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    // A stock article as the integration reads it.
    struct ArticleStock {
        QString code, libelle, libelle2, uniteStock, uniteAchat, type, sousType, classe;
        double pvu1 = 0, pvu2 = 0, disponible = 0;
        bool lots = false;
    };
    // The articles of these codes in TARTI, keyed by their code in capitals (one query per 500
    // codes, the codes bound).
    static QHash<QString, ArticleStock> articlesStock(db::Database &stock, const QStringList &codes);
    // What the job's header gives every integrated line, read once per integration.
    struct EnteteIntegration {
        double remiseClient = 0;
        QString categorie, numCmde;
        QVariant livraison, commande; // null when the header has no such date
    };
    EnteteIntegration enteteIntegration() const;
    // Writes the stock article into row `t` of the job's grid (the integration then puts the
    // cursor on the last line's quantity and shows its available quantity).
    void remplir_ligne_affaire(int t, const ArticleStock &a, const EnteteIntegration &e);
    void piege(const QString &procedure);

    FAFFSTD *f;
    forms::SpreadGrid *g;
};

// Shows the dialog modally over the job window (its "&Import" button).
void ouvrirFAFFSTD_NOMENC(FAFFSTD *job);

} // namespace standard_jobs
