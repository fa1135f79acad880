#pragma once

#include <QDialog>
#include <QList>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace ui {

// The record source that sorts a list by `champ` (" DESC" when `descendant`): the base and the
// condition kept, the order replaced by the field, or, when `affiner`, the current order
// followed by it. `orderBy` holds the current order on entry and the new key alone on return.
// `changer` tells whether the order asked differs from the current one (the texts compared
// exactly); only then is the list to be re-read.
QString Source_Classement(const QString &select, const QString &where, QString &orderBy, const QString &champ,
                          bool descendant, bool affiner, bool *changer);

// The sort dialog over the list of the list context: sorts the list by its active column,
// ascending or descending, instead of its order or after it ("Affiner le classement").
class FCLASSE : public QDialog
{
    Q_OBJECT

public:
    explicit FCLASSE(QWidget *parent = nullptr);

    QLabel *FND_LabelClasser;
    QList<QRadioButton *> FND3_OPTClasser; // "croissant", "décroissant"
    QCheckBox *CHK_TYPTRI;
    QPushButton *Cmd_GoClasser;
    QPushButton *Cmd_FinClasser;

    // "&Classer": rewrites the list's record source, re-reads the list and closes the dialog.
    void Cmd_GoClasser_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ui
