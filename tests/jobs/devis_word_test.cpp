// A whole quote document read: the buffer, the option lines, the three amounts, the hours, the
// description lines and the text; a binary .doc of it read after its conversion.
#include "devisfixture.h"

#include "docxbuilder.h"
#include "forms/messages.h"
#include "word/application.h"
#include "word/libreoffice.h"
#include "wordtestutil.h"

#include <QProcess>

using devistest::Modules;
using namespace jobs;

namespace {

// The articles the document names: a manufactured case with its own order, its panels, a tail
// lift made without an order whose links explode it.
void articles(Modules &m)
{
    m.article("CAISSE", "F", "STD", false);
    m.article("PANNEAU", "A");
    m.article("HAYON", "F", "STD", true, 0, 0, "Hayon élévateur");
    m.article("VERIN", "A", {}, false, 100, 0);
    m.lien("HAYON", "VERIN", 2);
    m.operation("HAYON", "MON", 2, 0);
    m.section("MON", "Montage", 50);
}

QStringList buffer(const std::vector<LigneNom> &rows)
{
    QStringList l;
    for (const LigneNom &r : rows)
        l << QString("%1 %2 %3 tab%4 pere=%5 niv=%6 %7/%8 tva=%9")
                 .arg(r.typart, r.codart)
                 .arg(r.qte)
                 .arg(r.numTab)
                 .arg(r.codPere, r.niv.toString(), r.codPereNiv1.toString(), r.codPereNiv2.toString(),
                      r.tauxTva.toString());
    return l;
}

void verifierLecture(word::Document &doc)
{
    Modules m;
    articles(m);
    Nomenclatures n = m.nomenclatures();
    const TableauxDevis t = Import_tableaux(doc, n, ChoixImport{true, 0}, "", 20);
    ASSERT_TRUE(t.lu);
    ASSERT_FALSE(t.matieres.empty());
    EXPECT_EQ(buffer(t.matieres), QStringList({"S PANNEAU 4 tab1 pere=Caisse niv=1 / tva=20",
                                               "A ACHAT-1 3 tab1 pere= niv= / tva=5.5",
                                               "S VERIN 2 tab2 pere=HAYON niv=1 / tva="}));
    EXPECT_EQ(Modules::mo(t.mo), QStringList({"TOL 10", "MON 2", "PEI 0"}));
    EXPECT_EQ(t.mo[0].prix.toDouble(), 400);
    EXPECT_EQ(t.mo[2].codFourn.toString(), "PEINT");
    // Panels 4 x 450 in stock; the cold unit 3 x 2000 bought; labour 10 x 50 + 5 x 60; the tail
    // lift's 3000 split by its materials (200) and labour (100) costs.
    EXPECT_DOUBLE_EQ(t.totMag, 1800 + 2000);
    EXPECT_DOUBLE_EQ(t.totFou, 6000);
    EXPECT_DOUBLE_EQ(t.totMo, 500 + 300 + 1000);
    EXPECT_DOUBLE_EQ(t.heures, 10 + 5 + 2);
    EXPECT_EQ(t.lignesDescription, QStringList({"CAISSE Caisse isotherme [1]", "HAYON Hayon [1]"}));
    ASSERT_TRUE(t.optionsTrouvees);
    QStringList options;
    for (const LigneOption &o : t.options)
        options << QString("%1 %2 %3 %4 tab%5 %6")
                       .arg(o.genre, o.code)
                       .arg(o.qte)
                       .arg(o.montant)
                       .arg(o.numTab)
                       .arg(o.memeNiveau);
    EXPECT_EQ(options, QStringList({"S CAISSE 1 8000 tab3 0", "S PANNEAU 2 800 tab3 0", "M TOL 3 150 tab3 1",
                                    "A OPT-A 2 300 tab3 1"}));
    EXPECT_DOUBLE_EQ(t.options[3].prixRevient, 90);

    const QString texte = texteDevis(doc);
    EXPECT_TRUE(texte.startsWith("Caisse frigorifique sur porteur.\r\nIsolation 80 mm.\r\n"))
        << texte.toStdString();
    EXPECT_FALSE(texte.contains("Début du texte"));
    EXPECT_FALSE(texte.contains("Panneau"));
    EXPECT_FALSE(texte.contains("Conditions"));
    EXPECT_TRUE(texte.contains("Options\r\n")) << texte.toStdString();
    EXPECT_TRUE(texte.endsWith("\r\n"));
}

} // namespace

TEST(DocumentDevis, TheTablesGiveBufferOptionsAmountsHoursAndDescription)
{
    testsupport::TempDir dir;
    devistest::ecrireDocumentDevis(dir.file("00007_02.01"));
    word::Application app;
    word::Document *doc = app.open(dir.file("00007_02.01"), true);
    verifierLecture(*doc);
}

TEST(DocumentDevis, ABinaryDocIsConverted)
{
    REQUIRE_PROGRAM(word::LibreOffice().isAvailable(), "LibreOffice (soffice)");
    testsupport::TempDir dir;
    devistest::ecrireDocumentDevis(dir.file("devis.docx"));
    QString error;
    ASSERT_TRUE(word::LibreOffice().convert({{dir.file("devis.docx"), dir.file("devis.doc")}},
                                            "doc:MS Word 97", &error))
        << error.toStdString();
    // The quotes module names its documents by company code: the content decides, not the name.
    ASSERT_TRUE(QFile::rename(dir.file("devis.doc"), dir.file("00007_02.01")));
    ASSERT_TRUE(word::LibreOffice::isBinaryDocument(dir.file("00007_02.01")));
    word::Application app;
    word::Document *doc = app.open(dir.file("00007_02.01"), true);
    verifierLecture(*doc);
}

TEST(DocumentDevis, WithoutColumnBookmarksNothingIsRead)
{
    testsupport::TempDir dir;
    wordtest::DocxBuilder b;
    b.body =
        wordtest::p(wordtest::r("Devis")) + wordtest::tbl({devistest::ligneDevis({"CAISSE", "x", "1"})}, 11);
    b.write(dir.file("d.docx"));
    word::Application app;
    Modules m;
    Nomenclatures n = m.nomenclatures();
    const TableauxDevis t = Import_tableaux(*app.open(dir.file("d.docx")), n, {}, "", 20);
    EXPECT_FALSE(t.lu);
    EXPECT_TRUE(t.matieres.empty());
    EXPECT_DOUBLE_EQ(t.totMag + t.totFou + t.totMo, 0);
}

TEST(DocumentDevis, WithoutStockEveryLineButLabourIsBoughtAndLongCodesAreCut)
{
    testsupport::TempDir dir;
    QStringList cellules;
    for (const char *e : {"CODART", "LIBART", "QTE", "UNITE", "PUBRUT", "PCREM", "PUNET"})
        cellules << wordtest::tc(wordtest::p(wordtest::bm(e, wordtest::r(e))));
    while (cellules.size() < 11)
        cellules << wordtest::tc("");
    wordtest::DocxBuilder b;
    const QString longCode = "ABCDEFGHIJKLMNOPQRSTUVWXY";
    b.body = wordtest::p(wordtest::r("Devis")) + wordtest::tbl({wordtest::tr(cellules)}, 11) +
             wordtest::p({}) +
             wordtest::tbl({devistest::ligneDevis({"CAISSE", "Caisse\rsuite", "1", "u", "200", "10"}),
                            devistest::ligneDevis({longCode, "Long", "1", "u", "", "", "5"}),
                            devistest::ligneDevis({longCode, "Long", "1", "u", "", "", "5"}),
                            devistest::ligneDevis({"*", "Divers", "1", "u", "", "", "1"}),
                            devistest::ligneDevis({"*", "Divers", "1", "u", "", "", "1"})},
                           11);
    b.write(dir.file("d.docx"));
    word::Application app;
    Nomenclatures sans(nullptr, nullptr);
    const TableauxDevis t = Import_tableaux(*app.open(dir.file("d.docx")), sans, {}, "", 19.6);
    QStringList codes;
    for (const LigneNom &l : t.matieres)
        codes << l.typart + ":" + l.codart + ":" + QString::number(l.qte) + ":" + l.prixVen.toString();
    // A cut code is not found again: each long line has its row and its message.
    EXPECT_EQ(codes, QStringList({"A:CAISSE:1:180", "A:ABCDEFGHIJKLMNOPQRST:1:5",
                                  "A:ABCDEFGHIJKLMNOPQRST:1:5", "A:*:1:1", "A:*:1:1"}));
    EXPECT_EQ(forms::testing::shownMessages().size(), 2);
    EXPECT_DOUBLE_EQ(t.totFou, 180 + 10 + 2);
    EXPECT_FALSE(t.optionsTrouvees);
    EXPECT_TRUE(t.options.isEmpty());
}

TEST(DocumentDevis, WithoutTextBookmarksTheTextStartsAtTheSecondParagraph)
{
    testsupport::TempDir dir;
    wordtest::DocxBuilder b;
    b.body =
        wordtest::p(wordtest::r("Un")) + wordtest::p(wordtest::r("Deux")) + wordtest::p(wordtest::r("Trois"));
    b.write(dir.file("d.docx"));
    word::Application app;
    const QString texte = texteDevis(*app.open(dir.file("d.docx")));
    EXPECT_TRUE(texte.startsWith("Deux\r\nTrois")) << texte.toStdString();
    EXPECT_TRUE(texte.endsWith("\r\n"));
}

TEST(DocumentDevis, ASubTotalMarkOutsideATableIsAnError)
{
    testsupport::TempDir dir;
    QStringList cellules;
    for (const char *e : {"CODART", "LIBART"})
        cellules << wordtest::tc(wordtest::p(wordtest::bm(e, wordtest::r(e))));
    while (cellules.size() < 11)
        cellules << wordtest::tc("");
    wordtest::DocxBuilder b;
    b.body =
        wordtest::tbl({wordtest::tr(cellules)}, 11) + wordtest::p(wordtest::bm("STOT9", wordtest::r("x")));
    b.write(dir.file("d.docx"));
    word::Application app;
    Nomenclatures sans(nullptr, nullptr);
    EXPECT_ANY_THROW(Import_tableaux(*app.open(dir.file("d.docx")), sans, {}, "", 20));
}
