// The ticked options of a quote: labour, stock and bought rows, description lines, totals.
#include "devisfixture.h"

using devistest::Modules;
using namespace jobs;

namespace {

LigneOption option(const QString &genre, const QString &code, double qte, double montant, bool meme = false,
                   const QString &fourn = {}, double pr = 0)
{
    LigneOption o;
    o.coche = true;
    o.genre = genre;
    o.code = code;
    o.libelle = "Lib " + code;
    o.qte = qte;
    o.montant = montant;
    o.memeNiveau = meme;
    o.codFourn = fourn;
    o.prixRevient = pr;
    o.numTab = 4;
    return o;
}

QStringList rows(const ResultatOptions &r)
{
    QStringList l;
    for (const LigneNom &n : r.matieres)
        l << QString("%1 %2 %3 %4 pv=%5")
                 .arg(n.typart, n.codart)
                 .arg(n.qte)
                 .arg(n.codPere, n.prixVen.toString());
    for (const LigneGam &g : r.mo)
        l << QString("MO %1 %2 %3 prix=%4")
                 .arg(g.codSec)
                 .arg(g.qteH)
                 .arg(g.codFourn.toString(), g.prix.toString());
    return l;
}

} // namespace

TEST(OptionsDevis, EachTickedLineByItsKindWithItsTotals)
{
    Modules m;
    m.article("STK", "A");
    m.article("FAB", "F", "STD");
    m.article("FAB2", "F", "STD");
    m.article("FORG", "F", "FOR");
    const struct {
        const char *nom;
        QList<LigneOption> lignes;
        bool stock;
        QStringList rows;
        double heures, montant, mag, fou, mo;
        QString texte;
    } cas[] = {
        {"nothing ticked",
         {[] {
             auto o = option("A", "X", 1, 10);
             o.coche = false;
             return o;
         }()},
         true,
         {},
         0,
         0,
         0,
         0,
         0,
         {}},
        {"labour, in house and subcontracted",
         {option("M", "MO*TOL", 3, 150), option("M", "PEI", 2, 100, false, "SOUS", 40)},
         true,
         {"MO TOL 3  prix=0", "MO PEI 0 SOUS prix=80"},
         5,
         250,
         0,
         0,
         250,
         {}},
        {"stock articles: plain, forged, manufactured followed by a line at its level",
         {option("S", "STK", 2, 20), option("S", "FORG", 1, 30), option("S", "FAB", 1, 40, true)},
         true,
         {"S STK 2 Options pv=", "S FORG 1 Options pv=", "S FAB 1 Options pv="},
         0,
         90,
         90,
         0,
         0,
         {}},
        {"manufactured articles heading a structure go to the description under one heading",
         {option("S", "FAB", 1, 400), option("S", "FAB2", 2, 600)},
         true,
         {},
         0,
         1000,
         0,
         0,
         0,
         "\r\nOptions: \r\nFAB Lib FAB [1]\r\nFAB2 Lib FAB2 [2]"},
        {"bought lines and stock lines without the stock module, a quantity of 0 sells at 0",
         {option("A", "ACH", 3, 100, false, "F1", 20), option("S", "STK", 2, 50), option("A", "NUL", 0, 30)},
         false,
         {"A ACH 3 Options pv=33.33", "A STK 2 Options pv=25", "A NUL 0 Options pv=0"},
         0,
         180,
         0,
         180,
         0,
         {}},
        {"a line without code counts in the quote amount only",
         {option("", "", 1, 12)},
         true,
         {},
         0,
         12,
         0,
         0,
         0,
         {}},
    };
    for (const auto &c : cas) {
        SCOPED_TRACE(c.nom);
        Nomenclatures n(c.stock ? m.stock.get() : nullptr, nullptr);
        const ResultatOptions r = importerOptions(c.lignes, n);
        EXPECT_EQ(rows(r), c.rows);
        EXPECT_DOUBLE_EQ(r.heures, c.heures);
        EXPECT_DOUBLE_EQ(r.montant, c.montant);
        EXPECT_DOUBLE_EQ(r.totMag, c.mag);
        EXPECT_DOUBLE_EQ(r.totFou, c.fou);
        EXPECT_DOUBLE_EQ(r.totMo, c.mo);
        EXPECT_EQ(r.texteDescription, c.texte);
    }
}
