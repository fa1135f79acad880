#pragma once

#include <QDialog>
#include <QString>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace db {
class Database;
}

namespace core {

class ControleMdpEnCours;

// Asks who is working, at start-up, against the profiles of TZPR in `database`; true when the
// login is granted (Profil_Courant then holds the profile and the band carries its menu rights).
// An installation with no profile asks for its administrator instead. Headless runs take the
// answer from VOLSKAR_PROFIL and VOLSKAR_MDP.
// `enCours`, when given, is a check of the headless answer started ahead (Controle_Mdp_Anticipe):
// its verdict stands for the check of that same answer.
bool Controle_Mdp(db::Database *database, ControleMdpEnCours *enCours = nullptr);

// Headless runs know their answer from the start: starts its check on a worker thread against
// the profile's stored forms in `database`, so that the start-up goes on meanwhile. Nothing when
// no check can be started ahead (no usable answer, rows that cannot be read); it shows nothing.
std::unique_ptr<ControleMdpEnCours> Controle_Mdp_Anticipe(db::Database *database);

// The login window: a profile, its four-letter password, three attempts. On a first start
// (no profile at all) it asks for the administrator profile and its password, twice, and
// creates that profile with every right.
class F_MDP : public QDialog
{
    Q_OBJECT

public:
    F_MDP(db::Database *database, bool premierDemarrage, QWidget *parent = nullptr);

    // Whether the profile typed has at least one row in TZPR; true for an empty field.
    bool Profil_Existe() const;
    // The check of the password typed (Enter released in the password field).
    void controlerMotDePasse();
    // First start: creates the administrator typed (Enter released in the confirmation field).
    void creerAdministrateur();
    // Types the profile and password of VOLSKAR_PROFIL and VOLSKAR_MDP as a user would, once;
    // when that does not end the login, it is given up.
    void repondreDepuisEnvironnement();

    // A check started ahead: taken when the password typed and the stored forms are its own.
    void setControleEnCours(ControleMdpEnCours *enCours) { m_enCours = enCours; }

    bool mdpValide() const { return m_valide; }
    bool premierDemarrage() const { return m_premier; }
    int essai() const { return m_essai; }

    // Giving up (Cmd_Abandon, Escape, closing the window): the login is refused.
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void enterProfil();
    void appliquerEtTerminer(const QString &profil);
    void terminer(bool valide);
    void passerEnIdentification();

    db::Database *m_db;
    bool m_premier;
    int m_essai = 1;
    bool m_valide = false;
    bool m_fini = false;
    QLineEdit *m_profil = nullptr;
    QLineEdit *m_mdp = nullptr;
    QLineEdit *m_confirm = nullptr;
    QLabel *m_msg = nullptr;
    QLabel *m_essaiLabel = nullptr;
    QLabel *m_titre = nullptr;
    QLabel *m_confirmLabel = nullptr;
    QToolButton *m_abandon = nullptr;
    // The field that took the last Enter press: a release acts only in the field that saw its
    // press (a press that moved the focus, or closed a message box, is not acted on twice).
    QObject *m_entreeDans = nullptr;
    ControleMdpEnCours *m_enCours = nullptr;
};

} // namespace core
