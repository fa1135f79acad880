#pragma once

// The line grid of the standard-job record: an article chosen by its code or in the floating
// article list and priced (second sale price, quantity band, floor price, discount class), the
// quantity rounded to whole packs, the locks of a loaded line, the keys of the grid, the
// delivery notes of a line, the two sale prices exchanged, the price-recalculation panel and the
// zoom on the detail text. The rules themselves are faffstdlignes.h's.

#include <QObject>
#include <QSet>
#include <QSignalBlocker>
#include <QString>

class QAbstractItemModel;
class QPushButton;

namespace forms {
class DataGrid;
class MemoBox;
class PictureBox;
class RecordControl;
class SpreadGrid;
} // namespace forms

namespace standard_jobs {

class FAFFSTD;

// Cells of many rows of the line grid written with the view told once, when the scope ends, of
// rows `premiere` to `derniere` (rows that exist before), rather than once per cell.
class EcritureGroupee
{
public:
    EcritureGroupee(forms::SpreadGrid *grille, int premiere, int derniere);
    ~EcritureGroupee();
    EcritureGroupee(const EcritureGroupee &) = delete;
    EcritureGroupee &operator=(const EcritureGroupee &) = delete;

private:
    forms::SpreadGrid *m_grille;
    QAbstractItemModel *m_modele;
    QSignalBlocker m_silence;
    int m_premiere, m_derniere;
};

class LignesFAFFSTD : public QObject
{
    Q_OBJECT

public:
    // Builds the grid's panels into `form`, whose grid, record page and panels exist (the article
    // list at its first use), and connects the grid's events.
    explicit LignesFAFFSTD(FAFFSTD *form);

    // When the window loads: the article list's columns, the buttons of the grid.
    void Form_Load();
    // The data fill of the rows the window has just read from the database.
    void remplir_lignes();

    // --- Procedures
    void init_arti(int row);
    void afficher_listeBL();

    // --- Handlers of the grid
    void DBG_DetailAff_Change(int row, int col);
    void DBG_DetailAff_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    void DBG_DetailAff_Click(int row, int col);
    void DBG_DetailAff_KeyDown(int *keyCode, Qt::KeyboardModifiers modifiers);
    void DBG_DetailAff_GotFocus();
    void DBG_DetailAff_RightClick();

    // --- Handlers of the panels and buttons
    void DBG_ListeArti_DblClick();
    void DBG_ListeArti_KeyDown(int *keyCode);
    void Cmd_Op_ListeArti_Click(int index);
    void Cmd_Fermer_ListeArti_Click();
    void DBG_LstBL_KeyDown(int *keyCode);
    void DBG_LstBL_LostFocus();
    void Cmd_Fermer_BL_Click();
    void CMD_PVU_Click();
    void CMD_Zoom_Click();
    void Cmd_FermerZoom_Click();
    void OPT_Recalcul_Click(int index);
    void CTX_RecalculCoeff_KeyDown(int *keyCode);
    void CTX_RecalculCoeff_LostFocus();
    void CMD_RecalculAppliquer_Click();
    void CMD_RecalculFermer_Click();

    // --- State of the grid
    // Set when a code cell changes, cleared once an article is written into the row.
    bool Code_Saisi = false;
    // The text of the cell that last became the current one ("" once the grid is left).
    QString Texte_Entree;
    // The manufacturing orders of the job shown (article and line), read at its data fill.
    QSet<QString> Ordres_Job;

    // --- Controls
    // The floating article list is made when first asked for: the window opens without it.
    forms::PictureBox *FRM1_ListeArti();
    forms::DataGrid *DBG_ListeArti();
    QPushButton *Cmd_Op_ListeArti(int index);
    QPushButton *Cmd_Fermer_ListeArti();
    forms::PictureBox *FRM_Zoom;
    forms::SpreadGrid *DBG_LstBL;
    QPushButton *Cmd_Fermer_BL, *Cmd_FermerZoom, *CMD_RecalculAppliquer, *CMD_RecalculFermer;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool ecriture() const;
    int derniereLigne() const;
    void ajouterLigne();
    // The article list's panel made, once, as the load leaves the window's controls.
    void construireListeArti();
    // The article list's columns set and its rows read, the first time they are needed.
    void lireListeArti();
    void montrerListeArti();
    void cacherListeArti();
    void supprimerBloc();
    void ouvrirRecalcul(int row);
    void piege(const char *procedure);

    FAFFSTD *f;
    forms::SpreadGrid *g;
    bool m_colonnesArti = false;
    forms::PictureBox *m_listeArti = nullptr;
    forms::DataGrid *m_grilleArti = nullptr;
    QPushButton *m_opArti[4] = {}, *m_fermerArti = nullptr;
};

} // namespace standard_jobs
