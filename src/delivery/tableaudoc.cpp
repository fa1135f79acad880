#include "delivery/tableaudoc.h"

#include "word/selection.h"
#include "word/table.h"

namespace delivery {

bool Carte_Colonnes(office::WordObject &word, const QStringList &noms, QStringList &colonnes)
{
    office::GWORD &w = office::Obj_Word();
    colonnes.clear();
    int n = 0;
    for (const QString &nom : noms) {
        if (!w.W_Existe_Signet(word, nom))
            continue;
        word::Selection &sel = word->selection();
        if (!sel.inTable())
            return false;
        n = sel.table().columnCount();
        break;
    }
    if (n <= 0)
        return false;
    QStringList carte(n);
    for (const QString &nom : noms) {
        if (!w.W_Existe_Signet(word, nom))
            continue;
        word::Selection &sel = word->selection();
        const QList<word::Cell> cells = sel.inTable() ? sel.cells() : QList<word::Cell>();
        const int i = cells.isEmpty() ? 0 : cells.first().columnIndex();
        // A bookmark out of the row's table has no column of its own there.
        if (i >= 1 && i <= n)
            carte[i - 1] = nom;
    }
    if (carte.first().isEmpty())
        return false;
    w.W_EditionAtteindre(word, carte.first());
    colonnes = carte;
    return true;
}

void Ecrire_Rang(office::WordObject &word, const QStringList &colonnes, const CellulesRang &cellules,
                 const std::function<void()> &avantCellule)
{
    office::GWORD &w = office::Obj_Word();
    for (const QString &nom : colonnes) {
        if (avantCellule)
            avantCellule();
        const auto t = nom.isEmpty() ? cellules.constEnd() : cellules.constFind(nom);
        if (t != cellules.constEnd())
            w.W_Insertion(word, *t);
        w.W_CelluleSuiv(word);
    }
}

} // namespace delivery
