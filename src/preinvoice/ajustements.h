#pragma once

// The rescaling of the labour lines of a pre-invoice to its header amount, apart from its grid:
// the lines outside package blocks keep their sale totals except the labour ones, whose
// quantities follow their share of what is left to reach, a rounding line taking what the
// quantities' decimals lose.

#include <QList>
#include <QString>

namespace preinvoice {

// One line of the grid as the rescaling reads it (empty numeric cells as 0).
struct LigneMO {
    QString type;
    double quantite = 0;
    double prixVente = 0;
    double remise = 0;
    double total = 0;
};

struct AjustementMO {
    enum class Issue {
        Reparti, // the labour lines rescaled
        Atteint, // the header amount does not exceed the other lines: nothing changes
        SansMO,  // no labour line outside the blocks: nothing changes
        MONulle, // labour lines outside the blocks, but totalling 0: nothing changes
    };
    Issue issue = Issue::Atteint;
    // The labour lines rescaled: their index in the walk and their new quantity.
    QList<std::pair<int, double>> quantites;
    // Labour lines without a price or with a 100 % discount: no quantity gives them a share.
    QList<int> ecartees;
    // What the rounding of the quantities leaves (0: no rounding line), and the index of the
    // line whose code, imputation and VAT code the rounding line takes (-1: none).
    double arrondi = 0;
    int modele = -1;
};

// A text line ("X") with a quantity opens a block, the next text line closes it; block lines
// are taken as they are. The other lines' sale totals are the ones given; the labour lines'
// new totals are Total_Ligne's.
AjustementMO Ajustement_MO(const QList<LigneMO> &lignes, double montantEntete, int decimales);

} // namespace preinvoice
