#include "familyfixture.h"
#include "outilsfixture.h"
#include "testsupport.h"

#include "core/opening.h"
#include "core/routing.h"
#include "core/settings.h"
#include "db/database.h"
#include "db/tabledefs.h"
#include "desktop/msgbox.h"
#include "tools/template_lister/flumbrek.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>

using namespace lumbrek;

namespace {

// A small family in a folder whose name holds a blank: its routing, its catalogue, a few
// templates and a stub word processor that writes its arguments, one a line.
class PetiteFamille
{
public:
    explicit PetiteFamille(bool avecSignets = true)
    {
        famille = tmp.file("ma famille/");
        modeles = famille + "data/";
        QDir().mkpath(famille + "VOLSKAR");
        for (const char *nom : {"FACGEN.dotx", "acrstd_x.dot", "ABC.dot", "notes.txt"})
            ecrireFichier(modeles + nom);
        {
            auto d = db::Database::create(famille, "DBPATH.db");
            d->execute("CREATE TABLE TPATH (TPATH_Code INTEGER PRIMARY KEY, TPATH_NOMMDB TEXT, "
                       "TPATH_path TEXT, TPATH_PROD TEXT)");
            d->execute("INSERT INTO TPATH VALUES (2, 'VOLSKAR.db', ?, 'VOLSKAR')", {modeles});
        }
        if (avecSignets) {
            auto d = db::Database::create(famille, "SIGNETS.db");
            d->execute("CREATE TABLE T_SIGNETS (SIGNETS_APPLI INTEGER, SIGNETS_Nomdot TEXT)");
            d->execute("INSERT INTO T_SIGNETS VALUES (2, 'FACGEN'), (4, '*')");
        }
        traces = tmp.file("arguments.txt");
        ecrireFichier(tmp.file("editeur.sh"),
                      "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"" + traces.toUtf8() +
                          "\"\n");
        QFile::setPermissions(tmp.file("editeur.sh"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        editeur(tmp.file("editeur.sh") + " -o");
        desktop::scriptedAnswers() = {};
    }
    void editeur(const QString &commande)
    {
        QSettings s(famille + "VOLSKAR.ini", QSettings::IniFormat);
        s.setValue("Word/EditeurModeles", commande);
    }
    // The arguments the stub received, once it wrote them.
    QStringList arguments(int lignes)
    {
        QStringList lues;
        for (int i = 0; i < 100 && lues.size() < lignes; ++i) {
            QTest::qWait(50);
            QFile f(traces);
            if (f.open(QIODevice::ReadOnly))
                lues = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        }
        return lues;
    }
    std::unique_ptr<FLumbrek> ouvrir()
    {
        const MDPPAL m = MDPPAL::demarrer(famille + "VOLSKAR/");
        EXPECT_TRUE(m.ok) << m.message.toStdString();
        auto w = std::make_unique<FLumbrek>(m);
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        return w;
    }

    testsupport::TempDir tmp;
    QString famille, modeles, traces;
};

QStringList lignes(const QListWidget *liste)
{
    QStringList l;
    for (int i = 0; i < liste->count(); ++i)
        l.append(liste->item(i)->text());
    return l;
}

void cliquer(QListWidget *liste, int rang, bool double_ = false)
{
    const QRect r = liste->visualItemRect(liste->item(rang));
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, r.center());
    if (double_)
        QTest::mouseDClick(liste->viewport(), Qt::LeftButton, {}, r.center());
}

} // namespace

// The window lists every template, then those of the module chosen with the keyboard; a click
// explains a template and typing explains nothing.
TEST(FLumbrek, ListsExplainsAndFitsTheScreen)
{
    PetiteFamille f;
    auto w = f.ouvrir();
    EXPECT_EQ(w->windowTitle(), "MAVRILEK: Gestion des modèles Word");
    EXPECT_TRUE(desktop::scriptedAnswers().shown.isEmpty())
        << desktop::scriptedAnswers().shown.join('\n').toStdString();
    EXPECT_EQ(w->CTL_PathDot->text(), f.modeles);
    EXPECT_TRUE(w->CTL_PathDot->isVisible());
    EXPECT_EQ(w->DBC_Appli->currentText(), "Tous");
    EXPECT_EQ(lignes(w->DBL_ListeDot), (QStringList{"ABC.DOT", "ACRSTD_X.DOT", "FACGEN.DOTX"}));

    cliquer(w->DBL_ListeDot, 1);
    EXPECT_EQ(w->CTX_Nomdot->text(), "ACRSTD_X.DOT");
    EXPECT_EQ(w->CTL_InfosDot->text(), "Accusé réception Affaires standard (VOLSKAR)");

    w->DBC_Appli->setFocus();
    QTest::keyClick(w->DBC_Appli, Qt::Key_Down); // VOLSKAR
    EXPECT_EQ(lignes(w->DBL_ListeDot), (QStringList{"ACRSTD_X.DOT", "FACGEN.DOTX"}));
    QTest::keyClick(w->DBC_Appli, Qt::Key_Down); // DRAQUINE: none, the choice shown stays
    EXPECT_TRUE(lignes(w->DBL_ListeDot).isEmpty());
    EXPECT_EQ(w->CTX_Nomdot->text(), "ACRSTD_X.DOT");
    EXPECT_EQ(w->CTL_InfosDot->text(), "Accusé réception Affaires standard (VOLSKAR)");
    QTest::keyClick(w->DBC_Appli, Qt::Key_Down);
    QTest::keyClick(w->DBC_Appli, Qt::Key_Down); // TELUMBRA
    EXPECT_EQ(lignes(w->DBL_ListeDot), QStringList{"ABC.DOT"});
    cliquer(w->DBL_ListeDot, 0);
    EXPECT_EQ(w->CTL_InfosDot->text(), "Devis (TELUMBRA) ou Autres");

    w->CTX_Nomdot->clear();
    QTest::keyClicks(w->CTX_Nomdot, "VIDE.DOT");
    EXPECT_EQ(w->CTL_InfosDot->text(), "Devis (TELUMBRA) ou Autres");

    // The catalogue read at load answers the look-up.
    EXPECT_TRUE(w->Trouver_Appli("FACGEN"));
    EXPECT_EQ(w->resultat().appli, 2);
    EXPECT_EQ(w->resultat().dossier, f.modeles);
    EXPECT_FALSE(w->Trouver_Appli("DEVIS12"));
    EXPECT_EQ(w->resultat().appli, 4);
    EXPECT_EQ(desktop::scriptedAnswers().shown, QStringList{"Fichier DEVIS12.dot introuvable ..."});

    tientDansLEcran(w.get(),
                    {w->CTL_PathDot, w->DBC_Appli, w->DBL_ListeDot, w->CTX_Nomdot, w->CTL_InfosDot,
                     w->CMD_OuvreDot, w->CMD_Quitter},
                    w->CMD_OuvreDot, "Ouvrir le modèle Word");
}

// Opening: nothing for an empty name, a name not listed or one leading out of the folder (the
// focus goes to the list); the listed template itself, as one argument after the command's,
// by the button, a double click, Enter and the accelerator.
TEST(FLumbrek, OpensOnlyAListedTemplateItself)
{
    PetiteFamille f;
    auto w = f.ouvrir();
    const auto essai = [&](const QString &nom) {
        w->CTX_Nomdot->setText(nom);
        w->CTX_Nomdot->setFocus();
        QTest::mouseClick(w->CMD_OuvreDot, Qt::LeftButton);
        EXPECT_TRUE(w->DBL_ListeDot->hasFocus()) << nom.toStdString();
    };
    for (const QString &nom : {QString(), QString("AUTRE.DOTX"), QString("../DBPATH.db"),
                               QString("../data/FACGEN.dotx"), QString("NOTES.TXT")})
        essai(nom);
    EXPECT_TRUE(f.arguments(0).isEmpty());
    EXPECT_FALSE(QFile::exists(f.traces));

    const QString facgen = f.modeles + "FACGEN.dotx";
    cliquer(w->DBL_ListeDot, 2, true);
    EXPECT_EQ(f.arguments(2), (QStringList{"-o", facgen}));

    w->CTX_Nomdot->setText("acrstd_x.dot"); // typed in any case
    QTest::mouseClick(w->CMD_OuvreDot, Qt::LeftButton);
    EXPECT_EQ(f.arguments(4).mid(2), (QStringList{"-o", f.modeles + "acrstd_x.dot"}));

    w->DBL_ListeDot->setFocus();
    w->DBL_ListeDot->setCurrentRow(0);
    QTest::keyClick(w->DBL_ListeDot, Qt::Key_Return);
    EXPECT_EQ(w->CTX_Nomdot->text(), "ABC.DOT");
    EXPECT_EQ(f.arguments(6).mid(4), (QStringList{"-o", f.modeles + "ABC.dot"}));

    QTest::keyClick(w->windowHandle(), Qt::Key_O, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(f.arguments(8).mid(6), (QStringList{"-o", f.modeles + "ABC.dot"}));
    EXPECT_TRUE(desktop::scriptedAnswers().shown.isEmpty())
        << desktop::scriptedAnswers().shown.join('\n').toStdString();

    // A word processor that cannot be started says why, and the window goes on.
    f.editeur(f.tmp.file("absent/editeur"));
    QTest::mouseClick(w->CMD_OuvreDot, Qt::LeftButton);
    ASSERT_EQ(desktop::scriptedAnswers().shown.size(), 1);
    EXPECT_TRUE(desktop::scriptedAnswers().shown[0].startsWith("Impossible d'ouvrir le modèle : "))
        << desktop::scriptedAnswers().shown[0].toStdString();
    EXPECT_TRUE(w->isVisible());
}

// Quit by its button, Escape and its accelerator ends the program and releases the catalogue.
TEST(FLumbrek, QuitByButtonEscapeAndAccelerator)
{
    for (int maniere = 0; maniere < 3; ++maniere) {
        SCOPED_TRACE(maniere);
        PetiteFamille f;
        auto w = f.ouvrir();
        QSignalSpy fin(w.get(), &FLumbrek::finDuProgramme);
        if (maniere == 0)
            QTest::mouseClick(w->CMD_Quitter, Qt::LeftButton);
        else if (maniere == 1)
            QTest::keyClick(w->DBL_ListeDot, Qt::Key_Escape);
        else {
            QTest::keyClick(w->windowHandle(), Qt::Key_Q, Qt::AltModifier);
            QTest::qWait(300);
        }
        EXPECT_EQ(fin.count(), 1);
        EXPECT_FALSE(w->isVisible());
        // The catalogue is no longer held: its file can be replaced.
        EXPECT_TRUE(QFile::remove(f.famille + "SIGNETS.db"));
    }
}

// Without its catalogue the lister says so once and lists as before; without a folder for the
// program the label is hidden and the current folder is listed; a folder that cannot be listed
// says so.
TEST(FLumbrek, WithoutCatalogueOrFolder)
{
    // The catalogue file missing, then present without its table.
    for (const bool fichier : {false, true}) {
        PetiteFamille f(false);
        if (fichier)
            db::Database::create(f.famille, "SIGNETS.db")->execute("CREATE TABLE TSIGNETS (X INTEGER)");
        auto w = f.ouvrir();
        const QStringList shown = desktop::scriptedAnswers().shown;
        ASSERT_EQ(shown.size(), 1) << shown.join('\n').toStdString();
        EXPECT_TRUE(shown[0].startsWith("Form load : ")) << shown[0].toStdString();
        if (!fichier) {
            EXPECT_EQ(shown[0], "Form load : Fichier " + f.famille + "SIGNETS.db introuvable.");
        }
        EXPECT_EQ(lignes(w->DBL_ListeDot), (QStringList{"ABC.DOT", "ACRSTD_X.DOT", "FACGEN.DOTX"}));
        EXPECT_FALSE(w->Trouver_Appli("FACGEN"));
        EXPECT_EQ(desktop::scriptedAnswers().shown.last(), "Les modèles de TELUMBRA ne sont pas gérés...");
        EXPECT_EQ(desktop::scriptedAnswers().shown.size(), 2);
    }
    {
        PetiteFamille f;
        {
            auto d = db::Database::open(f.famille, "DBPATH.db");
            d->execute("UPDATE TPATH SET TPATH_Code = 1");
        }
        const QString avant = QDir::currentPath();
        ASSERT_TRUE(QDir::setCurrent(f.modeles));
        auto w = f.ouvrir();
        EXPECT_FALSE(w->CTL_PathDot->isVisible());
        EXPECT_EQ(lignes(w->DBL_ListeDot), (QStringList{"ABC.DOT", "ACRSTD_X.DOT", "FACGEN.DOTX"}));
        QDir::setCurrent(avant);
    }
    {
        PetiteFamille f;
        {
            auto d = db::Database::open(f.famille, "DBPATH.db");
            d->execute("UPDATE TPATH SET TPATH_path = 'postgresql://127.0.0.1/base/'");
        }
        auto w = f.ouvrir();
        EXPECT_EQ(w->CTL_PathDot->text(), "postgresql://127.0.0.1/base/");
        EXPECT_TRUE(lignes(w->DBL_ListeDot).isEmpty());
        EXPECT_EQ(desktop::scriptedAnswers().shown,
                  QStringList{"Le dossier des modèles postgresql://127.0.0.1/base/ ne peut être lu."});
    }
}

// On the demo family: every template of its data folder under "Tous", those of the program's
// prefixes under "VOLSKAR", and the catalogue the demo holds.
TEST(LumbrekDemo, TheDemoTemplatesByModule)
{
    const QString root = sharedDemoFamily("lumbrek");
    ASSERT_FALSE(root.isEmpty());
    const MDPPAL m = MDPPAL::demarrer(root + "VOLSKAR/");
    ASSERT_TRUE(m.ok) << m.message.toStdString();
    EXPECT_EQ(m.Rep_Modeles, root + "data/");
    QStringList fichiers;
    ASSERT_TRUE(fichiersDuDossier(m.Rep_Modeles, &fichiers));

    QStringList tous, volskar;
    const QStringList prefixes = {"FACMAG",   "FACGEN",  "AVOIR",  "ACRGEN", "ACRSTD",
                                  "BLIVRAIS", "BLIVRSM", "CLIMOD", "AFFMOD"};
    QDir data(root + "data/");
    data.setNameFilters({"*.dot", "*.dotx", "*.dotm"});
    data.setFilter(QDir::Files);
    data.setSorting(QDir::Name | QDir::IgnoreCase);
    for (const QString &nom : data.entryList()) {
        tous.append(nom.toUpper());
        for (const QString &p : prefixes)
            if (nom.toUpper().startsWith(p))
                volskar.append(nom.toUpper());
    }
    ASSERT_FALSE(volskar.isEmpty());
    EXPECT_EQ(Lister_Modeles(fichiers, 0, Init_Prefixes()), tous);
    EXPECT_EQ(Lister_Modeles(fichiers, 1, Init_Prefixes()), volskar);

    auto signets = db::Database::open(root, "SIGNETS.db", db::OpenMode::ReadOnly);
    EXPECT_EQ(signets->scalar("SELECT COUNT(*) FROM TSIGNETS").toInt(), 0);
    const QList<LigneSignet> catalogue = lireCatalogue(*signets);
    ResultatAppli r;
    QString message;
    const auto dossier = [&](int code) { return m.Dossier_Module(code); };
    EXPECT_TRUE(Trouver_Appli("FACGENSimple", catalogue, dossier, &r, &message)) << message.toStdString();
    EXPECT_EQ(r.entree, "FACGENSimple");
    EXPECT_TRUE(Trouver_Appli("FACGENMult", catalogue, dossier, &r, &message)) << message.toStdString();
    EXPECT_EQ(r.entree, "FACGEN");
    EXPECT_FALSE(Trouver_Appli("CMDFOU1", catalogue, dossier, &r, &message));
    EXPECT_EQ(r.appli, 5);
    EXPECT_FALSE(Trouver_Appli("DEVIS", catalogue, dossier, &r, &message));
    EXPECT_EQ(r.entree, "*");
    EXPECT_EQ(r.appli, 4);
    releaseDemoFamily("lumbrek");
}

// A family whose catalogue file lacks the template table gets it at VOLSKAR's start.
TEST(LumbrekDemo, TheUpgradeAddsTheTemplateTable)
{
    Family fam;
    ASSERT_TRUE(QFile::remove(fam.root() + "SIGNETS.db"));
    {
        auto d = db::Database::create(fam.root(), "SIGNETS.db");
        d->execute(
            "CREATE TABLE TSIGNETS (SIGNETS_Appli INTEGER NOT NULL, SIGNETS_nomdot VARCHAR(64) NOT NULL, "
            "SIGNETS_nomsignet VARCHAR(64) NOT NULL, PRIMARY KEY (SIGNETS_Appli, SIGNETS_nomdot, "
            "SIGNETS_nomsignet))");
    }
    core::Init_Path();
    ASSERT_TRUE(core::Ouverture_Bases());
    core::Maj_Structure();
    auto d = db::Database::open(fam.root(), "SIGNETS.db", db::OpenMode::ReadOnly);
    EXPECT_TRUE(d->tableDefs().exists("T_SIGNETS"));
    EXPECT_EQ(d->scalar("SELECT COUNT(*) FROM T_SIGNETS").toInt(), 0);
}
