// Password form, salted slow hashing and the masked password box.
#include "core/password.h"

#include "core/errors.h"
#include "core/trad.h"
#include "desktop/msgbox.h"

#include <sodium.h>

namespace core {

namespace {

bool sodiumReady()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

} // namespace

bool Mdp_Conforme(const QString &password)
{
    if (password.size() != 4)
        return false;
    for (const QChar c : password)
        if (c.unicode() < u'A' || c.unicode() > u'Z')
            return false;
    return true;
}

std::optional<QString> Code_Mdp(const QString &password)
{
    if (!Mdp_Conforme(password))
        return std::nullopt;
    if (!sodiumReady())
        throw AppError(7, QStringLiteral("Bibliothèque de chiffrement indisponible"));
    QByteArray clear = password.toLatin1();
    char hash[crypto_pwhash_STRBYTES];
    const int failed =
        crypto_pwhash_str(hash, clear.constData(), size_t(clear.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE);
    sodium_memzero(clear.data(), size_t(clear.size()));
    if (failed != 0)
        throw AppError(7, QStringLiteral("Mémoire insuffisante pour chiffrer le mot de passe"));
    return QString::fromLatin1(hash);
}

bool Verifie_Mdp(const QString &password, const QString &stored)
{
    if (!Mdp_Conforme(password) || !sodiumReady())
        return false;
    const QByteArray hash = stored.toLatin1();
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    QByteArray clear = password.toLatin1();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), clear.constData(), size_t(clear.size())) == 0;
    sodium_memzero(clear.data(), size_t(clear.size()));
    return ok;
}

bool Verifie_Mdp_Parmi(const QString &password, const QStringList &stored)
{
    for (const QString &one : stored)
        if (Verifie_Mdp(password, one))
            return true;
    return false;
}

ControleMdpEnCours::ControleMdpEnCours(const QString &password, const QStringList &stored)
    : m_password(password)
    , m_stored(stored)
{
    // The worker gets its own deep copies: nothing of Qt's is shared with the UI thread.
    const QString clear(m_password.constData(), m_password.size());
    QStringList forms;
    for (const QString &one : m_stored)
        forms.append(QString(one.constData(), one.size()));
    m_verdict = std::async(std::launch::async, [clear, forms] { return Verifie_Mdp_Parmi(clear, forms); });
}

ControleMdpEnCours::~ControleMdpEnCours()
{
    if (m_verdict.valid())
        m_verdict.wait();
}

bool ControleMdpEnCours::porteSur(const QString &password, const QStringList &stored) const
{
    return password == m_password && stored == m_stored;
}

bool ControleMdpEnCours::verdict()
{
    if (!m_resultat)
        m_resultat = m_verdict.get();
    return *m_resultat;
}

QString messageMdpRefuse()
{
    return TRAD(QStringLiteral("4 lettres majuscules pour le mot de passe !"));
}

QString saisirMotDePasse(QWidget *parent, const QString &prompt)
{
    return desktop::inputBox(prompt, QString(), QString(), true, parent);
}

namespace testing {

void queueMotDePasse(const QString &answer)
{
    desktop::scriptedAnswers().passwords.enqueue(answer);
}

void resetMotsDePasse()
{
    desktop::scriptedAnswers().passwords.clear();
}

} // namespace testing

} // namespace core
