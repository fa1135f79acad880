#pragma once

#include "forms/gridbase.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace ui {

// What a value typed in the filter dialog gives for a column.
enum class TermeSelection {
    Ajoute,        // a term to add to the list's condition
    Aucun,         // no term (a check-box value that is neither yes nor no)
    Impossible,    // the operator does not apply to the column's type
    DateAttendue,  // the value is no date
    NombreAttendu, // the value is no number
};

// The term that the filter dialog adds to the list's condition for the operator at `position`
// (0 "Commençant par ", 1 "Egal à", 2 "Différent de", 3 "Supérieur à", 4 "Inférieur à",
// 5 "Contient") and the typed value, on the field `champ` of a column of type `type`. The value
// enters only as a quoted text (quotes doubled, LIKE wildcards escaped), a number written with
// "." or a full date; a check-box value is read in capitals. The term is written with a blank
// at each end. `terme` is set only for Ajoute.
TermeSelection Terme_Selection(int position, forms::CellType type, const QString &champ,
                               const QString &valeur, QString *terme);

// The condition with one more term: "(<condition>) and <term>", or the term alone.
QString ajouterTerme(const QString &condition, const QString &terme);

// The filter dialog over the list of the list context: one condition on one column, added to the
// list's condition, or the list's initial condition back for an empty value.
class FSELECT : public QDialog
{
    Q_OBJECT

public:
    explicit FSELECT(QWidget *parent = nullptr);

    QComboBox *DBC3_SELECTION;
    QLineEdit *CTX3_SELECTION;
    QPushButton *Cmd_GoSelection;
    QPushButton *Cmd_FinSelection;

    // "&Sélectionner": rewrites the list's record source, re-reads the list and closes the
    // dialog; stays open after a value that cannot be read.
    void Cmd_GoSelection_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ui
