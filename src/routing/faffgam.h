#pragma once

// The labour routing of a custom job: one line per operation on a workshop section, with its
// forecast hours per unit made and, for subcontracted work, the subcontractor, its price and
// lead days; beside it the hours recorded against the job in the planning module and the job's
// progress. It works on the job shown by the custom-job window under it, modal over it: it
// reads the job from that window's fields when it loads and writes the forecast time per unit
// into its field CTX_AFF_TmpsPrev at each save (stored with the job's own save).

#include "forms/form.h"
#include "routing/planification.h"

#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class QPushButton;
class QAbstractButton;
class QLabel;

namespace db {
class Attachments;
class Recordset;
}

namespace forms {
class BoundGrid;
class DataGrid;
class PictureBox;
class RecordControl;
class SpreadGrid;
class TextBox;
} // namespace forms

namespace routing {

class FAFFGAM : public forms::Form
{
    Q_OBJECT

public:
    explicit FAFFGAM(QWidget *parent = nullptr);
    ~FAFFGAM() override;

    forms::RecordControl *DBD_TGAM, *DBD_TSEC, *DBD_TARTI_F;
    forms::BoundGrid *DBG_GAM;
    forms::SpreadGrid *DBG_Rea;
    forms::TextBox *CTX_NBHTOT, *CTX_NBHRea, *CTX_DebRea, *CTX_FinRea, *CTX_TXAV, *CTX_DEBFAB, *CTX_FINFAB;
    QPushButton *Cmd_Update, *Cmd_Annul, *Cmd_Quitter, *Cmd_Import, *CMD_CdesSTT, *Cmd_Planifier,
        *Cmd_VoirPlanif;
    QAbstractButton *TLB_MACRO = nullptr;
    // The section list.
    forms::PictureBox *FRM1_ListeSec;
    forms::DataGrid *DBG_ListeSec;
    QPushButton *Cmd_Fermer_ListeSec;
    // The import panel of a standard routing.
    forms::PictureBox *FRM_Import;
    forms::DataGrid *DBG_TARTI_F;
    forms::TextBox *CTX_CODARTF, *CTX_QTEF;
    QPushButton *Cmd_OKImport, *Cmd_FermerImport;
    // The planning panel and the bar of its two buttons.
    forms::PictureBox *FRM_Planif, *Pic_Boutons_3;
    forms::SpreadGrid *DBG_Planif;
    QLabel *CTL_Planif, *CTL_datdeb, *CTL_datfin;
    forms::TextBox *CTX_DATDEB, *CTX_DATFIN, *CTX_TotAffect;
    QPushButton *Cmd_LancerPlanif, *Cmd_OKPlanif, *Cmd_RAZPlanif, *Cmd_AnnulPlanif;

    // Load: `jobWindow` is the custom-job window whose current job the window works on.
    void Form_Load(QWidget *jobWindow);
    void Form_Activate();
    void Form_Unload();

    void Cmd_Update_Click();
    void Cmd_Annul_Click();
    void Cmd_Quitter_Click();
    void CMD_CdesSTT_Click();

    void DBG_GAM_RowLoaded(int row);
    void DBG_GAM_Change(int row, int col);
    // newRow 0: the focus leaves the grid.
    void DBG_GAM_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    void DBG_GAM_KeyDown(int *keyCode, Qt::KeyboardModifiers modifiers);
    void DBG_GAM_Click(int row, int col);
    void DBG_GAM_GotFocus();

    void DBG_ListeSec_KeyDown(int *keyCode);
    void DBG_ListeSec_Choix();
    void Cmd_Fermer_ListeSec_Click();

    // The import of a standard routing (faffgam_import.cpp).
    void Cmd_Import_Click();
    void DBG_TARTI_F_KeyDown(int *keyCode);
    void DBG_TARTI_F_Choix();
    void CTX_CODARTF_KeyPress_Enter();
    void Cmd_OKImport_Click();
    void Cmd_FermerImport_Click();

    // The workshop load planning (faffgam_planif.cpp).
    void Cmd_Planifier_Click();
    void DBG_Planif_Click(int row, int col);
    void DBG_Planif_Change(int row, int col);
    void DBG_Planif_LeaveCell(int row, int col, int newRow, int newCol, bool *cancel);
    void Cmd_LancerPlanif_Click();
    void calcul_affecte();
    void affiche_consigne();
    void Cmd_OKPlanif_Click();
    void Cmd_RAZPlanif_Click();
    void Cmd_AnnulPlanif_Click();
    void Cmd_VoirPlanif_Click();
    // Runs inside the recording's transaction after the job's rows are deleted (tests).
    void setApresSuppression(std::function<void()> f) { m_apresSuppression = std::move(f); }

    // The forecast total of the grid into CTX_NBHTOT, and the progress it gives.
    void Calcul_Total();

    // The form state the other routing windows read.
    QString NumAff() const { return m_numAff; }
    qint16 QteFab() const { return m_qteFab; }
    QString CodCli() const { return m_codCli; }
    db::Recordset *Rs_TAFF() const { return m_rsTaff.get(); }
    db::Recordset *Rs_THEU() const { return m_rsTheu.get(); }
    // The job's planned fabrication dates as stored now (Null when none or no job row).
    QVariant DebFab() const;
    QVariant FinFab() const;
    qint16 niveau() const { return m_niveau; }

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs `f`, showing a failure as the window's trap of `procedure`.
    template <typename F> bool piege(const char *procedure, F f)
    {
        try {
            f();
            return true;
        } catch (const std::exception &) {
            montrerPiege(procedure);
            return false;
        }
    }
    void montrerPiege(const char *procedure);
    bool ecritureAutorisee() const { return m_niveau >= 2; }
    bool planning() const;
    QString cell(int row, int col) const;
    void marquer(int row);
    // A line not in the table that holds nothing the user typed (its hours 0 at most).
    bool ligneVide(int row) const;
    // Whether the grid holds something to write: a stored line removed, or a line changed that is
    // not an empty new one. An entry line clicked or typed into and wiped is nothing to write.
    bool aEnregistrer() const;
    void recharger();
    void ajouterLigneVide();
    void montrer(forms::PictureBox *panel, QWidget *focus);
    void cacher(forms::PictureBox *panel);
    void progression();
    void heuresRealisees();
    void supprimerBloc(int first, int last);
    QVariant champAffaire(const QString &field) const;
    void construireImport();
    // The keys of the import panel's boxes; false when the event was taken.
    bool filtreImport(QObject *watched, QEvent *event);
    void construirePlanif();
    void remplirPlanif();
    void colorer(int row);
    void effacerAffecte(int row);
    QList<QDate> datesPlanif() const;

    QPointer<QWidget> m_job;
    QString m_numAff, m_codCli;
    qint16 m_qteFab = 0;
    qint16 m_niveau = 2;
    bool m_avertiSection = false;
    bool m_charge = false;
    bool m_decharge = false;
    std::unique_ptr<db::Recordset> m_rsTaff, m_rsTheu;
    // The planning tables reached from the stock database for the window's life.
    std::unique_ptr<db::Attachments> m_attaches;
    QString m_prefixePlanning;
    int m_vue = 0;             // 1 while the panel shows a recorded planning
    QList<LignePlanif> m_planif; // the panel's rows: day and section
    QList<LignePlanifGamme> m_gammePlanif; // the routing lines the rows belong to
    std::function<void()> m_apresSuppression;
    QMetaObject::Connection m_focus;
};

// Fills the planning grid with its rows (one per day and routing line, the date on the first
// row of each day, no marker) and colours their assigned hours.
void remplirGrillePlanif(forms::SpreadGrid *grid, const QList<LignePlanif> &lignes);
// The colour of a row's assigned hours: invisible when zero, white on red above the row's free
// hours, black on white otherwise.
void colorerAffecte(forms::SpreadGrid *grid, int row);

// Opens FAFFGAM modally over the custom-job window `jobWindow`, on the job it shows.
void ouvrirFAFFGAM(QWidget *jobWindow);

// Registers the opener as the core's Ouvrir_FAFFGAM service.
void installRoutingServices();

} // namespace routing
