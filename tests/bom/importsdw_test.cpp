// The walk of a vault project into the import grid's rows, on a small vault folder.
#include "bom/importsdw.h"
#include "core/context.h"
#include "vault/vault.h"

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace bom;

namespace {

// "level|file|code|designation|quantity|parent|stock or blue" per row.
QStringList rows(const ParcoursSDW &p)
{
    QStringList out;
    for (const LigneSDW &l : p.lignes)
        out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                   .arg(l.niveau)
                   .arg(l.fichier, l.codart, l.libart, l.qte, l.codPere,
                        l.bleu ? QStringLiteral("bleu") : (l.existe ? QStringLiteral("stock") : QString()));
    return out;
}

QString doc(const char *file, const char *number, const char *qte,
            std::initializer_list<const char *> parts = {}, bool top = false)
{
    QString d = QStringLiteral("<document fichier=\"%1\" numero=\"%2\" description=\"d-%2\"%3>")
                    .arg(QString::fromUtf8(file), QString::fromUtf8(number),
                         top ? QStringLiteral(" racine=\"1\"") : QString());
    if (qte)
        d += QStringLiteral("<propriete nom=\"Qte\" valeur=\"%1\"/>").arg(QString::fromUtf8(qte));
    for (const char *p : parts)
        d += QStringLiteral("<composant fichier=\"%1\"/>").arg(QString::fromUtf8(p));
    return d + QStringLiteral("</document>");
}

QString projet(const char *name, const QStringList &docs)
{
    return QStringLiteral("<projet nom=\"%1\" texte=\"T-%1\">%2</projet>")
        .arg(QString::fromUtf8(name), docs.join(QString()));
}

} // namespace

TEST(WalkSDW, WalksAsATable)
{
    core::setContext(std::make_unique<core::Context>());
    const QStringList projets = {
        projet("SansRacine", {doc("SEUL.SLDPRT", "SEUL", "2")}),
        projet("DeuxRacines", {doc("A1.SLDASM", "A1", "1", {"X.SLDPRT"}, true),
                               doc("A2.SLDASM", "VIS-M8", "1", {"Y.SLDPRT"}, true), doc("X.SLDPRT", "X", "1"),
                               doc("Y.SLDPRT", "Y", "3")}),
        projet("SansQte", {doc("T.SLDASM", "T", "1", {"N.SLDPRT", "V.SLDPRT"}, true),
                           doc("N.SLDPRT", "N", nullptr), doc("V.SLDPRT", "V", "")}),
        projet("Minuscules", {doc("M.SLDASM", "M", "1", {"s.sldasm"}, true),
                              doc("s.sldasm", "S", "2", {"p.sldprt"}), doc("p.sldprt", "VIS-M8", "5")}),
        projet("Piece", {doc("R.SLDASM", "R", "1", {"Q.SLDPRT"}, true),
                         doc("Q.SLDPRT", "Q", "1", {"Z.SLDPRT"}), doc("Z.SLDPRT", "Z", "1")}),
        projet("SousEnsembleVide", {doc("E.SLDASM", "E", "1", {"VIDE.SLDASM", "W.SLDPRT"}, true),
                                    doc("VIDE.SLDASM", "VIDE", "1"), doc("W.SLDPRT", "W", "1")}),
        projet("DeuxSousEnsembles",
               {doc("D.SLDASM", "D", "1", {"S1.SLDASM", "S2.SLDASM"}, true),
                doc("S1.SLDASM", "S1", "1", {"S3.SLDASM", "B.SLDPRT"}),
                doc("S2.SLDASM", "S2", "1", {"C.SLDPRT"}), doc("S3.SLDASM", "S3", "2", {"F.SLDPRT"}),
                doc("B.SLDPRT", "B", "1"), doc("C.SLDPRT", "C", "4"), doc("F.SLDPRT", "F", "6")}),
        projet("Boucle", {doc("K0.SLDASM", "K0", "1", {"K.SLDASM"}, true),
                          doc("K.SLDASM", "K", "1", {"L.SLDASM"}), doc("L.SLDASM", "L", "1", {"K.SLDASM"})}),
        projet("Lui",
               {doc("J.SLDASM", "J", "1", {"J2.SLDASM"}, true), doc("J2.SLDASM", "J2", "1", {"J2.SLDASM"})}),
    };
    QTemporaryDir dir;
    QFile f(dir.filePath(vault::vaultFileName()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<coffre><utilisateur nom=\"U\" mdp=\"%1\"/>%2</coffre>")
                .arg(vault::passwordHash("P"), projets.join(QString()))
                .toUtf8());
    f.close();
    const QHash<QString, QString> stock = {{"VIS-M8", "Vis TH M8x25"}};
    const RechercheArticle article = [&](const QString &code) -> std::optional<QString> {
        if (stock.contains(code))
            return stock.value(code);
        return std::nullopt;
    };

    const struct {
        int position;
        QStringList rows;
        const char *boucle;
    } cases[] = {
        // No top-level document: one row of quantity 1, named by nothing.
        {0, {"0||||1||"}, ""},
        // Two top-level documents: the last one is the assembly; its code is a stock article.
        {1, {"0|A2.SLDASM|VIS-M8|d-VIS-M8|1||stock", "1|Y.SLDPRT|Y|d-Y|3|VIS-M8|bleu"}, ""},
        // A missing or empty "Qte" shows 0.
        {2, {"0|T.SLDASM|T|d-T|1||bleu", "1|N.SLDPRT|N|d-N|0|T|bleu", "1|V.SLDPRT|V|d-V|0|T|bleu"}, ""},
        // A lower-case assembly is expanded; the article's designation replaces the description.
        {3,
         {"0|M.SLDASM|M|d-M|1||bleu", "1|s.sldasm|S|d-S|2|M|bleu",
          "2|p.sldprt|VIS-M8|Vis TH M8x25|5|S|stock"},
         ""},
        // A part is never expanded.
        {4, {"0|R.SLDASM|R|d-R|1||bleu", "1|Q.SLDPRT|Q|d-Q|1|R|bleu"}, ""},
        // An empty sub-assembly keeps no row under it.
        {5,
         {"0|E.SLDASM|E|d-E|1||bleu", "1|VIDE.SLDASM|VIDE|d-VIDE|1|E|bleu", "1|W.SLDPRT|W|d-W|1|E|bleu"},
         ""},
        // Both sub-assemblies of a level in one pass, each followed by its own components, deeper
        // levels after.
        {6,
         {"0|D.SLDASM|D|d-D|1||bleu", "1|S1.SLDASM|S1|d-S1|1|D|bleu", "2|S3.SLDASM|S3|d-S3|2|S1|bleu",
          "3|F.SLDPRT|F|d-F|6|S3|bleu", "2|B.SLDPRT|B|d-B|1|S1|bleu", "1|S2.SLDASM|S2|d-S2|1|D|bleu",
          "2|C.SLDPRT|C|d-C|4|S2|bleu"},
         ""},
        // An assembly inside itself, through another or directly, stops the walk naming it.
        {7,
         {"0|K0.SLDASM|K0|d-K0|1||bleu", "1|K.SLDASM|K|d-K|1|K0|bleu", "2|L.SLDASM|L|d-L|1|K|bleu"},
         "L'ensemble K.SLDASM se contient lui-même : l'analyse s'arrête."},
        {8,
         {"0|J.SLDASM|J|d-J|1||bleu", "1|J2.SLDASM|J2|d-J2|1|J|bleu"},
         "L'ensemble J2.SLDASM se contient lui-même : l'analyse s'arrête."},
    };
    for (const auto &k : cases) {
        vault::Connection c;
        c.login("U", "P", dir.path(), 40000, 30000);
        ParcoursSDW p;
        parcourirProjet(c, k.position, article, p);
        EXPECT_TRUE(p.grilleVidee);
        EXPECT_EQ(rows(p), k.rows) << k.position;
        EXPECT_EQ(p.boucle, QString::fromUtf8(k.boucle)) << k.position;
    }
    // Backgrounds by level.
    EXPECT_EQ(fondNiveau(0), QColor(192, 192, 192));
    EXPECT_EQ(fondNiveau(1), QColor(226, 226, 226));
    EXPECT_EQ(fondNiveau(2), QColor(238, 238, 238));
    EXPECT_EQ(fondNiveau(5), QColor(255, 255, 255));
    // A position out of the list fails before the grid is touched.
    vault::Connection c;
    c.login("U", "P", dir.path(), 0, 0);
    ParcoursSDW p;
    EXPECT_THROW(parcourirProjet(c, 99, article, p), vault::VaultError);
    EXPECT_FALSE(p.grilleVidee);
    core::setContext(nullptr);
}
