// File > Open, File > Save and the enabling rules of the commands that work on an accepted ROM.
#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include "app_test_support.h"

using namespace quelm;
using namespace quelm::app;
using namespace quelm::app::test;

namespace {

// Randomize, Save and Enter Code move together with the accepted state.
void ExpectRomCommands(AppHarness& h, bool enabled) {
  // The accepted state is read from romLoaded, and each of the three commands must match it; Open
  // is checked to stay enabled in both states.
  QCOMPARE(h.App().romLoaded(), enabled);
  QCOMPARE(h.Get<QPushButton>("IDC_RANDOMIZE")->isEnabled(), enabled);
  QCOMPARE(h.Frame()->saveAction()->isEnabled(), enabled);
  QCOMPARE(h.Frame()->enterCodeAction()->isEnabled(), enabled);
  QVERIFY(h.Frame()->openAction()->isEnabled());
}

}  // namespace

// Each slot builds its own AppHarness, and init clears saved settings before every slot, so no
// test starts from options another one saved.
class CommandsTest : public QObject {
  Q_OBJECT
 private:
  // One temporary folder serves the whole class; it is removed with its files when the test object
  // is destroyed.
  QTemporaryDir dir_;

 private slots:
  void init() { ClearSavedSettings(); }

  void openAcceptsTheGame_data() {
    QTest::addColumn<bool>("copierHeader");
    QTest::newRow("plain image") << false;
    QTest::newRow("with copier header") << true;
  }
  void openAcceptsTheGame() {
    QFETCH(bool, copierHeader);
    sample::SampleRomOptions options;
    options.copierHeader = copierHeader;
    // The file's extension follows the header option: a copier header goes into game.smc, a plain
    // image into game.sfc.
    const QString path = WriteSampleRom(dir_, copierHeader ? "game.smc" : "game.sfc", options);
    AppHarness h;
    h.Open(path);
    QCOMPARE(h.dialogs.openFilters, QStringList({QStringLiteral("SNES Files (*.smc *.sfc)"),
                                                 QStringLiteral("All Files (*)")}));
    QVERIFY2(h.dialogs.messages.empty(), qPrintable(h.dialogs.MessageTexts().join('|')));
    ExpectRomCommands(h, true);
    QCOMPARE(h.App().romPath(), path);
    // The title is the file name followed by the program name, e.g. "game.sfc - QuelmRandomizer".
    QCOMPARE(h.Frame()->windowTitle(),
             QFileInfo(path).fileName() + QStringLiteral(" - QuelmRandomizer"));
    QVERIFY(h.App().runFile().empty());  // only the path is kept
  }

  // Which files are refused, and with which text, is the form model's rule (tests/form); the window
  // shows the message and goes back to "Untitled".
  void openRefusesOtherTitles_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown title") << "SOME OTHER CARTRIDGE"
                                   << "Wrong ROM. Please open Quelm (US/JP) ROM.";
  }
  void openRefusesOtherTitles() {
    QFETCH(QString, title);
    QFETCH(QString, message);
    sample::SampleRomOptions options;
    options.title = title.toStdString();
    const QString path = WriteSampleRom(dir_, "refused.smc", options);
    // A ROM is accepted first, so the test sees the refusal switch the commands off again rather
    // than merely leave them off.
    const QString accepted = WriteSampleRom(dir_, "accepted.smc");
    AppHarness h;
    h.Open(accepted);
    ExpectRomCommands(h, true);
    h.Open(path);
    // Exactly one message: the refusal text, captioned with the program's name.
    QCOMPARE(h.dialogs.messages.size(), size_t(1));
    QCOMPARE(h.dialogs.messages[0].text, message);
    QCOMPARE(h.dialogs.messages[0].caption, QStringLiteral("QuelmRandomizer"));
    ExpectRomCommands(h, false);
    QCOMPARE(h.App().romPath(), path);  // replaced even though refused
    QCOMPARE(h.Frame()->windowTitle(), QStringLiteral("Untitled - QuelmRandomizer"));
  }

  void openOfAMissingFileShowsTheFileError() {
    AppHarness h;
    // The file is never written, so opening it fails with the file error: caption "Error" and the
    // error icon.
    h.Open(dir_.filePath("missing.smc"));
    QCOMPARE(h.dialogs.messages.size(), size_t(1));
    QCOMPARE(h.dialogs.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(h.dialogs.messages[0].text, QStringLiteral("File not found."));
    QVERIFY(h.dialogs.messages[0].icon == MessageIcon::kError);
    ExpectRomCommands(h, false);
  }

  void cancelledOpenDisablesEverything() {
    AppHarness h;
    h.Open(WriteSampleRom(dir_, "game.smc"));
    ExpectRomCommands(h, true);
    // An empty reply stands for the cancelled dialog; it drops the accepted ROM without showing
    // any message.
    h.Open(QString());  // cancelled
    ExpectRomCommands(h, false);
    QVERIFY(h.dialogs.messages.empty());
    // No dialog was asked for without a queued reply.
    QCOMPARE(h.dialogs.unexpected, 0);
  }

  void disabledCommandsDoNothing() {
    AppHarness h;
    // Both menu actions and the Ctrl+S shortcut are tried; zero dialog calls show that none of
    // them reached its handler.
    h.Frame()->saveAction()->trigger();
    h.Frame()->enterCodeAction()->trigger();
    QTest::keyClick(h.Frame(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(h.dialogs.saveCalls, 0);
    QCOMPARE(h.dialogs.codeCalls, 0);
    QVERIFY(h.dialogs.messages.empty());
  }

  void saveBeforeAnyRunShowsInvalidHandle() {
    AppHarness h;
    h.Open(WriteSampleRom(dir_, "game.smc"));
    const QString target = dir_.filePath("never.smc");
    h.Save(target);
    QCOMPARE(h.dialogs.saveCalls, 1);
    // With no run yet, no name is proposed and the save fails with a message, writing no file.
    QCOMPARE(h.dialogs.saveProposedName, QString());  // no run yet
    QCOMPARE(h.dialogs.saveDefaultSuffix, QStringLiteral("smc"));
    // Save offers the same filters as Open.
    QCOMPARE(h.dialogs.saveFilters, h.dialogs.openFilters);
    QCOMPARE(h.dialogs.messages.size(), size_t(1));
    QCOMPARE(h.dialogs.messages[0].caption, QStringLiteral("Error"));
    QCOMPARE(h.dialogs.messages[0].text, QStringLiteral("Invalid handle."));
    QVERIFY(!QFile::exists(target));
  }

  void cancelledSaveWritesNothing() {
    AppHarness h;
    h.Open(WriteSampleRom(dir_, "game.smc"));
    // An empty reply cancels the save dialog, which must end the command silently.
    h.Save(QString());
    QCOMPARE(h.dialogs.saveCalls, 1);
    QVERIFY(h.dialogs.messages.empty());
  }

  void droppedFileOpensLikeFileOpen() {
    const QString path = WriteSampleRom(dir_, "dropped.sfc");
    AppHarness h;
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = h.Frame()->rect().center();
    // The drag-enter must be accepted before a drop is delivered, as in a real drag.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(h.Frame(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(h.Frame(), &drop);
    // QTRY_VERIFY keeps processing events, up to its default of five seconds, until the condition
    // holds.
    QTRY_VERIFY(h.App().romLoaded());  // opened once the drop has finished
    ExpectRomCommands(h, true);
    QCOMPARE(h.App().romPath(), path);
    // The path came from the drop, so the queued open dialog is never asked for.
    QCOMPARE(h.dialogs.openCalls, 0);  // no file dialog for a drop

    // A drop of something else than one local file is not taken.
    QMimeData text;
    text.setText(QStringLiteral("hello"));
    QDragEnterEvent other(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Reset to not accepted first, so only the frame's handler could turn it to accepted.
    other.setAccepted(false);
    QCoreApplication::sendEvent(h.Frame(), &other);
    QVERIFY(!other.isAccepted());
  }
};

// Expands to main: the test environment first, then the QApplication, then the run of every slot
// of CommandsTest.
QUELM_APP_TEST_MAIN(CommandsTest)
#include "commands_test.moc"
