#include "jobs/faffservices.h"

#include "core/services.h"
#include "jobs/faff.h"

namespace jobs {

void installFaffServices()
{
    core::services().menuActions.insert(QStringLiteral("M_SAIAFF"), &ouvrirFAFF);
}

} // namespace jobs
