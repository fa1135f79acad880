#include "delivery/accuseservices.h"

#include "core/services.h"
#include "delivery/faccuse.h"

namespace delivery {

void installAccuseServices()
{
    core::services().menuActions.insert(QStringLiteral("M_ACCUS"), &ouvrirFACCUSE);
}

} // namespace delivery
