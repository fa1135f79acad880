#include "office/rpt_requete.h"

#include "core/context.h"
#include "core/errors.h"

namespace office {

void indiceHorsLimites(int index, int first, int last)
{
    throw core::AppError(9, QStringLiteral("L'indice n'appartient pas à la sélection (%1, de %2 à %3)")
                                .arg(index)
                                .arg(first)
                                .arg(last));
}

void RequeteRpt::vider()
{
    Rpt_Fichier.clear();
    Rpt_Base.vider();
    Rpt_Table.vider();
    Rpt_Selection.clear();
    Rpt_Tri.vider();
    Rpt_Valeur.vider();
    Rpt_Formule.vider();
}

RequeteRpt &requete()
{
    return core::ctx().state<RequeteRpt>();
}

} // namespace office
