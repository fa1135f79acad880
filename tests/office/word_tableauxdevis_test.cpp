// The rows of a quote document's tables as the imports read them, and its text: columns found by
// the bookmarks of the header table, levels, prices, titles, the tables left out, the options
// past the totals.

#include "office/tableauxdevis.h"
#include "wordfixture.h"

#include "word/application.h"
#include "word/document.h"

using namespace wordtest;

namespace {

// A row of `colonnes` cells, the texts given first.
QString ligne(const QStringList &textes, int colonnes = 11)
{
    QStringList cells;
    for (int i = 0; i < colonnes; ++i)
        cells << tc(i < textes.size() ? textes[i] : QString());
    return tr(cells);
}

// The header table: LIBART in the first column and CODART in the second, to show that the
// bookmarks place the columns.
QString entete()
{
    const QStringList noms = {"LIBART", "CODART", "QTE", "UNITE", "PUBRUT", "PCREM",
                              "PUNET",  "MTNET",  "CODFOURN", "PDR", "TXTVA"};
    QStringList cells;
    for (const QString &n : noms)
        cells << tc(p(bm(n, r(n.toLower()))));
    return tbl({tr(cells)}, 11);
}

QStringList lignes(const office::TableauxLus &t)
{
    QStringList l;
    for (const office::TableDevis &tab : t.tables)
        for (const office::LigneTableauDevis &x : tab.lignes)
            l << QString("tab%1 %2 titre=%3 [%4] %5>%6 %7 %8 %9 %10 %11 %12 %13")
                     .arg(tab.numTab)
                     .arg(tab.option ? "option" : "contenu", tab.titre, x.celluleCode)
                     .arg(x.niv)
                     .arg(x.nivSuivant)
                     .arg(x.libelle)
                     .arg(x.qte)
                     .arg(x.unite)
                     .arg(x.prix)
                     .arg(x.codFourn)
                     .arg(x.prixRevient)
                     .arg(x.txtva);
    return l;
}

TEST(TableauxDevis, TheRowsOfTheContentAndOptionTables)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body =
        p(r("Devis")) + entete() + p(r("Carrosserie isotherme")) +
        tbl({ligne({"Caisse", "CAISSE", "1", "u", "1000", "10"}),
             ligne({"Panneau latéral de caisse frigorifique, hauteur 2,40 m", "   PANNEAU", "4", "unités", "450", "",
                    "400", "", "FOURNISSEUR-LONG", "300", "5,5"}),
             ligne({"Vis", "      VIS", "", "", "0,25"})},
            11) +
        p(r("Sous-total")) + tbl({ligne({"", p(bm("STOT1", r("1 800,00")))})}, 11) +
        tbl({ligne({"Hors format", "HF", "1"}, 5)}, 5) + tbl({ligne({"Groupe froid", "MO*MON", "5", "h", "60"})}, 11) +
        p(r("Total brut ") + bm("SMTBRUT", r("10 000,00"))) + p(r("Options")) +
        tbl({ligne({"Hayon", "HAYON", "1", "u", "3000"})}, 11);
    b.write(dir.file("d.docx"));
    word::Application app;
    const office::TableauxLus t = office::Lire_Tableaux_Devis(*app.open(dir.file("d.docx"), true));
    ASSERT_TRUE(t.lu);
    EXPECT_TRUE(t.optionsTrouvees);
    // The sub-total table and the table of another width are left out of the numbering; a table
    // right under another has no title.
    EXPECT_EQ(lignes(t),
              QStringList({"tab1 contenu titre=Carrosserie isotherm [CAISSE] 0>1 Caisse 1 u 900  0 ",
                           "tab1 contenu titre=Carrosserie isotherm [   PANNEAU] 1>2 Panneau latéral de caisse"
                           " frigorifique, hauteur 2, 4 unit 400 FOURNISSEUR- 300 5,5",
                           "tab1 contenu titre=Carrosserie isotherm [      VIS] 2>2 Vis 0  0.25  0 ",
                           "tab2 contenu titre= [MO*MON] 0>0 Groupe froid 5 h 60  0 ",
                           "tab3 option titre=Options [HAYON] 0>0 Hayon 1 u 3000  0 "}));
}

TEST(TableauxDevis, WithoutTheCodeAndWordingBookmarksNothingIsRead)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body = p(r("Devis")) + tbl({tr({tc(p(bm("QTE", r("qte")))), tc("")})}, 2) + tbl({ligne({"1", "2"}, 2)}, 2);
    b.write(dir.file("d.docx"));
    word::Application app;
    const office::TableauxLus t = office::Lire_Tableaux_Devis(*app.open(dir.file("d.docx"), true));
    EXPECT_FALSE(t.lu);
    EXPECT_TRUE(t.tables.empty());
}

TEST(TableauxDevis, TheTextBetweenItsMarksWithoutTheTablesAfterTheNumber)
{
    testsupport::TempDir dir;
    DocxBuilder b;
    b.body = p(r("DEVIS N° ") + bm("NUMDEV", r("D0042"))) + p(bm("DEBTEXTE", r("Objet"))) +
             p(r("Caisse frigorifique")) + tbl({ligne({"Montant", "1 000"}, 2)}, 2) + p(r("Groupe froid")) +
             p(bm("FINTEXTE", r("Conditions"))) + p(r("Signature"));
    b.write(dir.file("d.docx"));
    word::Application app;
    EXPECT_EQ(office::Texte_Devis(*app.open(dir.file("d.docx"), true)),
              "Caisse frigorifique\r\nGroupe froid\r\n\r\n");
}

} // namespace
