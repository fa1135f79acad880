#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QPushButton;
class QTableWidget;

namespace office {

// The template prefixes of the program's documents. A template named by a longer one
// ("FACGENMult...") belongs to that kind, never to a shorter prefix it begins with ("FACGEN").
QStringList prefixesModeles();

// The template files of `folder` for `prefix`: prefix, suffix, then .dot, .dotm or .dotx,
// letters in any case, in name order; names that belong to a longer known prefix are left out.
QStringList modelesWord(const QString &folder, const QString &prefix);
// What the choice list shows for a template file: its suffix, or "*Standard*" when the suffix
// is empty or blank.
QString libelleModele(const QString &fileName, const QString &prefix);
// The template path the choice gives: folder, prefix and the suffix shown ("*Standard*" adds
// nothing).
QString modeleChoisi(const QString &folder, const QString &prefix, const QString &libelle);

// The template of a kind of document: folder followed by prefix when there is one template (or
// none, after the message "Le modèle WORD <...> est introuvable."), the user's choice in FCHXMODL
// when there are several, or an empty text when the user gives up. `folder` ends with its
// separator.
QString Choix_Modele_Word(const QString &folder, const QString &prefix);

// The template chooser. It is driven through its three text boxes: the path and the prefix are
// set before it is shown, the name is read once it is hidden.
class FCHXMODL : public QDialog
{
    Q_OBJECT

public:
    explicit FCHXMODL(QWidget *parent = nullptr);

    QLineEdit *CTX_PATH;
    QLineEdit *CTX_PREFDOT;
    QLineEdit *CTX_NOMDOT;
    QTableWidget *DBG_Liste;
    QPushButton *Cmd_Ok;
    QPushButton *Cmd_Annule;

    // Fills the list from the folder and the prefix (done each time the window is shown).
    void Form_Activate();
    // The current row taken (Cmd_Ok, Enter, double-click), or the choice given up (Cmd_Annule,
    // Escape); both hide the window.
    void Cmd_Ok_Click();
    void Cmd_Annule_Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace office
