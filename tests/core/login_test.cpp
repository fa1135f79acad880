// Passwords, the login window and the menu rights it applies to the band.
#include "familyfixture.h"

#include "core/context.h"
#include "core/login.h"
#include "core/menuvskr.h"
#include "core/password.h"
#include "core/rights.h"
#include "core/services.h"
#include "db/database.h"
#include "db/recordset.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using core::ctx;

namespace {

// Sets an environment variable for the length of a scope (an empty value removes it).
class EnvScope
{
public:
    EnvScope(const char *name, const QByteArray &value)
        : m_name(name)
        , m_had(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~EnvScope()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};

// The program's database of the family, open as the start-up leaves it.
db::Database *openAppli(Family &fam)
{
    ctx().Db_Appli = db::Database::open(fam.data(), "VOLSKAR.db");
    return ctx().Db_Appli.get();
}

// The login window with its fields, driven by the keyboard.
struct Login {
    core::F_MDP window;
    QLineEdit *profil;
    QLineEdit *mdp;
    QLabel *msg;
    QLabel *essai;

    explicit Login(db::Database *database, bool first = false)
        : window(database, first)
    {
        profil = window.findChild<QLineEdit *>("CTX_MDP_PROFIL");
        mdp = window.findChild<QLineEdit *>("CTX_MDP_PSWD");
        msg = window.findChild<QLabel *>("CTL_MSG");
        essai = window.findChild<QLabel *>("Label3");
        window.show();
    }
    void typeProfil(const QString &text)
    {
        profil->clear();
        QTest::keyClicks(profil, text);
        QTest::keyClick(profil, Qt::Key_Return);
    }
    void typeMdp(const QString &text, QLineEdit *field = nullptr)
    {
        field = field ? field : mdp;
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return); // the check runs on the release
    }
};

} // namespace

TEST(Password, FormAndStoredForm)
{
    const struct {
        const char *text;
        bool valid;
    } cases[] = {{"ABCD", true},  {"ZZZZ", true},  {"ABC", false},  {"ABCDE", false}, {"", false},
                 {"abcd", false}, {"AB1D", false}, {"AB D", false}, {"ÉBCD", false}};
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(core::Mdp_Conforme(text), c.valid) << c.text;
        EXPECT_EQ(core::Code_Mdp(text).has_value(), c.valid) << c.text;
    }
    // Salted: the same password twice gives two stored forms, both checked; nothing else passes.
    const QString first = *core::Code_Mdp("ABCD");
    const QString second = *core::Code_Mdp("ABCD");
    EXPECT_NE(first, second);
    EXPECT_FALSE(first.contains("ABCD"));
    EXPECT_TRUE(core::Verifie_Mdp("ABCD", first));
    EXPECT_TRUE(core::Verifie_Mdp("ABCD", second));
    for (const char *other : {"DCBA", "ABCE", "abcd", ""})
        EXPECT_FALSE(core::Verifie_Mdp(other, first)) << other;
    EXPECT_FALSE(core::Verifie_Mdp("ABCD", "ABCD"));
    EXPECT_FALSE(core::Verifie_Mdp("ABCD", QString()));
}

TEST(Login, GoodLoginAppliesTheMenuRights)
{
    Family fam;
    // The names of the rights compare without regard to case.
    fam.exec("VOLSKAR.db", "UPDATE TZMN SET TZMN_ACCES = 1 WHERE TZMN_NOM = 'M_SAICLI'");
    fam.exec("VOLSKAR.db", "UPDATE TZMN SET TZMN_ACCES = 0, TZMN_NOM = 'm_fac' WHERE TZMN_NOM = 'M_FAC'");
    fam.exec("VOLSKAR.db", "UPDATE TZMN SET TZMN_ACCES = 0 WHERE TZMN_NOM = 'M_PRIX'");
    core::MENUVSKR band;
    Login login(openAppli(fam));
    EXPECT_EQ(login.window.windowTitle(), "Module VOLSKAR");

    login.typeProfil("admin"); // found whatever its case, then shown in capitals
    EXPECT_EQ(login.profil->text(), "ADMIN");
    EXPECT_TRUE(login.mdp->isEnabled());
    EXPECT_TRUE(login.msg->text().isEmpty());
    login.typeMdp("demo");
    EXPECT_TRUE(login.window.mdpValide());
    EXPECT_EQ(ctx().Profil_Courant, "ADMIN");
    EXPECT_TRUE(login.mdp->text().isEmpty()); // the typed password does not stay in the window
    EXPECT_TRUE(fam.takeMessages().isEmpty());

    EXPECT_EQ(band.menuItem("M_SAICLI")->property("Tag").toString(), "*RO*");
    EXPECT_TRUE(band.menuItem("M_SAICLI")->isVisible());
    EXPECT_FALSE(band.menuItem("M_FAC")->isVisible());
    EXPECT_FALSE(band.menuItem("M_PRIX")->isVisible());
    EXPECT_TRUE(band.menuItem("M_SUIVIS")->isVisible());
    EXPECT_TRUE(band.menuItem("M_SUIVIS")->property("Tag").toString().isEmpty());
    const struct {
        const char *item;
        qint16 access;
    } access[] = {{"M_SAICLI", 1}, {"M_FAC", 0},    {"M_FACGEN", 0},
                  {"M_PRIX", 0},   {"M_SUIVIS", 2}, {"NOWHERE", 2}};
    for (const auto &a : access)
        EXPECT_EQ(core::accesMenu(a.item), a.access) << a.item;

    // A hidden item opens nothing, even through its quick-access button.
    QStringList opened;
    for (const char *item : {"M_FACGEN", "M_SUIVIS"})
        core::services().menuActions.insert(item, [&opened, item] { opened.append(item); });
    band.refreshActions();
    band.menuItem("M_FACGEN")->trigger();
    band.quickButton("Cmd_M_Facgen")->click();
    band.menuItem("M_SUIVIS")->trigger();
    EXPECT_EQ(opened, QStringList{"M_SUIVIS"});
    core::services().menuActions.remove("M_FACGEN");
    core::services().menuActions.remove("M_SUIVIS");
}

TEST(Login, ThreeWrongPasswordsEndTheLogin)
{
    Family fam;
    Login login(openAppli(fam));
    login.typeProfil("ADMIN");
    // Not four capital letters: said, and no attempt used.
    for (const char *typed : {"AB1", "ab"}) {
        login.typeMdp(typed);
        EXPECT_EQ(login.window.essai(), 1);
        EXPECT_TRUE(login.mdp->text().isEmpty());
    }
    EXPECT_EQ(fam.takeMessages(), QStringList(2, "4 lettres majuscules pour le mot de passe !"));

    login.typeMdp("AAAA");
    EXPECT_EQ(login.essai->text(), " 2ème essai");
    login.typeMdp("BBBB");
    EXPECT_EQ(login.essai->text(), " 3ème essai");
    EXPECT_TRUE(login.window.isVisible());
    login.typeMdp("CCCC");
    EXPECT_FALSE(login.window.isVisible());
    EXPECT_FALSE(login.window.mdpValide());
    EXPECT_TRUE(ctx().Profil_Courant.isEmpty());
    EXPECT_EQ(fam.takeMessages(),
              (QStringList{"Identification incorrecte", "Identification incorrecte", "Accès refusé"}));
}

TEST(Login, UnknownProfileAndAbandon)
{
    Family fam;
    db::Database *appli = openAppli(fam);
    // A name holding a quote is looked up as any other.
    core::Creer_Profil(*appli, "O'HARA", *core::Code_Mdp("WXYZ"));
    Login login(appli);
    login.typeProfil("NOBODY");
    EXPECT_EQ(login.msg->text(), "Profil inconnu !!");
    EXPECT_FALSE(login.mdp->isEnabled());
    QTest::keyClick(login.profil, Qt::Key_Backspace); // any other key clears the message
    EXPECT_TRUE(login.msg->text().isEmpty());

    login.typeProfil("o'hara");
    EXPECT_TRUE(login.mdp->isEnabled());
    EXPECT_TRUE(login.window.Profil_Existe());

    login.window.findChild<QToolButton *>("Cmd_Abandon")->click();
    EXPECT_FALSE(login.window.mdpValide());
    EXPECT_TRUE(login.profil->text().isEmpty());
    EXPECT_TRUE(fam.takeMessages().isEmpty());
}

TEST(Login, FirstStartAsksForTheAdministrator)
{
    Family fam;
    fam.exec("VOLSKAR.db", "DELETE FROM TZPR");
    fam.exec("VOLSKAR.db", "DELETE FROM TZMN");
    db::Database *appli = openAppli(fam);
    {
        Login login(appli, true);
        auto *confirm = login.window.findChild<QLineEdit *>("CTX_MDP_CONFIRM");
        ASSERT_TRUE(confirm && confirm->isVisible());
        login.typeProfil("chef");
        login.typeMdp("ABCD");
        login.typeMdp("ABCE", confirm);
        EXPECT_EQ(fam.takeMessages(), QStringList{"Les deux mots de passe ne sont pas identiques !"});
        login.typeMdp("AB");
        login.typeMdp("AB", confirm);
        EXPECT_EQ(fam.takeMessages(), QStringList{"4 lettres majuscules pour le mot de passe !"});
        EXPECT_EQ(appli->scalar("SELECT COUNT(*) FROM TZPR").toInt(), 0);
        login.window.reject();
        EXPECT_FALSE(login.window.mdpValide());
    }

    // Headless, the answer comes from the environment; the profile gets every right.
    EnvScope profil("VOLSKAR_PROFIL", "CHEF");
    EnvScope mdp("VOLSKAR_MDP", "ABCD");
    core::MENUVSKR band;
    EXPECT_TRUE(core::Controle_Mdp(appli));
    EXPECT_EQ(ctx().Profil_Courant, "CHEF");
    auto rs = appli->openRecordset("SELECT TZPR_PROFIL, TZPR_MDP, TZPR_NOTE FROM TZPR");
    ASSERT_EQ(rs->recordCount(), 1);
    EXPECT_EQ(rs->text("TZPR_PROFIL"), "CHEF");
    EXPECT_EQ(rs->text("TZPR_NOTE"), " ");
    EXPECT_TRUE(core::Verifie_Mdp("ABCD", rs->text("TZPR_MDP")));
    int items = 0;
    for (const core::MenuEntry &e : core::menuTree())
        items += e.kind != core::MenuEntry::Separator;
    EXPECT_EQ(
        appli->scalar("SELECT COUNT(*) FROM TZMN WHERE TZMN_PROFIL = 'CHEF' AND TZMN_ACCES = 2").toInt(),
        items);
    EXPECT_EQ(appli->scalar("SELECT COUNT(*) FROM TZMN").toInt(), items);
    EXPECT_TRUE(core::gereLesDroits(*appli, "CHEF"));

    // Once a profile exists, the next start asks for it.
    ctx().Profil_Courant.clear();
    EnvScope wrong("VOLSKAR_MDP", "ABCE");
    EXPECT_FALSE(core::Controle_Mdp(appli));
    EXPECT_EQ(appli->scalar("SELECT COUNT(*) FROM TZPR").toInt(), 1);
}

TEST(Login, HeadlessAnswersAndFailures)
{
    Family fam;
    db::Database *appli = openAppli(fam);
    {
        EnvScope none("VOLSKAR_MDP", "");
        EXPECT_FALSE(core::Controle_Mdp(appli));
    }
    {
        EnvScope unknown("VOLSKAR_PROFIL", "NOBODY");
        EXPECT_FALSE(core::Controle_Mdp(appli));
    }
    EXPECT_TRUE(fam.takeMessages().isEmpty());
    EXPECT_TRUE(core::Controle_Mdp(appli));
    EXPECT_EQ(ctx().Profil_Courant, "ADMIN");

    EXPECT_FALSE(core::Controle_Mdp(nullptr));
    EXPECT_EQ(fam.takeMessages(),
              QStringList{"Controle du mot de passe impossible : Base de données inaccessible"});

    // Menu rights that cannot be read refuse the login instead of allowing everything.
    ctx().Profil_Courant.clear();
    appli->execute("DROP TABLE TZMN");
    EXPECT_FALSE(core::Controle_Mdp(appli));
    EXPECT_TRUE(ctx().Profil_Courant.isEmpty());
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("Lecture des droits du profil impossible : "))
        << messages[0].toStdString();
}

// Headless answers are taken whole: a value the window's fields would cut is refused rather than
// shortened into another one, on a first start too, where it would become the administrator.
TEST(Login, HeadlessAnswersAreTakenWhole)
{
    const struct {
        const char *profil;
        const char *mdp;
        bool granted;
    } cases[] = {
        {"ADMIN", "DEMO", true},   {"admin", "demo", true},  {"ADMIN", "DEMO123", false},
        {"ADMIN", "DEMOD", false}, {"ADMIN", "DEM", false},  {"ADMIN", "DEM1", false},
        {"ADMIN", " DEMO", false}, {"ADMIN", "DÉMO", false}, {"ADMINXYZW", "DEMO", false},
    };
    for (const bool first : {false, true}) {
        for (const auto &tc : cases) {
            Family fam;
            if (first) {
                fam.exec("VOLSKAR.db", "DELETE FROM TZPR");
                fam.exec("VOLSKAR.db", "DELETE FROM TZMN");
            }
            db::Database *appli = openAppli(fam);
            EnvScope profil("VOLSKAR_PROFIL", QByteArray(tc.profil));
            EnvScope mdp("VOLSKAR_MDP", QString::fromUtf8(tc.mdp).toUtf8());
            core::MENUVSKR band;
            const QString what = QString("%1/%2%3").arg(tc.profil, tc.mdp, first ? " (first start)" : "");
            EXPECT_EQ(core::Controle_Mdp(appli), tc.granted) << what.toStdString();
            EXPECT_EQ(ctx().Profil_Courant.isEmpty(), !tc.granted) << what.toStdString();
            if (first) {
                // Only a whole answer makes the administrator, with the password as given.
                auto rs = appli->openRecordset("SELECT TZPR_PROFIL, TZPR_MDP FROM TZPR");
                ASSERT_EQ(rs->recordCount(), tc.granted ? 1 : 0) << what.toStdString();
                if (tc.granted) {
                    EXPECT_EQ(rs->text("TZPR_PROFIL"), "ADMIN");
                    EXPECT_TRUE(core::Verifie_Mdp("DEMO", rs->text("TZPR_MDP")));
                }
            }
        }
    }
}

namespace {
// Enter as the keyboard gives it: the press goes to the focused field and the release to the
// field focused when the key comes up.
void pressEnter(QWidget &window)
{
    QTest::keyPress(window.focusWidget(), Qt::Key_Return);
    QTest::keyRelease(window.focusWidget(), Qt::Key_Return);
}
void typeText(QWidget &window, const QString &text)
{
    QTest::keyClicks(window.focusWidget(), text);
}
} // namespace

TEST(Login, FocusFollowsTheFieldsOnAFirstStart)
{
    Family fam;
    fam.exec("VOLSKAR.db", "DELETE FROM TZPR");
    fam.exec("VOLSKAR.db", "DELETE FROM TZMN");
    db::Database *appli = openAppli(fam);
    core::MENUVSKR band;
    Login login(appli, true);
    QWidget &w = login.window;
    auto *confirm = w.findChild<QLineEdit *>("CTX_MDP_CONFIRM");
    ASSERT_EQ(w.focusWidget(), login.profil);

    typeText(w, "chef");
    pressEnter(w);
    EXPECT_EQ(w.focusWidget(), login.mdp) << "Enter in the profile goes to the password";
    typeText(w, "ABCD");
    pressEnter(w);
    EXPECT_EQ(w.focusWidget(), confirm);
    typeText(w, "ABCE");
    pressEnter(w);
    EXPECT_EQ(fam.takeMessages(), QStringList{"Les deux mots de passe ne sont pas identiques !"});
    EXPECT_EQ(w.focusWidget(), login.mdp);
    // The message box took the press of the Enter that closed it; its release comes to the field.
    QTest::keyRelease(w.focusWidget(), Qt::Key_Return);
    EXPECT_EQ(w.focusWidget(), login.mdp) << "the release of the box's Enter moves nothing";
    EXPECT_TRUE(login.mdp->text().isEmpty());
    EXPECT_TRUE(confirm->text().isEmpty());

    // Tab goes through the fields in their order.
    QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w.focusWidget(), confirm);
    QTest::keyClick(w.focusWidget(), Qt::Key_Backtab);
    QTest::keyClick(w.focusWidget(), Qt::Key_Backtab);
    EXPECT_EQ(w.focusWidget(), login.profil);
    QTest::keyClick(w.focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w.focusWidget(), login.mdp);

    typeText(w, "ABCD");
    pressEnter(w);
    EXPECT_EQ(w.focusWidget(), confirm);
    typeText(w, "abcd");
    pressEnter(w);
    EXPECT_TRUE(login.window.mdpValide());
    EXPECT_EQ(ctx().Profil_Courant, "CHEF");
    EXPECT_TRUE(fam.takeMessages().isEmpty());
}

// A check started on a worker thread gives the verdict of the same check made in place, and
// answers only for the password and stored forms it was started with.
TEST(Password, CheckOnAWorkerThread)
{
    const QString abcd = *core::Code_Mdp("ABCD");
    const QString wxyz = *core::Code_Mdp("WXYZ");
    const struct {
        const char *mdp;
        QStringList stored;
        bool expected;
    } cases[] = {{"ABCD", {abcd}, true}, {"ABCE", {abcd}, false}, {"WXYZ", {abcd, wxyz}, true},
                 {"ABCD", {}, false},    {"abcd", {abcd}, false}, {"ABCD", {"not a hash"}, false}};
    for (const auto &tc : cases) {
        core::ControleMdpEnCours check(tc.mdp, tc.stored);
        EXPECT_TRUE(check.porteSur(tc.mdp, tc.stored));
        EXPECT_FALSE(check.porteSur("QQQQ", tc.stored));
        EXPECT_FALSE(check.porteSur(tc.mdp, tc.stored + QStringList{wxyz}));
        EXPECT_EQ(check.verdict(), tc.expected) << tc.mdp;
        EXPECT_EQ(check.verdict(), core::Verifie_Mdp_Parmi(tc.mdp, tc.stored)) << tc.mdp;
    }
}
