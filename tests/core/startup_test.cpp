#include "familyfixture.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/services.h"
#include "core/startup.h"
#include "core/trad.h"
#include "db/database.h"
#include "db/recordset.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>

using core::ctx;

TEST(Startup, BandTitle)
{
    const QString blanks(26, ' ');
    EXPECT_EQ(core::titreBandeau("VOLSKAR", 4, 2, 7, "SOC1"), "VOLSKAR   V4.2.07" + blanks + "SOC1");
    EXPECT_EQ(core::titreBandeau("VOLSKAR", 4, 2, 123, "SOC1"), "VOLSKAR   V4.2.23" + blanks + "SOC1");
    EXPECT_EQ(core::titreBandeau("VOLSKAR", 1, 0, 10, ""), "VOLSKAR   V1.0.10" + blanks);
}

TEST(Startup, BandComesUpOnTheDemoFamily)
{
    Family fam;
    core::MENUVSKR band;
    ASSERT_TRUE(band.load());
    auto &c = ctx();
    EXPECT_TRUE(c.Rs_TCLI);
    EXPECT_EQ(c.Rs_TCLI->recordCount(), 8);
    EXPECT_TRUE(c.Rs_TPRIX);
    EXPECT_TRUE(c.Rs_TIMP && c.Rs_TTVA && c.Rs_TENC && c.Rs_TENC_DETAIL);
    EXPECT_EQ(c.Profil_Courant, "ADMIN"); // the demo's administrator, from the headless answer
    EXPECT_TRUE(band.windowTitle().startsWith("VOLSKAR   V"));
    EXPECT_TRUE(band.windowTitle().endsWith(QString(26, ' ') + "data"));
    // The offscreen screen is 800 x 800 pixels: as wide as the design screen, so the band spans
    // it; higher, so the work area starts under the band.
    EXPECT_EQ(band.width(), 800);
    EXPECT_GT(c.Zone_Top, 0);
    EXPECT_GT(c.Zone_Hauteur, 0);
    EXPECT_TRUE(fam.takeMessages().isEmpty());

    // Nothing is built behind the items yet: they are disabled, the macro editor's item shown
    // like the others; the quick-access buttons stay hidden; Quit works.
    EXPECT_FALSE(band.menuItem("m_saicli")->isEnabled());
    EXPECT_TRUE(band.menuItem("M_MACROS")->isVisible());
    EXPECT_FALSE(band.menuItem("M_MACROS")->isEnabled());
    EXPECT_TRUE(band.menuItem("M_QUITTER")->isEnabled());
    EXPECT_FALSE(band.quickButton("Cmd_M_SECUR")->isVisible());
    EXPECT_EQ(band.menuItem("M_ATELDET")->data().toInt(), 3310);
    EXPECT_TRUE(core::ouvre_cli()); // already open: nothing changes
    EXPECT_EQ(c.Rs_TCLI->recordCount(), 8);

    band.quit();
    EXPECT_FALSE(c.Db_Appli->isOpen());
    EXPECT_FALSE(c.Db_Loc->isOpen());
}

TEST(Startup, OptionalTablesAndModules)
{
    Family fam;
    fam.exec("VOLSKAR.db", "DELETE FROM TPRIX");
    // A customer table that cannot be opened (a missing one is made by the structure upgrade).
    fam.exec("VOLSKAR.db", "ALTER TABLE TCLI ADD COLUMN \"TCLI-X\" TEXT");
    fam.removeRoute(7);
    core::MENUVSKR band;
    ASSERT_TRUE(band.load());
    auto &c = ctx();
    EXPECT_FALSE(c.Rs_TPRIX);
    EXPECT_TRUE(c.Rs_TIMP && c.Rs_TTVA);
    EXPECT_FALSE(c.Rs_TENC);
    EXPECT_FALSE(c.Rs_TCLI);
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 2) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].startsWith("Procedure ouvre_cli : "));
    EXPECT_EQ(messages[1], "Fichier clients inaccessible");
}

// The real program, started headless as a user starts it, in a working folder.
// What the start-up makes while the password is checked (the global record sets, the home
// window) shows nothing before the login has passed: a refused login shows none of it, not even
// its failures; a granted one reports them in their place.
TEST(Startup, WhatIsMadeAheadOfTheLoginShowsOnlyOnceItPasses)
{
    Family fam;
    // A VAT table that cannot be opened (a missing one is made by the structure upgrade).
    fam.exec("VOLSKAR.db", "ALTER TABLE TTVA ADD COLUMN \"TTVA-X\" TEXT");
    const auto visibles = [] {
        QStringList names;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                names << w->objectName();
        return names;
    };
    {
        qputenv("VOLSKAR_MDP", "ABCE");
        core::MENUVSKR band;
        EXPECT_FALSE(band.load());
        qputenv("VOLSKAR_MDP", "DEMO");
        for (const QString &m : fam.takeMessages())
            EXPECT_FALSE(m.contains("MENUVSKR/form_load")) << m.toStdString();
        EXPECT_EQ(visibles(), QStringList());
        EXPECT_FALSE(ctx().Rs_TIMP);
    }
    ctx().closeAllDatabases();
    core::MENUVSKR band;
    ASSERT_TRUE(band.load());
    EXPECT_TRUE(ctx().Rs_TIMP);
    EXPECT_FALSE(ctx().Rs_TTVA);
    const QStringList messages = fam.takeMessages();
    ASSERT_EQ(messages.size(), 1) << messages.join('\n').toStdString();
    EXPECT_TRUE(messages[0].startsWith("Procédure MENUVSKR/form_load : ")) << messages[0].toStdString();
    EXPECT_EQ(visibles(), QStringList{"FAcceuil"});
    band.quit();
}

TEST(Startup, EndToEndHeadless)
{
    Family fam;
    const auto run = [&](const QString &password = "DEMO") {
        QProcess p;
        p.setWorkingDirectory(fam.work());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VOLSKAR_HEADLESS", "1");
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VOLSKAR_PROFIL", "ADMIN");
        if (password.isEmpty())
            env.remove("VOLSKAR_MDP");
        else
            env.insert("VOLSKAR_MDP", password);
        p.setProcessEnvironment(env);
        p.start(VOLSKAR_EXE, {});
        EXPECT_TRUE(p.waitForFinished(60000));
        return p.exitCode();
    };
    const auto log = [&] {
        QFile f(fam.work() + "volskar.log");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(log().contains("[startup] menu band shown")) << log().toStdString();

    // The login is asked for: a wrong password, or none, ends the program before the band.
    for (const QString &password : {QString("ABCD"), QString()}) {
        QFile::remove(fam.work() + "volskar.log");
        EXPECT_NE(run(password), 0);
        EXPECT_TRUE(log().contains("[login] connexion refusée")) << log().toStdString();
        EXPECT_FALSE(log().contains("menu band shown"));
    }
    EXPECT_TRUE(log().contains("VOLSKAR_PROFIL et VOLSKAR_MDP ne sont pas donnés"));
    EXPECT_FALSE(log().contains("DEMO")); // a password is never written to the log

    QFile::remove(fam.work() + "volskar.log");
    fam.setRoute(2, "GONE.db", fam.data());
    EXPECT_NE(run(), 0);
    EXPECT_TRUE(log().contains("[message] Base de données " + fam.data() + "GONE.db introuvable."))
        << log().toStdString();
    EXPECT_FALSE(log().contains("menu band shown"));
}

TEST(Startup, ItemsCheckCustomersBeforeOpening)
{
    Family fam;
    fam.exec("VOLSKAR.db", "DELETE FROM TCLI");
    core::MENUVSKR band;
    ASSERT_TRUE(band.load());
    QStringList opened;
    for (const char *item : {"M_SAIAFF", "M_FACGEN"})
        core::services().menuActions.insert(item, [&opened, item] { opened.append(item); });
    band.refreshActions();
    EXPECT_TRUE(band.menuItem("M_SAIAFF")->isEnabled());
    band.menuItem("M_SAIAFF")->trigger();
    band.menuItem("M_FACGEN")->trigger();
    EXPECT_EQ(opened, QStringList{"M_FACGEN"});
    EXPECT_EQ(fam.takeMessages(), QStringList{"La table des clients est vide."});
    core::services().menuActions.clear();
}

TEST(Startup, StepsRunInOrderAndTheBandIsTranslated)
{
    Family fam;
    QFile ini(fam.root() + "MAVRILEK.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write("LANGUE=1\n");
    ini.close();

    QStringList steps;
    core::Services saved = core::services();
    auto &s = core::services();
    s.Init_Aide = [&](const QString &name) { steps << "Init_Aide " + name; };
    s.init_tables = [&] { steps << "init_tables " + QString::number(core::ctx().ParamG_NumMinAffSTD); };
    s.creerWord = [&] {
        steps << QString("GWORD clients=%1").arg(core::ctx().Rs_TCLI ? "open" : "none");
        return std::unique_ptr<core::Service>();
    };
    s.Init_Repert_Doc = [&](const QString &, const QString &module) { steps << "Init_Repert_Doc " + module; };
    s.Init_Repert_Doc_Devis = [&](const QString &, const QString &module) {
        steps << "Init_Repert_Doc_Devis " + module;
    };

    core::MENUVSKR band;
    ASSERT_TRUE(band.load());
    core::services() = saved;
    // The general parameters are loaded before the code lists, the customers before the
    // word-processor instance, the folders last.
    EXPECT_EQ(steps, (QStringList{"Init_Aide VOLSKAR", "init_tables 5000", "GWORD clients=open",
                                  "Init_Repert_Doc VOLSKAR", "Init_Repert_Doc_Devis TELUMBRA"}));
    EXPECT_EQ(band.menuItem("M_CLIENTS")->text(), "&Customers    ");
    EXPECT_EQ(band.menuItem("M_QUITTER")->text(), "&Quit");
    EXPECT_EQ(band.menuItem("M_FAC")->text(), "&Invoicing    ");
    EXPECT_EQ(band.menuItem("M_TABLES")->text(), "&Tables    "); // no translation: as written
}

// Qt's own buttons and dialogs speak the workstation's language from the start-up on.
TEST(Startup, QtOwnTextsInFrench)
{
    const auto texts = [] {
        QMessageBox box(QMessageBox::Question, QString(), QString(),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QStringList list;
        for (const QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
            list.append(box.button(b)->text().remove('&'));
        return list;
    };
    {
        Family fam;
        EXPECT_EQ(texts(), (QStringList{"Yes", "No", "Cancel"})); // Qt's own, before the start-up
        core::MENUVSKR band;
        ASSERT_TRUE(band.load());
        EXPECT_EQ(texts(), (QStringList{"Oui", "Non", "Annuler"}));
    }
    // The translation belongs to the run: a new run starts without it.
    EXPECT_EQ(texts(), (QStringList{"Yes", "No", "Cancel"}));

    // The language: French, the program's, unless a translation language is set; then the
    // workstation's, since the setting is only a number.
    const struct {
        int langue;
        QLocale systeme;
        QLocale::Language expected;
    } cases[] = {{0, QLocale(QLocale::German), QLocale::French},
                 {0, QLocale::c(), QLocale::French},
                 {1, QLocale(QLocale::German), QLocale::German},
                 {2, QLocale(QLocale::Spanish), QLocale::Spanish},
                 {1, QLocale::c(), QLocale::C}};
    for (const auto &tc : cases)
        EXPECT_EQ(core::langueQt(tc.langue, tc.systeme).language(), tc.expected)
            << tc.langue << " " << tc.systeme.name().toStdString();
}
