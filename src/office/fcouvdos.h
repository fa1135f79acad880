#pragma once

#include "office/rpt_requete.h"

#include <QDialog>
#include <QList>

class QPushButton;

namespace forms {
class MultiColumnCombo;
class RecordControl;
} // namespace forms

namespace office {

// The range of jobs of a cover-sheet print from the texts of the two combos: the first five
// characters of each; the last job is "Z9999" (above every job number) when its combo is empty.
struct BornesCouverture {
    QString premiere;
    QString derniere;
};
BornesCouverture bornesCouverture(const QString &texteDebut, const QString &texteFin);

// The record selection of the jobs from `premiere` to `derniere`, both included, compared as
// texts; the numbers go in as literals.
QString selectionCouverture(const QString &premiere, const QString &derniere);

// Fills the report request of the cover sheet: the program's database for the layout's first
// table, the layout file, the company name and the two field labels, an empty customer name,
// the job range and the output mode.
void remplirRequeteCouverture(RequeteRpt &r, const QString &fichier, const BornesCouverture &bornes,
                              int sortie);

// The cover sheet of the files of a range of jobs, printed with the layout "IMPCVDOS".
class FCOUVDOS : public QDialog
{
    Q_OBJECT

public:
    explicit FCOUVDOS(QWidget *parent = nullptr);
    ~FCOUVDOS() override;

    forms::RecordControl *DBD_AFF() const { return m_jobs; }
    // DBC_NumAff(0) and (1): first and last job of the range.
    forms::MultiColumnCombo *DBC_NumAff(int index) const { return m_combos.at(index); }
    // Cmd_Imprimer(0..2): preview, default printer, printer choice.
    QPushButton *Cmd_Imprimer(int index) const { return m_print.at(index); }
    QPushButton *Cmd_Quitter() const { return m_quit; }

    void Form_Activate();
    // Prints the range with the output mode of the button.
    void Cmd_Imprimer_Click(int index);
    void Cmd_Quitter_Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Form_Load();
    // Reads the list of both combos from DBD_AFF, keeping what they show.
    void remplirListes();

    forms::RecordControl *m_jobs;
    QList<forms::MultiColumnCombo *> m_combos;
    QList<QPushButton *> m_print;
    QPushButton *m_quit;
};

} // namespace office
