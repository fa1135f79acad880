#include "devisdocument.h"

#include "docxbuilder.h"

namespace devistest {

using namespace wordtest;

QString ligneDevis(const QStringList &cellules)
{
    QStringList cells;
    for (int i = 0; i < 11; ++i)
        cells << tc(i < cellules.size() ? cellules[i] : QString());
    return tr(cells);
}

void ecrireDocumentDevis(const QString &path, const QString &numero)
{
    const QStringList entetes = {"CODART", "LIBART", "QTE",      "UNITE", "PUBRUT", "PCREM",
                                 "PUNET",  "MTNET",  "CODFOURN", "PDR",   "TXTVA"};
    QStringList cellules;
    for (const QString &e : entetes)
        cellules << tc(p(bm(e, r(e.toLower()))));
    DocxBuilder b;
    b.body =
        p(r("Devis n° ") + bm("NUMDEV", r(numero))) + p(r("Madame, Monsieur,")) +
        p(bm("DEBTEXTE") + r("Début du texte")) + p(r("Caisse frigorifique sur porteur.")) +
        p(r("Isolation 80 mm.")) + tbl({tr(cellules)}, 11) + p(r("Caisse")) +
        tbl({ligneDevis({"CAISSE", "Caisse isotherme", "1", "u", "9000"}),
             ligneDevis({"   PANNEAU", "Panneau", "4", "u", "500", "10"}),
             ligneDevis({"   MO*TOL", "Tôlerie", "10", "h", "", "", "50", "", "", "40"}),
             ligneDevis({"ACHAT-1", "Groupe froid", "1", "u", "", "", "2000", "", "FRIG", "1500", "5.5"}),
             ligneDevis({"ACHAT-1", "Groupe froid", "2", "u", "", "", "2000", "", "FRIG", "1500", "5.5"})},
            11) +
        p(r("Sous-total")) + tbl({ligneDevis({bm("STOT1", r("x")), "Sous-total", "1", "", "99999"})}, 11) +
        p(r("Équipement")) +
        tbl({ligneDevis({"HAYON", "Hayon", "1", "u", "", "", "3000"}),
             ligneDevis({"MO*PEI", "Peinture sous-traitée", "5", "h", "", "", "60", "", "PEINT", "45"}),
             ligneDevis({"", "Ligne de commentaire"})},
            11) +
        p({}) + tbl({tr({tc("autre"), tc("forme"), tc("ignorée")})}, 3) + p(r("Totaux")) +
        tbl({tr({tc("Total brut"), tc(p(bm("SMTBRUT", r("15000"))))})}, 2) + p(r("Options")) +
        tbl({ligneDevis({"CAISSE", "Seconde caisse", "1", "u", "", "", "8000"}),
             ligneDevis({"   PANNEAU", "Panneau", "2", "u", "", "", "400"}),
             ligneDevis({"MO*TOL", "Renfort", "3", "h", "", "", "50"}),
             ligneDevis({"OPT-A", "Galerie", "2", "u", "", "", "150", "", "GAL", "90"})},
            11) +
        p(bm("FINTEXTE") + r("Conditions")) + p(r("Texte laissé de côté"));
    b.write(path);
}

} // namespace devistest
