// The Word documents of a job without the window: the unit suffix of a document's name, and the
// project's job templates filled from a demo job and read back from the saved .docx (the names
// and lists of documents and templates are tested with them in tests/office).
#include "affmodtemplates.h"
#include "docxbuilder.h"
#include "familyfixture.h"
#include "testsupport.h"
#include "wordtestutil.h"

#include "core/context.h"
#include "core/opening.h"
#include "core/reglages.h"
#include "core/routing.h"
#include "core/settings.h"
#include "core/startup.h"
#include "db/database.h"
#include "jobs/documents.h"
#include "office/appelword.h"
#include "office/gword.h"
#include "reference/codetables.h"
#include "word/application.h"
#include "word/checkbox.h"
#include "word/libreoffice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

using core::ctx;
using namespace jobs;

namespace {

// The text of a bookmark of a saved document.
QString signetDe(const QString &fichier, const QString &name)
{
    return wordtest::Xml(fichier, "word/document.xml").bookmarkTextAnyCase(name);
}

TEST(DocumentsAffaire, TheUnitSuffixOnlyOnAJobOfSeveralUnits)
{
    const struct {
        QString quantite;
        bool unites;
        QVariant numSeq;
        QString suffixe;
    } cas[] = {
        {"3", true, 2, "2"},   {" 3 ", true, 12, "12"}, {"1", true, 1, ""},
        {"", true, 1, ""},     {"3", false, 2, ""},     {"3", true, QVariant(), ""},
        {"1,5", true, 1, "1"}, {"abc", true, 1, ""},    {"2", true, QString(" 7 "), "7"},
    };
    for (const auto &c : cas)
        EXPECT_EQ(Suffixe_Unite(c.quantite, c.unites, c.numSeq), c.suffixe)
            << c.quantite.toStdString() << " " << c.numSeq.toString().toStdString();
}

// A demo family opened as the start-up opens it, with a job of the customer whose three
// contacts are numbered 1, 2 and 4, and nothing shown on the desktop.
struct RemplissageDocument : ::testing::Test {
    Family fam;
    QString sortie;

    void SetUp() override
    {
        core::Init_Path();
        ASSERT_TRUE(core::Ouverture_Bases());
        reference::init_tables();
        core::init_paramg();
        core::setReglage(QString::fromLatin1(office::cleTraitementTexte), QString());
        core::setReglage(QString::fromLatin1(office::cleMiseEnPage), false);
        appli().execute("INSERT INTO TAFF (TAFF_Numaff, TAFF_Etat, TAFF_CodCli, TAFF_DatCrea, TAFF_LibOpe, "
                        "TAFF_NatVeh, TAFF_Immatr, TAFF_ComplIdent, TAFF_USERX1, TAFF_Planifie) VALUES "
                        "('A0150', ' ', 'ULTRAFROID', ?, 'Groupe froid neuf', 'Porteur 12 t', 'QR-150-ST', "
                        "'SERIE-150', ?, ?)",
                        {QDate(2024, 5, 2), true, false});
        sortie = fam.root() + "sortie.docx";
    }
    void TearDown() override
    {
        ctx().Obj_Word.reset();
        ctx().closeAllDatabases();
    }
    db::Database &appli() { return *ctx().Db_Appli; }

    // The templates with their placeholders, which tell a bookmark left alone from one written
    // empty; the demo's own (the shipped ones) have none. Written on first use only: the
    // builders number their bookmarks from one counter, which the demo test's builders share.
    QString reperes()
    {
        const QString dossier = fam.root() + "reperes/";
        if (!QFile::exists(dossier + "AFFMOD_PV.dotx")) {
            QDir().mkpath(dossier);
            affmodtest::modeleFiche().write(dossier + "AFFMOD_Fiche.dotx");
            affmodtest::modelePV().write(dossier + "AFFMOD_PV.dotx");
        }
        return dossier;
    }

    // The job's document made from the template with placeholders (or from the templates of
    // `dossier`), filled and saved.
    void remplir(const QString &modele, const QString &numAff, const std::optional<UniteDocument> &unite = {},
                 const QString &dossier = {})
    {
        office::WordObject word;
        ASSERT_TRUE(
            office::appel_word(word, Chemin_Modele_Affaire(dossier.isEmpty() ? reperes() : dossier, modele)));
        Remplir_Document_Affaire(word, appli(), numAff, unite);
        ASSERT_TRUE(office::Obj_Word().W_FichierEnregistrerSous(word, sortie));
    }
    QString signet(const QString &name) const { return signetDe(sortie, name); }
    QMap<QString, bool> cases() const
    {
        QMap<QString, bool> r;
        word::Application app;
        for (word::CheckBox b : app.open(sortie, true)->checkBoxes())
            r.insert(b.name(), b.isChecked());
        return r;
    }
};

TEST_F(RemplissageDocument, TheJobItsCustomerTheNumberedContactsAndTheBoxes)
{
    appli().execute("INSERT INTO TFAC (TFAC_NumFact, TFAC_DATFACT, TFAC_NumAff, TFAC_CodCli) VALUES "
                    "('F24150', ?, 'A0150', 'ULTRAFROID')",
                    {QDate(2024, 6, 28)});
    remplir("FICHE", "A0150");
    const struct {
        const char *signet;
        QString texte;
    } attendus[] = {
        {"TAFF_Numaff", "A0150"},
        {"TAFF_LibOpe", "Groupe froid neuf"},
        {"TAFF_Immatr", "QR-150-ST"},
        // No unit: the identification keeps the template's text, the complement is the job's.
        {"TAFF_IDENT", "identification"},
        {"TAFF_COMPLIDENT", "SERIE-150"},
        // An empty field keeps the template's text.
        {"TAFF_Notes1", "(aucune note)"},
        {"TCLI_RS", "Frigo Service Atlantique"},
        {"TCLI_VILLE", "Brest"},
        // The contacts by their position in number order (numbers 1, 2, 4); the fourth stays.
        {"TCLI_CONTACT_NOM1", "Yann Le Goff"},
        {"TCLI_CONTACT_NOM2", "Julie Martin"},
        {"TCLI_CONTACT_NOM3", "Marc Rio"},
        {"TCLI_CONTACT_TEL3", "02 99 40 00 14"},
        {"TCLI_CONTACT_NOM4", "-"},
        {"TCLI_CONTACT_TEL4", "-"},
        {"TFAC_NumFact", "F24150"},
        {"TFAC_DATFACT", office::texteChamp(QDate(2024, 6, 28))},
    };
    for (const auto &a : attendus)
        EXPECT_EQ(signet(a.signet), a.texte) << a.signet;
    const QMap<QString, bool> boites = cases();
    EXPECT_TRUE(boites.value("TAFF_USERX1"));
    EXPECT_TRUE(boites.contains("TAFF_Planifie"));
    EXPECT_FALSE(boites.value("TAFF_Planifie"));
}

// The job's dates and numbers reach the document in the program's French form, whatever the
// workstation's locale.
TEST_F(RemplissageDocument, DatesAndNumbersComeOutFrench)
{
    appli().execute("UPDATE TAFF SET TAFF_DatCrea = ?, TAFF_MONTANT = 19500.5 WHERE TAFF_Numaff = 'A0150'",
                    {QDate(2026, 12, 19)});
    const QLocale kept;
    for (const QLocale &poste : {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(poste);
        remplir("FICHE", "A0150");
        EXPECT_EQ(signet("TAFF_DatCrea"), "19/12/2026") << poste.name().toStdString();
    }
    QLocale::setDefault(kept);
    EXPECT_EQ(office::texteChamp(QDateTime(QDate(2026, 12, 19), QTime(14, 30))), "19/12/2026 14:30:00");
    EXPECT_EQ(office::texteChamp(19500.5), "19500,5");
}

TEST_F(RemplissageDocument, WithoutAnInvoiceTheInvoiceBookmarksStayAsDesigned)
{
    remplir("FICHE", "A0150");
    EXPECT_EQ(signet("TFAC_NumFact"), "(non facturée)");
    EXPECT_EQ(signet("TFAC_DATFACT"), "-");
    EXPECT_EQ(signet("TAFF_Numaff"), "A0150");
}

TEST_F(RemplissageDocument, TheCurrentUnitRebookmarkedOverTheJobsValues)
{
    remplir("PV", "A0109", UniteDocument{2, QString("GH-101-AA"), QString("VF7P00002")});
    // The identification is typed over TAFF_IDENT and marked TAFF_IMMAT; the complement
    // replaces the job's own and keeps its bookmark.
    EXPECT_EQ(signet("TAFF_IMMAT"), "GH-101-AA");
    EXPECT_EQ(signet("TAFF_COMPLIDENT"), "VF7P00002");
    EXPECT_EQ(signet("TCLI_RS"), "Transports Lefèvre & Fils");
    const QString texte = wordtest::Xml(sortie, "word/document.xml").text();
    EXPECT_TRUE(texte.contains("Unité GH-101-AA série VF7P00002")) << texte.toStdString();

    // A unit without identification or complement leaves both to the template and the job.
    remplir("PV", "A0109", UniteDocument{3, QVariant(), QVariant()});
    EXPECT_EQ(signet("TAFF_IDENT"), "identification");
    EXPECT_EQ(signet("TAFF_COMPLIDENT"), "SERIE-7");
}

TEST_F(RemplissageDocument, AMissingJobFillsNothing)
{
    remplir("PV", "Z9999");
    EXPECT_EQ(signet("TAFF_Numaff"), "XXXX");
    EXPECT_EQ(signet("TCLI_RS"), "RAISON SOCIALE");
}

// The demo's templates, as the program ships them, filled from demo jobs with and without unit,
// invoice or notes: the fields left empty print nothing, no placeholder.
TEST_F(RemplissageDocument, TheShippedTemplatesKeepNoPlaceholder)
{
    static const QRegularExpression repere(
        QStringLiteral("XXXX|RAISON SOCIALE|adresse|code postal|ville|libellé des travaux|identification|"
                       "complément|\\(aucune note\\)|\\(non facturée\\)"));
    for (const char *modele : {"FICHE", "PV"})
        for (const char *affaire : {"A0150", "A0109"}) {
            SCOPED_TRACE(std::string(modele) + " " + affaire);
            remplir(modele, affaire, {}, ctx().Rep_Appli);
            const QString texte = wordtest::Xml(sortie, "word/document.xml").text();
            const QRegularExpressionMatch m = repere.match(texte);
            EXPECT_FALSE(m.hasMatch()) << m.captured().toStdString() << "\n" << texte.toStdString();
            EXPECT_EQ(signet("TAFF_Numaff"), affaire);
        }
}

TEST_F(RemplissageDocument, TheDemoHoldsTheProjectsTemplatesAndTheJobsDocument)
{
    // The demo's files are those the generator writes.
    testsupport::TempDir dir;
    const QString d = dir.path();
    QString error;
    ASSERT_TRUE(affmodtest::ecrireModeles(d, d, &error)) << error.toStdString();
    for (const char *f : {"AFFMOD_Fiche.dotx", "AFFMOD_PV.dotx", "A0101_Fiche.Doc"}) {
        QFile demo(ctx().Rep_Appli + f), attendu(d + f);
        ASSERT_TRUE(demo.open(QIODevice::ReadOnly)) << f;
        ASSERT_TRUE(attendu.open(QIODevice::ReadOnly)) << f;
        EXPECT_EQ(wordtest::partOf(demo.readAll(), "word/document.xml"),
                  wordtest::partOf(attendu.readAll(), "word/document.xml"))
            << f;
    }
    // With the standard jobs' template, which shares the folder and the prefix.
    EXPECT_EQ(Liste_Modeles_Affaire(ctx().Rep_Appli), (QStringList{"FICHE", "PV", "STANDARD"}));
    EXPECT_EQ(Liste_Documents_Affaire(ctx().Rep_Appli, "A0101"), QStringList{"Fiche"});
}

TEST_F(RemplissageDocument, ABinaryDotTemplateIsConverted)
{
    REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    testsupport::TempDir dir;
    QString error;
    ASSERT_TRUE(
        word::LibreOffice().convert({{ctx().Rep_Appli + "AFFMOD_PV.dotx", dir.file("AFFMOD_Vieux.dot")}},
                                    "dot:MS Word 97 Vorlage", &error))
        << error.toStdString();
    ASSERT_TRUE(word::LibreOffice::isBinaryDocument(dir.file("AFFMOD_Vieux.dot")));
    ASSERT_TRUE(QFile::copy(dir.file("AFFMOD_Vieux.dot"), ctx().Rep_Appli + "AFFMOD_Vieux.dot"));
    EXPECT_TRUE(Liste_Modeles_Affaire(ctx().Rep_Appli).contains("VIEUX"));
    remplir("VIEUX", "A0150", {}, ctx().Rep_Appli);
    EXPECT_EQ(signet("TAFF_Numaff"), "A0150");
    EXPECT_EQ(signet("TCLI_RS"), "Frigo Service Atlantique");
}

} // namespace
