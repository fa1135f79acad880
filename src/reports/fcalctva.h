#pragma once

// The monthly VAT statement window: a month and a year, the VAT collected by rate and the VAT
// recoverable by class with their totals from January, the amount to pay after the credit
// carried forward, and the IMPTVA print of what it shows.

#include "forms/form.h"
#include "reports/declarationtva.h"

class QGroupBox;
class QPushButton;

namespace forms {
class TextBox;
class ComboBox;
class SpreadGrid;
class UpDown;
} // namespace forms

namespace reports {

class FCALCTVA : public forms::Form
{
    Q_OBJECT

public:
    explicit FCALCTVA(QWidget *parent = nullptr);

    forms::ComboBox *BXC_Mois;
    forms::TextBox *CTX_ANNEE;
    forms::UpDown *UpDown1;
    QPushButton *CMD_Calculer;
    forms::SpreadGrid *DBG_TVAENC, *DBG_TVAREG;
    forms::TextBox *CTX_TOTTVAENC, *CTX_TOTCAENC_AN, *CTX_TOTTVAENC_AN;
    forms::TextBox *CTX_TOTTVAREG, *CTX_TOTCAREG_AN, *CTX_TOTTVAREG_AN;
    QGroupBox *FRM_CUMENCANNEE, *FRM_CUMREGANNEE;
    forms::TextBox *CTX_CREDITTVA, *CTX_APAYER;
    QPushButton *Cmd_Imprimer[3], *Cmd_Quitter;

    // The month (1 to 12) and the year the statement is computed for.
    int Mois_Choisi = 0;
    int Annee_Choisie = 0;

    void Form_Load();
    void Form_Activate();
    void BXC_Mois_Click();
    void CTX_ANNEE_Change();
    void UpDown1_Click(bool haut);
    void CMD_Calculer_Click();
    void Cmd_Imprimer_Click(int index);
    void Cmd_Quitter_Click();

    // What the print sends: the month and year shown, the grids' rows, the credit typed.
    EtatTVA etat() const;

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void vider();
    void afficher_encaissements(const TraitementTVA &t, int run);
    void afficher_reglements(const TraitementTVA &t, int run);
};

void ouvrirFCALCTVA();

} // namespace reports
