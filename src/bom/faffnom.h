#pragma once

// The forecast bill of materials of a custom job, per unit made: the job's TNOM lines of stock
// articles ("S") and bought articles ("A") in a grid written on save, with the look-ups of
// articles, suppliers and tariffs, blocks, orders, notes, weight and the cutting calculation.
// It works on the job shown by the custom-job window under it, whose fields it reads by their
// control names when it loads and whose quantity field it locks or frees when it closes.

#include "bom/nomenclature.h"
#include "forms/boundgrid.h"
#include "forms/form.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace db {
class Recordset;
}

namespace forms {
class DataGrid;
class PictureBox;
class RecordControl;
class TextBox;
} // namespace forms

namespace bom {

// Columns of DBG_NOM, in their fixed positions.
enum ColonneNom {
    COL_TYPE = 1,
    COL_CODE,
    COL_LIBELLE,
    COL_QTE,
    COL_UNITE,
    COL_RS,
    COL_MULTR,
    COL_MULTS,
    COL_NUMAFF,
    COL_QTEDISP,
    COL_QTERES,
    COL_FOURN,
    COL_CMDE,
    COL_POIDSUN,
    COL_PRIXACH,
    COL_NUMTAB,
    COL_CODPERE,
    COL_LON,
    COL_LARHAU,
    COL_NBRPIE,
    COL_PRIXVEN,
    COL_NUMORD,
    COL_NIV,
    COL_PERENIV2,
    COL_PERENIV1,
    COL_MANU,
    COL_DESTOCKE,
    COL_TVA,
    COL_NOTES,
    COL_TEXTENOTES,
    COL_ALLEE,
    COL_POSTE,
    COL_LON_VUE,
    COL_LARHAU_VUE,
    COL_POIDS,
    COL_AFFECTE,
    NB_COLONNES = COL_AFFECTE
};

class FAFFNOM : public forms::Form
{
    Q_OBJECT

public:
    explicit FAFFNOM(QWidget *parent = nullptr);
    ~FAFFNOM() override;

    forms::RecordControl *DBD_TNOM, *DBD_ARTI, *DBD_FOU, *DBD_TARIF, *DBD_TARTI_F;
    forms::BoundGrid *DBG_NOM;
    QPushButton *Cmd_Update, *Cmd_Annul, *Cmd_Quitter;
    QLabel *CTX_QTEDISP;
    forms::TextBox *CTX_NUMTAB, *CTX_CODPERE, *CTX_TOTPOIDS;
    QCheckBox *CHK_Tri(int index) const { return m_tri.at(index); }
    // Notes panel.
    forms::PictureBox *FRM_Notes;
    QPlainTextEdit *CTX_Notes;
    QPushButton *CMD_OKNotes, *CMD_AnnulNotes;
    // Cutting panel.
    forms::PictureBox *Frm_debit;
    forms::TextBox *CTX_Lon, *CTX_LarHau, *CTX_NbrPieces, *CTX_Recalc_Unite, *CTX_NEWQTE;
    QCheckBox *Chk_Recalc_Qte;
    QPushButton *Cmd_DebitCalcul, *Cmd_Debit_Annul, *Cmd_Fermer_CalculDebit;
    // Look-up panels.
    forms::PictureBox *FRM1_ListeArti, *FRM_FOU, *FRM_TARIF;
    forms::DataGrid *DBG_ListeArti, *DBG_FOU, *DBG_TARIF;
    QPushButton *Cmd_Op_ListeArti(int index) const { return m_opArti.at(index); }
    QPushButton *Cmd_Op_ListeFourn(int index) const { return m_opFou.at(index); }
    QPushButton *Cmd_Op_Tarif(int index) const { return m_opTarif.at(index); }
    QPushButton *Cmd_Fermer_ListeArti, *Cmd_Fermer_Fou, *Cmd_FermerTarif;

    // Load: `jobWindow` is the custom-job window whose current job the window works on.
    void Form_Load(QWidget *jobWindow);
    void Form_Activate();
    void Form_Unload();

    void Cmd_Update_Click();
    void Cmd_Annul_Click();
    void Cmd_Quitter_Click();

    void DBG_NOM_RowFetch(int row);
    void DBG_NOM_Change(int row, int col);
    void DBG_NOM_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    void DBG_NOM_KeyDown(int *keyCode, Qt::KeyboardModifiers modifiers);
    void DBG_NOM_Click(int row, int col);
    void DBG_NOM_ButtonClicked(int row, int col);
    void DBG_NOM_DragDrop(int fromRow, int toRow, bool *cancel);
    void DBG_NOM_GotFocus();

    void CTX_NUMTAB_GotFocus();
    void CTX_NUMTAB_KeyPress_Enter();
    void CTX_CODPERE_GotFocus();
    void CTX_CODPERE_KeyPress_Enter();
    void CHK_Tri_Click(int index);

    void CMD_OKNotes_Click();
    void CMD_AnnulNotes_Click();

    void Chk_Recalc_Qte_Click();
    void Calcul_Qte_Debit();
    void Cmd_DebitCalcul_Click();
    void Cmd_Debit_Annul_Click();
    void Cmd_Fermer_CalculDebit_Click();

    void DBG_ListeArti_KeyDown(int *keyCode);
    void DBG_FOU_KeyDown(int *keyCode);
    void DBG_TARIF_KeyDown(int *keyCode);
    void DBG_ListeArti_Choix();
    void DBG_FOU_Choix();
    void DBG_TARIF_Choix();
    void Cmd_Op_ListeArti_Click(int index);
    void Cmd_Op_ListeFourn_Click(int index);
    void Cmd_Op_Tarif_Click(int index);
    void Cmd_Fermer_ListeArti_Click();
    void Cmd_Fermer_Fou_Click();
    void Cmd_FermerTarif_Click();

    void Init_Grille_Nom();
    void Charger_Nomenclature(const QString &source);
    void Calcul_Poids_Total();
    // Asks a number of products made, at most the job's quantity; 0 when none is given.
    qint16 Saisie_Nbr_Produits(const QString &prompt, const QString &title);
    // The tariff look-up of the active line (a bought line being typed).
    void Recherche_Tarif();

    // The job context read at load.
    QString numAff() const { return m_numAff; }
    double unites() const { return m_unites; }
    QString codeClient() const { return m_codCli; }
    QString dateDepot() const { return m_datDepot; }
    // The job state's gates on the stock and order buttons of the later operations.
    bool bloqueDestockage() const { return m_bloqueDeStk; }
    bool bloqueCommandes() const { return m_bloqueCdeSpe; }
    bool fermerAActivation() const { return m_fermer; }
    QString titreBloc0() const { return m_titreBloc0; }
    int ligneMemorisee() const { return m_ligneMemo; }
    qint16 niveau() const { return m_niveau; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    template <typename F> bool piege(const char *procedure, F f);
    void initGrille(bool ligneVide);
    bool ecritureAutorisee() const { return m_niveau >= 2; }
    // Locks a cell, or leaves it locked whatever is asked on a read-only window.
    void verrou(int row, int col, bool locked);
    QString cell(int row, int col) const;
    void setCell(int row, int col, const QVariant &value);
    // The line's changes are to be written; its job number filled when empty.
    void marquer(int row);
    void numTabVide(int row);
    void afficherLigne(int row);
    void cacherQteDisp();
    void montrerQteDisp(double qte);
    void ajouterLigneVide();
    void montrer(forms::PictureBox *panel, QWidget *focus);
    void cacher(forms::PictureBox *panel);
    bool panneauVisible(const forms::PictureBox *panel) const;
    void ouvrirListeArti(const QString &position);
    void ouvrirFournisseurs(const QString &position);
    void ouvrirTarifs(const QString &fournisseur, const QString &reference, bool partiel);
    void ouvrirNotes(int row, bool depuisBouton);
    void ouvrirDebit(int row);
    void notesVertes();
    void placerListe(forms::RecordControl *data, forms::DataGrid *grid, const QString &champ,
                     const QString &valeur, bool premierCaractere);
    void toucheListe(forms::RecordControl *data, forms::DataGrid *grid, const QString &champ, int *keyCode,
                     bool premierCaractere);
    void changerOrdre(OrdreNomenclature ordre);
    void regleQuantite();

    QPointer<QWidget> m_job;
    QString m_numAff, m_codCli, m_datDepot, m_etat;
    double m_unites = 0;
    bool m_fermer = false;
    bool m_aRemplir = false;
    bool m_charge = false;
    bool m_decharge = false;
    bool m_bloqueDeStk = false, m_bloqueCdeSpe = false;
    bool m_codeEnAttente = false;
    bool m_entree = false;
    int m_ligneMemo = 0;
    qint16 m_niveau = 2;
    QString m_titreBloc0;
    QString m_numTabFocus, m_codPereFocus;
    OrdreNomenclature m_ordre = OrdreNomenclature::Blocs;
    QString m_prefixeStock;
    std::unique_ptr<db::Recordset> m_curseurTarif;
    // The quantities issued to the job by article, read once per load of the grid.
    QHash<QString, double> m_destocke;
    // The stock data of the job's articles, read once per load of the grid.
    QHash<QString, ArticleStock> m_articles;
    QList<QCheckBox *> m_tri;
    QList<QPushButton *> m_opArti, m_opFou, m_opTarif;
};

// Opens FAFFNOM over the custom-job window `jobWindow` (modal when that window was itself opened
// by another window, as Appel_Externe says), after the stock module was opened.
void ouvrirFAFFNOM(QWidget *jobWindow);

// Registers the opener as the core's Ouvrir_FAFFNOM service.
void installBomServices();

} // namespace bom
