#include "stock/mvtlots.h"

#include "core/context.h"
#include "core/services.h"
#include "core/trad.h"
#include "forms/messages.h"

namespace stock {

// Exits over batches and locations are not built yet: such an exit is refused, and the
// transaction of ST_OUTO leaves nothing written.
bool ST_OUT0_MvtLots(double &prixMouvement)
{
    Q_UNUSED(prixMouvement);
    forms::messageBox(
        core::TRAD(QStringLiteral("La sortie d'un article par lots ou par emplacements n'est pas "
                                  "encore possible ; rien n'a été déstocké pour l'article ")) +
        core::ctx().Sortie_CodArt);
    return false;
}

void appelerDELETE_LOT0(const QString &codart)
{
    if (core::services().DELETE_LOT0)
        core::services().DELETE_LOT0(codart);
}

} // namespace stock
