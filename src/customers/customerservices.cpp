#include "customers/customerservices.h"

#include "core/context.h"
#include "core/services.h"
#include "customers/fclivsk.h"
#include "customers/fvisit.h"

namespace customers {

void installCustomerServices()
{
    core::services().menuActions.insert(QStringLiteral("M_SAICLI"), &ouvrirFCLIVSK);
    // The visits of every customer: the hand-off code is emptied first.
    core::services().menuActions.insert(QStringLiteral("M_SUIVIS"), [] {
        core::ctx().Appel_CodeCli.clear();
        ouvrirFVISIT();
    });
}

} // namespace customers
