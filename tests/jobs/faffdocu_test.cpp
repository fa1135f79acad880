// The documents of the custom-job window offscreen on a demo family: the list of the job's
// documents (with its .docx renamed), opening one as it is or as a copy for a read-only profile,
// deleting one, the template list, a new document with the unit suffix and the name checks,
// replacing a document only after the question, and the linked documents.
#include "docxbuilder.h"
#include "fenetrefaff.h"
#include "testsupport.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/opening.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "desktop/programs.h"
#include "forms/boundgrid.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "jobs/devispanneau.h"
#include "jobs/faff.h"
#include "jobs/numerotation.h"
#include "jobs/unites.h"
#include "office/gword.h"
#include "reference/codetables.h"
#include "schema/catalogue.h"
#include "ui/documents.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

using core::ctx;
using jobs::FAFF;

namespace {

// The text of a bookmark of a saved document.
QString signetDe(const QString &fichier, const QString &name)
{
    return wordtest::Xml(fichier, "word/document.xml").bookmarkTextAnyCase(name);
}

QByteArray lire(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

struct Fenetre : FenetreFaff {
    // Where the stand-in word processor copies what it is given.
    QString montres;

    explicit Fenetre(const std::function<void(Family &)> &avant = {})
        : FenetreFaff(avant)
    {
        montres = fam.root() + "montres/";
        QDir().mkpath(montres);
        // The stand-in word processor copies what it is given and notes its path.
        const QString programme = fam.root() + "traitement.sh";
        QFile script(programme);
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" +
                     (montres + "chemins.txt").toUtf8() + "\"; cp \"$a\" \"" + montres.toUtf8() +
                     "\"; done\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        core::setReglage(QString::fromLatin1(office::cleTraitementTexte), programme);
        core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    }
    ~Fenetre() override
    {
        w.reset();
        ctx().Obj_Word.reset();
    }
    void lectureSeule()
    {
        band->menuItem("M_SAIAFF")->setProperty("Tag", "*RO*");
        ctx().Profil_Courant = "ADMIN";
    }
    QString dossier() const { return ctx().Rep_Appli; }
    QStringList liste(forms::SpreadGrid *g) const
    {
        QStringList noms;
        for (int r = 1; r <= g->maxRows(); ++r)
            noms << g->cellText(r, 1);
        return noms;
    }
    QStringList montresFichiers() const
    {
        QStringList r = QDir(montres).entryList(QDir::Files, QDir::Name);
        r.removeAll("chemins.txt");
        return r;
    }
    // The paths the word processor was given.
    QStringList chemins() const
    {
        return QString::fromUtf8(lire(montres + "chemins.txt")).split('\n', Qt::SkipEmptyParts);
    }
    QStringList fichiersAffaire(const QString &numero) const
    {
        QStringList r;
        for (const QString &f : QDir(dossier()).entryList(QDir::Files, QDir::Name))
            if (f.startsWith(numero + "_"))
                r << f;
        return r;
    }
    void touche(forms::SpreadGrid *g, int row, int key)
    {
        g->setActiveCell(row, 1);
        int k = key;
        if (g == w->DBG_Docu)
            w->DBG_Docu_KeyDown(&k);
        else
            w->DBG_DOT_KeyDown(&k);
    }
};

TEST(FaffDocu, TheDocumentListRenamesDocxAndOpensTheExactFileAsItIs)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    EXPECT_TRUE(w.Cmd_Docu->isEnabled());
    f.fiche("A0101");
    const QByteArray fiche = lire(f.dossier() + "A0101_Fiche.Doc");
    wordtest::DocxBuilder note;
    note.body = wordtest::p(wordtest::r("Note de chantier"));
    note.write(f.dossier() + "A0101_NOTE.docx");
    note.write(f.dossier() + "A0102_Autre.doc");
    w.Cmd_Docu_Click();
    EXPECT_TRUE(w.FRM_Docu->isVisible());
    EXPECT_EQ(f.liste(w.DBG_Docu), (QStringList{"Fiche", "NOTE"}));
    EXPECT_TRUE(w.DBG_Docu->cellLocked(1, 1));
    EXPECT_EQ(f.fichiersAffaire("A0101"), (QStringList{"A0101_Fiche.Doc", "A0101_NOTE.doc"}));

    // Enter shows the document in the word processor, as it lies on disk.
    f.touche(w.DBG_Docu, 1, forms::KeyReturn);
    EXPECT_TRUE(w.FRM_Docu->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(f.montresFichiers(), QStringList{"A0101_Fiche.Doc"}, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(lire(f.montres + "A0101_Fiche.Doc"), fiche, 10000);
    EXPECT_EQ(lire(f.dossier() + "A0101_Fiche.Doc"), fiche);
    EXPECT_EQ(f.chemins(), QStringList{f.dossier() + "A0101_Fiche.Doc"});
    // A double click does the same.
    w.Cmd_Docu_Click();
    w.DBG_Docu_DblClick(2, 1);
    QTRY_VERIFY_WITH_TIMEOUT(f.montresFichiers().contains("A0101_NOTE.doc"), 10000);
    EXPECT_EQ(f.messages(), QStringList());

    // Only the exact file opens: a longer name that begins the same is not taken for it.
    note.write(f.dossier() + "A0101_Fiche complète.doc");
    QFile::remove(f.dossier() + "A0101_Fiche.Doc");
    EXPECT_FALSE(w.Ouvrir_Document_Affaire("Fiche"));
    EXPECT_EQ(f.messages(), QStringList{"Erreur : votre fichier Word n'est plus accessible"});
    note.write(f.dossier() + "A0101_Fiche.docx");
    EXPECT_FALSE(w.Ouvrir_Document_Affaire("Fiche"));
    EXPECT_EQ(f.messages(), QStringList{"Votre fichier Word doit porter l'extension .doc (et non .docx)"});
    w.Cmd_NewDocu_Close_Click();
    EXPECT_TRUE(w.FRM_Docu->isHidden());
}

TEST(FaffDocu, DeleteAsksAndNoKeepsTheRowAndTheFile)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    // An empty list asks nothing.
    f.fiche("A0102");
    w.Cmd_Docu_Click();
    EXPECT_EQ(w.DBG_Docu->maxRows(), 0);
    f.touche(w.DBG_Docu, 1, forms::KeyDelete);
    EXPECT_EQ(f.messages(), QStringList());

    f.fiche("A0101");
    w.Cmd_Docu_Click();
    ASSERT_EQ(f.liste(w.DBG_Docu), QStringList{"Fiche"});
    forms::testing::queueAnswer(QMessageBox::No);
    f.touche(w.DBG_Docu, 1, forms::KeyDelete);
    EXPECT_EQ(f.messages(), QStringList{"Confirmez-vous la suppression du document : Fiche"});
    EXPECT_EQ(f.liste(w.DBG_Docu), QStringList{"Fiche"});
    EXPECT_TRUE(QFileInfo::exists(f.dossier() + "A0101_Fiche.Doc"));
    forms::testing::queueAnswer(QMessageBox::Yes);
    f.touche(w.DBG_Docu, 1, forms::KeyDelete);
    EXPECT_EQ(f.liste(w.DBG_Docu), QStringList());
    EXPECT_EQ(f.fichiersAffaire("A0101"), QStringList());
}

TEST(FaffDocu, AReadOnlyProfileSeesACopyAndMakesOrDeletesNothing)
{
    Fenetre f;
    f.lectureSeule();
    f.open();
    FAFF &w = *f.w;
    ASSERT_EQ(w.Niveau_Acces, 1);
    f.fiche("A0101");
    const QString original = f.dossier() + "A0101_Fiche.Doc";
    const QByteArray avant = lire(original);
    w.Cmd_Docu_Click();
    ASSERT_EQ(f.liste(w.DBG_Docu), QStringList{"Fiche"});
    f.touche(w.DBG_Docu, 1, forms::KeyReturn);
    QTRY_COMPARE_WITH_TIMEOUT(f.montresFichiers(), QStringList{"A0101_Fiche.Doc"}, 10000);
    QTRY_COMPARE_WITH_TIMEOUT(lire(f.montres + "A0101_Fiche.Doc"), avant, 10000);
    // What the word processor was given is a copy outside the job's folder, without write rights.
    ASSERT_EQ(f.chemins().size(), 1);
    const QFileInfo copie(f.chemins().first());
    EXPECT_NE(QDir::cleanPath(copie.absolutePath()), QDir::cleanPath(f.dossier()));
    EXPECT_EQ(copie.fileName(), "A0101_Fiche.Doc");
    EXPECT_FALSE(copie.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
    EXPECT_EQ(f.messages(), QStringList());

    // Nothing is renamed for such a profile: a .docx is listed and shown as a copy.
    wordtest::DocxBuilder note;
    note.body = wordtest::p(wordtest::r("Note de chantier"));
    note.write(f.dossier() + "A0101_NOTE.docx");
    w.Cmd_Docu_Click();
    EXPECT_EQ(f.liste(w.DBG_Docu), (QStringList{"Fiche", "NOTE"}));
    EXPECT_EQ(f.fichiersAffaire("A0101"), (QStringList{"A0101_Fiche.Doc", "A0101_NOTE.docx"}));
    f.touche(w.DBG_Docu, 2, forms::KeyReturn);
    QTRY_VERIFY_WITH_TIMEOUT(f.montresFichiers().contains("A0101_NOTE.docx"), 10000);
    EXPECT_FALSE(f.chemins().last().startsWith(f.dossier()));

    // Deleting and making are refused.
    w.Cmd_Docu_Click();
    f.touche(w.DBG_Docu, 1, forms::KeyDelete);
    EXPECT_TRUE(QFileInfo::exists(original));
    EXPECT_EQ(f.liste(w.DBG_Docu), (QStringList{"Fiche", "NOTE"}));
    forms::testing::queueInput("Nouveau");
    w.Cmd_NewDocu_Click();
    w.Cmd_SansDot_Click();
    EXPECT_EQ(f.fichiersAffaire("A0101"), (QStringList{"A0101_Fiche.Doc", "A0101_NOTE.docx"}));
    EXPECT_EQ(lire(original), avant);
    for (const QString &m : f.messages())
        EXPECT_EQ(m, "Accès en lecture seule : modification refusée.");
}

TEST(FaffDocu, ANewDocumentFromATemplateOnTheCurrentUnit)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    f.fiche("A0109");
    w.DBG_Detail->setActiveCell(2, jobs::ColNumSeq);
    w.Cmd_Docu_Click();
    w.Cmd_NewDocu_Click();
    EXPECT_TRUE(w.FRM_Docu->isHidden());
    ASSERT_TRUE(w.Frm_dot->isVisible());
    EXPECT_EQ(f.liste(w.DBG_DOT), (QStringList{"FICHE", "PV", "STANDARD"}));
    EXPECT_TRUE(w.DBG_DOT->cellLocked(2, 1));
    // Cancelling the name makes nothing, also on a job of several units.
    forms::testing::queueInput("");
    f.touche(w.DBG_DOT, 2, forms::KeyReturn);
    EXPECT_TRUE(w.Frm_dot->isHidden());
    EXPECT_EQ(f.fichiersAffaire("A0109"), QStringList());
    EXPECT_EQ(f.messages(), QStringList{"Nom du document : "});

    // The template's name is offered (the headless box takes it); the unit's number follows.
    w.Cmd_NewDocu_Click();
    w.DBG_DOT_DblClick(2, 1);
    ASSERT_EQ(f.fichiersAffaire("A0109"), QStringList{"A0109_PV_2.Doc"})
        << f.messages().join('|').toStdString();
    const QString fichier = f.dossier() + "A0109_PV_2.Doc";
    EXPECT_EQ(signetDe(fichier, "TAFF_Numaff"), "A0109");
    EXPECT_EQ(signetDe(fichier, "TAFF_IMMAT"), "GH-101-AA");
    EXPECT_EQ(signetDe(fichier, "TAFF_COMPLIDENT"), "VF7P00002");
    EXPECT_EQ(signetDe(fichier, "TCLI_RS"), "Transports Lefèvre & Fils");
    // Saved, then shown.
    QTRY_COMPARE_WITH_TIMEOUT(f.montresFichiers(), QStringList{"A0109_PV_2.Doc"}, 10000);
    EXPECT_EQ(f.messages(), QStringList{"Nom du document : "});
    w.Cmd_Docu_Click();
    EXPECT_EQ(f.liste(w.DBG_Docu), QStringList{"PV_2"});

    // On a job of one unit nothing is appended.
    f.fiche("A0102");
    forms::testing::queueInput("Plan");
    w.Cmd_SansDot_Click();
    EXPECT_EQ(f.fichiersAffaire("A0102"), QStringList{"A0102_Plan.Doc"});
}

TEST(FaffDocu, TypedNamesAreCheckedAndAnExistingDocumentReplacedOnlyOnYes)
{
    Fenetre f;
    f.open();
    FAFF &w = *f.w;
    f.fiche("A0101");
    const QStringList avant = QDir(f.dossier()).entryList(QDir::Files);
    const QStringList avantFamille = QDir(f.fam.root()).entryList(QDir::AllEntries);
    for (const char *refus : {"a/b", "..", "../../x", "a\\b", "x:y", "quoi?", "fin."}) {
        forms::testing::queueInput(refus);
        w.Cmd_SansDot_Click();
        const QStringList shown = f.messages();
        ASSERT_EQ(shown.size(), 2) << refus;
        EXPECT_TRUE(shown.at(1).startsWith("Nom de document incorrect")) << refus;
    }
    EXPECT_EQ(QDir(f.dossier()).entryList(QDir::Files), avant);
    EXPECT_EQ(QDir(f.fam.root()).entryList(QDir::AllEntries), avantFamille);

    // The existing document, whatever the case of the name typed.
    const QString fiche = f.dossier() + "A0101_Fiche.Doc";
    const QByteArray ancien = lire(fiche);
    forms::testing::queueInput("FICHE");
    forms::testing::queueAnswer(QMessageBox::No);
    w.Cmd_SansDot_Click();
    EXPECT_EQ(f.messages(), (QStringList{"Nom du document : ",
                                         "Le document existe déjà. Voulez-vous le remplacer ? FICHE"}));
    EXPECT_EQ(lire(fiche), ancien);
    EXPECT_EQ(f.fichiersAffaire("A0101"), QStringList{"A0101_Fiche.Doc"});
    forms::testing::queueInput("FICHE");
    forms::testing::queueAnswer(QMessageBox::Yes);
    w.Cmd_SansDot_Click();
    EXPECT_NE(lire(fiche), ancien);
    EXPECT_EQ(f.fichiersAffaire("A0101"), QStringList{"A0101_Fiche.Doc"});
    // The blank page replaced the sheet.
    EXPECT_FALSE(wordtest::Xml(fiche, "word/document.xml").text().contains("FICHE DE TRAVAIL"));
}

TEST(FaffDocu, WithoutTemplateTheNewButtonMakesAFreeDocumentAtOnce)
{
    Fenetre f;
    for (const char *m : {"AFFMOD_Fiche.dotx", "AFFMOD_PV.dotx", "AFFMOD_Standard.dotx"})
        QFile::remove(ctx().Rep_Appli + m);
    f.open();
    FAFF &w = *f.w;
    f.fiche("A0101");
    // No default name: the headless box gives the empty text, and nothing is made.
    w.Cmd_NewDocu_Click();
    EXPECT_TRUE(w.Frm_dot->isHidden());
    EXPECT_EQ(f.fichiersAffaire("A0101"), QStringList{"A0101_Fiche.Doc"});
    forms::testing::queueInput("Libre");
    w.Cmd_NewDocu_Click();
    EXPECT_TRUE(w.Frm_dot->isHidden());
    EXPECT_EQ(f.fichiersAffaire("A0101"), (QStringList{"A0101_Fiche.Doc", "A0101_Libre.Doc"}));
    // A job being added has no documents.
    w.Cmd_ADD_Click();
    const int beeps = forms::beepCount();
    w.Cmd_Docu_Click();
    EXPECT_EQ(forms::beepCount(), beeps + 1);
    EXPECT_TRUE(w.FRM_Docu->isHidden());
    w.Cmd_Annul_Click();
}

TEST(FaffDocu, TheLinkedDocumentsOpenTheViewerOnTheJob)
{
    Fenetre f;
    const QString args = f.fam.root() + "quillomar.txt";
    const QString viewer = f.fam.root() + "quillomar factice.sh";
    {
        QFile script(viewer);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // It notes its arguments and stays open, as a viewer does.
        script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + args.toUtf8() + ".tmp\"\nmv \"" +
                     args.toUtf8() + ".tmp\" \"" + args.toUtf8() + "\"\nexec sleep 60\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    core::setReglage(QString::fromLatin1(ui::cleProgrammeLiensDoc), viewer);
    f.open();
    FAFF &w = *f.w;
    ASSERT_TRUE(w.Cmd_Images);
    EXPECT_EQ(w.Cmd_Images->text(), "Doc. liés");
    EXPECT_EQ(w.Cmd_Images->toolTip(), "Images liées à l'affaire");
    f.fiche("A0101");
    w.Cmd_Images_Click();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(args), 10000);
    const QStringList got = QString::fromUtf8(lire(args)).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(got.size(), 3);
    EXPECT_EQ(got.at(1), "ZURK-AFFAIRES-SM");
    EXPECT_EQ(got.at(2), "A0101");
    const QString premier = "Quillomar ZURK-AFFAIRES-SM A0101";
    QTRY_VERIFY_WITH_TIMEOUT(desktop::runningPrograms().contains(premier), 10000);
    // The next job's links close the viewer the program started, and only it.
    QFile::remove(args);
    f.fiche("A0102");
    w.Cmd_Images_Click();
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(args), 10000);
    EXPECT_EQ(QString::fromUtf8(lire(args)).split('\n', Qt::SkipEmptyParts).value(2), "A0102");
    QTRY_VERIFY_WITH_TIMEOUT(!desktop::runningPrograms().contains(premier), 10000);
    EXPECT_TRUE(desktop::runningPrograms().contains("Quillomar ZURK-AFFAIRES-SM A0102"));
    desktop::closePrograms("Quillomar");
    QTRY_VERIFY_WITH_TIMEOUT(desktop::runningPrograms().isEmpty(), 10000);
    // The project row of the jobs is in the document base.
    auto base = db::Database::open(ctx().Rep_Stock, QString::fromLatin1(ui::nomBaseLiensDoc));
    EXPECT_EQ(base->scalar("SELECT COUNT(*) FROM TPROJ WHERE PROJET = 'ZURK-AFFAIRES-SM'").toInt(), 1);
    EXPECT_EQ(f.messages(), QStringList());
}

} // namespace

// On a family whose program database is on the server, the files kept beside it are in the
// folder the setting names: a job document made from its template there, the job duplicated
// with its documents and workbooks there, a quote's workbook copied there. That folder gone,
// each says so and makes nothing.
TEST(FaffDocu, OnAServerFamilyTheFilesAreWhereTheHelperSaysOnPostgreSQL)
{
    REQUIRE_PG();
    QString schemaAppli;
    {
        QString fichiers;
        Fenetre f([&](Family &fam) {
            schemaAppli = versLeServeur(fam, 2, "VOLSKAR.db", schema::Base::Appli, "VOLSKAR");
            // The templates and the job's document lie in the family's folder for them.
            fichiers = fam.root() + "fichiers/";
            QDir().mkpath(fichiers);
            for (const QString &n :
                 QDir(fam.data()).entryList({"AFFMOD_*", "A0101_*", "CALCUL*"}, QDir::Files))
                ASSERT_TRUE(QFile::rename(fam.data() + n, fichiers + n)) << n.toStdString();
        });
        ASSERT_EQ(ctx().Db_Appli->engine(), db::Engine::PostgreSQL);
        ASSERT_TRUE(db::Database::isServerFolder(ctx().Rep_Appli));
        core::setReglage(QString::fromLatin1(core::cleDossierFichiersAppli), "fichiers");
        ASSERT_EQ(core::Rep_Fichiers_Appli(), fichiers);
        f.open();
        FAFF &w = *f.w;
        f.fiche("A0101");

        // The job's documents listed, and one made from a template, in that folder.
        w.Cmd_Docu_Click();
        EXPECT_EQ(f.liste(w.DBG_Docu), QStringList{"Fiche"});
        w.Cmd_NewDocu_Click();
        ASSERT_TRUE(w.Frm_dot->isVisible());
        const int pv = f.liste(w.DBG_DOT).indexOf("PV") + 1;
        ASSERT_GT(pv, 0);
        forms::testing::queueInput("Controle");
        f.touche(w.DBG_DOT, pv, forms::KeyReturn);
        EXPECT_TRUE(QFileInfo::exists(fichiers + "A0101_Controle.Doc"));
        EXPECT_EQ(f.messages(), QStringList{"Nom du document : "});

        // The duplication copies the documents and the workbook found there.
        {
            QFile classeur(fichiers + "CHIFFRAGE_A0101.xls");
            ASSERT_TRUE(classeur.open(QIODevice::WriteOnly));
            classeur.write("calcul");
        }
        const QString annee = QString::number(QDate::currentDate().year());
        const QString numero = jobs::Numero_Affaire(
            ctx()
                .Db_Appli->scalar("SELECT TSEQ_LettreAnnee FROM TSEQ WHERE TSEQ_Annee = ?", {annee})
                .toString(),
            ctx()
                .Db_Appli->scalar("SELECT TSEQ_NumCourAffFAB FROM TSEQ WHERE TSEQ_Annee = ?", {annee})
                .toInt());
        w.Cmd_Dupli_Click();
        w.CTX_DUPLI_Nbre->setText("1");
        w.Cmd_OK_Dupli_Click();
        EXPECT_EQ(f.messages(), QStringList{"Duplication de l'affaire A0101 effectuée ..."});
        for (const QString &copie :
             QStringList{numero + "_Fiche.Doc", numero + "_Controle.Doc", "CHIFFRAGE_" + numero + ".xls"})
            EXPECT_TRUE(QFileInfo::exists(fichiers + copie)) << copie.toStdString();
        EXPECT_EQ(lire(fichiers + "CHIFFRAGE_" + numero + ".xls"), "calcul");
        w.Cmd_Fermer_Dupli_Click();

        // The quote's workbook (in the quotes module's folder) copied for the job.
        f.fiche("A0101");
        jobs::FRM_DEVIS *devis = jobs::FRM_DEVIS::of(&w);
        w.CTX_TAFF_CodCli->setText("CARRO01");
        devis->Cmd_Devis_Click();
        ASSERT_TRUE(devis->DBD_DOS->hasRecord()) << f.messages().join('|').toStdString();
        // The demo's quote of folder 1, whose workbook is CALC0100001.xls.
        for (int row = 1; row <= devis->DBG_DEVIS->maxRows(); ++row) {
            devis->DBG_DEVIS->setActiveCell(row, 1);
            if (devis->DBD_DOS->value("TDEV_NUMDOSS").toInt() == 1)
                break;
        }
        ASSERT_EQ(devis->DBD_DOS->value("TDEV_NUMDOSS").toInt(), 1);
        devis->BXK_Import_Tab_Word->setChecked(false);
        devis->BXK_Import_Tab_Excel->setChecked(true);
        devis->importer_données_devis("A0101");
        EXPECT_EQ(f.messages(), QStringList());
        EXPECT_EQ(lire(fichiers + "CALCA0101.xls"), "classeur de démonstration");
        devis->Cmd_Fermer_Devis_Click();
        w.Cmd_Annul_Click();

        // The folder cannot be reached: said, and nothing is made.
        core::setReglage(QString::fromLatin1(core::cleDossierFichiersAppli), "absent");
        const QString absent =
            "Le dossier des fichiers de l'application est inaccessible : " + f.fam.root() + "absent/";
        f.messages();
        w.Cmd_Docu_Click();
        EXPECT_EQ(f.messages(), QStringList{absent});
        EXPECT_TRUE(w.FRM_Docu->isHidden());
        w.Cmd_NewDocu_Click();
        EXPECT_EQ(f.messages(), QStringList{absent});
        const int affaires = f.count("SELECT COUNT(*) FROM TAFF");
        w.Cmd_OK_Dupli_Click();
        EXPECT_EQ(f.messages(), QStringList{absent});
        EXPECT_EQ(f.count("SELECT COUNT(*) FROM TAFF"), affaires);
        devis->importer_données_devis("A0101");
        const QStringList piege = f.messages();
        ASSERT_EQ(piege.size(), 1);
        EXPECT_TRUE(piege.first().startsWith("Proc. FAFF/importer_données_devis : " + absent))
            << piege.first().toStdString();
    }
    testsupport::dropSchema(schemaAppli);
}
