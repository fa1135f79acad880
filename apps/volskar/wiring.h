#pragma once

namespace app {

// Installs the services of every library in turn, as the program runs them: the later layers'
// windows, documents and rules that the start-up and the menu band call. Called once, after the
// application and the run's context are made and before the band loads.
void installServices();

} // namespace app
