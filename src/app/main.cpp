#include <QApplication>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <QTimer>

#include "app/app_resources.h"
#include "app/dialogs.h"
#include "app/main_frame.h"
#include "app/qt_text.h"
#include "app/quelm_randomizer_app.h"
#include "app_strings.h"
#include "platform/product_version.h"
#include "platform/standard_streams.h"

namespace {

void SetApplicationNames() {
  QCoreApplication::setApplicationName(quelm::app::ToQString(quelm::app::text::kAppTitle));
  QCoreApplication::setApplicationVersion(
      quelm::app::ToQString(quelm::GetProductVersion().value_or("???")));
  QCoreApplication::setOrganizationName(
      quelm::app::ToQString(quelm::app::text::kSettingsOrganization));
}

void DescribeOptions(QCommandLineParser& arguments) {
  arguments.setApplicationDescription(
      QStringLiteral("Turns a clean ROM image of the SNES game Quelm into a randomized variant."));
  arguments.addHelpOption();
  arguments.addVersionOption();
  arguments.addPositionalArgument(QStringLiteral("ROM"),
                                  QStringLiteral("ROM image to open at start (optional)"),
                                  QStringLiteral("[ROM]"));
}

// --help and --version print and end the program before any window system is asked for, so they
// work on a console without a display. A command line the parser does not take whole (one with
// the toolkit's own options, say) goes on to the usual start, which answers it there.
void AnswerInformationOptions(int argc, char* argv[]) {
  QStringList words;
  for (int i = 0; i < argc; ++i) words << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser arguments;
  DescribeOptions(arguments);
  if (!arguments.parse(words)) return;
  const bool asked = arguments.isSet(QStringLiteral("help")) ||
                     arguments.isSet(QStringLiteral("help-all")) ||
                     arguments.isSet(QStringLiteral("version"));
  if (!asked) return;
  QCoreApplication console(argc, argv);
  SetApplicationNames();
  arguments.process(console);  // prints and exits with 0
}

}  // namespace

int main(int argc, char* argv[]) {
  // Before anything opens a file: a closed standard descriptor would otherwise be the next file's,
  // and a save's bytes could meet the toolkit's warnings there.
  quelm::OpenNullOnClosedStandardStreams();
  AnswerInformationOptions(argc, argv);

  QApplication application(argc, argv);
  SetApplicationNames();
  QApplication::setWindowIcon(quelm::app::AppIcon());
  QGuiApplication::setDesktopFileName(QStringLiteral(QUELM_DESKTOP_ID));

  // A ROM named on the command line (as a file manager passes it) is opened like File > Open.
  QCommandLineParser arguments;
  DescribeOptions(arguments);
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
