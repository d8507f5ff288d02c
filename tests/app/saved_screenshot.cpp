// Pictures the main window just after a Save, with the status bar naming the written file, for
// the documentation (scripts/form-screenshots runs it under a virtual display):
//   app_saved_screenshot OUT.png
// It drives the program as its tests do: a stand-in ROM, a run of a fixed seed, a Save.
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

#include "app_test_support.h"

using namespace quelm::app::test;

int main(int argc, char** argv) {
  PrepareTestEnvironment();
  QApplication application(argc, argv);
  if (argc != 2) {
    QTextStream(stderr) << "usage: app_saved_screenshot OUT.png\n";
    return 2;
  }
  QTemporaryDir dir;
  AppHarness h;
  h.Frame()->setNoticeDuration(60000);  // still there when the picture is taken
  h.Open(WriteSampleRom(dir, QStringLiteral("Quelm.smc")));
  h.SetSeed(QStringLiteral("1a2b3c4d"));
  h.Randomize();
  h.Save(dir.filePath(h.App().saveName()));
  h.Frame()->raise();
  h.Frame()->activateWindow();
  QTest::qWait(1000);  // the window system maps and paints the window
  const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
  if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]))) {
    QTextStream(stderr) << "cannot take or write the picture\n";
    return 1;
  }
  return 0;
}
