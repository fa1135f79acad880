#pragma once

#include "forms/gridbase.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {

// A Find criterion of the record set with its parameters.
struct CritereRecherche {
    QString texte;
    QVariantList parametres;
};

// The criterion that the find dialog searches for on the field `champ` of a column of type
// `type`: a date, a number or a check-box value (yes/no words, any case) for equality; a text
// whole (option 0), at the start of the field (1) or anywhere in it (2). The value is a bound
// parameter, never criterion text. Nothing for a check-box value that is neither yes nor no;
// a date or number value must be readable (see FCHERCHE::validerValeur).
std::optional<CritereRecherche> Critere_Recherche(forms::CellType type, int option, const QString &champ,
                                                  const QString &valeur);

// The find dialog over the list of the list context: moves the list's record control to the
// next row whose column matches the value, without changing what the list shows. It stays open
// between searches; its action button reads "Suivant" after a hit.
class FCHERCHE : public QDialog
{
    Q_OBJECT

public:
    explicit FCHERCHE(QWidget *parent = nullptr);

    QList<QRadioButton *> FND3_OPTRECH; // "Champ entier", "Début de champ", "N'importe où dans le champ"
    QLabel *FND_LabelRech;
    QLineEdit *CTX3_CHERCHE;
    QPushButton *Cmd_GoCherche;
    QPushButton *Cmd_FinCherche;

    // "&Rechercher" / "Suivant": searches from the first row, or onward after a hit.
    void Cmd_GoCherche_Click();
    void Cmd_FinCherche_Click();
    // The value box left: a date or a number is read and written back; false, after the
    // message, when it cannot be read.
    bool validerValeur();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

} // namespace ui
