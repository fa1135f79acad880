// The files of a job's Word documents: the names and lists of documents and templates in a
// folder, and the checks on a typed name.
#include "office/documentsaffaire.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

using namespace office;

namespace {

void toucher(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write("x");
}

QStringList fichiers(const QString &dossier)
{
    return QDir(dossier).entryList(QDir::Files, QDir::Name);
}

TEST(DocumentsAffaire, TheJobsDocumentsListedAndTheirDocxRenamed)
{
    testsupport::TempDir dir;
    const QString d = dir.path();
    for (const char *f :
         {"A0101_Note.docx", "A0101_Plan.doc", "a0101_bas.DOC", "A0101_Old.doc", "A0101_Old.docx",
          "A0101_.doc", "A01010_X.doc", "A0102_Y.doc", "A0101_img.png", "A0101_Macro.docm"})
        toucher(d + f);
    EXPECT_EQ(Documents_Affaire(d, "A0101"),
              (QStringList{"A0101_Note.docx", "A0101_Old.doc", "A0101_Old.docx", "A0101_Plan.doc",
                           "a0101_bas.DOC"}));
    EXPECT_EQ(Liste_Documents_Affaire(d, "A0101"), (QStringList{"bas", "Note", "Old", "Plan"}));
    // The .docx became a .doc; the one whose .doc was there is left alone.
    const QStringList apres = fichiers(d);
    EXPECT_TRUE(apres.contains("A0101_Note.doc"));
    EXPECT_FALSE(apres.contains("A0101_Note.docx"));
    EXPECT_TRUE(apres.contains("A0101_Old.docx"));
    EXPECT_TRUE(apres.contains("A0101_Old.doc"));
    EXPECT_EQ(Liste_Documents_Affaire(d, "A0103"), QStringList());
    EXPECT_EQ(Liste_Documents_Affaire(d, ""), QStringList());

    // The exact file of a name, without regard to case; never a longer name that begins so.
    toucher(d + "A0101_Plan de masse.doc");
    EXPECT_EQ(Document_Affaire_Existant(d, "A0101", "plan"), d + "A0101_Plan.doc");
    EXPECT_EQ(Document_Affaire_Existant(d, "A0101", "BAS"), d + "a0101_bas.DOC");
    EXPECT_EQ(Document_Affaire_Existant(d, "A0101", "Pla"), QString());
    EXPECT_EQ(Document_Affaire_Existant(d, "A0101", "Old", "docx"), d + "A0101_Old.docx");
    EXPECT_EQ(Fichier_Document_Affaire(d, "A0101", "PV_2"), d + "A0101_PV_2.Doc");
}

TEST(DocumentsAffaire, TheTemplatesListedByTheirNameInCapitals)
{
    testsupport::TempDir dir;
    const QString d = dir.path();
    for (const char *f :
         {"AFFMOD_Devis.dotx", "AFFMOD_PV.dot", "AFFMOD_PV.dotx", "AFFMOD_Macro.dotm", "affmod_bas.DOTX",
          "AFFMOD_.dotx", "AFFMOD_Texte.txt", "CLIMOD_Lettre.dotx", "AFFMOD_Vieux.dotold"})
        toucher(d + f);
    EXPECT_EQ(Liste_Modeles_Affaire(d), (QStringList{"BAS", "DEVIS", "MACRO", "PV"}));
    // The Word opening is given the file's own spelling.
    EXPECT_EQ(Chemin_Modele_Affaire(d, "DEVIS"), d + "AFFMOD_Devis");
    EXPECT_EQ(Chemin_Modele_Affaire(d, "PV"), d + "AFFMOD_PV");
    EXPECT_EQ(Chemin_Modele_Affaire(d, "INCONNU"), d + "AFFMOD_INCONNU");
}

TEST(DocumentsAffaire, TypedNamesThatCannotNameADocumentAreRefused)
{
    testsupport::TempDir dir;
    const QString d = dir.path();
    const struct {
        QString nom;
        bool refuse;
    } cas[] = {
        {"PV", false},
        {"Offre 2024", false},
        {"PV_2", false},
        {"Été", false},
        {"a/b", true},
        {"..", true},
        {"../../etc/x", true},
        {"a\\b", true},
        {"x:y", true},
        {"quoi?", true},
        {"*", true},
        {"a|b", true},
        {"<b>", true},
        {"fin.", true},
        {"fin ", true},
        {"tab\there", true},
        {QString(300, 'x'), true},
        {"   ", true},
    };
    for (const auto &c : cas) {
        const QString refus = Refus_Nom_Document_Affaire(d, "A0101", c.nom);
        EXPECT_EQ(!refus.isEmpty(), c.refuse) << c.nom.toStdString();
        if (c.refuse) {
            EXPECT_TRUE(refus.startsWith("Nom de document incorrect")) << c.nom.toStdString();
        }
    }
}

} // namespace
