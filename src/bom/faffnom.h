#pragma once

// The forecast bill of materials of a custom job, per unit made: the job's TNOM lines of stock
// articles ("S") and bought articles ("A") in a grid written on save, with the look-ups of
// articles, suppliers and tariffs, blocks, orders, notes, weight and the cutting calculation.
// It works on the job shown by the custom-job window under it, whose fields it reads by their
// control names when it loads and whose quantity field it locks or frees when it closes.

#include "bom/importnomenclature.h"
#include "bom/demandesachat.h"
#include "bom/nomenclature.h"
#include "forms/boundgrid.h"
#include "forms/form.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QAction;
class QBoxLayout;
class QMenu;
class QRadioButton;
class QCheckBox;
class QHBoxLayout;
class QVBoxLayout;
namespace forms {
class SpreadGrid;
}
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace db {
class Attachments;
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
    // Stock buttons and the unit panel of a job of several units.
    QPushButton *Cmd_Reserver, *Cmd_Dereserver, *Cmd_AffecterRes;
    QPushButton *Cmd_Stock(int index) const { return m_stock.at(index); }
    forms::PictureBox *Frm_DetAff;
    forms::SpreadGrid *DBG_DetAff;
    QPushButton *Cmd_Destock_Mult, *Cmd_Fermer_DetAff;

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

    // Stock operations on the job's stock lines.
    void Cmd_Reserver_Click();
    void Cmd_Dereserver_Click();
    void Cmd_AffecterRes_Click();
    void Cmd_Stock_Click(int index);
    void Cmd_Destock_Mult_Click();
    void Cmd_Fermer_DetAff_Click();
    // Delete with lines selected: undoes their stock, then removes them.
    void Supprimer_Lignes();

    void Init_Grille_Nom();
    void Charger_Nomenclature(const QString &source);
    void Calcul_Poids_Total();
    // The total weight is still to be shown: the first activation shows the first lines, then
    // reads the whole job's weight from the event loop.
    bool poidsEnAttente() const { return m_poidsEnAttente; }
    // Asks a number of products made, at most the job's quantity; 0 when none is given.
    qint16 Saisie_Nbr_Produits(const QString &prompt, const QString &title);
    // The tariff look-up of the active line (a bought line being typed).
    void Recherche_Tarif();

    // Supplier orders, imports, the permanent bill of materials and the prints.
    QPushButton *CMD_CdeFourn = nullptr, *Cmd_Import = nullptr, *Cmd_Export = nullptr;
    QPushButton *Cmd_Imprimer(int index) const { return m_imprimer.at(index); }
    void CMD_CdeFourn_Click();
    void Cmd_Export_Click();
    void Cmd_Imprimer_Click(int index);
    // Import panel of a stock bill of materials, and the import menu.
    forms::PictureBox *FRM_Import = nullptr;
    forms::DataGrid *DBG_TARTI_F = nullptr;
    forms::TextBox *CTX_CODARTF = nullptr, *CTX_MultPar = nullptr;
    QRadioButton *OPT_ImportF(int index) const { return m_optImport.at(index); }
    QPushButton *Cmd_OKImport = nullptr, *Cmd_FermerImport = nullptr;
    QMenu *M_IMPNOM = nullptr;
    QAction *M_IMPNOM_ZURK = nullptr, *M_IMPNOM_SW = nullptr;
    void Cmd_Import_Click();
    void Afficher_Import_Stock();
    void CTX_CODARTF_KeyPress_Enter();
    void DBG_TARTI_F_Choix();
    void Cmd_OKImport_Click();
    void Cmd_FermerImport_Click();
    void Exploser_Nomenclature(const QString &code, double multiplicateur, bool premierNiveau);
    // The CAD import: the vault window modal, then the reading of what it left in TMP_CAO.
    void Importer_Assemblage_CAO();
    // Numbers the rows of TMP_CAO and adds them to the grid as lines of the job.
    void Lire_Assemblage_CAO();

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
    void showEvent(QShowEvent *event) override;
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
    // The weight a line of `type` shows for `qte` of article `code` (stock lines only).
    double poidsLigne(const QString &type, const QString &code, double qte) const;
    // What a stored line weighed as it was read; 0 for a line not in the table.
    double poidsLu(int row) const;
    // The job's stored stock lines' weight, read once per load of the grid.
    double poidsStocke();
    // Reads the whole job's articles and stored weight.
    void lireAffaire();
    // The article of a line's code; the whole job is read when it is not among those read.
    QHash<QString, ArticleStock>::const_iterator articleLigne(const QString &code);
    // The article codes of the stock lines among the grid's first rows.
    QStringList codesPremieresLignes() const;
    // Shows the total weight at once when the lines are all read, else from the event loop.
    void differerPoids();
    static constexpr int kPremierEcran = 64;
    void montrer(forms::PictureBox *panel, QWidget *focus);
    void cacher(forms::PictureBox *panel);
    bool panneauVisible(const forms::PictureBox *panel) const;
    // The stock articles' list, read at its first showing.
    void lireListeArti();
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
    // Stock operations (faffnom_stock.cpp).
    void creerBoutonsStock(QHBoxLayout *bar, QVBoxLayout *layout);
    bool ouvertureStock(const QString &avecSelection, const QString &sansSelection);
    void fermetureStock();
    bool ligneRetenue(int row, bool selection) const;
    bool manuZero(int row) const;
    qint64 idLigne(int row) const;
    double qteLigne(int row) const;
    void reserverLigne(int row, qint16 n, bool *refus);
    void leverLigne(int row, bool *refus);
    void destockerLigne(int row, bool sortie, bool *refus);
    void remplirPanneauUnites(bool selection);
    void supprimerLigneStock(int row, bool *refus);
    bool unitesMaxDepassees();
    DemandesAchat m_demandes;
    QList<QPushButton *> m_stock;
    // The unit number of each row of the unit panel.
    QHash<int, qint64> m_unitesNumeros;
    // The reserved lines issued whose reservation could not be released, during a withdrawal.
    QStringList m_nonLevees;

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
    // The window lost the focus to another window of the program (not to a message).
    bool m_retourFenetre = false;
    int m_ligneMemo = 0;
    qint16 m_niveau = 2;
    QString m_titreBloc0;
    QString m_numTabFocus, m_codPereFocus;
    OrdreNomenclature m_ordre = OrdreNomenclature::Blocs;
    std::unique_ptr<db::Attachments> m_attaches; // the stock file reached from the program's database
    QString m_prefixeStock;
    std::unique_ptr<db::Recordset> m_curseurTarif;
    // The quantities issued to the job by article, read once per load of the grid.
    QHash<QString, double> m_destocke;
    // The stock data of the job's articles, read once per load of the grid.
    QHash<QString, ArticleStock> m_articles;
    std::optional<double> m_poidsStocke;
    bool m_affaireLue = false;
    bool m_poidsEnAttente = false;
    QList<QCheckBox *> m_tri;
    QList<QPushButton *> m_opArti, m_opFou, m_opTarif;
    QList<QPushButton *> m_imprimer;
    QList<QRadioButton *> m_optImport;
    std::unique_ptr<ExplosionNomenclature> m_explosion;
    qint64 dernierNumTab() const;
    void ajouterLignesImport(const QList<LigneImport> &lignes, bool cao);
    void creerBoutonsCommandes(QBoxLayout *bar);
    void niveauBoutonsCommandes();
};

// Opens FAFFNOM over the custom-job window `jobWindow` (modal when that window was itself opened
// by another window, as Appel_Externe says), after the stock module was opened.
void ouvrirFAFFNOM(QWidget *jobWindow);

// Brings the open bill-of-materials window to the front; false when none is open.
bool ramenerFAFFNOM();

// Registers the opener as the core's Ouvrir_FAFFNOM service, and the band's button of the open
// window.
void installBomServices();

} // namespace bom
