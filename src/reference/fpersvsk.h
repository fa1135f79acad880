#pragma once

// The personalisation window: the company header, the labels of the free fields of customers
// and standard jobs, and the definitions of the 22 typed and 10 check-box free fields of custom
// jobs, in the parameter record TPAR. The rules that keep a definition coherent are the
// functions below, callable without the window.

#include <QDialog>
#include <QList>
#include <QString>
#include <optional>

class QPushButton;

namespace db {
class Database;
}
namespace forms {
class DateField;
class RecordControl;
class TabControl;
class TextBox;
} // namespace forms

namespace reference {

// --- Rules of a free-field definition (the texts of its five boxes)

struct DefinitionChamp {
    QString lib, typ, dec, lng, tab;
};
// A box of the definition that may receive the focus.
enum class BoiteChamp { Aucune, Decimales, Longueur };
// What leaving the type box does besides the texts: the beep, the boxes enabled or disabled
// (nothing for a box left as it is) and the box that takes the focus.
struct EffetType {
    bool bip = false;
    std::optional<bool> typActif, decActif, lngActif;
    BoiteChamp focus = BoiteChamp::Aucune;
};

// The label left: an empty label empties the type and the table, decimals and length "0".
void regleLibelle(DefinitionChamp &d);
// The type left: upper-cased; then the rule of its letter ("C" text of at most `taille`
// characters, "N" number, "D" date); any other letter is kept and changes nothing else.
EffetType regleType(DefinitionChamp &d, int taille);
// The length left: empty becomes "0", a number above `taille` becomes `taille`.
void regleLongueur(DefinitionChamp &d, int taille);
// The decimals left: empty becomes "0".
void regleDecimales(DefinitionChamp &d);
// Whether the decimals and length boxes of a stored definition are enabled.
struct ActivationChamp {
    bool decActif = true, lngActif = true;
};
ActivationChamp activationChamp(const QString &lib, const QString &typ);

// The storage size, in characters, of the job free field TAFF_USER<n>, read from the table's
// definition in the database. Throws when the field is missing.
int Taille_Champ_User(db::Database &database, int n);

// --- The window

class FPERSVSK : public QDialog
{
    Q_OBJECT

public:
    explicit FPERSVSK(QWidget *parent = nullptr);
    ~FPERSVSK() override;

    forms::RecordControl *DBD_PAR, *DBD_TTVA;
    forms::TabControl *SSTab1;
    forms::TextBox *CTX_PAR_TITRESOC, *CTX_TPAR_ADR1, *CTX_TPAR_ADR2, *CTX_TPAR_CODP, *CTX_TPAR_Ville;
    forms::DateField *CTX_DatEchQual;
    // Control arrays, by index.
    forms::TextBox *CTX_PAR_CLIUSER(int index) const { return m_cliUser.at(index); }
    forms::TextBox *CTX_PAR_AFFSUSER(int index) const { return m_afsUser.at(index); }
    forms::TextBox *CTX_USER_LIB(int index) const { return m_lib.at(index); }
    forms::TextBox *CTX_USER_TYP(int index) const { return m_typ.at(index); }
    forms::TextBox *CTX_USER_DEC(int index) const { return m_dec.at(index); }
    forms::TextBox *CTX_USER_LNG(int index) const { return m_lng.at(index); }
    forms::TextBox *CTX_USER_TAB(int index) const { return m_tab.at(index); }
    forms::TextBox *CHK_USER_LIB(int index) const { return m_chkLib.at(index); }
    QPushButton *Cmd_Update, *Cmd_Annul, *Cmd_Quitter;

    void Form_Load();
    void Form_Activate();
    // Writes the record as entered; true when written.
    bool Cmd_Update_Click();
    void Cmd_Annul_Click();
    // Closes the window; the parameters are reloaded whenever it closes.
    void Cmd_Quitter_Click();

    // Leaving a box of free field index + 1.
    void CTX_USER_LIB_LostFocus(int index);
    void CTX_USER_TYP_LostFocus(int index);
    void CTX_USER_LNG_LostFocus(int index);
    void CTX_USER_DEC_LostFocus(int index);
    void CTX_DatEchQual_LostFocus();

protected:
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void done(int result) override;

private:
    DefinitionChamp definition(int index) const;
    void afficher(int index, const DefinitionChamp &d);
    // Enables the decimals and length boxes from the types shown.
    void activerBoites();
    template <typename F> void piege(const char *procedure, F f);

    QList<forms::TextBox *> m_cliUser, m_afsUser, m_lib, m_typ, m_dec, m_lng, m_tab, m_chkLib;
    bool m_loaded = false;
    bool m_activated = false;
};

} // namespace reference
