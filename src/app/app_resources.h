#pragma once

namespace quelm::app {

// Registers the application's compiled-in resources (the icon); safe to call more than once.
void InitAppResources();

}  // namespace quelm::app
