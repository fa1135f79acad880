#include "delivery/accuseservices.h"

#include "core/services.h"
#include "delivery/faccuse.h"
#include "delivery/faccustd.h"

namespace delivery {

void installAccuseServices()
{
    core::services().menuActions.insert(QStringLiteral("M_ACCUS"), &ouvrirFACCUSE);
    core::services().menuActions.insert(QStringLiteral("M_ACCUSSTD"), &ouvrirFACCUSTD);
}

} // namespace delivery
