#include "delivery/fbliservices.h"

#include "core/services.h"
#include "delivery/fbli.h"

namespace delivery {

void installDeliveryServices()
{
    core::services().menuActions.insert(QStringLiteral("M_SAIBL"), &ouvrirFBLI);
}

} // namespace delivery
