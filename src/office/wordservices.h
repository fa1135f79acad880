#pragma once

namespace office {

// Registers the Word automation instance with the start-up (core::services().creerWord).
void installWordServices();

} // namespace office
