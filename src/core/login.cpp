// The login at start-up: the window F_MDP, the first start of an installation without profile,
// and the menu rights of the profile applied to the band.
#include "core/login.h"

#include "core/context.h"
#include "core/errors.h"
#include "core/menuvskr.h"
#include "core/password.h"
#include "core/rights.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"
#include "desktop/msgbox.h"
#include "desktop/runlog.h"
#include "forms/widgets.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QToolButton>
#include <utility>

namespace core {

namespace {

// Masks the password with "*" whatever the style's own mask character.
class StarMask : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

bool isEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

void sendEnter(QWidget *target, QEvent::Type type)
{
    QKeyEvent event(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QCoreApplication::sendEvent(target, &event);
}

} // namespace

namespace {

// The stored forms of a profile's password rows.
QStringList formesStockees(db::Database &database, const QString &profil)
{
    QStringList stored;
    auto rs = database.openRecordset(QStringLiteral("SELECT TZPR_MDP FROM TZPR WHERE TZPR_PROFIL = ?"),
                                     {profil}, db::OpenMode::ReadOnly);
    for (; !rs->eof(); rs->moveNext())
        stored.append(rs->text(QStringLiteral("TZPR_MDP")));
    return stored;
}

} // namespace

std::unique_ptr<ControleMdpEnCours> Controle_Mdp_Anticipe(db::Database *database)
{
    // The answer as repondreDepuisEnvironnement types it; anything it refuses is left to it.
    const QString profil = qEnvironmentVariable("VOLSKAR_PROFIL").toUpper();
    const QString mdp = qEnvironmentVariable("VOLSKAR_MDP").toUpper();
    if (!desktop::isHeadless() || !database || !database->isOpen() || profil.isEmpty() || profil.size() > 8 ||
        !Mdp_Conforme(mdp))
        return nullptr;
    try {
        return std::make_unique<ControleMdpEnCours>(mdp, formesStockees(*database, profil));
    } catch (...) {
        return nullptr; // the login reads the rows again and reports what fails
    }
}

bool Controle_Mdp(db::Database *database, ControleMdpEnCours *enCours)
{
    if (!database || !database->isOpen()) {
        desktop::msgBox(
            TRAD(QStringLiteral("Controle du mot de passe impossible : Base de données inaccessible")));
        return false;
    }
    bool premier = false;
    try {
        premier = database->scalar(QStringLiteral("SELECT COUNT(*) FROM TZPR")).toInt() == 0;
    } catch (...) {
        showTrap(trapText(QStringLiteral("Procédure Controle_Mdp"), currentErrorInfo()));
        return false;
    }
    F_MDP window(database, premier, bandeau());
    window.setControleEnCours(enCours);
    if (desktop::isHeadless())
        window.repondreDepuisEnvironnement();
    else
        window.exec();
    if (!window.mdpValide())
        desktop::RunLog::append(QStringLiteral("[login] connexion refusée"));
    return window.mdpValide();
}

F_MDP::F_MDP(db::Database *database, bool premierDemarrage, QWidget *parent)
    : QDialog(parent)
    , m_db(database)
    , m_premier(premierDemarrage)
{
    setObjectName(QStringLiteral("F_MDP"));
    setModal(true);
    auto *grid = new QGridLayout(this);

    m_titre = new QLabel(
        QStringLiteral("Premier démarrage : choisissez le profil de l'administrateur et son mot de passe."),
        this);
    m_titre->setObjectName(QStringLiteral("Label4"));
    m_titre->setWordWrap(true);
    grid->addWidget(m_titre, 0, 0, 1, 2);

    auto *label1 = new QLabel(QStringLiteral("Profil utilisateur"), this);
    label1->setObjectName(QStringLiteral("Label1"));
    m_profil = new QLineEdit(this);
    m_profil->setObjectName(QStringLiteral("CTX_MDP_PROFIL"));
    m_profil->setMaxLength(8);
    grid->addWidget(label1, 1, 0);
    grid->addWidget(m_profil, 1, 1);

    m_msg = new QLabel(this);
    m_msg->setObjectName(QStringLiteral("CTL_MSG"));
    grid->addWidget(m_msg, 2, 0, 1, 2);

    auto *label2 = new QLabel(QStringLiteral("Mot de passe"), this);
    label2->setObjectName(QStringLiteral("Label2"));
    auto *mask = new StarMask;
    mask->setParent(this);
    m_mdp = new QLineEdit(this);
    m_mdp->setObjectName(QStringLiteral("CTX_MDP_PSWD"));
    m_mdp->setMaxLength(4);
    m_mdp->setEchoMode(QLineEdit::Password);
    m_mdp->setStyle(mask);
    grid->addWidget(label2, 3, 0);
    grid->addWidget(m_mdp, 3, 1);

    m_confirmLabel = new QLabel(QStringLiteral("Confirmation"), this);
    m_confirmLabel->setObjectName(QStringLiteral("Label5"));
    m_confirm = new QLineEdit(this);
    m_confirm->setObjectName(QStringLiteral("CTX_MDP_CONFIRM"));
    m_confirm->setMaxLength(4);
    m_confirm->setEchoMode(QLineEdit::Password);
    m_confirm->setStyle(mask);
    grid->addWidget(m_confirmLabel, 4, 0);
    grid->addWidget(m_confirm, 4, 1);

    m_essaiLabel = new QLabel(this);
    m_essaiLabel->setObjectName(QStringLiteral("Label3"));
    grid->addWidget(m_essaiLabel, 5, 0, 1, 2);

    m_abandon = new QToolButton(this);
    m_abandon->setObjectName(QStringLiteral("Cmd_Abandon"));
    m_abandon->setText(QStringLiteral("&Abandon"));
    m_abandon->setToolTip(QStringLiteral("Fermer la fenêtre"));
    grid->addWidget(m_abandon, 6, 1, Qt::AlignRight);
    connect(m_abandon, &QToolButton::clicked, this, &F_MDP::reject);

    for (QLineEdit *edit : {m_profil, m_mdp, m_confirm})
        edit->installEventFilter(this);

    m_titre->setVisible(m_premier);
    m_confirmLabel->setVisible(m_premier);
    m_confirm->setVisible(m_premier);

    m_essai = 1;
    Trad_Form(this);
    setWindowTitle(QStringLiteral("Module ") + QStringLiteral("VOLSKAR"));
    m_profil->setFocus();
}

bool F_MDP::Profil_Existe() const
{
    const QString profil = m_profil->text();
    if (profil.isEmpty())
        return true;
    try {
        return m_db && Profil_Existant(*m_db, profil.toUpper());
    } catch (...) {
        logTrap(currentErrorInfo());
        return false;
    }
}

bool F_MDP::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_profil && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_profil->text().isEmpty()) {
            m_msg->clear();
            return false;
        }
        if (isEnter(key)) {
            m_entreeDans = m_profil;
            enterProfil();
            return true;
        }
        m_msg->clear();
        return false;
    }
    if (watched == m_mdp || watched == m_confirm) {
        if (event->type() == QEvent::FocusIn && m_profil->text().isEmpty()) {
            m_profil->setFocus();
            return false;
        }
        if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent *>(event))) {
            m_entreeDans = watched;
            return true; // the check runs when the key is released
        }
        if (event->type() == QEvent::KeyRelease && isEnter(static_cast<QKeyEvent *>(event))) {
            if (static_cast<QKeyEvent *>(event)->isAutoRepeat() || m_entreeDans != watched)
                return true;
            m_entreeDans = nullptr;
            if (!m_premier)
                controlerMotDePasse();
            else if (watched == m_mdp && m_confirm->text().isEmpty())
                m_confirm->setFocus();
            else
                creerAdministrateur();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void F_MDP::enterProfil()
{
    m_profil->setText(m_profil->text().toUpper());
    if (m_premier || Profil_Existe()) {
        m_mdp->setReadOnly(false);
        m_mdp->setEnabled(true);
        m_mdp->setFocus();
        return;
    }
    m_msg->setText(QStringLiteral("Profil inconnu !!"));
    m_profil->setFocus();
    m_mdp->setReadOnly(true);
    m_mdp->setEnabled(false);
}

void F_MDP::controlerMotDePasse()
{
    if (m_profil->text().trimmed().isEmpty()) {
        m_profil->setFocus();
        return;
    }
    if (m_mdp->text().trimmed().isEmpty()) {
        m_mdp->setFocus();
        return;
    }
    m_mdp->setText(m_mdp->text().toUpper());
    if (!Mdp_Conforme(m_mdp->text())) {
        desktop::msgBox(messageMdpRefuse());
        m_mdp->clear();
        m_profil->setFocus();
        return;
    }

    const QString profil = m_profil->text();
    bool found = false;
    {
        forms::WaitCursor wait;
        try {
            const QStringList stored = formesStockees(*m_db, profil);
            // A check started ahead stands for this one only when it is about the same values.
            ControleMdpEnCours *enCours = std::exchange(m_enCours, nullptr);
            if (enCours && enCours->porteSur(m_mdp->text(), stored))
                found = enCours->verdict();
            else
                found = Verifie_Mdp_Parmi(m_mdp->text(), stored);
        } catch (...) {
            logTrap(currentErrorInfo());
            found = false; // a search that cannot be made finds nothing
        }
    }
    if (found) {
        appliquerEtTerminer(profil);
        return;
    }
    if (m_essai > 2) {
        desktop::msgBox(TRAD(QStringLiteral("Accès refusé")));
        terminer(false);
        return;
    }
    desktop::msgBox(TRAD(QStringLiteral("Identification incorrecte")));
    ++m_essai;
    m_essaiLabel->setText(QStringLiteral(" ") + QString::number(m_essai) + QStringLiteral("ème essai"));
    m_mdp->clear();
    m_profil->setFocus();
}

void F_MDP::creerAdministrateur()
{
    const QString profil = m_profil->text().trimmed().toUpper();
    if (profil.isEmpty()) {
        m_profil->setFocus();
        return;
    }
    const QString mdp = m_mdp->text().toUpper();
    const QString confirmation = m_confirm->text().toUpper();
    const auto again = [this](const QString &message) {
        desktop::msgBox(message);
        m_mdp->clear();
        m_confirm->clear();
        m_mdp->setFocus();
    };
    if (!Mdp_Conforme(mdp))
        return again(messageMdpRefuse());
    if (confirmation != mdp)
        return again(TRAD(QStringLiteral("Les deux mots de passe ne sont pas identiques !")));
    try {
        forms::WaitCursor wait;
        Creer_Administrateur(*m_db, profil, *Code_Mdp(mdp));
    } catch (const AppError &e) {
        if (e.number() == 3022) {
            desktop::msgBox(e.description());
            passerEnIdentification();
            return;
        }
        showTrap(trapText(QStringLiteral("Procédure F_MDP/Creer_Administrateur"), errorInfo(e)));
        terminer(false);
        return;
    } catch (...) {
        showTrap(trapText(QStringLiteral("Procédure F_MDP/Creer_Administrateur"), currentErrorInfo()));
        terminer(false);
        return;
    }
    m_profil->setText(profil);
    appliquerEtTerminer(profil);
}

void F_MDP::passerEnIdentification()
{
    m_premier = false;
    m_titre->setVisible(false);
    m_confirmLabel->setVisible(false);
    m_confirm->setVisible(false);
    m_profil->clear();
    m_mdp->clear();
    m_confirm->clear();
    m_profil->setFocus();
}

void F_MDP::appliquerEtTerminer(const QString &profil)
{
    QList<DroitMenu> droits;
    try {
        droits = lireDroitsMenu(*m_db, profil);
    } catch (...) {
        // Rights that cannot be read do not leave everything allowed.
        desktop::msgBox(TRAD(QStringLiteral("Lecture des droits du profil impossible : ")) +
                        currentErrorInfo().description);
        terminer(false);
        return;
    }
    ctx().Profil_Courant = profil;
    if (MENUVSKR *band = bandeau())
        appliquerDroitsMenu(*band, droits);
    terminer(true);
}

void F_MDP::repondreDepuisEnvironnement()
{
    const QString profil = qEnvironmentVariable("VOLSKAR_PROFIL");
    // Capitals, as the window makes them; the value is taken whole, never cut to the field.
    const QString mdp = qEnvironmentVariable("VOLSKAR_MDP").toUpper();
    if (profil.isEmpty() || mdp.isEmpty()) {
        desktop::RunLog::append(QStringLiteral(
            "[login] VOLSKAR_PROFIL et VOLSKAR_MDP ne sont pas donnés : connexion abandonnée"));
        terminer(false);
        return;
    }
    if (profil.size() > m_profil->maxLength()) {
        desktop::RunLog::append(
            QStringLiteral("[login] VOLSKAR_PROFIL est plus long qu'un profil : connexion refusée"));
        terminer(false);
        return;
    }
    if (!Mdp_Conforme(mdp)) {
        desktop::msgBox(messageMdpRefuse());
        terminer(false);
        return;
    }
    const auto typeEnter = [](QWidget *field) {
        sendEnter(field, QEvent::KeyPress);
        sendEnter(field, QEvent::KeyRelease);
    };
    m_profil->setText(profil);
    sendEnter(m_profil, QEvent::KeyPress);
    if (!m_fini && m_mdp->isEnabled()) {
        m_mdp->setText(mdp);
        typeEnter(m_mdp);
    }
    if (!m_fini && m_premier) {
        m_confirm->setText(mdp);
        typeEnter(m_confirm);
    }
    if (!m_fini) {
        if (!m_msg->text().isEmpty())
            desktop::RunLog::append(QStringLiteral("[login] ") + m_msg->text());
        terminer(false);
    }
}

void F_MDP::reject()
{
    m_profil->clear();
    terminer(false);
}

void F_MDP::terminer(bool valide)
{
    m_valide = valide;
    m_fini = true;
    m_mdp->clear();
    m_confirm->clear();
    done(valide ? Accepted : Rejected);
}

} // namespace core
