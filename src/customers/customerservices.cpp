#include "customers/customerservices.h"

#include "core/services.h"
#include "customers/fclivsk.h"

namespace customers {

void installCustomerServices()
{
    core::services().menuActions.insert(QStringLiteral("M_SAICLI"), &ouvrirFCLIVSK);
}

} // namespace customers
