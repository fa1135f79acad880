#pragma once

// The code-composition window: an article code made of a family code and the parts the family
// defines in TFAM_DETAIL (fixed texts "K", texts of a fixed length "C", numbers "N"), each part
// checked as it is typed. It takes the family code from Appel_CodArt and, after OK, leaves the
// composed code there.

#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class TextBox;
}

namespace reference {

// The check of a typed part (Enter in its box): accepted with the value the box is to hold
// (a number padded with zeros), or refused with the message to show.
struct ControlePartie {
    bool accepte = true;
    QString valeur;
    QString message;
};
// "C": exactly `longueur` characters once trimmed. "N": digits and "." only; with decimals, at
// most that many after the last "." and padded with zeros to them (a whole number gets the point
// and its zeros); without, no "."; at most `longueur` characters, padded with zeros in front.
// Any other type is accepted as typed. A number is checked trimmed.
ControlePartie controlePartie(const QString &type, int longueur, int decimales, const QString &valeur);

class FCOMPART : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kParties = 10;

    explicit FCOMPART(QWidget *parent = nullptr);
    ~FCOMPART() override;

    // The part slots 0 to 9 (controls sharing a name, told apart by their Index property).
    QLabel *CTL_ARG(int i) const { return m_labels.at(i); }
    forms::TextBox *CTX_ARG(int i) const { return m_values.at(i); }
    QLineEdit *CTX_TYPE(int i) const { return m_types.at(i); }
    QLineEdit *CTX_LONG(int i) const { return m_lengths.at(i); }
    QLineEdit *CTX_NBRDEC(int i) const { return m_decimals.at(i); }
    QLabel *CTL_CODFAM;
    forms::TextBox *CTX_CODFAM;
    forms::TextBox *CTX_SUITE_CODE;
    QPushButton *Cmd_OK, *Cmd_Annuler, *Cmd_Fermer;

    void Form_Load();
    void Cmd_OK_Click();
    void Cmd_Annuler_Click();
    void Cmd_Fermer_Click();
    // Enter in part i: its check, then the next part.
    void CTX_ARG_KeyPress(int i);
    void CTX_ARG_LostFocus(int i);
    // CTX_SUITE_CODE: the values of the parts, trimmed, in slot order up to the first unused slot.
    void compo_suite_code();

    // Whether slot i holds a part of the family.
    bool partieUtilisee(int i) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QLabel *> m_labels;
    QList<forms::TextBox *> m_values;
    QList<QLineEdit *> m_types, m_lengths, m_decimals;
    QList<bool> m_modifiee;
    bool m_charge = false;
};

// Shows the code-composition window modally on Appel_CodArt.
void ouvrirFCOMPART();

} // namespace reference
