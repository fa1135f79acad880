#include "preinvoice/ajustements.h"

#include "core/valeurs.h"
#include "preinvoice/lignes.h"

namespace preinvoice {

namespace {
// Walks the lines with the block rule: `f(index, inBlock)` for every line that is not a text line.
template <typename F> void parcourir(const QList<LigneMO> &lignes, F f)
{
    bool bloc = false;
    for (int i = 0; i < lignes.size(); ++i) {
        const LigneMO &l = lignes[i];
        if (l.type.compare(QLatin1String("X"), Qt::CaseInsensitive) == 0) {
            bloc = !bloc && l.quantite != 0;
            continue;
        }
        f(i, bloc);
    }
}

bool estMO(const LigneMO &l)
{
    return l.type.compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
}

// The net unit price of a labour line: no quantity reaches a share through a net price of 0.
double prixNet(const LigneMO &l)
{
    return (1 - l.remise / 100) * l.prixVente;
}
} // namespace

AjustementMO Ajustement_MO(const QList<LigneMO> &lignes, double montantEntete, int decimales)
{
    AjustementMO r;
    double bloc = 0, mo = 0, autres = 0;
    int nbMO = 0;
    parcourir(lignes, [&](int i, bool dansBloc) {
        const LigneMO &l = lignes[i];
        if (dansBloc)
            bloc += l.total;
        else if (!estMO(l))
            autres += l.total;
        else if (prixNet(l) == 0)
            r.ecartees.append(i);
        else {
            mo += l.total;
            ++nbMO;
        }
    });
    const double cible = montantEntete - bloc;
    if (cible <= autres) {
        r.ecartees.clear();
        return r;
    }
    if (nbMO == 0) {
        r.issue = AjustementMO::Issue::SansMO;
        return r;
    }
    if (mo == 0) {
        r.issue = AjustementMO::Issue::MONulle;
        return r;
    }
    r.issue = AjustementMO::Issue::Reparti;
    double reste = cible - autres - mo;
    double plusGrande = 0;
    parcourir(lignes, [&](int i, bool dansBloc) {
        const LigneMO &l = lignes[i];
        if (dansBloc || !estMO(l) || prixNet(l) == 0)
            return;
        const double part = l.total / mo * (cible - autres);
        const double qte = core::Arrondi(part / prixNet(l), decimales);
        r.quantites.append({i, qte});
        reste -= Total_Ligne(qte, l.prixVente, l.remise) - l.total;
        if (part > plusGrande) {
            plusGrande = part;
            r.modele = i;
        }
    });
    reste = core::Arrondi(reste, 2);
    if (reste != 0 && r.modele >= 0)
        r.arrondi = reste;
    return r;
}

} // namespace preinvoice
