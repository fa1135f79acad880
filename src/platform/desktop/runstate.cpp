#include "desktop/runstate.h"

namespace desktop {

namespace {
// Constant-initialised, so that an owner may set it during static initialisation.
RunStateSource g_source = nullptr;
} // namespace

void RunState::clear()
{
    // One at a time from the back: a slot that goes may still look another up.
    while (!m_slots.empty()) {
        std::unique_ptr<Holder> last = std::move(m_slots.back().holder);
        m_slots.pop_back();
        last.reset();
    }
}

RunState &runState()
{
    if (g_source)
        return g_source();
    static RunState own; // only without an owner: the platform layers used alone
    return own;
}

void setRunStateSource(RunStateSource source)
{
    g_source = source;
}

} // namespace desktop
