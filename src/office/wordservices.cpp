#include "office/wordservices.h"

#include "core/services.h"
#include "office/gword.h"

namespace office {

void installWordServices()
{
    core::services().creerWord = [] { return std::unique_ptr<core::Service>(std::make_unique<GWORD>()); };
}

} // namespace office
