// The settings the form restores at start and saves when the window closes.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>

#include "app/qt_settings_store.h"
#include "app/qt_text.h"
#include "app_strings.h"
#include "app_test_support.h"

using namespace quelm;
using namespace quelm::app;
using namespace quelm::app::test;

// Checks how the form's settings pass from one AppHarness to the next: a first harness writes
// them, the test reads the store directly through SavedSetting and SavedSettingNames, and a
// harness built afterwards must show those values; harnesses in inner blocks are destroyed at the
// closing brace, before the next one is made.
class SettingsTest : public QObject {
  Q_OBJECT
 private slots:
  // Runs before every test function, so values saved by one test never reach the next one.
  void init() { ClearSavedSettings(); }

  // Each control gets one key press or one set call from its starting state; the values checked
  // below are what those single changes must save.
  void closingSavesAndTheNextStartRestores() {
    {
      AppHarness h;
      QTest::keyClick(h.Get<QCheckBox>("IDC_LEVEL_REVERSE"),
                      Qt::Key_Space);  // checked -> third state
      QTest::keyClick(h.Get<QCheckBox>("IDC_ARVEK_HEALTH"), Qt::Key_Space);
      QTest::keyClick(h.Get<QCheckBox>("IDC_ARVEK_SPEED"), Qt::Key_Space);
      // End moves the slider to its top position, which is saved as 3 and labelled "Furious" at
      // the next start.
      QTest::keyClick(h.Get<QSlider>("IDC_COMMON_DIFFICULTY"), Qt::Key_End);
      h.Get<QComboBox>("IDC_COMMON_RANDTYPE")->setCurrentIndex(1);
      h.SetSeed(QStringLiteral("abcd"));
      h.Frame()->exitAction()->trigger();  // File > Exit closes the window, which saves
      QVERIFY(!h.Frame()->isVisible());
    }
    // One expected name per entry of kSettingsTable, plus the two common controls, which that
    // table does not hold.
    QStringList expectedNames;
    for (const SettingEntry& e : kSettingsTable) expectedNames << ToQString(e.name);
    expectedNames << QStringLiteral("IDC_COMMON_RANDTYPE")
                  << QStringLiteral("IDC_COMMON_DIFFICULTY");
    QStringList names = SavedSettingNames();
    names.sort();
    expectedNames.sort();
    QCOMPARE(names, expectedNames);  // the seed, the code and the checksum line are not saved
    QCOMPARE(SavedSetting("IDC_LEVEL_REVERSE"), std::optional<int>(2));
    QCOMPARE(SavedSetting("IDC_ARVEK_HEALTH"), std::optional<int>(0));
    QCOMPARE(SavedSetting("IDC_ARVEK_SPEED"), std::optional<int>(1));
    // Untouched controls are saved too, with the values they started with.
    QCOMPARE(SavedSetting("IDC_ARVEK_ACCELERATION"), std::optional<int>(0));
    QCOMPARE(SavedSetting("IDC_BOSS_DAMAGE"), std::optional<int>(1));
    QCOMPARE(SavedSetting("IDC_COMMON_DIFFICULTY"), std::optional<int>(3));
    QCOMPARE(SavedSetting("IDC_COMMON_RANDTYPE"), std::optional<int>(1));

    // Built after the first harness's block has ended, so it can only know what the first one
    // wrote to the store.
    AppHarness next;
    QCOMPARE(next.Get<QCheckBox>("IDC_LEVEL_REVERSE")->checkState(), Qt::PartiallyChecked);
    QCOMPARE(next.View()->checkState(kArvekHealth), 0);
    QCOMPARE(next.View()->checkState(kArvekSpeed), 1);
    QCOMPARE(next.Get<QLabel>("IDC_DIFFICULTY_LABEL")->text(), QStringLiteral("Furious"));
    QCOMPARE(next.Get<QComboBox>("IDC_COMMON_RANDTYPE")->currentText(), QStringLiteral("Static"));
    QCOMPARE(next.Get<QLineEdit>("IDC_SEED")->text(), QString());
    // This harness never opens a ROM, so Randomize stays disabled whatever the store held.
    QVERIFY(!next.Get<QPushButton>("IDC_RANDOMIZE")->isEnabled());  // whatever was saved
  }

  // What a stored value becomes is the form model's rule (tests/form); one row per kind of control
  // checks that the widget shows what the model took.
  void storedValuesAreTakenAsTheControlsTakeThem_data() {
    // The stored key, the value written under it, the object name of the widget to inspect, and
    // what that widget must show.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("shown");  // slider position, combo index or check state
    // 7 lies above the slider's top position, 3, so the slider shows 3 and the label shows
    // "Furious".
    QTest::newRow("difficulty 7 -> Furious")
        << "IDC_COMMON_DIFFICULTY" << 7 << "IDC_COMMON_DIFFICULTY" << 3;
    QTest::newRow("mode 1 -> Static") << "IDC_COMMON_RANDTYPE" << 1 << "IDC_COMMON_RANDTYPE" << 1;
    // 5 is no check state; the box takes it as its third state, stored and compared as 2.
    QTest::newRow("5 on Reverse -> third state")
        << "IDC_LEVEL_REVERSE" << 5 << "IDC_LEVEL_REVERSE" << 2;
  }
  void storedValuesAreTakenAsTheControlsTakeThem() {
    QFETCH(QString, name);
    QFETCH(int, stored);
    QFETCH(QString, control);
    QFETCH(int, shown);
    SaveSetting(name, stored);
    AppHarness h;
    // The widget's type picks which check applies: slider, combo box or, failing both, check box.
    QWidget* w = h.Frame()->findChild<QWidget*>(control);
    QVERIFY(w != nullptr);
    if (auto* slider = qobject_cast<QSlider*>(w)) {
      QCOMPARE(slider->value(), shown);
      // The label must follow the slider's position, read from kDifficultyNames at the same index.
      QCOMPARE(h.Get<QLabel>("IDC_DIFFICULTY_LABEL")->text(), ToQString(kDifficultyNames[shown]));
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
      QCOMPARE(combo->currentIndex(), shown);
      QCOMPARE(combo->count(), 2);
    } else {
      auto* box = qobject_cast<QCheckBox*>(w);
      QVERIFY(box != nullptr);
      // The view's checkState takes an index into kSettingsTable, not a name, so the entry whose
      // name equals the control is found first.
      int entry = -1;
      for (size_t k = 0; k < kSettingCount; ++k) {
        if (ToQString(kSettingsTable[k].name) == control) entry = int(k);
      }
      QCOMPARE(h.View()->checkState(size_t(entry)), shown);
    }
  }

  // 9 matches no mode, so the combo box shows Dynamic; the run's code must name that mode, and
  // entering the code back must be accepted unchanged.
  void badModeGivesACodeThatEnterCodeAccepts() {
    QTemporaryDir dir;
    SaveSetting(QStringLiteral("IDC_COMMON_RANDTYPE"), 9);
    AppHarness h;
    QCOMPARE(h.Get<QComboBox>("IDC_COMMON_RANDTYPE")->currentText(), QStringLiteral("Dynamic"));
    h.Open(WriteSampleRom(dir, QStringLiteral("game.smc")));
    h.Randomize();
    const QString code = h.Get<QLineEdit>("IDC_CODE")->text();
    QVERIFY2(code.contains(QStringLiteral("-Dynamic-")), qPrintable(code));
    h.EnterCode(code);
    QCOMPARE(h.dialogs.MessageTexts(), QStringList{QStringLiteral("Code OK")});
    QCOMPARE(h.Get<QLineEdit>("IDC_CODE")->text(), code);
  }

  // Two opens put two paths in the recent list; a cancelled open adds nothing, and the list must
  // come back after a restart.
  void recentFilesSurviveARestartAndOpenOnClick() {
    QTemporaryDir dir;
    const QString first = WriteSampleRom(dir, QStringLiteral("first.smc"));
    const QString second = WriteSampleRom(dir, QStringLiteral("second.sfc"));
    {
      AppHarness h;
      QVERIFY(!h.Frame()->recentFileAction(0)->isVisible());  // an empty list
      h.Open(first);
      h.Open(second);
      h.Open(QString());  // cancelled: the list keeps what was accepted
      h.Close();
    }
    AppHarness next;
    QAction* top = next.Frame()->recentFileAction(0);
    QAction* below = next.Frame()->recentFileAction(1);
    QVERIFY(top->isVisible() && below->isVisible());
    QVERIFY(!next.Frame()->recentFileAction(2)->isVisible());
    // The newest file comes first, shown with an "&n " prefix and native separators.
    QCOMPARE(top->text(), QStringLiteral("&1 ") + QDir::toNativeSeparators(second));
    QCOMPARE(below->text(), QStringLiteral("&2 ") + QDir::toNativeSeparators(first));
    below->trigger();
    QVERIFY(next.App().romLoaded());
    QCOMPARE(next.App().romPath(), first);
    // Opening an entry from the list moves it to the top, so second.sfc is now at index 1.
    QCOMPARE(next.Frame()->recentFileAction(0)->text(),
             QStringLiteral("&1 ") + QDir::toNativeSeparators(first));
    // A file gone since shows the usual refusal and leaves the list.
    QVERIFY(QFile::remove(second));
    // second.sfc was deleted above, so this open must fail with the usual message, drop the entry
    // and leave one visible entry.
    next.Frame()->recentFileAction(1)->trigger();
    QCOMPARE(next.dialogs.MessageTexts(), QStringList{QStringLiteral("File not found.")});
    QVERIFY(!next.App().romLoaded());
    QVERIFY(!next.Frame()->recentFileAction(1)->isVisible());
  }

  void unreadableValueTakesTheDefault() {
    {
      const std::unique_ptr<QSettings> raw = OpenAppSettings();
      raw->setValue(QStringLiteral("Settings/IDC_COMMON_DIFFICULTY"), QStringLiteral("lots"));
      raw->sync();
    }
    AppHarness h;
    // A string where a number belongs is not read; the slider takes its default position, 1.
    QCOMPARE(h.Get<QSlider>("IDC_COMMON_DIFFICULTY")->value(), 1);
  }

  void windowComesBackWhereItWasClosed() {
    QRect placed;
    {
      AppHarness h;
      const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
      // Not smaller than the form's minimum size hint and at least 420 by 480, so the rectangle
      // set is one the window keeps.
      const QSize size = h.Frame()->minimumSizeHint().expandedTo(QSize(420, 480));
      h.Frame()->setGeometry(QRect(screen.topLeft() + QPoint(37, 61), size));
      placed = h.Frame()->geometry();
      h.Close();
    }
    AppHarness next;
    // The restored rectangle must equal the one read back before closing, position and size alike.
    QCOMPARE(next.Frame()->geometry(), placed);
  }

  void windowOffEveryScreenComesBackOnOne_data() {
    // Each offset moves the window's top-left corner away from the bottom-right corner of the
    // primary screen's available area.
    QTest::addColumn<QPoint>("offset");  // from the primary screen's far corner
    QTest::newRow("right and below") << QPoint(3000, 2000);
    QTest::newRow("left and above") << QPoint(-6000, -4000);
    // The corner lands 150 pixels left of and 500 above the far corner, so most of the window
    // hangs past the right and bottom edges.
    QTest::newRow("half past the right edge") << QPoint(-150, -500);
  }
  void windowOffEveryScreenComesBackOnOne() {
    QFETCH(QPoint, offset);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
      AppHarness h;
      h.Frame()->move(screen.bottomRight() + offset);
      h.Close();
    }
    AppHarness next;
    const QRect window = next.Frame()->geometry();
    // The whole restored rectangle must lie inside the primary screen's available area; on failure
    // its position and size are printed.
    QVERIFY2(screen.contains(window), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                     .arg(window.x())
                                                     .arg(window.y())
                                                     .arg(window.width())
                                                     .arg(window.height())));
  }

  // Settings written under the old organization name must be taken over at the first start, the
  // old file removed, and never taken again.
  void settingsOfTheOldPlaceMoveOnce() {
    QSettings old(ToQString(text::kOldSettingsOrganization), ToQString(text::kSettingsApplication));
    old.setValue(QStringLiteral("Settings/IDC_COMMON_DIFFICULTY"), 3);
    old.setValue(QStringLiteral("Settings/IDC_LEVEL_REVERSE"), 2);
    old.setValue(QStringLiteral("Settings/IDC_ARVEK_HEALTH"), 0);
    old.sync();
    const QString oldFile = old.fileName();
    QVERIFY(QFile::exists(oldFile));
    // The program's own file lives under its own name.
    const std::unique_ptr<QSettings> own = OpenAppSettings();
    // The program's own file must sit under XDG_CONFIG_HOME, so this comparison holds only while
    // that variable is set for the test.
    QCOMPARE(QDir::fromNativeSeparators(own->fileName()),
             QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) +
                 QStringLiteral("/QuelmRandomizer/QuelmRandomizer.conf"));

    {
      AppHarness h;
      QCOMPARE(h.Get<QSlider>("IDC_COMMON_DIFFICULTY")->value(), 3);
      QCOMPARE(h.View()->checkState(kLevelReverse), 2);
      QCOMPARE(h.View()->checkState(kArvekHealth), 0);
      // The values came across and the old file is gone, and the program's own store now holds
      // them.
      QVERIFY(!QFile::exists(oldFile));  // moved, not copied
      QCOMPARE(SavedSetting(QStringLiteral("IDC_COMMON_DIFFICULTY")), std::optional<int>(3));
      // Set to 0 before closing, so the program's own file holds a value different from both old
      // ones.
      h.Get<QSlider>("IDC_COMMON_DIFFICULTY")->setValue(0);
      h.Close();
    }
    // Old settings that turn up later do not overwrite the program's own.
    QSettings again(ToQString(text::kOldSettingsOrganization),
                    ToQString(text::kSettingsApplication));
    // A new old-place file with 2 appears while the program's own file already exists.
    again.setValue(QStringLiteral("Settings/IDC_COMMON_DIFFICULTY"), 2);
    again.sync();
    AppHarness next;
    // The slider shows the program's own 0, not the old 2, and the old file is left where it is.
    QCOMPARE(next.Get<QSlider>("IDC_COMMON_DIFFICULTY")->value(), 0);
    QVERIFY(QFile::exists(oldFile));
  }
};

QUELM_APP_TEST_MAIN(SettingsTest)
#include "settings_test.moc"
