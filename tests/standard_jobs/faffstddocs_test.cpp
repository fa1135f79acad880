// The documents of the standard-job window offscreen on a demo family, pressed as the user
// presses them: the job's documents listed and opened (a read-only copy for a read-only
// profile), the templates offered, a new document filled from the job as saved and from its
// customer, the typed names checked, the buttons during a creation, and the document-base links
// with a stand-in viewer.
#include "affmodstandard.h"
#include "docxbuilder.h"
#include "ventes.h"
#include "wordtemplates.h"

#include "core/context.h"
#include "core/menuvskr.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "desktop/programs.h"
#include "forms/boundwidgets.h"
#include "forms/containers.h"
#include "forms/keys.h"
#include "forms/messages.h"
#include "forms/spreadgrid.h"
#include "office/gword.h"
#include "reference/codetables.h"
#include "standard_jobs/faffstd.h"
#include "standard_jobs/faffstddocs.h"
#include "ui/documents.h"
#include "word/application.h"
#include "word/checkbox.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <functional>

using core::ctx;
using standard_jobs::DocumentsFAFFSTD;
using standard_jobs::FAFFSTD;

namespace {

QByteArray lire(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits for what another program does (the word processor, the viewer), the events running;
// false when it has not come after ten seconds.
bool attendre(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 10000);
}

void ecrireScript(const QString &path, const QByteArray &text)
{
    QFile script(path);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(text);
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
}

// The demo family (its standard job 5001 of customer CARRO01) with the window on it once
// open() is called, a stand-in word processor that notes the paths it is given, and the
// profile with every right unless lectureSeule() is called first. The demo's documents of job
// 5001 are taken away unless `documentsDemo`, so that each case sets its own.
struct Fenetre {
    std::unique_ptr<VentesFamily> fam;
    std::unique_ptr<core::MENUVSKR> band;
    std::unique_ptr<FAFFSTD> w;
    DocumentsFAFFSTD *d = nullptr;
    QString montres;

    explicit Fenetre(db::Engine engine = db::Engine::SQLite, bool documentsDemo = false)
    {
        fam = std::make_unique<VentesFamily>(engine);
        if (!documentsDemo)
            for (const QString &doc : fichiers("5001_"))
                QFile::remove(dossier() + doc);
        reference::init_tables();
        core::init_paramg();
        core::ouvre_cli();
        ctx().Profil_Courant = "*";
        band = std::make_unique<core::MENUVSKR>();
        forms::testing::reset();
        montres = fam->root() + "montres.txt";
        const QString programme = fam->root() + "traitement.sh";
        ecrireScript(programme, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"" +
                                    montres.toUtf8() + "\"; done\n");
        core::setReglage(QString::fromLatin1(office::cleTraitementTexte), programme);
        core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
    }
    ~Fenetre()
    {
        desktop::closePrograms("Quillomar");
        w.reset();
        ctx().Obj_Word.reset();
        band.reset();
        forms::testing::reset();
        fam.reset();
    }
    void lectureSeule()
    {
        band->menuItem("M_FAFS")->setProperty("Tag", "*RO*");
        ctx().Profil_Courant = "ADMIN";
    }
    void open()
    {
        w = std::make_unique<FAFFSTD>();
        w->Form_Load();
        w->show();
        QApplication::setActiveWindow(w.get());
        if (!QTest::qWaitForWindowActive(w.get()))
            ADD_FAILURE() << "the window did not come up";
        d = w->Documents;
    }
    // The record page showing a job, as the delivery-note window hands it over.
    void fiche(const QString &numero)
    {
        ctx().Appel_NumAff = numero;
        ctx().Appel_Externe = true;
        w->Form_Activate();
        ASSERT_EQ(w->CTX_AFF_Numaff->text(), numero);
    }
    // The folder of the job documents and templates.
    static QString dossier() { return core::Rep_Fichiers_Appli(); }
    QStringList messages()
    {
        const QStringList shown = forms::testing::shownMessages();
        forms::testing::reset();
        return shown;
    }
    static QStringList liste(forms::SpreadGrid *g)
    {
        QStringList noms;
        for (int r = 1; r <= g->maxRows(); ++r)
            noms << g->cellText(r, 1);
        return noms;
    }
    static QStringList fichiers(const QString &prefixe)
    {
        QStringList r;
        for (const QString &f : QDir(dossier()).entryList(QDir::Files, QDir::Name))
            if (f.startsWith(prefixe))
                r << f;
        return r;
    }
    // The paths the word processor was given.
    QStringList chemins() const { return QString::fromUtf8(lire(montres)).split('\n', Qt::SkipEmptyParts); }
    void clic(QPushButton *b) { QTest::mouseClick(b, Qt::LeftButton); }
    // A key on a row of a panel's list, as the user presses it.
    static void touche(forms::SpreadGrid *g, int row, Qt::Key key)
    {
        g->setActiveCell(row, 1);
        QTest::keyClick(g->view(), key);
    }
    static void doubleClic(forms::SpreadGrid *g, int row)
    {
        const QRect cell = g->view()->visualRect(g->view()->model()->index(row - 1, 0));
        QTest::mouseClick(g->view()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(g->view()->viewport(), Qt::LeftButton, {}, cell.center());
    }
    void modeles(const QStringList &garder)
    {
        for (const QString &f : QDir(dossier()).entryList({"AFFMOD_*"}, QDir::Files))
            QFile::remove(dossier() + f);
        for (const QString &m : garder) {
            if (m == "Standard")
                affmodstd::modeleStandard().write(dossier() + "AFFMOD_Standard.dotx");
            else {
                wordtest::DocxBuilder b;
                b.kind = wordtest::DocxBuilder::Dotx;
                b.body = wordtest::p(wordtest::r(m));
                b.write(dossier() + "AFFMOD_" + m + ".dotx");
            }
        }
    }
};

void documentSimple(const QString &path, const QString &texte = "Note")
{
    wordtest::DocxBuilder b;
    b.body = wordtest::p(wordtest::r(texte));
    b.write(path);
}

// The list as a table: what files of the folder the job's list holds, in name order, and what
// the folder holds afterwards (a ".docx" takes the ".doc" name the documents are listed by).
TEST(FaffstdDocs, TheListHoldsTheJobsDocumentsOnly)
{
    struct Case {
        const char *name;
        QStringList files;
        QStringList listed;
        QStringList after;
    };
    const Case cases[] = {
        {"no document", {}, {}, {}},
        {"another job beginning the same way and a custom job's",
         {"50011_Autre.doc", "500_Court.doc", "A0101_Plan.Doc"},
         {},
         {}},
        {"the job's .DOC, .doc and .docx",
         {"5001_Plan de pose.DOC", "5001_devis.doc", "5001_Note.docx", "50011_Autre.doc"},
         {"devis", "Note", "Plan de pose"},
         {"5001_Note.doc", "5001_Plan de pose.DOC", "5001_devis.doc"}},
        {"a .docx beside its .doc is listed once",
         {"5001_Plan.doc", "5001_plan.docx", "5001_Plan.txt"},
         {"Plan"},
         {"5001_Plan.doc", "5001_Plan.txt", "5001_plan.docx"}},
    };
    Fenetre f;
    f.open();
    FAFFSTD &w = *f.w;
    EXPECT_EQ(w.Cmd_Docu->toolTip(), "Documentation liée à l'affaire");
    f.fiche("5001");
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        for (const QString &old : QDir(f.dossier()).entryList({"5*", "A0101_*"}, QDir::Files))
            QFile::remove(f.dossier() + old);
        for (const QString &file : tc.files)
            documentSimple(f.dossier() + file);
        f.clic(w.Cmd_Docu);
        EXPECT_TRUE(w.FRM_Docu->isVisible());
        EXPECT_EQ(f.liste(f.d->DBG_Docu()), tc.listed);
        for (int r = 1; r <= f.d->DBG_Docu()->maxRows(); ++r)
            EXPECT_TRUE(f.d->DBG_Docu()->cellLocked(r, 1));
        EXPECT_EQ(f.fichiers("5001_"), tc.after);
        f.clic(f.d->Cmd_NewDocu_Close());
        EXPECT_TRUE(w.FRM_Docu->isHidden());
    }
    EXPECT_EQ(f.messages(), QStringList());
}

// The demo holds the generator's template and documents of job 5001: "&Docu" on that job lists
// its two documents (not the custom job's), and a document made from the standard template
// takes the job and its customer.
TEST(FaffstdDocs, TheDemoJobsDocumentsAndTheStandardTemplate)
{
    Fenetre f(db::Engine::SQLite, true);
    testsupport::TempDir dir;
    QString error;
    ASSERT_TRUE(affmodstd::ecrireModeles(dir.path(), dir.path(), &error)) << error.toStdString();
    for (const char *fichier : {"AFFMOD_Standard.dotx", "5001_Confirmation.Doc", "5001_Plan de pose.Doc"}) {
        SCOPED_TRACE(fichier);
        // The builder numbers bookmarks and boxes across a run: their ids are left out.
        const auto corps = [](const QString &path) {
            return QString::fromUtf8(wordtest::partOf(lire(path), "word/document.xml"))
                .remove(QRegularExpression(QStringLiteral(" w:id=\"\\d+\"")));
        };
        EXPECT_EQ(corps(f.dossier() + fichier), corps(dir.file(fichier)));
    }
    ASSERT_TRUE(QFileInfo::exists(f.dossier() + "A0101_Fiche.Doc"));
    f.open();
    FAFFSTD &w = *f.w;
    f.fiche("5001");
    f.clic(w.Cmd_Docu);
    EXPECT_EQ(f.liste(f.d->DBG_Docu()), (QStringList{"Confirmation", "Plan de pose"}));
    f.clic(f.d->Cmd_NewDocu());
    // The demo's custom-job templates (AFFMOD_Fiche, AFFMOD_PV) are not offered.
    ASSERT_EQ(f.liste(f.d->DBG_DOT()), (QStringList{"STANDARD"}));
    forms::testing::queueInput("Accusé");
    f.touche(f.d->DBG_DOT(), 1, Qt::Key_Return);
    const QString fichier = f.dossier() + "5001_Accusé.Doc";
    ASSERT_TRUE(QFileInfo::exists(fichier)) << f.messages().join('|').toStdString();
    const wordtest::Xml xml(fichier, "word/document.xml");
    EXPECT_EQ(xml.bookmarkTextAnyCase("TAFS_LIBOPE"), "Contrôle annuel des hayons");
    EXPECT_EQ(xml.bookmarkTextAnyCase("TCLI_RS"), "Carrosserie Martin SARL");
    EXPECT_EQ(f.messages(), QStringList{"Nom du document : "});
}

// Enter and the double click open the document for writing and show it; at level 1 the word
// processor is given a copy outside the folder, without write rights, and the stored file and
// its .docx name are left as they are.
TEST(FaffstdDocs, OpeningADocumentAndTheReadOnlyCopy)
{
    for (const bool lecture : {false, true}) {
        SCOPED_TRACE(lecture ? "read-only" : "read-write");
        Fenetre f;
        if (lecture)
            f.lectureSeule();
        f.open();
        FAFFSTD &w = *f.w;
        ASSERT_EQ(w.Niveau_Acces, lecture ? 1 : 2);
        f.fiche("5001");
        documentSimple(f.dossier() + "5001_Plan de pose.doc", "Plan de pose du hayon");
        documentSimple(f.dossier() + "5001_Note.docx", "Note de chantier");
        const QByteArray plan = lire(f.dossier() + "5001_Plan de pose.doc");
        f.clic(w.Cmd_Docu);
        ASSERT_EQ(f.liste(f.d->DBG_Docu()), (QStringList{"Note", "Plan de pose"}));
        f.touche(f.d->DBG_Docu(), 2, Qt::Key_Return);
        EXPECT_TRUE(w.FRM_Docu->isHidden());
        ASSERT_TRUE(attendre([&] { return f.chemins().size() == 1; })) << f.chemins().join('|').toStdString();
        const QFileInfo montre(f.chemins().first());
        EXPECT_EQ(montre.fileName(), "5001_Plan de pose.doc");
        ASSERT_TRUE(f.w->Word_AFS);
        if (lecture) {
            EXPECT_NE(QDir::cleanPath(montre.absolutePath()), QDir::cleanPath(f.dossier()));
            EXPECT_FALSE(montre.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther));
            EXPECT_EQ(lire(f.dossier() + "5001_Plan de pose.doc"), plan);
        } else {
            EXPECT_EQ(montre.absoluteFilePath(), f.dossier() + "5001_Plan de pose.doc");
        }
        // The text is the document's.
        EXPECT_TRUE(wordtest::Xml(montre.absoluteFilePath(), "word/document.xml")
                        .text()
                        .contains("Plan de pose du hayon"));
        // The double click opens the other one.
        f.clic(w.Cmd_Docu);
        f.doubleClic(f.d->DBG_Docu(), 1);
        ASSERT_TRUE(attendre([&] { return f.chemins().size() == 2; })) << f.chemins().join('|').toStdString();
        EXPECT_TRUE(f.chemins().last().endsWith(lecture ? "5001_Note.docx" : "5001_Note.doc"));
        EXPECT_EQ(f.fichiers("5001_"), lecture ? (QStringList{"5001_Note.docx", "5001_Plan de pose.doc"})
                                               : (QStringList{"5001_Note.doc", "5001_Plan de pose.doc"}));
        EXPECT_EQ(f.messages(), QStringList());
    }
}

// The templates as a table: none (the name is asked at once, a blank page made), one, several
// (listed by name without "AFFMOD_" and extension, the panel shown). Escape and the panel's
// button close it.
TEST(FaffstdDocs, TheTemplatesNoneOneOrSeveral)
{
    struct Case {
        const char *name;
        QStringList templates;
        QStringList listed;
    };
    const Case cases[] = {
        {"none", {}, {}},
        {"one", {"Standard"}, {"STANDARD"}},
        {"several", {"Standard", "Courrier", "PV"}, {"COURRIER", "PV", "STANDARD"}},
    };
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.name);
        Fenetre f;
        f.modeles(tc.templates);
        f.open();
        FAFFSTD &w = *f.w;
        f.fiche("5001");
        f.clic(w.Cmd_Docu);
        // No template: the name is asked at once with no proposal, and a free document made.
        if (tc.templates.isEmpty())
            forms::testing::queueInput("Libre");
        f.clic(f.d->Cmd_NewDocu());
        EXPECT_TRUE(w.FRM_Docu->isHidden());
        if (tc.templates.isEmpty()) {
            EXPECT_TRUE(f.d->Frm_dot()->isHidden());
            EXPECT_EQ(f.messages(), QStringList{"Nom du document : "});
            EXPECT_EQ(f.fichiers("5001_"), QStringList{"5001_Libre.Doc"});
            continue;
        }
        ASSERT_TRUE(f.d->Frm_dot()->isVisible());
        EXPECT_EQ(f.liste(f.d->DBG_DOT()), tc.listed);
        EXPECT_TRUE(f.d->DBG_DOT()->cellLocked(1, 1));
        EXPECT_EQ(f.d->Cmd_DotClose()->toolTip(), "Fermer la fenêtre");
        f.clic(f.d->Cmd_DotClose());
        EXPECT_TRUE(f.d->Frm_dot()->isHidden());
        forms::testing::reset();
        f.clic(w.Cmd_Docu);
        f.clic(f.d->Cmd_NewDocu());
        ASSERT_TRUE(f.d->Frm_dot()->isVisible());
        QTest::keyClick(f.d->DBG_DOT()->view(), Qt::Key_Escape);
        EXPECT_TRUE(f.d->Frm_dot()->isHidden());
        // "Format libre" makes a blank page; the template of a row, its own.
        f.clic(f.d->Cmd_NewDocu());
        forms::testing::queueInput("Libre");
        f.clic(f.d->Cmd_SansDot());
        EXPECT_TRUE(f.d->Frm_dot()->isHidden());
        f.clic(f.d->Cmd_NewDocu());
        f.touche(f.d->DBG_DOT(), int(tc.listed.size()), Qt::Key_Return);
        EXPECT_TRUE(f.d->Frm_dot()->isHidden());
        // The template's name is proposed (the headless box takes it).
        QStringList attendus{"5001_" + tc.listed.last() + ".Doc", "5001_Libre.Doc"};
        attendus.sort();
        EXPECT_EQ(f.fichiers("5001_"), attendus);
        EXPECT_EQ(f.messages(), (QStringList{"Nom du document : ", "Nom du document : "}));
    }
}

// A template whose bookmarks name custom-job fields only is the custom jobs' and is not offered;
// one naming standard-job fields too, the customer's only, or none, is.
TEST(FaffstdDocs, TheCustomJobsTemplatesAreNotOffered)
{
    struct Case {
        const char *nom;
        QStringList signets;
        bool offert;
    };
    const Case cases[] = {
        {"Fiche", {"TAFF_NUMAFF", "TAFF_LIBOPE"}, false},
        {"Mixte", {"taff_numaff", "TAFS_NUMAFF"}, true},
        {"Lettre", {"TCLI_RS"}, true},
        {"Libre", {}, true},
    };
    Fenetre f;
    f.modeles({});
    QStringList offerts;
    for (const Case &tc : cases) {
        QString corps;
        for (const QString &b : tc.signets)
            corps += wordtest::p(wordtest::r("Affaire ") + wordtest::bm(b, wordtest::r("XXXX")));
        wordtest::DocxBuilder b;
        b.kind = wordtest::DocxBuilder::Dotx;
        b.body = corps.isEmpty() ? wordtest::p(wordtest::r(tc.nom)) : corps;
        b.write(f.dossier() + "AFFMOD_" + tc.nom + ".dotx");
        if (tc.offert)
            offerts << QString::fromLatin1(tc.nom).toUpper();
    }
    offerts.sort();
    f.open();
    f.fiche("5001");
    f.clic(f.w->Cmd_Docu);
    f.clic(f.d->Cmd_NewDocu());
    EXPECT_EQ(f.liste(f.d->DBG_DOT()), offerts);
}

// The name as a table: empty (Cancel), a separator, "..", a character file names refuse, a
// control character refused with the check's message and nothing made; an existing document
// replaced on Yes only.
TEST(FaffstdDocs, TypedNamesAreCheckedAndAnExistingDocumentReplacedOnlyOnYes)
{
    Fenetre f;
    f.modeles({"Standard"});
    f.open();
    FAFFSTD &w = *f.w;
    f.fiche("5001");
    documentSimple(f.dossier() + "5001_Commande.Doc", "Ancienne confirmation");
    const QStringList avant = QDir(f.dossier()).entryList(QDir::Files);
    const QStringList avantFamille = QDir(f.fam->root()).entryList(QDir::AllEntries);
    struct Case {
        const char *typed;
        bool refused; // with the name check's message
    };
    const Case cases[] = {{"", false},       {"a/b", true},      {"..", true},
                          {"../../x", true}, {"a\\b", true},     {"x:y", true},
                          {"quoi?", true},   {"tab\tnom", true}, {"fin.", true}};
    for (const Case &tc : cases) {
        SCOPED_TRACE(tc.typed);
        forms::testing::queueInput(tc.typed);
        f.clic(w.Cmd_Docu);
        f.clic(f.d->Cmd_NewDocu());
        f.touche(f.d->DBG_DOT(), 1, Qt::Key_Return);
        const QStringList shown = f.messages();
        ASSERT_EQ(shown.size(), tc.refused ? 2 : 1);
        if (tc.refused) {
            EXPECT_TRUE(shown.at(1).startsWith("Nom de document incorrect")) << shown.at(1).toStdString();
        }
    }
    EXPECT_EQ(QDir(f.dossier()).entryList(QDir::Files), avant);
    EXPECT_EQ(QDir(f.fam->root()).entryList(QDir::AllEntries), avantFamille);
    EXPECT_FALSE(f.w->Word_AFS);

    // The existing document, whatever the case typed: No keeps it, Yes replaces it.
    const QString fichier = f.dossier() + "5001_Commande.Doc";
    const QByteArray ancien = lire(fichier);
    for (const auto reponse : {QMessageBox::No, QMessageBox::Yes}) {
        forms::testing::queueInput("commande");
        forms::testing::queueAnswer(reponse);
        f.clic(w.Cmd_Docu);
        f.clic(f.d->Cmd_NewDocu());
        f.touche(f.d->DBG_DOT(), 1, Qt::Key_Return);
        EXPECT_EQ(f.messages(), (QStringList{"Nom du document : ",
                                             "Ce document existe déjà,  souhaitez vous continuer ?"}));
        EXPECT_EQ(f.fichiers("5001_"), QStringList{"5001_Commande.Doc"});
        if (reponse == QMessageBox::No) {
            EXPECT_EQ(lire(fichier), ancien);
        }
    }
    EXPECT_NE(lire(fichier), ancien);
    EXPECT_TRUE(wordtest::Xml(fichier, "word/document.xml").text().contains("CONFIRMATION DE COMMANDE"));
}

// During a creation the job has no number: the buttons beep and do nothing; a read-only profile
// makes nothing.
TEST(FaffstdDocs, DuringACreationAndReadOnlyNothingIsMade)
{
    {
        Fenetre f;
        f.open();
        FAFFSTD &w = *f.w;
        f.fiche("5001");
        const QStringList avant = QDir(f.dossier()).entryList(QDir::Files);
        // The documents' panel left open when the creation begins.
        f.clic(w.Cmd_Docu);
        f.clic(w.Cmd_ADD);
        ASSERT_TRUE(w.En_Creation);
        for (QPushButton *b : {f.d->Cmd_NewDocu(), w.Cmd_Docu, w.Cmd_Images}) {
            SCOPED_TRACE(b->objectName().toStdString());
            const int beeps = forms::beepCount();
            forms::testing::queueInput("Sans numero");
            f.clic(b);
            EXPECT_EQ(forms::beepCount(), beeps + 1);
            EXPECT_TRUE(f.d->Frm_dot()->isHidden());
            forms::testing::reset();
        }
        EXPECT_FALSE(f.w->Word_AFS);
        EXPECT_EQ(QDir(f.dossier()).entryList(QDir::Files), avant);
        EXPECT_TRUE(desktop::runningPrograms().isEmpty());
        f.clic(w.Cmd_Annul);
    }
    {
        Fenetre f;
        f.lectureSeule();
        f.open();
        FAFFSTD &w = *f.w;
        f.fiche("5001");
        const QStringList avant = QDir(f.dossier()).entryList(QDir::Files);
        f.clic(w.Cmd_Docu);
        forms::testing::queueInput("Nouveau");
        f.clic(f.d->Cmd_NewDocu());
        EXPECT_EQ(f.messages(), QStringList{"Accès en lecture seule : modification refusée."});
        EXPECT_TRUE(f.d->Frm_dot()->isHidden());
        EXPECT_EQ(QDir(f.dossier()).entryList(QDir::Files), avant);
    }
}

// A folder that cannot be reached is said once and nothing is listed or made.
TEST(FaffstdDocs, AFolderThatCannotBeReadListsNothing)
{
    Fenetre f;
    f.open();
    FAFFSTD &w = *f.w;
    f.fiche("5001");
    const QString absent = f.fam->root() + "absent/";
    ctx().Rep_Appli = absent;
    const QString message = "Le dossier des fichiers de l'application est inaccessible : " + absent;
    f.clic(w.Cmd_Docu);
    EXPECT_EQ(f.messages(), QStringList{message});
    EXPECT_TRUE(w.FRM_Docu->isHidden());
    f.clic(f.d->Cmd_NewDocu());
    EXPECT_EQ(f.messages(), QStringList{message});
    EXPECT_FALSE(QFileInfo::exists(absent));
}

// A document made from a template takes the job's values as saved (not the unsaved screen's)
// and its customer's, a Boolean field ticking its check box, on both engines.
class Remplissage : public ::testing::TestWithParam<db::Engine>
{
protected:
    void SetUp() override
    {
        if (GetParam() == db::Engine::PostgreSQL)
            REQUIRE_PG();
    }
};

TEST_P(Remplissage, ADocumentFromATemplateTakesTheSavedJobAndItsCustomer)
{
    Fenetre f(GetParam());
    f.fam->run(2, "UPDATE TAFS SET TAFS_NumCmde = 'CDE-2024-17', TAFS_LIBOPE = 'Contrôle annuel des hayons' "
                  "WHERE TAFS_NUMAFF = '5001'");
    f.fam->run(2,
               "UPDATE TCLI SET TCLI_RS = 'Carrosserie Morvan & Fils', TCLI_VILLE = 'Quimper', "
               "TCLI_Valide = ?, TCLI_FraisFac = ? WHERE TCLI_CODE = 'CARRO01'",
               {true, false});
    core::ouvre_cli();
    f.modeles({"Standard"});
    f.open();
    FAFFSTD &w = *f.w;
    f.fiche("5001");
    // Typed on the screen, not saved: the document does not take it.
    w.CTX_AFF_LibOpe->setText("Libellé pas encore enregistré");
    f.clic(w.Cmd_Docu);
    f.clic(f.d->Cmd_NewDocu());
    ASSERT_TRUE(f.d->Frm_dot()->isVisible()) << f.messages().join('|').toStdString();
    ASSERT_EQ(f.liste(f.d->DBG_DOT()), QStringList{"STANDARD"});
    forms::testing::queueInput("Confirmation");
    f.doubleClic(f.d->DBG_DOT(), 1);
    ASSERT_EQ(f.fichiers("5001_"), QStringList{"5001_Confirmation.Doc"})
        << f.messages().join('|').toStdString();
    const QString fichier = f.dossier() + "5001_Confirmation.Doc";
    const wordtest::Xml xml(fichier, "word/document.xml");
    const struct {
        const char *signet, *texte;
    } attendus[] = {
        {"TAFS_NUMAFF", "5001"},
        {"TAFS_LIBOPE", "Contrôle annuel des hayons"},
        {"TAFS_NumCmde", "CDE-2024-17"},
        // An empty field keeps the template's text.
        {"TAFS_Notes1", "(aucune note)"},
        {"TCLI_RS", "Carrosserie Morvan & Fils"},
        {"TCLI_VILLE", "Quimper"},
    };
    for (const auto &a : attendus)
        EXPECT_EQ(xml.bookmarkTextAnyCase(a.signet), QString::fromUtf8(a.texte)) << a.signet;
    QMap<QString, bool> boites;
    word::Application app;
    for (word::CheckBox b : app.open(fichier, true)->checkBoxes())
        boites.insert(b.name(), b.isChecked());
    EXPECT_TRUE(boites.value("TCLI_Valide"));
    ASSERT_TRUE(boites.contains("TCLI_FraisFac"));
    EXPECT_FALSE(boites.value("TCLI_FraisFac"));
    // Shown in the word processor once filled, and listed.
    ASSERT_TRUE(attendre([&] { return f.chemins() == QStringList{fichier}; }))
        << f.chemins().join('|').toStdString();
    f.clic(w.Cmd_Docu);
    EXPECT_EQ(f.liste(f.d->DBG_Docu()), QStringList{"Confirmation"});
    EXPECT_EQ(f.messages(), QStringList{"Nom du document : "});
    f.clic(w.Cmd_Annul);
}

// The template the program ships, filled from the demo job: the fields the job or its customer
// leave empty print nothing, no placeholder.
TEST_P(Remplissage, TheShippedTemplateKeepsNoPlaceholder)
{
    Fenetre f(GetParam());
    // The shipped template, written by its generator, alone in the folder.
    f.modeles({});
    testsupport::TempDir documents;
    QString error;
    ASSERT_TRUE(affmodstd::ecrireModeles(f.dossier(), documents.path(), &error)) << error.toStdString();
    f.open();
    FAFFSTD &w = *f.w;
    f.fiche("5001");
    f.clic(w.Cmd_Docu);
    f.clic(f.d->Cmd_NewDocu());
    ASSERT_TRUE(f.d->Frm_dot()->isVisible()) << f.messages().join('|').toStdString();
    ASSERT_EQ(f.liste(f.d->DBG_DOT()), QStringList{"STANDARD"});
    forms::testing::queueInput("Confirmation");
    f.doubleClic(f.d->DBG_DOT(), 1);
    const QString fichier = f.dossier() + "5001_Confirmation.Doc";
    ASSERT_TRUE(QFileInfo::exists(fichier)) << f.messages().join('|').toStdString();
    const QString texte = wordtest::Xml(fichier, "word/document.xml").text();
    static const QRegularExpression repere(QStringLiteral(
        "XXXX|RAISON SOCIALE|adresse|code postal|ville|libellé|\\(sans numéro\\)|\\(aucune note\\)"));
    const QRegularExpressionMatch m = repere.match(texte);
    EXPECT_FALSE(m.hasMatch()) << m.captured().toStdString() << "\n" << texte.toStdString();
    EXPECT_TRUE(texte.contains("Affaire 5001")) << texte.toStdString();
    ASSERT_TRUE(attendre([&] { return f.chemins() == QStringList{fichier}; }))
        << f.chemins().join('|').toStdString();
}

INSTANTIER_MOTEURS(Remplissage);

// The document-base links: a stand-in viewer records its arguments; the project row made once;
// the earlier viewer closed before the next one; a read-only profile views without making the
// row; without the document base the service says that it is missing and starts nothing.
TEST(FaffstdDocs, TheLinkedDocumentsStartTheViewerOnTheJob)
{
    Fenetre f;
    f.fam->exec("VOLSKAR.db",
                "INSERT INTO TAFS (TAFS_NUMAFF, TAFS_CodCli, TAFS_LIBOPE, TAFS_DatCrea) "
                "VALUES ('50011', 'CARRO01', 'Hayon de remplacement', ?)",
                {QDate(2024, 3, 4)});
    const QString args = f.fam->root() + "quillomar.txt";
    const QString viewer = f.fam->root() + "quillomar factice.sh";
    // It notes its arguments and stays open, as a viewer does.
    ecrireScript(viewer, "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + args.toUtf8() + ".tmp\"\nmv \"" +
                             args.toUtf8() + ".tmp\" \"" + args.toUtf8() + "\"\nexec sleep 60\n");
    core::setReglage(QString::fromLatin1(ui::cleProgrammeLiensDoc), viewer);
    const auto projets = [] {
        auto base = db::Database::open(ctx().Rep_Stock, QString::fromLatin1(ui::nomBaseLiensDoc));
        return base->scalar("SELECT COUNT(*) FROM TPROJ WHERE PROJET = 'ZURK-AFFAIRES-STD'").toInt();
    };
    const auto arguments = [&] { return QString::fromUtf8(lire(args)).split('\n', Qt::SkipEmptyParts); };
    ASSERT_EQ(projets(), 0);
    f.open();
    FAFFSTD &w = *f.w;
    EXPECT_EQ(w.Cmd_Images->text(), "Doc. liés");
    EXPECT_EQ(w.Cmd_Images->toolTip(), "Images liées à l'affaire");
    f.fiche("5001");
    f.clic(w.Cmd_Images);
    ASSERT_TRUE(attendre([&] { return QFileInfo::exists(args); }));
    EXPECT_EQ(arguments(), (QStringList{ctx().Rep_Stock, "ZURK-AFFAIRES-STD", "5001"}));
    const QString premier = "Quillomar ZURK-AFFAIRES-STD 5001";
    ASSERT_TRUE(attendre([&] { return desktop::runningPrograms().contains(premier); }));
    EXPECT_EQ(projets(), 1);
    auto base = db::Database::open(ctx().Rep_Stock, QString::fromLatin1(ui::nomBaseLiensDoc));
    EXPECT_EQ(base->scalar("SELECT NomTable FROM TPROJ WHERE PROJET = 'ZURK-AFFAIRES-STD'").toString(),
              "TAFS");
    base.reset();

    // The next job: the earlier viewer closed, the row not made again.
    QFile::remove(args);
    f.fiche("50011");
    f.clic(w.Cmd_Images);
    ASSERT_TRUE(attendre([&] { return QFileInfo::exists(args); }));
    EXPECT_EQ(arguments().value(2), "50011");
    ASSERT_TRUE(attendre([&] { return !desktop::runningPrograms().contains(premier); }));
    EXPECT_TRUE(desktop::runningPrograms().contains("Quillomar ZURK-AFFAIRES-STD 50011"));
    EXPECT_EQ(projets(), 1);
    EXPECT_EQ(f.messages(), QStringList());

    // The window's unload closes the viewers it started.
    ASSERT_TRUE(w.Cmd_Quitter_Click());
    f.w.reset();
    ASSERT_TRUE(attendre([&] { return desktop::runningPrograms().isEmpty(); }));

    // A read-only profile starts the viewer without making the project row.
    auto gressal = db::Database::open(ctx().Rep_Stock, QString::fromLatin1(ui::nomBaseLiensDoc));
    gressal->execute("DELETE FROM TPROJ WHERE PROJET = 'ZURK-AFFAIRES-STD'");
    gressal.reset();
    f.lectureSeule();
    f.open();
    f.fiche("5001");
    QFile::remove(args);
    f.clic(f.w->Cmd_Images);
    ASSERT_TRUE(attendre([&] { return QFileInfo::exists(args); }));
    EXPECT_EQ(arguments().value(2), "5001");
    EXPECT_EQ(projets(), 0);
    EXPECT_EQ(f.messages(), QStringList());
    desktop::closePrograms("Quillomar");
    ASSERT_TRUE(attendre([&] { return desktop::runningPrograms().isEmpty(); }));

    // Without the document base: the service's message, no viewer, no row.
    ctx().Rep_Stock = f.fam->root() + "sans-base/";
    QDir().mkpath(ctx().Rep_Stock);
    QFile::remove(args);
    f.clic(f.w->Cmd_Images);
    const QStringList shown = f.messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(
        shown.first().startsWith("Cette fonction nécessite le module de gestion des liens documentaire"));
    QTest::qWait(200);
    EXPECT_FALSE(QFileInfo::exists(args));
    EXPECT_TRUE(desktop::runningPrograms().isEmpty());
}

} // namespace
