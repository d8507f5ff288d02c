// The options form as the program shows it: first start, controls, tool tips, tab order and the
// small live behaviours (difficulty label, seed indication, three-state box, copying the code).
#include <QAction>
#include <QClipboard>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>

#include "app/about_dialog.h"
#include "app/code_dialog.h"
#include "app/qt_text.h"
#include "app_strings.h"
#include "app_test_support.h"
#include "form/form_controls.h"

using namespace quelm;
using namespace quelm::app;
using namespace quelm::app::test;

// Qt Test slots that build a fresh AppHarness each time and check the options form through its
// widgets, found by object name, and through the view and form model behind it.
class FormTest : public QObject {
  Q_OBJECT
 private:
  // Lives as long as the test object, so the sample image written into it stays on disk for the
  // whole test function that opened it.
  QTemporaryDir m_dir;

 private slots:
  // Runs before every test function, so each harness starts from the same saved state; the
  // first-start checks depend on nothing being carried over from an earlier test.
  void init() { ClearSavedSettings(); }

  // The view's check states are compared index by index with the settings table's defaults, then a
  // few boxes are checked by name to pin down concrete values.
  void firstStartShowsTheDefaults() {
    AppHarness h;
    for (size_t k = 0; k < kSettingCount; ++k) {
      QCOMPARE(h.View()->checkState(k), int(kSettingsTable[k].defaultState));
    }
    // Player speed and gravity unchecked, everything else checked, also the disabled boxes.
    QCOMPARE(h.Get<QCheckBox>("IDC_ARVEK_SPEED")->checkState(), Qt::Unchecked);
    QCOMPARE(h.Get<QCheckBox>("IDC_ARVEK_ACCELERATION")->checkState(), Qt::Unchecked);
    // These boxes are visible and checked but cannot be changed; the loop checks all three
    // conditions for each one.
    for (const char* name : {"IDC_ENEMY_DAMAGE", "IDC_ENEMY_BEHAVIOR", "IDC_ENEMY_ID",
                             "IDC_BOSS_HEALTH", "IDC_BOSS_DAMAGE"}) {
      QCheckBox* box = h.Get<QCheckBox>(name);
      QVERIFY2(!box->isEnabled(), name);
      QVERIFY2(box->isVisible(), name);
      QCOMPARE(box->checkState(), Qt::Checked);
    }
    QComboBox* mode = h.Get<QComboBox>("IDC_COMMON_RANDTYPE");
    QCOMPARE(mode->count(), 2);
    QCOMPARE(mode->itemText(0), QStringLiteral("Dynamic"));
    QCOMPARE(mode->itemText(1), QStringLiteral("Static"));
    QCOMPARE(mode->currentText(), QStringLiteral("Dynamic"));
    QSlider* difficulty = h.Get<QSlider>("IDC_COMMON_DIFFICULTY");
    QCOMPARE(difficulty->minimum(), 0);
    QCOMPARE(difficulty->maximum(), 3);
    // The slider runs from 0 to 3 and starts at 1, which the label shows as "Medium".
    QCOMPARE(difficulty->value(), 1);
    QCOMPARE(h.Get<QLabel>("IDC_DIFFICULTY_LABEL")->text(), QStringLiteral("Medium"));
    QCOMPARE(h.Get<QLineEdit>("IDC_SEED")->text(), QString());
    QCOMPARE(h.Get<QLabel>("IDC_SEED_STATUS")->text(), QStringLiteral("OK"));
    QCOMPARE(h.Get<QLabel>("IDC_VERSION")->text(), QStringLiteral("Version: 0.0.2.9"));
    QCOMPARE(h.Get<QLabel>("IDC_CHECKSUM")->text(), QStringLiteral("Checksum: CRC32:"));
    QLineEdit* code = h.Get<QLineEdit>("IDC_CODE");
    QVERIFY(code->text().isEmpty());
    QVERIFY(code->isReadOnly());
    // Without an opened image, Randomize, Save and Enter Code start disabled, while Open and About
    // are available from the start.
    QVERIFY(!h.Get<QPushButton>("IDC_RANDOMIZE")->isEnabled());
    QVERIFY(!h.Frame()->saveAction()->isEnabled());
    QVERIFY(!h.Frame()->enterCodeAction()->isEnabled());
    QVERIFY(h.Frame()->openAction()->isEnabled());
    QVERIFY(h.Frame()->aboutAction()->isEnabled());
    QCOMPARE(h.Frame()->statusText(), QStringLiteral("Ready"));
    QCOMPARE(h.Frame()->windowTitle(), QStringLiteral("Untitled - QuelmRandomizer"));
  }

  // Each menu action carries its text, a numeric "commandId" property and its shortcut; the table
  // lists the expected values, and an empty QKeySequence means no shortcut.
  void menuCommandsCarryTheirTextsAndKeys() {
    AppHarness h;
    struct Row {
      QAction* action;
      const char* text;
      int commandId;
      QKeySequence keys;
    };
    const Row rows[] = {
        {h.Frame()->openAction(), "&Open...", 57601, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {h.Frame()->saveAction(), "Save...", 57603, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {h.Frame()->enterCodeAction(), "Enter Code", 32772, QKeySequence()},
        {h.Frame()->exitAction(), "E&xit", 57665, QKeySequence()},
        {h.Frame()->aboutAction(), "&About QuelmRandomizer...", 57664, QKeySequence()},
        // The commands this program added have mnemonics of their own.
        {h.Frame()->exportPatchAction(), "&Export Patch...", 32773, QKeySequence()},
        {h.Frame()->saveSpoilerAction(), "Save &Spoiler...", 32774, QKeySequence()},
    };
    for (const Row& row : rows) {
      QCOMPARE(row.action->text(), QString::fromLatin1(row.text));
      QCOMPARE(row.action->property("commandId").toInt(), row.commandId);
      QCOMPARE(row.action->shortcut(), row.keys);
    }
  }

  // Four images are opened so the recent-file entries fill the File menu before its mnemonics are
  // collected.
  void mnemonicsOfTheFileMenuAreUnique() {
    QTemporaryDir dir;
    AppHarness h;
    for (const char* name : {"first.smc", "second.smc", "third.smc", "fourth.smc"}) {
      h.Open(WriteSampleRom(dir, QString::fromLatin1(name)));
    }
    // The File menu is taken as the menu of the first action in the menu bar.
    QMenu* file = h.Frame()->menuBar()->actions().constFirst()->menu();
    QVERIFY(file != nullptr);
    QHash<QChar, QString> keys;
    for (QAction* action : file->actions()) {
      // Separators and hidden entries are left out, so only what the user can reach with a key is
      // compared.
      if (action->isSeparator() || !action->isVisible()) continue;
      const QString text = action->text();
      // Finds the first '&' followed by a character other than '&'; entries without one, such as
      // "Save..." and "Enter Code", are skipped.
      const qsizetype at = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
      if (at < 0) continue;
      // The key is lowercased because "&O" and "&o" would be the same keystroke.
      const QChar key = text.at(at + 1).toLower();
      QVERIFY2(!keys.contains(key), qPrintable(keys.value(key) + QStringLiteral(" and ") + text));
      keys.insert(key, text);
    }
    // Open, Export Patch, Save Spoiler, Exit and the four recent files give 8 distinct keys; any
    // clash fails earlier with both texts shown.
    QCOMPARE(keys.size(), 8);  // Open, Export Patch, Save Spoiler, four recent files, Exit
  }

  // Indexes every child widget that has a "controlId" property, rejecting duplicate ids, then
  // checks each setting, the tool tips and the tristate flag against that index.
  void everyControlHasItsIdAndToolTip() {
    AppHarness h;
    QHash<int, QWidget*> byId;
    for (QWidget* w : h.View()->findChildren<QWidget*>()) {
      const QVariant id = w->property("controlId");
      if (id.isValid()) {
        QVERIFY2(!byId.contains(id.toInt()), qPrintable(w->objectName()));
        byId.insert(id.toInt(), w);
      }
    }
    for (size_t k = 0; k < kSettingCount; ++k) {
      const SettingEntry& entry = kSettingsTable[k];
      // form::kSettingControlIds runs parallel to kSettingsTable, so index k gives the control of
      // setting k, and its object name must equal the entry's name.
      QWidget* w = byId.value(form::kSettingControlIds[k]);
      QVERIFY2(w != nullptr, entry.name.data());
      QCOMPARE(w->objectName(), QString::fromLatin1(entry.name.data(), entry.name.size()));
      QVERIFY(qobject_cast<QCheckBox*>(w) != nullptr);
    }
    int withTip = 0;
    for (QWidget* w : byId) withTip += w->toolTip().isEmpty() ? 0 : 1;
    // Only 25 of the indexed widgets have a non-empty tip; the next loop also requires an empty
    // tip wherever form::ToolTipOf returns empty text.
    QCOMPARE(withTip, 25);
    for (QWidget* w : byId) {
      QCOMPARE(w->toolTip(), ToQString(form::ToolTipOf(w->property("controlId").toInt())));
    }
    QCOMPARE(
        byId.value(1009)->toolTip(),
        QStringLiteral("Code which determines all randomization components.  The same code used in "
                       "the same version of the randomizer will produce the result"));
    // Exactly one setting box, id 1030, allows a third state; every other setting box must be
    // two-state.
    QVERIFY(qobject_cast<QCheckBox*>(byId.value(1030))->isTristate());
    for (int id : form::kSettingControlIds) {
      if (id != 1030) QVERIFY(!qobject_cast<QCheckBox*>(byId.value(id))->isTristate());
    }
  }

  // Every listed member must be a direct child of its group box and lie wholly inside it.
  void controlsSitInTheirGroups() {
    AppHarness h;
    const struct {
      const char* group;
      const char* title;
      QStringList members;
    } groups[] = {
        {"IDC_GROUP_INFO", "Info", {"IDC_VERSION"}},
        {"IDC_GROUP_COMMON",
         "Common",
         {"IDC_COMMON_RANDOMBEHAVIOR", "IDC_COMMON_DIFFICULTY", "IDC_DIFFICULTY_LABEL",
          "IDC_COMMON_RANDTYPE", "IDC_STATIC_SEED", "IDC_SEED", "IDC_SEED_STATUS"}},
        {"IDC_GROUP_ARVEK",
         "Arvek",
         {"IDC_ARVEK_HEALTH", "IDC_ARVEK_ACCELERATION", "IDC_ARVEK_SPEED", "IDC_ARVEK_WHIPDAMAGE",
          "IDC_ARVEK_ITEMDAMAGE", "IDC_ARVEK_WHIPLENGTH"}},
        {"IDC_GROUP_ROOM",
         "Room",
         {"IDC_LEVEL_ORDER", "IDC_LEVEL_REVERSE", "IDC_LEVEL_CANDLE", "IDC_LEVEL_CRUSHERS",
          "IDC_LEVEL_ITEMGFX"}},
        {"IDC_GROUP_ENEMY",
         "Enemy",
         {"IDC_ENEMY_HEALTH", "IDC_ENEMY_DAMAGE", "IDC_ENEMY_SPEED", "IDC_ENEMY_BEHAVIOR",
          "IDC_ENEMY_ID"}},
        {"IDC_GROUP_BOSS",
         "Boss",
         {"IDC_BOSS_HEALTH", "IDC_BOSS_DAMAGE", "IDC_BOSS_SPEED", "IDC_BOSS_BEHAVIOR"}},
    };
    for (const auto& g : groups) {
      QGroupBox* box = h.Get<QGroupBox>(g.group);
      QCOMPARE(box->title(), QString::fromLatin1(g.title));
      for (const QString& member : g.members) {
        QWidget* w = h.Frame()->findChild<QWidget*>(member);
        QVERIFY2(w != nullptr, qPrintable(member));
        QCOMPARE(w->parentWidget(), static_cast<QWidget*>(box));
        // Because the box is the member's parent, geometry() is already in the box's coordinates,
        // so comparing it with rect() checks that nothing is clipped by the group's edge.
        QVERIFY2(box->rect().contains(w->geometry()), qPrintable(member));
      }
    }
    QCOMPARE(h.Get<QLabel>("IDC_STATIC_SEED")->text(), QStringLiteral("Seed (8 digit hex)"));
  }

  void tabVisitsTheControlsInReadingOrder() {
    AppHarness h;
    // Opening an image enables Randomize, so it joins the tab chain; disabled widgets are left out
    // of the expected order.
    h.Open(WriteSampleRom(m_dir, QStringLiteral("game.smc")));  // Randomize takes focus too
    h.Frame()->activateWindow();
    // QApplication::focusWidget only reports a widget once the window is active, so the test waits
    // for that before walking the chain.
    QVERIFY(QTest::qWaitForWindowActive(h.Frame()));
    // Group by group, top to bottom and left to right, as the form model orders them for every
    // view; disabled boxes are passed over.
    QStringList expected;
    // The expected order follows form::kTabOrder, keeping each enabled widget whose controlId
    // matches, so it depends only on the model's order and not on the widgets' creation order.
    for (int id : form::kTabOrder) {
      for (QWidget* w : h.View()->findChildren<QWidget*>()) {
        if (w->property("controlId").toInt() == id && w->isEnabled()) expected << w->objectName();
      }
    }
    QCOMPARE(expected.first(), QStringLiteral("IDC_COMMON_RANDOMBEHAVIOR"));
    QCOMPARE(expected.mid(1, 3),
             QStringList({QStringLiteral("IDC_COMMON_RANDTYPE"),
                          QStringLiteral("IDC_COMMON_DIFFICULTY"), QStringLiteral("IDC_SEED")}));
    QCOMPARE(expected.last(), QStringLiteral("IDC_CODE"));
    h.Get<QWidget>("IDC_COMMON_RANDOMBEHAVIOR")->setFocus();
    QStringList visited;
    // Exactly one Tab press per expected stop; after the last press, focus must be back at the
    // first control.
    for (int step = 0; step < expected.size(); ++step) {
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus != nullptr);
      visited << focus->objectName();
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    QCOMPARE(visited, expected);
    // Past the last control the walk starts again at the first: no stop in between that shows
    // nothing (the scroll area takes no focus).
    QCOMPARE(QApplication::focusWidget()->objectName(), expected.first());
  }

  void firstControlHasTheFocusAtStart() {
    AppHarness h;
    h.Frame()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(h.Frame()));
    QCOMPARE(QApplication::focusWidget(), h.Get<QWidget>("IDC_COMMON_RANDOMBEHAVIOR"));
    QCOMPARE(h.Get<QScrollArea>("IDC_SCROLL")->focusPolicy(), Qt::NoFocus);
  }

  // Both the scroll bar and the form must use the application's style object itself, not one
  // created for a style sheet.
  void scrollBarIsDrawnByTheApplicationsStyle() {
    // A style sheet on the form would hand the scroll bar to the style sheet engine, which draws
    // it half in the platform's style and half in its own.
    AppHarness h;
    QScrollBar* bar = h.Get<QScrollArea>("IDC_SCROLL")->verticalScrollBar();
    QCOMPARE(bar->style(), QApplication::style());
    QCOMPARE(h.View()->style(), QApplication::style());
    // The group boxes keep their compact look.
    QVERIFY(h.Get<QGroupBox>("IDC_GROUP_COMMON")->style() != QApplication::style());
  }

  // Starting from 1 ("Medium"): Right gives 2 "Hard", Right gives 3 "Furious", a third Right stays
  // at the maximum 3, Home gives 0 "Easy", Left stays at the minimum 0, End gives 3 and Left gives
  // 2 "Hard". The labels for 0 to 3 are Easy, Medium, Hard and Furious.
  void difficultyLabelFollowsTheTrackBar() {
    AppHarness h;
    QSlider* slider = h.Get<QSlider>("IDC_COMMON_DIFFICULTY");
    QLabel* label = h.Get<QLabel>("IDC_DIFFICULTY_LABEL");
    const struct {
      Qt::Key key;
      const char* name;
    } steps[] = {{Qt::Key_Right, "Hard"}, {Qt::Key_Right, "Furious"}, {Qt::Key_Right, "Furious"},
                 {Qt::Key_Home, "Easy"},  {Qt::Key_Left, "Easy"},     {Qt::Key_End, "Furious"},
                 {Qt::Key_Left, "Hard"}};
    for (const auto& step : steps) {
      QTest::keyClick(slider, step.key);
      QCOMPARE(label->text(), QString::fromLatin1(step.name));
    }
  }

  // What the text means is the form model's rule (tests/form); the view forwards each edit and
  // shows the model's indication.
  void seedIndicationFollowsTheText() {
    AppHarness h;
    QLineEdit* seed = h.Get<QLineEdit>("IDC_SEED");
    QLabel* indication = h.Get<QLabel>("IDC_SEED_STATUS");
    const QString texts[] = {QStringLiteral("zz"), QStringLiteral("1a2b3c4d"),
                             QStringLiteral("1a2b3c4d0")};
    // Each text is sent to the model, which must hold it as typed, and the label must match
    // whatever the model reports.
    for (const QString& text : texts) {
      h.SetSeed(text);
      QCOMPARE(seed->text(), text);  // the indication never changes the text
      QCOMPARE(h.App().model().SeedText(), text.toStdString());
      QCOMPARE(indication->text(), ToQString(h.App().model().SeedIndication()));
    }
    // After the last text, nine hex digits, one more than the label "8 digit hex" allows, the
    // indication is "BAD".
    QCOMPARE(indication->text(), QStringLiteral("BAD"));
  }

  // The order of the states is the form model's rule (tests/form); Space on a box forwards the
  // click and the box shows the state the model holds, the third one included.
  void reverseCyclesThroughThreeStates() {
    AppHarness h;
    QCheckBox* reverse = h.Get<QCheckBox>("IDC_LEVEL_REVERSE");
    // Reverse starts in state 1; one Space takes it to 2, which the box shows as PartiallyChecked.
    QCOMPARE(h.View()->checkState(kLevelReverse), 1);
    QTest::keyClick(reverse, Qt::Key_Space);
    QCOMPARE(h.App().model().CheckState(kLevelReverse), 2);
    QCOMPARE(h.View()->checkState(kLevelReverse), 2);
    QCOMPARE(reverse->checkState(), Qt::PartiallyChecked);
    QCheckBox* order = h.Get<QCheckBox>("IDC_LEVEL_ORDER");
    // A two-state box goes straight from checked to 0 with one Space.
    QTest::keyClick(order, Qt::Key_Space);
    QCOMPARE(h.App().model().CheckState(kLevelOrder), 0);
    QCOMPARE(order->checkState(), Qt::Unchecked);
  }

  void mouseClickOnABoxTogglesIt() {
    AppHarness h;
    QCheckBox* health = h.Get<QCheckBox>("IDC_ARVEK_HEALTH");
    // The click is aimed at the centre of the indicator rectangle that the box's own style
    // computes, so it lands on the indicator whatever the platform's layout. The box starts
    // checked, so one click leaves state 0.
    QStyleOptionButton option;
    option.initFrom(health);
    const QRect indicator =
        health->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, health);
    QTest::mouseClick(health, Qt::LeftButton, Qt::NoModifier, indicator.center());
    QCOMPARE(h.View()->checkState(kArvekHealth), 0);
  }

  // Each row gives a screen size in pixels and a scale factor for computing the space left in
  // device-independent pixels.
  void minimumSizeFitsSmallScaledScreens_data() {
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<double>("scale");
    QTest::newRow("1366x768 at 150 %") << QSize(1366, 768) << 1.5;
    QTest::newRow("1920x1080 at 200 %") << QSize(1920, 1080) << 2.0;
  }
  void minimumSizeFitsSmallScaledScreens() {
    QFETCH(QSize, screen);
    QFETCH(double, scale);
    AppHarness h;
    // Room left for a task bar and the window's title bar and frame.
    const QSize room = (QSizeF(screen - QSize(16, 48 + 40)) / scale).toSize();
    const QSize least = h.Frame()->minimumSizeHint();
    QVERIFY2(least.width() <= room.width() && least.height() <= room.height(),
             qPrintable(QStringLiteral("%1x%2 in %3x%4")
                            .arg(least.width())
                            .arg(least.height())
                            .arg(room.width())
                            .arg(room.height())));
    // Shrunk that far, Randomize and the whole code box are still in view.
    h.Frame()->resize(least);
    // Lets the resize and layout pass run before geometry is read.
    QCoreApplication::processEvents();
    const QRect window = h.Frame()->rect();
    for (const char* name : {"IDC_RANDOMIZE", "IDC_CODE", "IDC_CHECKSUM"}) {
      QWidget* w = h.Get<QWidget>(name);
      QVERIFY2(w->isVisible(), name);
      // Maps the widget's top-left corner into frame coordinates, so the check covers the widget's
      // whole extent within the window.
      const QRect at(w->mapTo(h.Frame(), QPoint(0, 0)), w->size());
      QVERIFY2(window.contains(at), name);
    }
    // Where the screen is large enough the whole form shows without scrolling.
    h.Frame()->resize(h.Frame()->sizeHint());
    QCoreApplication::processEvents();
    QVERIFY(!h.Get<QScrollArea>("IDC_SCROLL")->verticalScrollBar()->isVisible());
  }

  void everythingIsReadable() {
    AppHarness h;
    h.Frame()->resize(h.Frame()->sizeHint());
    QCoreApplication::processEvents();
    // The longest code shows whole in the code box and in the Enter Code field.
    const QString code = QStringLiteral("0.0.2.9-ffffffff-Furious-Dynamic-222222222222222222222");
    CodeDialog dialog;
    for (QLineEdit* edit :
         {h.Get<QLineEdit>("IDC_CODE"), dialog.findChild<QLineEdit*>("IDC_ENTER_CODE")}) {
      QVERIFY(edit != nullptr);
      // The 8 pixels leave room for the frame and text margins of the line edit.
      QVERIFY2(edit->fontMetrics().horizontalAdvance(code) < edit->minimumWidth() - 8,
               qPrintable(edit->objectName()));
    }
    // "Random Function" keeps its whole text clear of the mode combo.
    QWidget* box = h.Get<QWidget>("IDC_COMMON_RANDOMBEHAVIOR");
    QWidget* combo = h.Get<QWidget>("IDC_COMMON_RANDTYPE");
    // The box must be at least its preferred width, so its label is not cut off, and must not
    // overlap the combo beside it.
    QVERIFY(box->width() >= box->sizeHint().width());
    QVERIFY(!box->geometry().intersects(combo->geometry()));
  }

  void clickInTheCodeBoxCopiesTheWholeCode() {
    AppHarness h;
    // Seed text "1e240" becomes "0001e240" in the code: zero-padded to eight digits.
    const QString code = QStringLiteral("0.0.2.9-0001e240-Medium-Dynamic-110011111111111111111");
    QTemporaryDir dir;
    h.Open(WriteSampleRom(dir, QStringLiteral("game.smc")));
    h.SetSeed(QStringLiteral("1e240"));
    h.Randomize();
    QLineEdit* box = h.Get<QLineEdit>("IDC_CODE");
    QClipboard* clipboard = QGuiApplication::clipboard();

    // Setting a known value first means that only a real copy can change it, so the right click is
    // shown to copy nothing.
    clipboard->setText(QStringLiteral("before"));
    QTest::mouseClick(box, Qt::RightButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    QCOMPARE(clipboard->text(), QStringLiteral("before"));

    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(5, box->height() / 2));
    // A single left click selects the whole code and puts it on the clipboard; the text itself is
    // not altered.
    QCOMPARE(box->selectedText(), code);
    QCOMPARE(clipboard->text(), code);
    QCOMPARE(box->text(), code);  // read-only: the click changes nothing
  }

  void codeDialogKeepsTheTypedText() {
    CodeDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Enter Code"));
    QVERIFY(dialog.codeText().isEmpty());
    QLineEdit* edit = dialog.findChild<QLineEdit*>(QStringLiteral("IDC_ENTER_CODE"));
    QVERIFY(edit != nullptr);
    QTest::keyClicks(edit, QStringLiteral(" 0.0.2.9-x"));
    // codeText returns the field exactly as typed, leading space included, with no trimming.
    QCOMPARE(dialog.codeText(), QStringLiteral(" 0.0.2.9-x"));  // unchanged, spaces kept
    QPushButton* ok = dialog.findChild<QPushButton*>(QStringLiteral("IDOK"));
    QPushButton* cancel = dialog.findChild<QPushButton*>(QStringLiteral("IDCANCEL"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
    QVERIFY(ok->isDefault());
    // The dialog is shown before the click so that the OK button is visible and receives it.
    dialog.show();
    QTest::mouseClick(ok, Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
  }

  void aboutCommandShowsTheAboutBox() {
    AppHarness h;
    // The menu command goes through the harness's dialog record, which counts one About call; the
    // real AboutDialog is built on its own below to check its texts.
    h.Frame()->aboutAction()->trigger();
    QCOMPARE(h.dialogs.aboutCalls, 1);

    AboutDialog about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About QuelmRandomizer"));
    QCOMPARE(about.findChild<QLabel*>(QStringLiteral("IDC_ABOUT_TEXT"))->text(),
             QStringLiteral("QuelmRandomizer"));
    QCOMPARE(about.findChild<QPushButton*>(QStringLiteral("IDOK"))->text(), QStringLiteral("OK"));
  }
};

QUELM_APP_TEST_MAIN(FormTest)
#include "form_test.moc"
