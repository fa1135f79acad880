// Writes the demo's quote documents of the standard jobs' customer (file 3 of company 01):
// standard_jobs_devis_documents templates/devis
// Version 1: items over two tables around a sub-total (labour, an unknown code, a family code,
// a band-priced article, a row of another width), the totals by SMTBRUT in a table, options and a
// commercial text after NUMDEV. Version 2: one item table, the totals by SMTNET outside a table,
// one option table, and no NUMDEV.
#include "docxbuilder.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

using namespace wordtest;

namespace {

QString ligne(const QStringList &textes, int colonnes = 7)
{
    QStringList cells;
    for (int i = 0; i < colonnes; ++i)
        cells << tc(i < textes.size() ? textes[i] : QString());
    return tr(cells);
}

QString entete()
{
    QStringList cells;
    for (const char *n : {"CODART", "LIBART", "QTE", "UNITE", "PUBRUT", "PCREM", "PUNET"})
        cells << tc(p(bm(QString::fromLatin1(n), r(QString::fromLatin1(n).toLower()))));
    return tbl({tr(cells)}, 7);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()))
        return 1;
    DocxBuilder b;
    b.body =
        p(r("Devis n° ") + bm("NUMDEV", r("0100003_01"))) + p(r("Madame, Monsieur,")) +
        p(r("Suite à votre demande, voici notre offre pour l'équipement de vos caisses.")) + entete() +
        tbl({ligne({"CHARN-INOX", "Charnière inox", "24", "U", "0"}),
             ligne({"TOLE-ALU2", "", "6", "", "65", "", "60"}),
             ligne({"MO*SOUD", "Soudure des charnières", "4", "h", "45"}),
             ligne({"RIV-TITANE", "Rivet titane", "100", "U", "0,80"})},
            7) +
        tbl({ligne({p(bm("STOT1", r("Sous-total"))), "", "", "", "", "", "1 750,00"})}, 7) +
        p(r("Fixations")) +
        tbl({ligne({"VIS-M8", "Vis TH M8x25", "1 200", "U", "0,25", "10"}),
             ligne({"CF", "Cornière à façon", "2"}),
             ligne({"RIVET-ALU", "Rivet aluminium", "200", "U", "0,09"}), ligne({"Remarque", "posée"}, 2)},
            7) +
        tbl({ligne({"Total brut", "", "", "", "", "", p(bm("SMTBRUT", r("1 790,00")))})}, 7) +
        p(r("Options")) +
        tbl({ligne({"CHARN-INOX", "Charnières de rechange", "6", "U", "14", "", "12,5"}),
             ligne({"", "Pose comprise"}), ligne({"VIS-M8", "Vis de rechange", "100", "U", "0,25"})},
            7) +
        p(r("Délai : quatre semaines après la commande.")) + p(r("Nos salutations distinguées."));
    b.write(folder.filePath(QStringLiteral("00003_01.01")));

    b.body = p(r("Devis 0100003_02")) + entete() +
             tbl({ligne({"CHARN-INOX", "Charnière inox", "24", "U", "13", "", "12,5"}),
                  ligne({"TOLE-ALU2", "Tôle aluminium 2 mm", "6", "M2", "60"})},
                 7) +
             p(r("Total net ") + bm("SMTNET", r("1 800,00"))) + p(r("Options")) +
             tbl({ligne({"VIS-M8", "Vis de rechange", "100", "U", "0,25"})}, 7);
    b.write(folder.filePath(QStringLiteral("00003_02.01")));
    return 0;
}
