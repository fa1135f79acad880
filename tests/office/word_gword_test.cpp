// The Word automation class: the bookmark protocol, the catalogue, tables, check boxes, saving
// and the error policy.

#include "core/services.h"
#include "office/appelword.h"
#include "office/gword.h"
#include "office/wordservices.h"
#include "wordfixture.h"
#include "wordtemplates.h"

#include "db/recordset.h"
#include "word/application.h"

#include <QFile>
#include <QFileInfo>

using namespace wordtest;
using office::GWORD;
using office::Obj_Word;
using office::WordObject;

namespace {

// A Word object on a new document made from the project's invoice template.
WordObject facture()
{
    WordObject w;
    EXPECT_TRUE(office::appel_word(w, WordFamily::modeles() + QStringLiteral("FACGEN")));
    return w;
}

} // namespace

TEST(Gword, StartUpCreatesTheOneInstance)
{
    WordFamily f;
    office::installWordServices();
    core::ctx().Obj_Word = core::services().creerWord();
    GWORD *instance = &Obj_Word();
    EXPECT_EQ(instance, dynamic_cast<GWORD *>(core::ctx().Obj_Word.get()));
    EXPECT_EQ(&Obj_Word(), instance);
}

TEST(Gword, BookmarkSpansExactlyTheNewTextAndFillsTwice)
{
    WordFamily f;
    WordObject w = facture();
    GWORD &g = Obj_Word();
    // The second text replaces the first: the bookmark covered exactly it. A "\r\n" in a text is
    // one paragraph mark, and the bookmark still covers exactly the text typed.
    const QString texts[][2] = {
        {QStringLiteral("Fourgon 20 m3"), QStringLiteral("Porteur")},
        {QStringLiteral("Ligne 1\r\nLigne 2"), QStringLiteral("Ligne A\r\nLigne B\r\nfin")}};
    for (const auto &t : texts) {
        EXPECT_TRUE(g.Remplir_Signet(w, QStringLiteral("TYPVEH"), t[0]));
        EXPECT_TRUE(g.Remplir_Signet(w, QStringLiteral("TYPVEH"), t[1]));
        const QString out = f.dossier() + QStringLiteral("doc.FAC");
        ASSERT_TRUE(g.W_FichierEnregistrerSous(w, out));
        QString expected = t[1];
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
        EXPECT_EQ(texteSignet(out, QStringLiteral("TYPVEH")), expected);
        const QString body = Xml(out, QStringLiteral("word/document.xml")).text();
        EXPECT_TRUE(body.startsWith(QStringLiteral("Véhicule ") +
                                    QString(t[1]).split(QStringLiteral("\r\n")).first()))
            << body.left(60).toStdString();
        EXPECT_FALSE(body.contains(QString(t[0]).split(QStringLiteral("\r\n")).last()));
        EXPECT_TRUE(body.contains(QStringLiteral(" immatriculé XXXX")));
    }
    // A bookmark the template lacks: nothing typed, no message.
    EXPECT_FALSE(g.Remplir_Signet(w, QStringLiteral("ABSENT"), QStringLiteral("x")));
    EXPECT_TRUE(f.takeMessages().isEmpty());
}

TEST(Gword, CatalogueRecordsEachFormAndBookmarkOnce)
{
    // Without the catalogue file nothing is written and the protocol works.
    {
        WordFamily f;
        WordObject w = facture();
        GWORD::FormeActive form(Obj_Word(), QStringLiteral("FFACGEN"));
        EXPECT_TRUE(Obj_Word().W_Existe_Signet(w, QStringLiteral("NUMDEV")));
        EXPECT_FALSE(QFileInfo::exists(f.root() + QStringLiteral("SIGNETS.db")));
    }
    WordFamily f(true);
    WordObject w = facture();
    GWORD &g = Obj_Word();
    {
        GWORD::FormeActive form(g, QStringLiteral("FFACGEN"));
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(g.W_Existe_Signet(w, QStringLiteral("NUMDEV")));
        EXPECT_FALSE(g.W_Existe_Signet(w, QStringLiteral("ABSENT")));
    }
    {
        GWORD::FormeActive form(g, QStringLiteral("FPREFACT"));
        g.W_Existe_Signet(w, QStringLiteral("NUMDEV"));
    }
    // No form active: nothing recorded.
    g.W_Existe_Signet(w, QStringLiteral("RESUME"));
    EXPECT_EQ(f.signets(),
              (QStringList{QStringLiteral("2|FFACGEN|ABSENT"), QStringLiteral("2|FFACGEN|NUMDEV"),
                           QStringLiteral("2|FPREFACT|NUMDEV")}));
}

TEST(Gword, TableWrittenRowByRowPastItsLastRow)
{
    WordFamily f;
    WordObject w = facture();
    GWORD &g = Obj_Word();
    // One text for each of the template's 13 columns.
    const QStringList columns = {QStringLiteral("CODART"), QStringLiteral("LIBART"), QStringLiteral("QTE"),
                                 QStringLiteral("UNITE"),  QStringLiteral("PUBRUT"), QStringLiteral("PCREM"),
                                 QStringLiteral("PUNET"),  QStringLiteral("MTNET"),  QStringLiteral("MTBRUT"),
                                 QStringLiteral("MTREM"),  QStringLiteral("CODTVA"), QStringLiteral("TXTVA"),
                                 QStringLiteral("IMPUT")};
    ASSERT_TRUE(g.W_Existe_Signet(w, QStringLiteral("CODART")));
    for (int row = 1; row <= 4; ++row)
        for (const QString &c : columns) {
            g.W_Insertion(w, QStringLiteral("%1-%2").arg(c).arg(row));
            g.W_CelluleSuiv(w);
        }
    // The spare row opened by the last move goes.
    g.W_TableauSelectionnerLigne(w);
    g.W_TableauSupprimerCellules(w);
    const QString out = f.dossier() + QStringLiteral("table.FAC");
    ASSERT_TRUE(g.W_FichierEnregistrerSous(w, out));
    const Xml xml(out, QStringLiteral("word/document.xml"));
    // The lines' table (the template has others: units, VAT breakdown).
#define LIGNES "//w:tbl[w:tr[1]/w:tc[1]//w:t='Code']"
    EXPECT_EQ(xml.count(LIGNES "/w:tr"), 5);
    EXPECT_EQ(Xml::textOf(xml.node(LIGNES "/w:tr[5]/w:tc[8]")), QStringLiteral("MTNET-4\n"));
    EXPECT_EQ(Xml::textOf(xml.node(LIGNES "/w:tr[2]/w:tc[1]")), QStringLiteral("CODART-1\n"));
#undef LIGNES
}

TEST(Gword, ErrorPolicyOfTheOperations)
{
    WordFamily f;
    GWORD &g = Obj_Word();
    WordObject none;
    // Message and a normal return; silent; raised.
    EXPECT_TRUE(g.W_Insertion(none, QStringLiteral("x")));
    EXPECT_TRUE(g.W_FenAppAfficher(none));
    EXPECT_FALSE(g.W_EditionAtteindre(none, QStringLiteral("NUMDEV")));
    EXPECT_THROW(g.W_EditionSignet(none, QStringLiteral("NUMDEV")), core::AppError);
    EXPECT_EQ(f.takeMessages(),
              QStringList{QStringLiteral(
                  "Erreur Word (Insertion) : Variable objet ou variable de bloc With non définie")});

    // Closing a document of a Word that has ended gives the advice.
    WordObject w = facture();
    EXPECT_TRUE(g.W_Quit(w).toBool());
    EXPECT_FALSE(g.W_FichierFermer(w, 2));
    EXPECT_EQ(f.takeMessages(),
              QStringList{QStringLiteral("Evitez de fermer Word vous même avant de quitter")});
}

TEST(Gword, FailedSaveIsReportedAndAnswersFalse)
{
    WordFamily f;
    WordObject w = facture();
    GWORD &g = Obj_Word();
    const QString nowhere = f.dossier() + QStringLiteral("absent/0000042.FAC");
    EXPECT_FALSE(g.W_FichierEnregistrerSous(w, nowhere));
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    const QStringList messages = f.takeMessages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Erreur Word (FichierEnregistrerSous) : ")))
        << messages.first().toStdString();

    // A document opened read-only cannot be saved in place either.
    const QString there = f.dossier() + QStringLiteral("0000042.FAC");
    ASSERT_TRUE(g.W_FichierEnregistrerSous(w, there));
    g.W_FichierOuvrirRO(w, there);
    EXPECT_FALSE(g.W_FichierEnregistrer(w));
    EXPECT_EQ(f.takeMessages().size(), 1);
}

TEST(Gword, SavedDocumentIsShownOnceInTheWordProcessor)
{
    WordFamily f;
    f.montrer();
    WordObject w = facture();
    GWORD &g = Obj_Word();
    g.Remplir_Signet(w, QStringLiteral("NUMDEV"), QStringLiteral("DEV00012345"));
    const QString out = f.dossier() + QStringLiteral("0000042.FAC");
    ASSERT_TRUE(g.W_FichierEnregistrerSous(w, out));
    // appel_word activated Word: the document is shown as soon as it is saved, and only once.
    EXPECT_TRUE(WordFamily::attendreFichier(f.montres() + QStringLiteral("0000042.FAC")));
    EXPECT_EQ(w->lastShown(), QFileInfo(out).absoluteFilePath());
    QFile::remove(f.montres() + QStringLiteral("0000042.FAC"));
    EXPECT_TRUE(w->activateWord());
    EXPECT_EQ(w->lastShown(), QFileInfo(out).absoluteFilePath());
}

TEST(Gword, NewDocumentTemplateExtensionsAndOpeningWord)
{
    WordFamily f;
    GWORD &g = Obj_Word();
    const QString base = f.dossier() + QStringLiteral("AVOIR");
    modeleFacgen().write(base + QStringLiteral(".dotx"));
    DocxBuilder m;
    m.kind = DocxBuilder::Dotm;
    m.body = p(r("modèle dotm"));
    m.write(base + QStringLiteral(".dotm"));
    WordObject w;
    g.W_CreationObjet(w);
    // .dotm is tried before .dotx.
    EXPECT_TRUE(g.W_FichierNouveau(w, base));
    EXPECT_EQ(w->activeDocument()->content().text(), QStringLiteral("modèle dotm\r"));
    EXPECT_FALSE(g.W_FichierNouveau(w, QString(f.dossier() + QStringLiteral("ACRGEN"))));
    EXPECT_TRUE(g.W_FichierNouveau(w));
    EXPECT_TRUE(f.takeMessages().isEmpty());

    // appel_word: a missing template is named with ".dotx" and Word is not started.
    WordObject none;
    EXPECT_FALSE(office::appel_word(none, f.dossier() + QStringLiteral("BLIVRAIS")));
    EXPECT_FALSE(none);
    EXPECT_EQ(f.takeMessages(), QStringList{QStringLiteral("Le fichier modèle <") + f.dossier() +
                                            QStringLiteral("BLIVRAIS.dotx> est introuvable.")});
    // Opened: visible, maximised, rulers hidden, print layout.
    WordObject opened;
    ASSERT_TRUE(office::appel_word(opened, base));
    EXPECT_TRUE(opened->visible);
    EXPECT_EQ(opened->windowState, 1);
    EXPECT_FALSE(opened->activeDocument()->window().displayRulers);
    EXPECT_EQ(opened->activeDocument()->window().viewType, 3);
    WordObject blank;
    ASSERT_TRUE(office::appel_word(blank, QString()));
    EXPECT_EQ(blank->activeDocument()->content().text(), QStringLiteral("\r"));
}

TEST(Gword, MovesAndReadsFollowTheirOptions)
{
    WordFamily f;
    WordObject w = facture();
    GWORD &g = Obj_Word();
    g.W_DebutDocument(w);
    g.W_CarDroite(w, 8, 1);
    EXPECT_EQ(g.W_LitTexte(w), QStringLiteral("Véhicule"));
    g.W_CarDroite(w, 1, 0);
    EXPECT_EQ(g.W_LitPosDebSel(w).toInt(), 8);
    g.W_MotDroite(w, false); // any value given extends
    EXPECT_EQ(g.W_LitTexte(w), QStringLiteral(" "));
    g.W_FinDocument(w, 0);
    EXPECT_EQ(g.W_LitPosDebSel(w), g.W_LitPosFinSel(w));
    g.W_DebutDocument(w);
    g.W_FinDocument(w, 1);
    EXPECT_EQ(g.W_LitPosDebSel(w).toInt(), 0);
    EXPECT_GT(g.W_LitPosFinSel(w).toInt(), 100);
    // The footer view toggles.
    g.W_AffichagePiedPage(w);
    EXPECT_EQ(int(w->activeDocument()->seekView()), 5); // first-page footer: one page
    g.W_AffichagePiedPage(w);
    EXPECT_EQ(int(w->activeDocument()->seekView()), 0);
    EXPECT_TRUE(f.takeMessages().isEmpty());
}

TEST(Modeles, TemplateFilesAreThoseTheirBuildersMake)
{
    // templates/word is written by office_word_templates; the files must not drift from it.
    for (const Modele &m : modeles()) {
        SCOPED_TRACE(m.fichier.toStdString());
        testsupport::TempDir dir;
        const QString made = dir.file(m.fichier);
        m.construire().write(made);
        const QString kept = QStringLiteral(VOLSKAR_SOURCE_DIR "/templates/word/") + m.fichier;
        ASSERT_TRUE(QFileInfo::exists(kept));
        EXPECT_EQ(partNames(kept), partNames(made));
        for (const QString &part : partNames(made)) {
            if (!part.endsWith(QLatin1String(".xml")))
                continue;
            EXPECT_EQ(Xml(kept, part).text(), Xml(made, part).text()) << part.toStdString();
            EXPECT_EQ(Xml(kept, part).count("//w:bookmarkStart"), Xml(made, part).count("//w:bookmarkStart"));
        }
        word::Application app;
        EXPECT_EQ(app.add(kept)->bookmarks().names(), app.add(made)->bookmarks().names());
    }
}
