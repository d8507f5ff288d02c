#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "app/app_resources.h"
#include "app/dialogs.h"
#include "app/main_frame.h"
#include "app/qt_text.h"
#include "app/quelm_randomizer_app.h"
#include "app_strings.h"
#include "platform/product_version.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(quelm::app::ToQString(quelm::app::text::kAppTitle));
  QApplication::setApplicationVersion(
      quelm::app::ToQString(quelm::GetProductVersion().value_or("???")));
  QApplication::setOrganizationName(quelm::app::ToQString(quelm::app::text::kSettingsOrganization));
  QApplication::setWindowIcon(quelm::app::AppIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral(QUELM_DESKTOP_ID));

  // A ROM named on the command line (as a file manager passes it) is opened like File > Open.
  QCommandLineParser arguments;
  arguments.setApplicationDescription(
      QStringLiteral("Turns a clean ROM image of the SNES game Quelm into a randomized variant."));
  arguments.addHelpOption();
  arguments.addVersionOption();
  arguments.addPositionalArgument(QStringLiteral("ROM"),
                                  QStringLiteral("ROM image to open at start (optional)"),
                                  QStringLiteral("[ROM]"));
  arguments.process(application);

  quelm::app::QtDialogs dialogs;
  quelm::app::QuelmRandomizerApp app(dialogs);
  app.start();
  if (!arguments.positionalArguments().isEmpty()) {
    const QString rom = arguments.positionalArguments().constFirst();
    QTimer::singleShot(0, &app, [&app, rom] { app.openRomFile(rom); });
  }
  return QApplication::exec();
}
