// What a run holds goes with its context: a fresh context is a fresh run, in every layer.
#include "reportfixture.h"

#include "core/context.h"
#include "core/password.h"
#include "core/reglages.h"
#include "core/rights.h"
#include "core/services.h"
#include "db/database.h"
#include "desktop/programs.h"
#include "desktop/runlog.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/values.h"
#include "office/rpt_rapport.h"
#include "office/rpt_requete.h"
#include "reference/entetefac.h"
#include "testsupport.h"
#include "ui/documents.h"
#include "ui/listops.h"
#include "ui/steplog.h"
#include "ui/windows.h"

#include <QCoreApplication>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

namespace {

void freshRun()
{
    core::setContext(std::make_unique<core::Context>());
}

// One piece of run state: `set` gives it a value through the program's own calls, `held` tells
// whether the current run holds it (and may use it up, as an answer is).
struct Piece {
    const char *name;
    std::function<void()> set;
    std::function<bool()> held;
};

} // namespace

TEST(RunState, AFreshContextHoldsNothingOfTheRunBefore)
{
    testsupport::TempDir dir;
    desktop::RunLog::setFolder(dir.path());
    const QString sleeper = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    QWidget form;
    const QList<Piece> pieces = {
        {"report request", [] { office::requete().Rpt_Fichier = QStringLiteral("IMPCVDOS.RPT"); },
         [] { return !office::requete().Rpt_Fichier.isEmpty(); }},
        {"report printer",
         [&dir] {
             office::setFabriqueImprimante([&dir] {
                 auto printer = std::make_unique<QPrinter>();
                 printer->setOutputFileName(dir.file(QStringLiteral("essai.pdf")));
                 return printer;
             });
         },
         [] { return !office::nouvelleImprimante()->outputFileName().isEmpty(); }},
        {"list context", [] { ui::contexteListe().Liste_Titre = QStringLiteral("Clients"); },
         [] { return !ui::contexteListe().Liste_Titre.isEmpty(); }},
        {"services", [] { core::services().menuActions.insert(QStringLiteral("M_ESSAI"), [] {}); },
         [] { return core::services().menuActions.contains(QStringLiteral("M_ESSAI")); }},
        {"loaded forms",
         [&form] {
             core::ctx().Profil_Courant = QStringLiteral("*");
             core::Appliquer_Droits(nullptr, &form, QStringLiteral("M_ESSAI"));
         },
         [] { return !core::formesChargees().isEmpty(); }},
        {"settings", [] { core::setReglage(QStringLiteral("Essai/Cle"), 7); },
         [] { return core::reglage(QStringLiteral("Essai/Cle"), 0).toInt() == 7; }},
        {"message answer", [] { forms::testing::queueAnswer(QMessageBox::No); },
         [] {
             return forms::messageBox(QStringLiteral("Continuer ?"), QMessageBox::Yes | QMessageBox::No) ==
                    QMessageBox::No;
         }},
        {"messages shown", [] { core::showTrap(QStringLiteral("Procédure essai : panne (5)")); },
         [] {
             return forms::testing::shownMessages().contains(QStringLiteral("Procédure essai : panne (5)"));
         }},
        {"input answer", [] { forms::testing::queueInput(QStringLiteral("saisi")); },
         [] {
             return forms::inputBox(QStringLiteral("Nom ?"), {}, QStringLiteral("défaut")) ==
                    QLatin1String("saisi");
         }},
        {"password answer", [] { core::testing::queueMotDePasse(QStringLiteral("ABCD")); },
         [] {
             return core::saisirMotDePasse(nullptr, QStringLiteral("Mot de passe")) == QLatin1String("ABCD");
         }},
        {"document folder", [&dir] { ui::Init_Repert_Doc(dir.path(), QStringLiteral("VSK")); },
         [] { return !ui::Rep_Doc().isEmpty(); }},
        {"step log", [&dir] { ui::openStepLog(dir.file(QStringLiteral("etapes.log"))); },
         [] { return ui::stepLogOpen(); }},
        {"waiting message", [] { ui::Affiche_Message(QStringLiteral("Calcul en cours")); },
         [] { return ui::messageCourant() != nullptr; }},
        {"help file", [] { ui::Init_Aide(QStringLiteral("VOLSKAR")); },
         [] { return !ui::fichierAide().isEmpty(); }},
        {"beeps", [] { forms::beep(); }, [] { return forms::beepCount() > 0; }},
        {"decimal mark", [] { forms::setDecimalMarkSetting(QLatin1Char('#')); },
         [] { return forms::decimalMark() == QLatin1Char('#'); }},
        {"started programs",
         [&sleeper] { desktop::startProgram(sleeper, {QStringLiteral("30")}, QStringLiteral("Sommeil")); },
         [] { return desktop::runningPrograms().contains(QStringLiteral("Sommeil")); }},
    };
    ASSERT_FALSE(sleeper.isEmpty());
    for (const Piece &p : pieces) {
        freshRun();
        p.set();
        EXPECT_TRUE(p.held()) << p.name << ": not held by the run that set it";
        p.set();
        freshRun();
        EXPECT_FALSE(p.held()) << p.name << ": still held by a fresh run";
    }
    // The programs started stay children of the application; they are not left running.
    for (QProcess *process : QCoreApplication::instance()->findChildren<QProcess *>()) {
        process->kill();
        process->waitForFinished();
    }
    core::setContext(nullptr);
    desktop::RunLog::setFolder(QString());
}

TEST(RunState, TheInvoicesTableGoesWithItsRun)
{
    ReportFamily family;
    ASSERT_TRUE(reference::ouvre_fac());
    ASSERT_NE(reference::Rs_TFAC(), nullptr);
    EXPECT_TRUE(reference::ouvre_fac()); // opened once per run
    // The run ends with the table open: it is closed before its database.
    freshRun();
    EXPECT_EQ(reference::Rs_TFAC(), nullptr);
}

TEST(RunState, EveryMessageIsLoggedAndAnsweredTheSameWay)
{
    testsupport::TempDir dir;
    desktop::RunLog::setFolder(dir.path());
    freshRun();
    // Each path to the user: the forms' box, the trap message, the input and password boxes.
    struct Case {
        const char *path;
        std::function<QString()> show;
        QString logged;
    };
    const QList<Case> cases = {
        {"messageBox",
         [] {
             forms::testing::queueAnswer(QMessageBox::No);
             return QString::number(
                 forms::messageBox(QStringLiteral("Supprimer ?"), QMessageBox::Yes | QMessageBox::No));
         },
         QStringLiteral("[message] Supprimer ?")},
        {"showTrap",
         [] {
             core::showTrap(QStringLiteral("Proc. essai : panne (5)"));
             return QString();
         },
         QStringLiteral("[message] Proc. essai : panne (5)")},
        {"inputBox",
         [] {
             forms::testing::queueInput(QStringLiteral("Martin"));
             return forms::inputBox(QStringLiteral("Nom du client"));
         },
         QStringLiteral("[input] Nom du client")},
        {"password",
         [] {
             core::testing::queueMotDePasse(QStringLiteral("WXYZ"));
             return core::saisirMotDePasse(nullptr, QStringLiteral("Mot de passe"));
         },
         QStringLiteral("[input] Mot de passe")},
    };
    const QStringList answers = {QString::number(QMessageBox::No), QString(), QStringLiteral("Martin"),
                                 QStringLiteral("WXYZ")};
    for (int i = 0; i < cases.size(); ++i)
        EXPECT_EQ(cases.at(i).show(), answers.at(i)) << cases.at(i).path;

    QFile log(desktop::RunLog::filePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString text = QString::fromUtf8(log.readAll());
    for (const Case &c : cases)
        EXPECT_TRUE(text.contains(c.logged)) << c.path;
    EXPECT_FALSE(text.contains(QStringLiteral("WXYZ"))) << "a password reached the run log";
    EXPECT_EQ(forms::testing::shownMessages(),
              (QStringList{QStringLiteral("Supprimer ?"), QStringLiteral("Proc. essai : panne (5)"),
                           QStringLiteral("Nom du client"), QStringLiteral("Mot de passe")}));
    core::setContext(nullptr);
    desktop::RunLog::setFolder(QString());
}
