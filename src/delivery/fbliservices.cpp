#include "delivery/fbliservices.h"

#include "core/services.h"
#include "delivery/fbli.h"
#include "delivery/fblism.h"

namespace delivery {

void installDeliveryServices()
{
    core::services().menuActions.insert(QStringLiteral("M_SAIBL"), &ouvrirFBLI);
    core::services().menuActions.insert(QStringLiteral("M_SAIBLSM"), &ouvrirFBLISM);
}

} // namespace delivery
