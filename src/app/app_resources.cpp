#include "app/app_resources.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterQuelmRandomizerResources() {
  Q_INIT_RESOURCE(quelm_randomizer);
}

namespace quelm::app {

void InitAppResources() {
  static const bool registered = (RegisterQuelmRandomizerResources(), true);
  (void)registered;
}

}  // namespace quelm::app
