#include "standard_jobs/faffstdservices.h"

#include "core/services.h"
#include "standard_jobs/faffstd.h"

namespace standard_jobs {

void installStandardJobServices()
{
    core::services().menuActions.insert(QStringLiteral("M_FAFS"), &ouvrirFAFFSTD);
}

} // namespace standard_jobs
