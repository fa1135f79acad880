#pragma once

// One month's compared expenses of new-manufacture and repair jobs, printed through an
// "IMPDCOMP" layout: labour, parts and invoiced totals of each class.

#include "forms/form.h"

class QPushButton;

namespace forms {
class TextBox;
}

namespace routing {

class FIMDCOMP : public forms::Form
{
    Q_OBJECT

public:
    explicit FIMDCOMP(QWidget *parent = nullptr);

    forms::TextBox *CTX_Mois, *CTX_ANNEE;
    QPushButton *Cmd_Imprimer[3], *Cmd_Quitter;

    void Form_Load();
    void Form_Activate();
    // The month check on leaving the month: false (after "Mois incorrect.") when it is refused.
    bool CTX_Mois_Valide();
    void Cmd_Imprimer_Click(int index);

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

void ouvrirFIMDCOMP();

} // namespace routing
