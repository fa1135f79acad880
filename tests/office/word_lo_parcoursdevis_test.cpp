// A binary quote document (.doc, named after the quotes module's convention) walked for the
// import into a standard job once LibreOffice has converted it.

#include "office/tableauxdevis.h"
#include "wordfixture.h"

#include "word/application.h"
#include "word/document.h"
#include "word/libreoffice.h"

#include <QFile>

using namespace wordtest;

namespace {

QString ligne(const QStringList &textes)
{
    QStringList cells;
    for (int i = 0; i < 4; ++i)
        cells << tc(i < textes.size() ? textes[i] : QString());
    return tr(cells);
}

TEST(ParcoursDevisBinaire, ADocQuoteIsReadAfterItsConversion)
{
    REQUIRE_OFFICE();
    testsupport::TempDir dir;
    QStringList entete;
    for (const char *n : {"CODART", "LIBART", "QTE", "PUBRUT"})
        entete << tc(p(bm(n, r(QString(n).toLower()))));
    DocxBuilder b;
    // Tables side by side would be one table in the binary format: a paragraph parts them.
    b.body = p(r("Devis ") + bm("NUMDEV", r("0100050_02"))) + p(r("Madame,")) + tbl({tr(entete)}, 4) +
             p(r("Articles")) + tbl({ligne({"A1", "Un", "1", "10"}), ligne({"A2", "Deux", "2", "20"})}, 4) +
             p(r("Totaux")) + tbl({ligne({"Total", "", "", p(bm("SMTBRUT", r("50")))})}, 4) +
             p(r("Options")) + tbl({ligne({"O1", "Option", "1", "5"})}, 4) + p(r("Délai quatre semaines."));
    b.write(dir.file("devis.docx"));
    QString error;
    ASSERT_TRUE(word::LibreOffice().convert({{dir.file("devis.docx"), dir.file("devis.doc")}},
                                            "doc:MS Word 97", &error))
        << error.toStdString();
    ASSERT_TRUE(QFile::rename(dir.file("devis.doc"), dir.file("00050_02.01")));
    ASSERT_TRUE(word::LibreOffice::isBinaryDocument(dir.file("00050_02.01")));

    word::Application app;
    word::Document *doc = app.open(dir.file("00050_02.01"), true);
    const office::ParcoursDevis t = office::Parcourir_Tableaux_Devis(*doc);
    ASSERT_TRUE(t.lu);
    QStringList lus;
    for (const auto &v : {t.articles, t.options})
        for (const office::RangeeDevis &x : v)
            lus << x.cellule("CODART") + "|" + x.cellule("QTE") + "|" + x.cellule("PUBRUT");
    EXPECT_EQ(lus, QStringList({"A1|1|10", "A2|2|20", "O1|1|5"}));
    EXPECT_EQ(t.options.size(), 1u);
    const std::optional<QString> texte = office::Texte_Commercial_Devis(*doc);
    ASSERT_TRUE(texte);
    EXPECT_TRUE(texte->startsWith("Madame,\r\n")) << texte->toStdString();
    EXPECT_TRUE(texte->contains("Délai quatre semaines.")) << texte->toStdString();
}

} // namespace
