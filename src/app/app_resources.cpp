/*
 * Registers the compiled-in resource bundle once per process and builds the application icon from
 * the three sizes of picture stored in it.
 */
#include "app/app_resources.h"

#include <QtCore/qglobal.h>

#include <QIcon>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterQuelmRandomizerResources() {
  Q_INIT_RESOURCE(quelm_randomizer);
}

namespace quelm::app {

void InitAppResources() {
  // The static's initializer runs the registration only on the first call, even when threads race;
  // later calls just find the flag set.
  static const bool registered = (RegisterQuelmRandomizerResources(), true);
  (void)registered;
}

QIcon AppIcon() {
  // The ":/" paths below resolve only after registration.
  InitAppResources();
  QIcon icon;
  for (const char* file : {":/icons/quelm_randomizer.png", ":/icons/quelm_randomizer_128.png",
                           ":/icons/quelm_randomizer_256.png"}) {
    icon.addFile(QString::fromLatin1(file));
  }
  return icon;
}

}  // namespace quelm::app
