#pragma once

// The code tables loaded at start-up into the code arrays of the run (core::Context), the three
// fixed lists, and the combo helpers of the record forms.

#include "core/context.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QSet>
#include <QStringList>
#include <array>
#include <functional>

class QComboBox;
class QWidget;

namespace forms {
class MultiColumnCombo;
class RecordControl;
class TextBox;
}

namespace reference {

// Fills the three fixed lists (labels through TRAD), then loads the eight code tables in the
// order TETAT, TCAT, TCDP, TFIA, TIMP, TTVA, TTYP, TCAL. Failures of the database go to the
// caller.
void init_tables();
void init_tetat();
void init_tcat();
void init_tcdp();
void init_tfia();
void init_timp();
void init_ttva();
void init_ttyp();
void init_tcal();

// Fills a list control with the elements of a label array, its spare last element excepted.
// A failure is reported ("Proc. APPLI/init_combo : ...") and the combo keeps what it got.
void init_combo(QComboBox *combo, const QStringList &labels);
// Selects the item at the position of `code` in `codes` (exact comparison); nothing selected
// for the empty text and for a code that is not in the array.
void Select_Combo(QComboBox *combo, const QString &code, const QStringList &codes);

// The label, or the rate, at the position of `code` in its code array (exact comparison, the
// array's spare last element excepted): empty, or 0, for a code that is not in its list (a code
// since deleted from its table), never another code's.
QString Libelle_Code(const QString &code, const QStringList &codes, const QStringList &libelles);
double Taux_Code(const QString &code, const QStringList &codes, const QVector<float> &taux);

// The statistics combos of a record form (found by name): DBC_Stat1, DBC_Stat2, DBC_Stat3,
// multi-column combos whose column 0 is the code and column 2 the parent code, fed from the
// record controls DBD_Stat2 and DBD_Stat3. Mode 1 lists only the codes allowed under the
// chosen parent, any other mode every code. The combo's change mark is left as it was.
// Throws core::AppError when the form lacks one of the controls.
void refresh_stat2(QWidget *form, qint16 mode);
void refresh_stat3(QWidget *form, qint16 mode);
// Reads a statistics table (TSTAT1, TSTAT2, TSTAT3) through its record control and fills its
// combo with every code, its label and, with `pere`, its parent code.
void remplir_stat(forms::MultiColumnCombo *combo, forms::RecordControl *source, const QString &table, bool pere);
// The lists of a record form's three statistics combos, read when the form first needs them (its
// record page shown, a combo focused, a record created or saved, a document made) rather than at
// its load: every reader of the combos or of their record controls asks for them first.
class ListesStats
{
public:
    ListesStats() = default;
    // The combos of levels 1 to 3 and the record controls reading TSTAT1, TSTAT2 and TSTAT3.
    ListesStats(std::array<forms::MultiColumnCombo *, 3> combos,
                std::array<forms::RecordControl *, 3> sources)
        : m_combos(combos)
        , m_sources(sources)
    {
    }
    // The lists to be read at the next need (the form's load; nothing is read before).
    void aLire() { m_aLire = true; }
    // Reads the three lists if they are to be read. Each combo is then given again the
    // code of the record `fiche` shows, when it shows one outside an edit, as if the list had
    // been there when the record was shown; the combos' signals are held meanwhile and their
    // change marks left clear.
    void lire(const forms::RecordControl *fiche);

private:
    std::array<forms::MultiColumnCombo *, 3> m_combos{};
    std::array<forms::RecordControl *, 3> m_sources{};
    bool m_aLire = false;
};
// Empties a level-2 or level-3 statistics combo filled with its parent column when its chosen code
// is not valid under every parent ("*"): the level above it has changed.
void vider_stat_fille(forms::MultiColumnCombo *combo);

// Runs `f` when `control` is shown or gets the focus (the watcher is the control's child).
void auBesoin(QWidget *control, std::function<void()> f);

// A form's code combos filled when first needed, not at each load: when one is shown or gets
// the focus, or when the form's code reads or sets one (it asks first, remplirSiBesoin). A
// record shown before then notes which combos its codes changed, and the filling selects those,
// each as its code field's last change would have.
class CombosAuBesoin : public QObject
{
public:
    // `remplir` fills every combo; `selectionner` selects one combo's item from its code field.
    CombosAuBesoin(QObject *parent, const QList<QComboBox *> &combos, std::function<void()> remplir,
                   std::function<void(QComboBox *)> selectionner);
    // At each load: filled at the next need, nothing noted.
    void aRemplir();
    void remplirSiBesoin();
    // A code field's change: during a record's fill (`chargement`) before the combos are
    // needed, the combo is noted; otherwise the combos are filled if need be and it is selected.
    void selectionner(QComboBox *combo, bool chargement);

private:
    std::function<void()> m_remplir;
    std::function<void(QComboBox *)> m_selectionner;
    bool m_aRemplir = true;
    QSet<QComboBox *> m_enAttente;
};

// A coded field of a record form: the hidden text box bound to the field holds the code, the
// combo shows its label from a code array of the run. A new record shown in the text box selects
// its item; when the combo loses the focus after the user changed it, the code of the chosen
// item (the empty text for none) is written into the text box, which marks the record changed.
class ComboCode : public QObject
{
    Q_OBJECT

public:
    using Array = QStringList core::Context::*;
    ComboCode(QComboBox *combo, forms::TextBox *code, Array codes, Array labels);

    // Fills the combo from the label array (when the form loads) and selects the current code.
    void fill();
    // Selects the item of the text box's code.
    void select();
    QComboBox *combo() const;
    // The combo's selection at its code's changes left to the group that fills it when first
    // needed (fill() is then the group's to call).
    void setAuBesoin(CombosAuBesoin *group) { m_auBesoin = group; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void writeBack();

    QPointer<QComboBox> m_combo;
    QPointer<forms::TextBox> m_code;
    Array m_codes;
    Array m_labels;
    QPointer<CombosAuBesoin> m_auBesoin;
    bool m_userChanged = false;
    bool m_writing = false;
};

} // namespace reference
