#pragma once

class QIcon;

namespace quelm::app {

// Registers the application's compiled-in resources (the icon); safe to call more than once.
void InitAppResources();

// The application's icon at 64, 128 and 256 pixels (drawn from resources/quelm_randomizer.svg),
// so that a scaled screen picks a large enough picture instead of blowing up a small one.
QIcon AppIcon();

}  // namespace quelm::app
