#include "core/services.h"

namespace core {

Services &services()
{
    return ctx().state<Services>();
}

} // namespace core
