#pragma once

#include <QString>
#include <QStringList>
#include <future>
#include <optional>

class QWidget;

namespace core {

// Passwords are exactly four capital letters A to Z. Their stored form (TZPR_MDP) is a salted
// slow hash in libsodium's crypto_pwhash_str text format: it cannot be turned back into the
// letters, only checked against a typed password.

// Whether a typed text is a password of that form. The case is not changed here: callers turn
// the text into capitals first.
bool Mdp_Conforme(const QString &password);

// The stored form of a password; no value (the refusal, -1 of the older code) when the text is
// not four capital letters. Each call draws a new salt, so two calls never give the same text.
// Throws AppError when the hash cannot be computed (not enough memory).
std::optional<QString> Code_Mdp(const QString &password);

// Whether a typed password is the one whose stored form is given; false for a refused text and
// for a stored form that is not a hash of ours.
bool Verifie_Mdp(const QString &password, const QString &stored);

// Whether a typed password is the one of any of the stored forms given.
bool Verifie_Mdp_Parmi(const QString &password, const QStringList &stored);

// A password check run on a worker thread (the slow hash takes most of a start-up), so that
// the caller goes on meanwhile. Its verdict answers only for the same password and stored forms.
class ControleMdpEnCours
{
public:
    ControleMdpEnCours(const QString &password, const QStringList &stored);
    ControleMdpEnCours(const ControleMdpEnCours &) = delete;
    ControleMdpEnCours &operator=(const ControleMdpEnCours &) = delete;
    // Waits for the worker when the check is still running.
    ~ControleMdpEnCours();

    // Whether this check is the one of `password` against `stored`.
    bool porteSur(const QString &password, const QStringList &stored) const;
    // The verdict, waiting for it when needed.
    bool verdict();

private:
    QString m_password;
    QStringList m_stored;
    std::future<bool> m_verdict;
    std::optional<bool> m_resultat;
};

// TRAD("4 lettres majuscules pour le mot de passe !"), shown when a password is refused.
QString messageMdpRefuse();

// Asks for a password in a box that shows it masked (desktop::inputBox); the empty text when
// cancelled. The next answer queued by testing::queueMotDePasse stands in for the user; headless
// runs without one get the empty text.
QString saisirMotDePasse(QWidget *parent, const QString &prompt);

namespace testing {
void queueMotDePasse(const QString &answer);
void resetMotsDePasse();
} // namespace testing

} // namespace core
