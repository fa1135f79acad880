// The walk of a quote document for the import into a standard job: the header table found by the
// first column name that is a bookmark, the column map, the item tables up to the totals, the
// option tables after them, the commercial text after NUMDEV, and the quote's names.

#include "office/tableauxdevis.h"
#include "wordfixture.h"

#include "word/application.h"
#include "word/document.h"

using namespace wordtest;

namespace {

// A row of `colonnes` cells, the texts given first.
QString ligne(const QStringList &textes, int colonnes = 4)
{
    QStringList cells;
    for (int i = 0; i < colonnes; ++i)
        cells << tc(i < textes.size() ? textes[i] : QString());
    return tr(cells);
}

// A header table of four columns whose cells carry these bookmarks (an empty name: none).
QString entete(const QStringList &noms)
{
    QStringList cells;
    for (const QString &n : noms)
        cells << tc(n.isEmpty() ? p(r("-")) : p(bm(n, r(n.toLower()))));
    return tbl({tr(cells)}, int(noms.size()));
}

const QStringList Quatre = {"CODART", "LIBART", "QTE", "PUBRUT"};

// Each row as "code|label|qty|gross" (cells of the named columns only).
QStringList rangees(const std::vector<office::RangeeDevis> &v)
{
    QStringList l;
    for (const office::RangeeDevis &x : v)
        l << QStringList{x.cellule("CODART"), x.cellule("LIBART"), x.cellule("QTE"), x.cellule("PUBRUT")}
                 .join('|');
    return l;
}

office::ParcoursDevis parcourir(const QString &body)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body = body;
    b.write(dir.file("d.docx"));
    word::Application app;
    return office::Parcourir_Tableaux_Devis(*app.open(dir.file("d.docx"), true));
}

TEST(ParcoursDevis, TheHeaderIsTheTableOfTheFirstNameFound)
{
    const QString articles = tbl({ligne({"A1", "Article", "2", "10"})}, 4);
    const struct {
        const char *cas;
        QString body;
        bool lu;
        QStringList colonnes;
    } cas[] = {
        {"no bookmark", p(r("Devis")) + tbl({ligne({"x"})}, 4) + articles, false, {}},
        // CODART is tried first: outside a table it ends the import, whatever the others.
        {"first outside a table",
         p(bm("CODART", r("code"))) + entete({"", "LIBART", "QTE", "PUBRUT"}) + articles,
         false,
         {}},
        {"four names", entete(Quatre) + articles, true, Quatre},
        // A later name in the same column replaces an earlier one: POIDS takes QTE's column.
        {"two names in one column",
         tbl({tr({tc(p(bm("CODART", r("c")))), tc(p(bm("LIBART", r("l")))),
                  tc(p(bm("QTE", r("q"))) + p(bm("POIDS", r("p")))), tc(p(bm("PUBRUT", r("b"))))})},
             4) +
             articles,
         true,
         {"CODART", "LIBART", "POIDS", "PUBRUT"}},
        {"an unnamed column",
         entete({"CODART", "", "QTE", "PUBRUT"}) + articles,
         true,
         {"CODART", "", "QTE", "PUBRUT"}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        const office::ParcoursDevis t = parcourir(c.body);
        EXPECT_EQ(t.lu, c.lu);
        EXPECT_EQ(t.colonnes, c.colonnes);
        if (!c.lu) {
            EXPECT_TRUE(t.articles.empty());
            EXPECT_TRUE(t.options.empty());
        }
    }
    // The column of another name is left empty: its cells are not read.
    const office::ParcoursDevis t = parcourir(entete({"CODART", "", "QTE", "PUBRUT"}) + articles);
    EXPECT_EQ(rangees(t.articles), QStringList({"A1||2|10"}));
}

TEST(ParcoursDevis, ItemsUpToTheTotalsAndOptionsAfterThem)
{
    const QString items1 = tbl({ligne({"A1", "Un", "1", "10"}), ligne({"A2", "Deux", "2", "20"})}, 4);
    // A row of another width ends its table; the next item table is still read.
    const QString items2 = tbl(
        {ligne({"B1", "Trois", "3", "30"}), ligne({"B2", "court"}, 3), ligne({"B3", "après", "5", "50"})}, 4);
    const QString stot = tbl({ligne({p(bm("STOT1", r("s"))), "Sous-total", "", "60"})}, 4);
    const QString options = tbl(
        {ligne({"O1", "Option", "1", "5"}), ligne({"O2", "court"}, 2), ligne({"O3", "Autre", "1", "7"})}, 4);
    const QString options2 = tbl({ligne({"O4", "Dernière", "1", "9"})}, 4);
    const struct {
        const char *cas;
        QString body;
        QStringList articles, options;
        bool tableOptions;
    } cas[] = {
        {"SMTBRUT in a table",
         entete(Quatre) + items1 + stot + p(r("Suite")) + items2 +
             tbl({ligne({"Total", "", "", p(bm("SMTBRUT", r("100")))})}, 4) + p(r("Options")) + options +
             options2,
         {"A1|Un|1|10", "A2|Deux|2|20", "B1|Trois|3|30"},
         {"O1|Option|1|5", "O2|court||", "O3|Autre|1|7", "O4|Dernière|1|9"},
         true},
        {"SMTBRUT outside a table",
         entete(Quatre) + items1 + p(r("Total ") + bm("SMTBRUT", r("30"))) + options,
         {"A1|Un|1|10", "A2|Deux|2|20"},
         {"O1|Option|1|5", "O2|court||", "O3|Autre|1|7"},
         true},
        {"SMTNET alone",
         entete(Quatre) + items1 + tbl({ligne({"Net", "", "", p(bm("SMTNET", r("30")))})}, 4) + options2,
         {"A1|Un|1|10", "A2|Deux|2|20"},
         {"O4|Dernière|1|9"},
         true},
        {"the totals last",
         entete(Quatre) + items1 + tbl({ligne({"Net", "", "", p(bm("SMTBRUT", r("30")))})}, 4) + p(r("Fin")),
         {"A1|Un|1|10", "A2|Deux|2|20"},
         {},
         false},
        {"no totals",
         entete(Quatre) + items1 + p(r("x")) + options2,
         {"A1|Un|1|10", "A2|Deux|2|20", "O4|Dernière|1|9"},
         {},
         false},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        const office::ParcoursDevis t = parcourir(c.body);
        ASSERT_TRUE(t.lu);
        EXPECT_EQ(rangees(t.articles), c.articles);
        EXPECT_EQ(rangees(t.options), c.options);
        EXPECT_EQ(t.tableOptions, c.tableOptions);
    }
}

TEST(ParcoursDevis, TheCommercialTextFollowsNumdevWithoutTheTables)
{
    const struct {
        const char *cas;
        QString body;
        std::optional<QString> texte;
    } cas[] = {
        {"tables after NUMDEV",
         p(r("Devis ") + bm("NUMDEV", r("0100050_02"))) + p(r("Madame,")) + entete(Quatre) +
             tbl({ligne({"A1"})}, 4) + p(r("Livraison sous 4 semaines.")) + p(r("Cordialement")),
         QString("Madame,\r\nLivraison sous 4 semaines.\r\nCordialement\r\n\r\n")},
        {"no table", p(bm("NUMDEV", r("N"))) + p(r("Texte seul")), QString("Texte seul\r\n\r\n")},
        {"no NUMDEV", p(r("Madame,")) + p(r("Texte")), std::nullopt},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.cas);
        testsupport::TempDir dir;
        DocxBuilder b;
        b.body = c.body;
        b.write(dir.file("d.docx"));
        word::Application app;
        word::Document *doc = app.open(dir.file("d.docx"), true);
        EXPECT_EQ(office::Texte_Commercial_Devis(*doc), c.texte);
        EXPECT_TRUE(doc->isSaved());
    }
}

TEST(ParcoursDevis, TheQuoteKeyAndDocumentName)
{
    const struct {
        const char *soc;
        qint64 dossier, version;
        const char *cle, *document;
    } cas[] = {
        {"AB", 123, 4, "AB00123_04", "00123_04.AB"},
        {"01", 1234567, 123, "0134567_23", "34567_23.01"},
        // A company code that would lead out of the quotes' folder names no document.
        {"../x", 1, 1, "../x00001_01", ""},
        {"a/b", 1, 1, "a/b00001_01", ""},
        {"a\\b", 1, 1, "a\\b00001_01", ""},
        {"..", 1, 1, "..00001_01", ""},
        {"A\x01", 1, 1,
         "A\x01"
         "00001_01",
         ""},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.soc);
        EXPECT_EQ(office::cleDevis(c.soc, c.dossier, c.version), c.cle);
        EXPECT_EQ(office::nomDocDevis(c.soc, c.dossier, c.version), c.document);
    }
}

} // namespace
