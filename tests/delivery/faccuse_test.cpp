// The order acknowledgement windows on a demo family, driven as the user drives them: opened from
// the menu band and from the job windows' "Accusé" buttons, a job chosen, "E&diter" writing and
// showing the .ARA document, "Re&voir" reopening it, the refusals, and a read-only profile.
#include "familyfixture.h"
#include "modal.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/services.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "delivery/accuseservices.h"
#include "delivery/faccuse.h"
#include "delivery/faccustd.h"
#include "forms/boundwidgets.h"
#include "forms/messages.h"
#include "forms/multicolumncombo.h"
#include "forms/recordcontrol.h"
#include "forms/values.h"
#include "jobs/faff.h"
#include "office/gword.h"
#include "reference/codetables.h"
#include "standard_jobs/faffstd.h"
#include "stock/ouvrestock.h"
#include "ui/documents.h"
#include "word/libreoffice.h"
#include "wordtestutil.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using core::ctx;
using delivery::FACCUSE;
using delivery::FACCUSTD;

namespace {

const QString kNonFaite = QStringLiteral("L'édition de l'accusé n'a pas été effectuée.");

QByteArray lire(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

template <typename T> T *fenetre()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<T *>(w); t && t->isVisible())
            return t;
    return nullptr;
}

struct Fenetre {
    Family fam;
    std::unique_ptr<core::MENUVSKR> band;
    QString montres, dossier;

    Fenetre()
    {
        core::Init_Path();
        if (!core::Ouverture_Bases())
            ADD_FAILURE() << "the family's databases did not open";
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Profil_Courant = "*";
        stock::installStockServices();
        delivery::installAccuseServices();
        band = std::make_unique<core::MENUVSKR>();
        // The word processor writes down the files it is given.
        montres = fam.root() + "montres.txt";
        const QString programme = fam.root() + "traitement.sh";
        QFile script(programme);
        if (script.open(QIODevice::WriteOnly))
            script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" + montres.toUtf8() +
                         "\"; done\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        core::setReglage(QString::fromLatin1(office::cleTraitementTexte), programme);
        core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
        dossier = ui::Dossier_Fichiers_Appli();
        // One template of each kind: no chooser.
        QFile::remove(dossier + "ACRGENSimple.dotx");
        QFile::remove(dossier + "ACRSTDSimple.dotx");
        forms::setDecimalMarkSetting('.');
        forms::testing::reset();
    }
    ~Fenetre()
    {
        QList<QPointer<QWidget>> fenetres;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<FACCUSE *>(w) || qobject_cast<FACCUSTD *>(w) || qobject_cast<jobs::FAFF *>(w) ||
                qobject_cast<standard_jobs::FAFFSTD *>(w))
                fenetres << w;
        for (const QPointer<QWidget> &w : fenetres)
            delete w.data();
        core::services().menuActions.remove("M_ACCUS");
        core::services().menuActions.remove("M_ACCUSSTD");
        ctx().Obj_Word.reset();
        band.reset();
        forms::testing::reset();
        forms::setDecimalMarkSetting(QChar());
        ctx().closeAllDatabases();
    }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    void clic(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    template <typename T> T *actif()
    {
        QApplication::processEvents();
        T *w = fenetre<T>();
        if (!w) {
            ADD_FAILURE() << "the window did not come up";
            return nullptr;
        }
        QApplication::setActiveWindow(w);
        if (!QTest::qWaitForWindowActive(w))
            ADD_FAILURE() << "the window is not active";
        QApplication::processEvents();
        return w;
    }
    // Opened by its menu item, as the band opens it.
    template <typename T> T *menu(const char *item)
    {
        band->menuItem(QString::fromLatin1(item))->trigger();
        return actif<T>();
    }
    QStringList montres_() const { return QString::fromUtf8(lire(montres)).split('\n', Qt::SkipEmptyParts); }
    bool attendreMontres(int n)
    {
        return QTest::qWaitFor([&] { return montres_().size() >= n; }, 10000);
    }
    void choisir(forms::MultiColumnCombo *liste, const QString &numero)
    {
        liste->setFocus();
        QTest::keyClicks(liste, numero);
        QTest::keyClick(liste, Qt::Key_Return);
    }
};

// From the menu: every job, newest first; nothing chosen, Edit and View beep; a job chosen and
// Enter moving on; View before any document says so, twice; Edit writes the .ARA and shows it,
// asks before writing it again (No keeps it, Yes writes it again); View shows it; Quit.
TEST(FACCUSE, FromTheMenu)
{
    Fenetre f;
    EXPECT_TRUE(f.band->menuItem("M_ACCUS")->isEnabled());
    FACCUSE *w = f.menu<FACCUSE>("M_ACCUS");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->windowTitle().startsWith("VOLSKAR: Accusés de réception de commandes  "));
    EXPECT_FALSE(w->CTX_NumAff->isVisible());
    const int jobs = w->DBD_AFF->recordset()->recordCount();
    EXPECT_GT(jobs, 1);
    EXPECT_EQ(w->DBC_NumAff->rowCount(), jobs);
    EXPECT_EQ(w->DBC_NumAff->columnText(0, FACCUSE::COL_LibAff).left(8),
              w->DBC_NumAff->columnText(0, 0) + ":  ");
    f.clic(w->Cmd_Editer);
    f.clic(w->Cmd_Voir);
    EXPECT_EQ(f.messages(), QStringList());

    f.choisir(w->DBC_NumAff, "A0101");
    EXPECT_EQ(w->numAff(), "A0101");
    EXPECT_NE(QApplication::focusWidget(), w->DBC_NumAff);
    // Escape in the list with a job chosen is the list's, and leaves the window open.
    QTest::keyClick(w->DBC_NumAff, Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    const QString ara = ui::Rech_Doc(f.dossier, "A0101.ARA");
    QFile::remove(ara);
    f.clic(w->Cmd_Voir);
    f.clic(w->Cmd_Voir);
    EXPECT_EQ(f.messages(), (QStringList{kNonFaite, kNonFaite}));

    f.clic(w->Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList());
    ASSERT_TRUE(QFileInfo::exists(ara));
    ASSERT_TRUE(f.attendreMontres(1));
    EXPECT_EQ(f.montres_().last(), ara);
    const QByteArray premier = lire(ara);

    forms::testing::queueAnswer(QMessageBox::No);
    f.clic(w->Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList{"Ce document existe déjà,  souhaitez vous continuer ?"});
    EXPECT_EQ(f.montres_().size(), 1);
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.clic(w->Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList{"Ce document existe déjà,  souhaitez vous continuer ?"});
    ASSERT_TRUE(f.attendreMontres(2));

    f.clic(w->Cmd_Voir);
    ASSERT_TRUE(f.attendreMontres(3));
    EXPECT_EQ(f.montres_().last(), ara);
    EXPECT_TRUE(f.messages().isEmpty());
    f.clic(w->Cmd_Quitter);
    EXPECT_FALSE(fenetre<FACCUSE>());
    EXPECT_FALSE(ctx().Appel_Accuse);
}

// The refusals of Edit: a blocked state, a customer gone, a job the list does not hold.
TEST(FACCUSE, TheRefusalsOfEdit)
{
    Fenetre f;
    f.fam.exec("VOLSKAR.db",
               "INSERT INTO TETAT (TETAT_CODE, TETAT_Libelle, TETAT_Bloque_ACR) VALUES ('BLQ', 'Bloqué', ?)",
               {true});
    f.fam.exec(
        "VOLSKAR.db",
        "INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_LibOpe) VALUES ('A0901', 'BLQ', "
        "'CARRO01', "
        "'Bloquée'), ('A0902', ' ', 'PARTI', 'Client parti'), ('A0903', 'ZZZ', 'CARRO01', 'Etat inconnu')");
    FACCUSE *w = f.menu<FACCUSE>("M_ACCUS");
    ASSERT_TRUE(w);
    const struct {
        const char *numero, *message;
    } cas[] = {
        {"A0901", "L'état d'avancement de l'affaire ne permet pas d'effectuer cette opération"},
        {"A0902", "Le client n'existe plus !"},
        {"Z9999", "Erreur sur recherche de l'affaire Z9999"},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.numero);
        w->DBC_NumAff->setEditText(c.numero);
        f.clic(w->Cmd_Editer);
        EXPECT_EQ(f.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_FALSE(QFileInfo::exists(ui::Rech_Doc(f.dossier, QString(c.numero) + ".ARA")));
    }
    EXPECT_EQ(ctx().Rs_TCLI->text("TCLI_CODE").isEmpty(), false);
    f.clic(w->Cmd_Quitter);
    // A handed-over job the table lacks: an empty list, Edit refuses.
    ctx().Appel_Accuse = true;
    ctx().Appel_Accuse_NumAff = "A9999";
    delivery::ouvrirFACCUSE();
    w = f.actif<FACCUSE>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->DBC_NumAff->rowCount(), 0);
    EXPECT_TRUE(w->CTX_NumAff->text().isEmpty());
    f.clic(w->Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList{"Erreur sur recherche de l'affaire "});
    f.clic(w->Cmd_Quitter);
    EXPECT_FALSE(ctx().Appel_Accuse);
    w = f.menu<FACCUSE>("M_ACCUS");
    ASSERT_TRUE(w);
    // A state the table lacks does not block.
    w->DBC_NumAff->setEditText("A0903");
    f.clic(w->Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList());
    EXPECT_TRUE(QFileInfo::exists(ui::Rech_Doc(f.dossier, "A0903.ARA")));
    ASSERT_TRUE(f.attendreMontres(1));
    // A save that fails says so and shows nothing.
    const QString bloque = ui::Rech_Doc(f.dossier, "A0102.ARA");
    QFile::remove(bloque);
    ASSERT_TRUE(QDir().mkpath(bloque));
    forms::testing::queueAnswer(QMessageBox::Yes);
    w->DBC_NumAff->setEditText("A0102");
    f.clic(w->Cmd_Editer);
    const QStringList dits = f.messages();
    ASSERT_EQ(dits.size(), 2) << dits.join("|").toStdString();
    EXPECT_EQ(dits.first(), "Ce document existe déjà,  souhaitez vous continuer ?");
    QTest::qWait(200);
    EXPECT_EQ(f.montres_().size(), 1);
    QDir(bloque).removeRecursively();
}

// From the custom-job window's "Accusé": refused while its input is pending; otherwise the window
// on that job alone, its list text in place of the list; the hand-off undone at the close, and
// the menu lists every job again.
TEST(FACCUSE, FromTheJobWindow)
{
    Fenetre f;
    auto *faff = new jobs::FAFF;
    faff->Form_Load();
    faff->show();
    QApplication::setActiveWindow(faff);
    QApplication::processEvents();
    db::Recordset *jobs = faff->DBD_AFF->recordset();
    ASSERT_TRUE(jobs && jobs->findFirst("TAFF_Numaff = ?", {"A0101"}));
    faff->DBD_AFF->setBookmark(jobs->bookmark());
    QApplication::processEvents();
    ASSERT_EQ(faff->CTX_AFF_Numaff->text().trimmed(), "A0101");
    ASSERT_TRUE(faff->CMD_ACCR->isEnabled());
    f.messages();

    f.clic(faff->CMD_ACCR);
    EXPECT_EQ(f.messages(), QStringList());
    FACCUSE *w = f.actif<FACCUSE>();
    ASSERT_TRUE(w);
    EXPECT_TRUE(ctx().Appel_Accuse);
    EXPECT_FALSE(w->DBC_NumAff->isVisible());
    EXPECT_TRUE(w->CTX_NumAff->isVisible());
    EXPECT_TRUE(w->CTX_NumAff->text().startsWith("A0101:  CARRO01       ("))
        << w->CTX_NumAff->text().toStdString();
    EXPECT_EQ(w->DBC_NumAff->rowCount(), 1);
    QFile::remove(ui::Rech_Doc(f.dossier, "A0101.ARA"));
    f.clic(w->Cmd_Editer);
    EXPECT_TRUE(QFileInfo::exists(ui::Rech_Doc(f.dossier, "A0101.ARA")));
    f.clic(w->Cmd_Quitter);
    EXPECT_FALSE(ctx().Appel_Accuse);
    EXPECT_TRUE(ctx().Appel_Accuse_NumAff.isEmpty());

    w = f.menu<FACCUSE>("M_ACCUS");
    ASSERT_TRUE(w);
    EXPECT_GT(w->DBC_NumAff->rowCount(), 1);
    EXPECT_TRUE(w->DBC_NumAff->isVisible());
    f.clic(w->Cmd_Quitter);

    // Input pending in the job window: refused, nothing opened.
    QApplication::setActiveWindow(faff);
    faff->CTX_AFF_LibOpe->setFocus();
    QTest::keyClicks(faff->CTX_AFF_LibOpe, " bis");
    f.clic(faff->CMD_ACCR);
    EXPECT_EQ(f.messages(), QStringList{"Enregistrez ou annulez d'abord votre saisie."});
    EXPECT_FALSE(fenetre<FACCUSE>());
    EXPECT_FALSE(ctx().Appel_Accuse);
}

// A read-only profile: the caption says so, the list, View and Quit work, Edit writes nothing,
// View shows a write-protected copy.
TEST(FACCUSE, AReadOnlyProfile)
{
    Fenetre f;
    f.band->menuItem("M_ACCUS")->setProperty("Tag", "*RO*");
    ctx().Profil_Courant = "ADMIN";
    FACCUSE *w = f.menu<FACCUSE>("M_ACCUS");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Niveau_Acces, 1);
    EXPECT_TRUE(w->windowTitle().endsWith(" (Lecture seule)"));
    for (QWidget *c : {static_cast<QWidget *>(w->Cmd_Voir), static_cast<QWidget *>(w->Cmd_Quitter),
                       static_cast<QWidget *>(w->DBC_NumAff)})
        EXPECT_TRUE(c->isVisible() && c->isEnabled()) << c->objectName().toStdString();
    const QString ara = ui::Rech_Doc(f.dossier, "A0102.ARA");
    QFile::remove(ara);
    f.choisir(w->DBC_NumAff, "A0102");
    w->Cmd_Editer_Click();
    for (const QString &m : f.messages())
        EXPECT_EQ(m, "Accès en lecture seule : modification refusée.");
    EXPECT_FALSE(QFileInfo::exists(ara));
    // A document made meanwhile is shown as a copy.
    QFile::copy(QStringLiteral(VOLSKAR_SOURCE_DIR "/templates/word/ACRGEN.dotx"), ara);
    f.clic(w->Cmd_Voir);
    ASSERT_TRUE(f.attendreMontres(1));
    EXPECT_NE(f.montres_().last(), ara);
    EXPECT_FALSE(QFileInfo(f.montres_().last()).permissions() & QFileDevice::WriteOwner);
    f.clic(w->Cmd_Quitter);
}

// The standard jobs' window from the menu: every job; Edit writes the .ARA and shows it, No keeps
// the one written, View quits the Word application of the edit before it shows the document.
TEST(FACCUSTD, FromTheMenu)
{
    Fenetre f;
    EXPECT_TRUE(f.band->menuItem("M_ACCUSSTD")->isEnabled());
    FACCUSTD *w = f.menu<FACCUSTD>("M_ACCUSSTD");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->windowTitle().startsWith("VOLSKAR: Accusés de réception de commandes standard  "));
    EXPECT_EQ(w->DBC_NumAff->rowCount(), w->DBD_AFF->recordset()->recordCount());
    f.clic(w->Cmd_Voir);
    EXPECT_EQ(f.messages(), QStringList());
    f.choisir(w->DBC_NumAff, "5001");
    EXPECT_NE(QApplication::focusWidget(), w->DBC_NumAff);
    const QString ara = ui::Rech_Doc(f.dossier, "5001.ARA");
    QFile::remove(ara);
    f.clic(w->Cmd_Voir);
    EXPECT_EQ(f.messages(), QStringList{kNonFaite});
    f.clic(w->Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList());
    ASSERT_TRUE(QFileInfo::exists(ara));
    ASSERT_TRUE(f.attendreMontres(1));
    forms::testing::queueAnswer(QMessageBox::No);
    f.clic(w->Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList{"Ce document existe déjà,  souhaitez vous le ré-éditer ?"});
    office::WordApplication *edition = w->Appli_Word.get();
    ASSERT_TRUE(edition);
    f.clic(w->Cmd_Voir);
    ASSERT_TRUE(f.attendreMontres(2));
    EXPECT_EQ(f.montres_().last(), ara);
    EXPECT_NE(w->Appli_Word.get(), edition);
    // A standard job whose customer is gone.
    f.fam.exec("VOLSKAR.db",
               "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_LIBOPE) VALUES ('5999', 'PARTI', 'x')");
    w->DBC_NumAff->setEditText("5999");
    f.clic(w->Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList{"Le client n'existe plus !"});
    EXPECT_FALSE(QFileInfo::exists(ui::Rech_Doc(f.dossier, "5999.ARA")));
    // Escape closes the window as Quit does.
    QTest::keyClick(w->Cmd_Voir, Qt::Key_Escape);
    EXPECT_FALSE(fenetre<FACCUSTD>());
    EXPECT_FALSE(ctx().Appel_Accuse);
}

// From the standard-job window's "Accusé": the job, its customer and label in place of the list;
// Edit works on it; the hand-off undone at the close.
TEST(FACCUSTD, FromTheStandardJobWindow)
{
    Fenetre f;
    auto *faffstd = new standard_jobs::FAFFSTD;
    faffstd->Form_Load();
    faffstd->show();
    QApplication::setActiveWindow(faffstd);
    QApplication::processEvents();
    db::Recordset *jobs = faffstd->DBD_AFS->recordset();
    ASSERT_TRUE(jobs && jobs->findFirst("TAFS_NUMAFF = ?", {"5001"}));
    faffstd->DBD_AFS->setBookmark(jobs->bookmark());
    QApplication::processEvents();
    ASSERT_EQ(faffstd->CTX_AFF_Numaff->text(), "5001");
    ASSERT_TRUE(faffstd->CMD_ACCR->isEnabled());
    f.messages();
    f.clic(faffstd->CMD_ACCR);
    FACCUSTD *w = f.actif<FACCUSTD>();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->CTX_NumAff->isVisible());
    EXPECT_FALSE(w->DBC_NumAff->isVisible());
    EXPECT_EQ(w->CTX_NumAff->text(), "5001 - CARRO01 - " + faffstd->CTX_AFF_LibOpe->text());
    EXPECT_EQ(w->numAff(), "5001");
    QFile::remove(ui::Rech_Doc(f.dossier, "5001.ARA"));
    f.clic(w->Cmd_Editer);
    EXPECT_TRUE(QFileInfo::exists(ui::Rech_Doc(f.dossier, "5001.ARA")));
    f.clic(w->Cmd_Quitter);
    EXPECT_FALSE(ctx().Appel_Accuse);
}

// Without the stock module the window does not open; a read-only profile writes nothing.
TEST(FACCUSTD, NoStockAndReadOnly)
{
    {
        Fenetre f;
        f.band->menuItem("M_ACCUSSTD")->setProperty("Tag", "*RO*");
        ctx().Profil_Courant = "ADMIN";
        FACCUSTD *w = f.menu<FACCUSTD>("M_ACCUSSTD");
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->windowTitle().endsWith(" (Lecture seule)"));
        const QString ara = ui::Rech_Doc(f.dossier, "5001.ARA");
        QFile::remove(ara);
        w->DBC_NumAff->setEditText("5001");
        w->Cmd_Editer_Click();
        for (const QString &m : f.messages())
            EXPECT_EQ(m, "Accès en lecture seule : modification refusée.");
        EXPECT_FALSE(QFileInfo::exists(ara));
        f.clic(w->Cmd_Quitter);
    }
    Fenetre f;
    ctx().Db_Stock.reset();
    ctx().Rep_Stock.clear();
    ctx().Rs_TARTI.reset();
    delivery::ouvrirFACCUSTD();
    QApplication::processEvents();
    EXPECT_FALSE(fenetre<FACCUSTD>());
    EXPECT_FALSE(f.messages().isEmpty());
    EXPECT_FALSE(ctx().Appel_Accuse);
}

// A demo job's acknowledgement read by LibreOffice: the header, the job, the terms, and no
// placeholder of the template left.
TEST(FACCUSELibreOffice, ADemoJobAsPdf)
{
    REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    REQUIRE_PROGRAM(wordtest::haveProgram(QStringLiteral("pdftotext")), "pdftotext (poppler-utils)");
    Fenetre f;
    FACCUSE *w = f.menu<FACCUSE>("M_ACCUS");
    ASSERT_TRUE(w);
    f.choisir(w->DBC_NumAff, "A0101");
    const QString ara = ui::Rech_Doc(f.dossier, "A0101.ARA");
    QFile::remove(ara);
    f.clic(w->Cmd_Editer);
    EXPECT_EQ(f.messages(), QStringList());
    ASSERT_TRUE(QFileInfo::exists(ara));
    const QString pdf = f.fam.root() + "accuse.pdf";
    QString erreur;
    ASSERT_TRUE(word::LibreOffice().exportPdf(ara, pdf, &erreur)) << erreur.toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString texte = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    for (const char *attendu :
         {"ACCUSÉ DE RÉCEPTION DE COMMANDE - affaire A0101", "Client CARRO01 - affaire A0101",
          "immatriculé AB-123-CD", "Conditions de règlement :", "VOLSKAR Carrosserie industrielle"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu << "\n" << texte.toStdString();
    for (const char *repere : {"XXXX", "adresse 1", "Document provisoire", "Accusé de réception VOLSKAR"})
        EXPECT_FALSE(texte.contains(QString::fromUtf8(repere))) << repere;
    f.clic(w->Cmd_Quitter);
}

} // namespace
