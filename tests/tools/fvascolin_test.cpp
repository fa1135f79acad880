#include "outilsfixture.h"
#include "testsupport.h"

#include "db/database.h"
#include "desktop/msgbox.h"
#include "desktop/runlog.h"
#include "tools/db_compactor/fvascolin.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace vascolin;

namespace {

void base(const QString &dossier, const QString &nom)
{
    QDir().mkpath(dossier);
    auto d = db::Database::create(dossier, nom);
    d->execute("CREATE TABLE T (T_Id INTEGER PRIMARY KEY, T_Texte TEXT)");
    d->execute("INSERT INTO T VALUES (1, 'un'), (2, 'deux')");
}

// The message boxes shown for real (not headless), each answered as the user would: a button
// clicked or a key pressed, in the order given; their texts kept.
class Boites
{
public:
    enum Geste { Ok, Annuler, Echap, Entree };
    explicit Boites(QList<Geste> gestes)
        : m_gestes(std::move(gestes))
    {
        qputenv("VOLSKAR_HEADLESS", "0");
        QObject::connect(&m_timer, &QTimer::timeout, [this] { regarder(); });
        m_timer.start(20);
    }
    ~Boites() { qputenv("VOLSKAR_HEADLESS", "1"); }
    QStringList textes;

private:
    void regarder()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box->property("vu").toBool())
            return;
        box->setProperty("vu", true);
        textes.append(box->text());
        const Geste g = m_gestes.isEmpty() ? Ok : m_gestes.takeFirst();
        if (g == Ok)
            QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
        else if (g == Annuler)
            QTest::mouseClick(box->button(QMessageBox::Cancel), Qt::LeftButton);
        else
            QTest::keyClick(box, g == Echap ? Qt::Key_Escape : Qt::Key_Return);
    }
    QList<Geste> m_gestes;
    QTimer m_timer;
};

// A family whose first routing row names its data folder, with three module databases.
struct Famille {
    Famille()
    {
        famille = tmp.file("famille/");
        data = famille + "data/";
        QDir().mkpath(famille + "VOLSKAR");
        for (const char *nom : {"DRAQUINE.db", "LURIMBAS.db", "VOLSKAR.db"})
            base(data, nom);
        auto d = db::Database::create(famille, "DBPATH.db");
        d->execute("CREATE TABLE TPATH (TPATH_Code INTEGER PRIMARY KEY, TPATH_NOMMDB TEXT, TPATH_path TEXT)");
        d->execute("INSERT INTO TPATH VALUES (1, 'LURIMBAS.db', ?), (2, 'VOLSKAR.db', '/ailleurs/')", {data});
        desktop::RunLog::setFolder(tmp.path());
        desktop::scriptedAnswers() = {};
    }
    ~Famille() { desktop::RunLog::setFolder(QString()); }
    std::unique_ptr<FVascolin> ouvrir()
    {
        auto w = std::make_unique<FVascolin>(famille + "VOLSKAR/");
        w->reglages.delaiVerrouMs = 300;
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }
    testsupport::TempDir tmp;
    QString famille, data;
};

const QString avertissement = "Cette opération ne peut être effectuée pendant l'utilisation des modules de "
                              "MAVRILEK.\r\nIl convient de faire "
                              "quitter tous les utilisateurs de MAVRILEK pour ce traitement ...";

} // namespace

// The folder proposed from the routing table; the run by its button, its confirmation answered
// by OK, then by Cancel and by Escape, which change nothing; the window fits the screen.
TEST(FVascolin, RunConfirmedOrCancelled)
{
    Famille f;
    auto w = f.ouvrir();
    EXPECT_EQ(w->windowTitle(), "Compacter/Réparer Bases de Données MAVRILEK");
    EXPECT_EQ(w->CTX_DBPATH->text(), f.data);
    EXPECT_FALSE(w->CHK_TousMDB->isChecked());
    w->CTX_DBPATH->setText(f.data.chopped(1));
    {
        Boites boites({Boites::Ok, Boites::Ok, Boites::Ok});
        QTest::mouseClick(w->CMD_Executer, Qt::LeftButton);
        EXPECT_EQ(boites.textes, (QStringList{avertissement, "Effectuer l'opération de compactage ?",
                                              "Traitement terminé... (3 base(s) compactée(s))"}));
    }
    EXPECT_EQ(w->CTX_DBPATH->text(), f.data);
    EXPECT_EQ(w->CTX_Status->toPlainText(),
              QString(f.data + "VOLSKAR.DB compactée\n" + f.data + "LURIMBAS.DB compactée\n" + f.data +
                      "DRAQUINE.DB compactée\n"));
    EXPECT_EQ(w->CTL_Message->text(), "Traitement terminé... (3 base(s) compactée(s))");
    EXPECT_TRUE(w->CMD_Executer->isEnabled());
    for (const char *nom : {"DRAQUINE", "LURIMBAS", "VOLSKAR"}) {
        EXPECT_TRUE(QFile::exists(f.data + nom + ".BAKDB")) << nom;
        QFile::remove(f.data + nom + ".BAKDB");
    }

    for (const Boites::Geste non : {Boites::Annuler, Boites::Echap}) {
        Boites boites({Boites::Ok, non});
        QTest::mouseClick(w->CMD_Executer, Qt::LeftButton);
        EXPECT_EQ(boites.textes.size(), 2);
        EXPECT_TRUE(w->CTX_Status->toPlainText().startsWith("Bases trouvées: \nDRAQUINE.DB\n"));
        EXPECT_EQ(w->dernierBilan().fin, Bilan::Annulee);
        EXPECT_FALSE(QFile::exists(f.data + "VOLSKAR.BAKDB"));
    }

    tientDansLEcran(
        w.get(),
        {w->CTX_DBPATH, w->CHK_TousMDB, w->CMD_Executer, w->CTX_Status, w->CTL_Message, w->CMD_Quitter},
        w->CMD_Executer, "Réparer/Compacter les bases de données");
}

// Enter in the folder box and on the button, and the accelerators, run it; every base is taken
// with the tick; Enter answers the confirmation with its default, OK.
TEST(FVascolin, KeysRunTheCompaction)
{
    Famille f;
    auto w = f.ouvrir();
    base(f.data, "ARCHIVE.db");
    {
        Boites boites({Boites::Ok, Boites::Entree, Boites::Entree});
        w->CTX_DBPATH->setFocus();
        QTest::keyClick(w->CTX_DBPATH, Qt::Key_Return);
        EXPECT_EQ(w->dernierBilan().compactees, 3);
        EXPECT_FALSE(QFile::exists(f.data + "ARCHIVE.BAKDB"));
    }
    {
        Boites boites({Boites::Ok, Boites::Entree, Boites::Ok});
        QApplication::setActiveWindow(w.get()); // back from the boxes of the run
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->windowHandle(), Qt::Key_T, Qt::AltModifier);
        QTest::qWait(300);
        EXPECT_TRUE(w->CHK_TousMDB->isChecked());
        w->CMD_Executer->setFocus();
        QTest::keyClick(w->CMD_Executer, Qt::Key_Return);
        EXPECT_EQ(w->dernierBilan().compactees, 4);
        EXPECT_TRUE(QFile::exists(f.data + "ARCHIVE.BAKDB"));
    }
    {
        Boites boites({Boites::Ok, Boites::Ok, Boites::Ok});
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
        QTest::keyClick(w->windowHandle(), Qt::Key_R, Qt::AltModifier);
        QTest::qWait(300);
        EXPECT_EQ(boites.textes.size(), 3);
        EXPECT_EQ(w->dernierBilan().compactees, 4);
    }
}

// Quit by its button, Escape and its accelerator; asked during a run, it ends the program once
// the base in hand is done, with the button of the run disabled meanwhile.
TEST(FVascolin, QuitNowOrBetweenTwoBases)
{
    for (int maniere = 0; maniere < 3; ++maniere) {
        SCOPED_TRACE(maniere);
        Famille f;
        auto w = f.ouvrir();
        QSignalSpy fin(w.get(), &FVascolin::finDuProgramme);
        if (maniere == 0)
            QTest::mouseClick(w->CMD_Quitter, Qt::LeftButton);
        else if (maniere == 1)
            QTest::keyClick(w->CTX_DBPATH, Qt::Key_Escape);
        else {
            QTest::keyClick(w->windowHandle(), Qt::Key_Q, Qt::AltModifier);
            QTest::qWait(300);
        }
        EXPECT_EQ(fin.count(), 1);
        EXPECT_FALSE(w->isVisible());
    }

    Famille f;
    auto w = f.ouvrir();
    QSignalSpy fin(w.get(), &FVascolin::finDuProgramme);
    bool actif = true;
    w->reglages.apresCompactage = [&](db::Database &) {
        actif = w->CMD_Executer->isEnabled();
        QTest::mouseClick(w->CMD_Quitter, Qt::LeftButton);
        EXPECT_EQ(fin.count(), 0); // not within a base
    };
    Boites boites({Boites::Ok, Boites::Ok});
    QTest::mouseClick(w->CMD_Executer, Qt::LeftButton);
    EXPECT_FALSE(actif);
    EXPECT_EQ(fin.count(), 1);
    EXPECT_EQ(w->dernierBilan().fin, Bilan::Arretee);
    EXPECT_EQ(w->dernierBilan().compactees, 1);
    EXPECT_TRUE(QFile::exists(f.data + "DRAQUINE.BAKDB"));
    EXPECT_FALSE(QFile::exists(f.data + "LURIMBAS.BAKDB"));
}

// Without a routing file the box keeps the family folder; a server folder is refused.
TEST(FVascolin, NoRoutingAndServerFolder)
{
    Famille f;
    QFile::remove(f.famille + "DBPATH.db");
    auto w = f.ouvrir();
    EXPECT_EQ(w->CTX_DBPATH->text(), f.famille);
    w->CTX_DBPATH->setText("postgresql://127.0.0.1/famille/");
    Boites boites({Boites::Ok});
    QTest::mouseClick(w->CMD_Executer, Qt::LeftButton);
    EXPECT_EQ(boites.textes,
              QStringList{"Ces bases sont sur un serveur : leur compactage est l'affaire du serveur."});
    EXPECT_EQ(w->dernierBilan().fin, Bilan::Serveur);
}
