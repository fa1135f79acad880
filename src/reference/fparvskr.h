#pragma once

// The general-parameter window: the options, currencies, costs, invoice sequences, accounts,
// Excel templates and the split of each year's job numbers of the parameter record TPAR. The
// rules of its save are the functions below, callable without the window.

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QLineEdit;
class QPushButton;
class QScrollBar;

namespace db {
class Database;
}
namespace forms {
class CheckBox;
class ComboBox;
class MultiColumnCombo;
class RecordControl;
class TextBox;
} // namespace forms

namespace reference {

// --- Rules of the save

// The first standard-job number typed: a whole number from 0 to 9999, nothing otherwise.
std::optional<int> debutSerieStandard(const QString &text);
// The last custom-job number shown for a first standard number: one less, empty for 0.
QString finSerieSurMesure(int debutStandard);
// Why the two invoice sequence starts are refused (the message to show), nothing when accepted.
// Both tests compare the texts with "0", so "00" starts a sequence.
std::optional<QString> refusSequences(bool numContinue, const QString &seq2, const QString &seq3);
// Whether asking the file system for the Excel template (the trimmed folder text immediately
// followed by the trimmed file name) fails with an error, a malformed path for instance. A file
// that merely does not exist is no error; with either text blank nothing is asked.
bool rechercheModeleExcelEnErreur(const QString &dossier, const QString &fichier);

// What the rewrite of the later years' counters did.
struct CompteursAnnees {
    bool tableVide = false;
    QStringList reecrites;  // the years whose two counters were rewritten
    QStringList conservees; // the years whose numbers are in use: counters kept
};
// Rewrites the counters of every TSEQ row of a year after `anneeCourante`: custom counter 0,
// standard counter `debutStandard`. A row of which a number was taken already (custom counter
// other than 0, or standard counter other than `debutEnregistre`, the first standard number
// stored before this save) keeps its counters, so that no job number is handed out twice; a
// Null counter counts as nothing taken. Writes within the caller's transaction.
CompteursAnnees reecrireCompteursAnnees(db::Database &database, int anneeCourante, int debutStandard,
                                        int debutEnregistre);

// --- The window

class FPARVSKR : public QDialog
{
    Q_OBJECT

public:
    explicit FPARVSKR(QWidget *parent = nullptr);
    ~FPARVSKR() override;

    forms::RecordControl *DBD_PAR, *DBD_TTVA;
    // Frame "Champs paramétrables".
    forms::TextBox *CTX_LiBNatVeh, *CTX_LibImmatr, *CTX_LibStat1, *CTX_LibStat2, *CTX_LibStat3;
    forms::CheckBox *Chk_NatVehOblig, *Chk_ImmatrOblig, *CHK_Stat1Oblig, *Chk_Stat2Oblig, *Chk_Stat3Oblig;
    // Frame "Modes de gestion".
    forms::CheckBox *Chk_ControlePrefactNeg, *Chk_ActuVeh, *Chk_ControleMarge, *ChK_PdrSurFact,
        *CHK_ChoixLotsBL;
    // Frame "Paramètres monétaires et financiers".
    forms::TextBox *CTX_PAR_LIBDEV1, *CTX_PAR_LIBDEV2, *CTX_PAR_COEFFDEV, *CTX_CoefFRGAff, *CTX_MtFraisFac,
        *CTX_SeuilFraisFac, *CTX_SeqFac2, *CTX_SeqFac3;
    // Frame "Paramètres comptables".
    forms::MultiColumnCombo *DBC_TTVA;
    forms::ComboBox *BXC_Imput, *BXC_IMPESC, *BXC_IMPPORT, *BXC_IMPFraisFac, *BXC_ImputMO, *BXC_IMPACOMPTE;
    // Frame "Numérotation des affaires".
    QLineEdit *CTX_FinSPE;
    forms::TextBox *CTX_DebSTD;
    QScrollBar *HScroll1;
    // Excel templates.
    forms::TextBox *CTX_NOMFICH_EXCEL, *CTX_PATH_EXCEL;
    QPushButton *Cmd_Update, *Cmd_Annul, *Cmd_Quitter;

    // True once an edit is pending (since the activation, the last save or cancel).
    bool Saisie_Modifiee = false;

    void Form_Load();
    void Form_Activate();
    // The save in its order; true when the record was written.
    bool Cmd_Update_Click();
    void Cmd_Annul_Click();
    // Refused while an edit is pending; closes the window otherwise.
    void Cmd_Quitter_Click();
    // The number series follows the first standard number typed.
    void CTX_DebSTD_Change();
    void HScroll1_Change();

protected:
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void reject() override;

private:
    void connecterModifications();
    void zeroSiVide(forms::TextBox *box);
    bool debutValide();

    bool m_loaded = false;
    bool m_activated = false;
};

} // namespace reference
