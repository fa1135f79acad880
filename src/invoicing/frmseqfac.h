#pragma once

// The sequence panel of the invoice window: one option for each numbering sequence (1, 2, 3)
// of a new invoice, shown on the sequence of an invoice that can still be changed.

#include "invoicing/numerotationfac.h"

#include <QFrame>
#include <QString>

class QLabel;
class QRadioButton;

namespace invoicing {

// What the panel shows for the record in the window.
struct EtatSeqFac {
    bool visible = false;
    int option = 0; // 1 to 3 when visible; 0 none
    bool option3Visible = false;
};
// Hidden when there is a single sequence (seqFac2 0) or the record cannot be changed; on
// sequence 1 while an invoice is created; on the sequence of the number shown when it can be
// changed. Option 3 shows only with a third sequence.
EtatSeqFac Etat_SeqFac(bool creation, bool modifiable, const QString &numero,
                       const ParametresNumFact &parametres);

// What a click on an option does: nothing while the panel is being set up, only choose the
// sequence of an invoice being created (its number comes at the save), and be refused on an
// invoice that has its number (a saved invoice keeps it).
enum class ClicSeqFac { Ignore, Choisi, Refuse };
ClicSeqFac Clic_SeqFac(bool miseEnPlace, bool creation);

class FrmSeqFac : public QFrame
{
    Q_OBJECT
public:
    explicit FrmSeqFac(QWidget *parent = nullptr);

    // The options 0, 1, 2 (sequences 1, 2, 3) and their labels "1", "2", "3".
    QRadioButton *BXO_SeqFac(int index) const { return m_options[index]; }
    QLabel *CTL_SeqFac(int index) const { return m_libelles[index]; }

    // Shows or hides the panel and selects its option for the record now shown, under the
    // sequence set-up mark. The window calls it whenever the record or its creation mark changes.
    void Init_SeqFac(bool creation, bool modifiable, const QString &numero,
                     const ParametresNumFact &parametres = ParametresNumFact::duContexte());
    // A click on option `index` (0 to 2), with the window's creation mark as the last
    // Init_SeqFac gave it; false when refused (the invoice's own sequence selected again).
    bool BXO_SeqFac_Click(int index);

    // The hand-over of a pre-invoice: the sequence the user typed (1 to 3) shown and selected,
    // with no warning.
    void Choisir_SeqFac(int option);

    // The sequence set-up mark: clicks are ignored while it is raised.
    bool Init_Seq = false;

    // The state the numbering reads: sequences ignored, or the option selected (0 none). It is
    // the panel's state as Init_SeqFac or Choisir_SeqFac left it: hiding the panel with the
    // other floating panels when the tab changes does not change the sequence of the invoice.
    ChoixSequence choix() const;

private:
    void selectionner(int option);

    QRadioButton *m_options[3] = {};
    QLabel *m_libelles[3] = {};
    bool m_creation = false;
    bool m_sequences = false; // the panel shown by Init_SeqFac or Choisir_SeqFac
    int m_optionFacture = 0;  // the sequence of the invoice shown
};

} // namespace invoicing
