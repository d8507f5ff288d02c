#include <QApplication>

#include "app/dialogs.h"
#include "app/main_frame.h"
#include "app/qt_text.h"
#include "app/quelm_randomizer_app.h"
#include "app_strings.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(quelm::app::ToQString(quelm::app::text::kAppTitle));
  QApplication::setOrganizationName(quelm::app::ToQString(quelm::app::text::kSettingsOrganization));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quelm_randomizer.png")));

  quelm::app::QtDialogs dialogs;
  quelm::app::CQuelmRandomizerApp app(dialogs);
  app.InitInstance();
  return QApplication::exec();
}
