#pragma once

// The code-table editor: one tab per code table (the three statistics levels share one), each
// an editable grid bound to its table; rows are written as they are left. The rules of the
// tables are the functions below, callable without the window.

#include "forms/boundgrid.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

class QColorDialog;
class QGroupBox;
class QLabel;
class QPushButton;

namespace db {
class Database;
}
namespace forms {
class PictureBox;
class RecordControl;
class TabControl;
} // namespace forms

namespace reference {

// --- Rules of the tables

// An imputation code: trimmed, and padded with zeros on the right to 6 characters when
// shorter; a code of 6 characters or more (trimmed) stays as typed, the empty text too.
QString completerImputation(const QString &code);
// The sales account of a VAT code: padded with zeros to 6 characters when shorter, not
// trimmed; the empty text stays empty.
QString completerCompteTVA(const QString &compte);
// The label of a payment condition from its days, end-of-month flag and day term (the cells'
// texts): "30 jours FDM le 10", "45 jours net"; nothing when the days are 0 or empty.
std::optional<QString> libelleConditionPaiement(const QString &jours, bool finDeMois, const QString &le);
// Whether a parent code is accepted for a statistics code: "*", or a code of the level-1
// (level-2) table `tableParent`; the empty code is refused.
bool codePereValide(db::Database &database, const QString &tableParent, const QString &pere);
// The six reserved job states " ", "N", "P", "V", "F", "S".
bool etatReserve(const QString &code);
// The custom jobs in a state.
int affairesDansEtat(db::Database &database, const QString &code);
// Why a job state may not be deleted (the message to show), or nothing when it may.
std::optional<QString> refusSuppressionEtat(db::Database &database, const QString &code);
// A colour as the decimal value stored for the states (red + 256 x green + 65536 x blue), and
// back; an empty or unreadable text gives an invalid colour.
qint64 valeurCouleur(const QColor &color);
QColor couleurDeValeur(const QString &text);

// --- The window

class FTABVSKR : public QDialog
{
    Q_OBJECT

public:
    explicit FTABVSKR(QWidget *parent = nullptr);
    ~FTABVSKR() override;

    forms::TabControl *SST_Onglet;
    // Frm1_TAB(0..9): the frame of each single-table tab.
    QGroupBox *Frm1_TAB(int index) const { return m_frames.at(index); }
    forms::BoundGrid *DBG_TFIA, *DBG_TCAT, *DBG_TTVA, *DBG_TCDP, *DBG_TIMP, *DBG_TMTR, *DBG_TTRA, *DBG_TPAYS,
        *DBG_TYP, *DBG_CAL, *DBG_STAT1, *DBG_STAT2, *DBG_STAT3, *DBG_ETAT;
    forms::RecordControl *DBD_TFIA, *DBD_TCAT, *DBD_TTVA, *DBD_TCDP, *DBD_TIMP, *DBD_TMTR, *DBD_TTRA,
        *DBD_PAYS, *DBD_TTYP, *DBD_TCAL, *DBD_STAT1, *DBD_STAT2, *DBD_STAT3, *DBD_ETAT;
    QLabel *CTL_STAT1, *CTL_STAT2, *CTL_STAT3;
    QColorDialog *Cdl_couleur;
    forms::PictureBox *Frm_Boutons_Barre;
    QPushButton *Cmd_Quitter;

    // The fourteen grids, in tab order (the statistics levels 1 to 3, then the job states).
    QList<forms::BoundGrid *> grilles() const;
    // The grid a tab shows first.
    forms::BoundGrid *grilleOnglet(int tab) const;

    void Form_Load();
    void Form_Activate();
    void SST_Onglet_Click(int previousTab);
    // Writes what is pending, reloads five code arrays and closes; stays open when a row is
    // refused or a reload fails.
    void Cmd_Quitter_Click();

    // The gestures of every grid.
    void Grille_Click(forms::BoundGrid *grid, int row, int col);
    void Grille_KeyDown(forms::BoundGrid *grid, int *keyCode, Qt::KeyboardModifiers modifiers);
    // Deletes the selected rows (the active row without a block) after the checks and question.
    void Supprimer_Lignes(forms::BoundGrid *grid);
    void Grille_Refus(forms::BoundGrid *grid, int row, forms::BoundGrid::Refusal refusal,
                      const QString &description);
    // Gives up what the active row holds unwritten (Escape): it shows again what the table holds.
    void Abandonner_Ligne(forms::BoundGrid *grid);
    // The colour of a job state (a click on its swatch).
    void DBG_ETAT_Couleur(int row);

protected:
    void changeEvent(QEvent *event) override;
    void reject() override;

private:
    forms::BoundGrid *makeGrid(QWidget *parent, const char *name, forms::RecordControl *source,
                               const QList<forms::BoundGrid::Column> &columns);
    // Runs a handler, reporting its failure as "Proc. FTAB/<procedure> : ..." so that the
    // editor stays usable.
    template <typename F> void piege(const char *procedure, F f);
    void leaveCell(forms::BoundGrid *grid, int row, int col, int newRow, int newCol, bool *cancel);
    void cellChanged(forms::BoundGrid *grid, int row, int col);
    void etatLu(int row);
    // Whether the parent code of a statistics row is accepted (the message shown when not).
    bool pereAccepte(forms::BoundGrid *grid, int row);
    // Writes every pending row of a grid; false when one was refused.
    bool ecrireEnAttente(forms::BoundGrid *grid);
    void focusChanged(QWidget *old, QWidget *now);

    QList<QGroupBox *> m_frames;
    bool m_messagePere = false;
    bool m_loaded = false;
    bool m_relecture = false;
};

} // namespace reference
