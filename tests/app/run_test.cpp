// The randomization run from the form, saving its image, and Enter Code reproducing a run.
#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <span>

#include "app_test_support.h"
#include "formats/bps.h"

using namespace quelm;
using namespace quelm::app;
using namespace quelm::app::test;

namespace {

// The code a run produces for seed "1E240" on the default form.
const QString kDefaultCode =
    QStringLiteral("0.0.2.9-0001e240-Medium-Dynamic-110011111111111111111");
constexpr int kCodeTextEnd = 0x107FB0;  // image offset of the zero byte after the stored code

// The code text stored in a saved plain image (no copier header).
QByteArray StoredCode(const QByteArray& file, int length) {
  // Takes `length` bytes ending just before kCodeTextEnd. For kDefaultCode, 53 characters, that is
  // the bytes from 0x107F7B up to 0x107FAF.
  return file.mid(kCodeTextEnd - length, length);
}

}  // namespace

// Qt Test slots that open a sample image, run the randomizer from the form, then check the code,
// the saved bytes, the exports, Enter Code and the error paths through the harness's dialog
// record.
class RunTest : public QObject {
  Q_OBJECT
 private:
  // Lives for the whole test case, so rom_, written once in initTestCase, can be shared by every
  // test function.
  QTemporaryDir dir_;
  QString rom_;

 private slots:
  void initTestCase() { rom_ = WriteSampleRom(dir_, "game.smc"); }
  // Runs before every test function, so saved state from an earlier run cannot change the form a
  // test starts with.
  void init() { ClearSavedSettings(); }

  void runShowsCodeChecksumAndStatus() {
    AppHarness h;
    h.Open(rom_);
    // Upper-case seed text gives the lower-case, zero-padded "0001e240" in the code, while the
    // field keeps "1E240".
    h.SetSeed(QStringLiteral("1E240"));
    h.Randomize();
    QVERIFY2(h.dialogs.messages.empty(), qPrintable(h.dialogs.MessageTexts().join('|')));
    QCOMPARE(h.Get<QLineEdit>("IDC_CODE")->text(), kDefaultCode);
    // The checksum and CRC are lower-case hex without leading zeros, so their length varies from 1
    // to 4 and from 1 to 8 digits.
    QVERIFY2(QRegularExpression(QStringLiteral("^Checksum: [0-9a-f]{1,4} CRC32: [0-9a-f]{1,8}$"))
                 .match(h.Get<QLabel>("IDC_CHECKSUM")->text())
                 .hasMatch(),
             qPrintable(h.Get<QLabel>("IDC_CHECKSUM")->text()));
    QCOMPARE(h.Frame()->statusText(), QStringLiteral("Ready"));
    QCOMPARE(h.App().saveName(), kDefaultCode + QStringLiteral(".smc"));
    QCOMPARE(h.Get<QLineEdit>("IDC_SEED")->text(), QStringLiteral("1E240"));  // never written back

    const QString saved = dir_.filePath("out.smc");
    h.Save(saved);
    QCOMPARE(h.dialogs.saveProposedName, kDefaultCode + QStringLiteral(".smc"));
    QVERIFY(h.dialogs.messages.empty());
    const QByteArray bytes = ReadFileBytes(saved);
    // The saved image is 0x400000 bytes with no copier header, so StoredCode's offsets apply
    // directly.
    QCOMPARE(bytes.size(), 0x400000);
    QCOMPARE(StoredCode(bytes, kDefaultCode.size()), kDefaultCode.toLatin1());
    // The stored code is followed by a zero byte.
    QCOMPARE(bytes.at(kCodeTextEnd), char(0));
  }

  void sameFormStateGivesTheSameImage() {
    AppHarness h;
    h.Open(rom_);
    h.SetSeed(QStringLiteral("c0ffee"));
    h.Randomize();
    const FormSnapshot first = h.Snapshot();
    // A second save and a second Randomize on unchanged controls must leave the form and all three
    // files identical.
    h.Save(dir_.filePath("first.smc"));
    // A save and a second run in between change nothing.
    h.Save(dir_.filePath("again.smc"));
    h.Randomize();
    QCOMPARE(h.Snapshot().Describe(), first.Describe());
    h.Save(dir_.filePath("second.smc"));
    QVERIFY(h.dialogs.messages.empty());
    const QByteArray a = ReadFileBytes(dir_.filePath("first.smc"));
    QVERIFY(!a.isEmpty());
    QVERIFY(a == ReadFileBytes(dir_.filePath("again.smc")));
    QVERIFY(a == ReadFileBytes(dir_.filePath("second.smc")));
  }

  void enteredCodeReproducesTheRun_data() {
    QTest::addColumn<int>("reverse");
    QTest::newRow("Reverse checked") << 1;
    QTest::newRow("Reverse in its third state") << 2;
  }
  // With the seed field empty, the seed comes from the clock and only the code records it, so
  // reproducing the image proves the code carries the seed as well.
  void enteredCodeReproducesTheRun() {
    QFETCH(int, reverse);
    AppHarness h;
    h.Open(rom_);
    // Empty seed field: the clock gives the seed, which only the code records.
    h.View()->setCheckState(kLevelReverse, reverse);
    h.View()->setCheckState(kEnemySpeed, 0);
    h.Get<QSlider>("IDC_COMMON_DIFFICULTY")->setValue(2);
    h.Get<QComboBox>("IDC_COMMON_RANDTYPE")->setCurrentIndex(1);
    h.Randomize();
    const FormSnapshot made = h.Snapshot();
    QVERIFY2(made.code.startsWith(QStringLiteral("0.0.2.9-")), qPrintable(made.code));
    QVERIFY(made.code.contains(QStringLiteral("-Hard-Static-")));
    // The last 21 characters hold one digit per setting, and the digit at index 8 follows Reverse:
    // state 2 gives '2'.
    QCOMPARE(made.code.right(21).at(8), QChar(u'0' + reverse));
    h.Save(dir_.filePath("made.smc"));

    // Change everything the code covers, then enter it.
    h.SetSeed(QStringLiteral("zz"));
    h.View()->setCheckState(kLevelReverse, 0);
    h.View()->setCheckState(kEnemySpeed, 1);
    h.View()->setCheckState(kRandomBehavior, 0);
    h.Get<QSlider>("IDC_COMMON_DIFFICULTY")->setValue(0);
    h.Get<QComboBox>("IDC_COMMON_RANDTYPE")->setCurrentIndex(0);
    h.EnterCode(made.code);
    QCOMPARE(h.dialogs.MessageTexts(), QStringList{QStringLiteral("Code OK")});
    QCOMPARE(h.dialogs.messages[0].caption, QStringLiteral("QuelmRandomizer"));

    const FormSnapshot entered = h.Snapshot();
    // Enter Code writes the code's seed section into the field as it stands, e.g. "0001e240" for
    // kDefaultCode.
    QCOMPARE(entered.seed, made.code.section('-', 1, 1));  // the code's seed text, unchanged
    QCOMPARE(entered.seedStatus, QStringLiteral("OK"));
    QCOMPARE(entered.difficultyLabel, QStringLiteral("Hard"));
    QCOMPARE(entered.checks, made.checks);
    QCOMPARE(entered.randomMode, 1);
    QCOMPARE(entered.code, made.code);
    QCOMPARE(entered.checksum, made.checksum);
    QCOMPARE(entered.status, made.status);
    h.Save(dir_.filePath("entered.smc"));
    // The image made from the entered code must match the first run byte for byte.
    QVERIFY(ReadFileBytes(dir_.filePath("made.smc")) ==
            ReadFileBytes(dir_.filePath("entered.smc")));
  }

  // Which codes are refused is the form model's rule (tests/form); the window shows the refusal
  // and keeps every control as it was.
  void refusedCodeChangesNothing() {
    const QString code = QStringLiteral("0.0.2.8-0001e240-Medium-Dynamic-110011111111111111111");
    AppHarness h;
    h.Open(rom_);
    h.SetSeed(QStringLiteral("1234"));
    h.Randomize();
    // Reverse is changed after the run, so the snapshot differs from the last run's settings; a
    // refusal must keep even this unsaved change.
    h.View()->setCheckState(kLevelReverse, 2);
    const FormSnapshot before = h.Snapshot();
    h.EnterCode(code);
    QCOMPARE(
        h.dialogs.MessageTexts(),
        QStringList{QStringLiteral("Code FAILED.  Make sure version number matches first string")});
    QCOMPARE(h.dialogs.messages[0].caption, QStringLiteral("QuelmRandomizer"));
    QCOMPARE(h.Snapshot().Describe(), before.Describe());
  }

  void cancelledCodeDialogChangesNothing() {
    AppHarness h;
    h.Open(rom_);
    const FormSnapshot before = h.Snapshot();
    // std::nullopt stands for closing the dialog with Cancel: the dialog was asked for once, no
    // message appears and nothing changes.
    h.EnterCode(std::nullopt);
    QCOMPARE(h.dialogs.codeCalls, 1);
    QVERIFY(h.dialogs.messages.empty());
    QCOMPARE(h.Snapshot().Describe(), before.Describe());
  }

  void runOnAMissingFileLeavesBusy() {
    const QString path = WriteSampleRom(dir_, "vanishing.smc");
    AppHarness h;
    h.Open(path);
    const FormSnapshot before = h.Snapshot();
    // The file disappears after Open has accepted it, so only the run sees it missing.
    QVERIFY(QFile::remove(path));
    h.Randomize();
    QCOMPARE(h.dialogs.MessageTexts(), QStringList{QStringLiteral("File not found.")});
    QCOMPARE(h.dialogs.messages[0].caption, QStringLiteral("Error"));
    // The failed run leaves the status at "Busy", not "Ready", and keeps the earlier code.
    QCOMPARE(h.Frame()->statusText(), QStringLiteral("Busy"));
    QCOMPARE(h.Snapshot().code, before.code);
    QVERIFY(h.App().romLoaded());  // a failed run does not change the accepted state
  }

  void runOnASavedImageFailsToExpand() {
    const QString path = WriteSampleRom(dir_, "overwritten.smc");
    AppHarness h;
    h.Open(path);
    h.SetSeed(QStringLiteral("1"));
    h.Randomize();
    // The saved image replaces the source, so the next run reads an already expanded image and
    // refuses it.
    h.Save(path);  // replaces the source file with the expanded image
    QVERIFY(h.dialogs.messages.empty());
    h.Randomize();
    QCOMPARE(h.dialogs.MessageTexts(),
             QStringList{QStringLiteral("Error opening or expanding ROM")});
    QCOMPARE(h.dialogs.messages[0].caption, QStringLiteral("QuelmRandomizer"));
    QCOMPARE(h.Frame()->statusText(), QStringLiteral("Busy"));
  }

  void exportPatchAndSaveSpoilerFollowASuccessfulRun() {
    AppHarness h;
    h.Open(rom_);
    // Both exports stay disabled until a run succeeds.
    QVERIFY(!h.Frame()->exportPatchAction()->isEnabled());
    QVERIFY(!h.Frame()->saveSpoilerAction()->isEnabled());
    h.SetSeed(QStringLiteral("1E240"));
    h.Randomize();
    QVERIFY(h.Frame()->exportPatchAction()->isEnabled());
    QVERIFY(h.Frame()->saveSpoilerAction()->isEnabled());
    h.Save(dir_.filePath("saved.smc"));

    h.dialogs.saveReplies.push_back(dir_.filePath("run.bps"));
    h.Frame()->exportPatchAction()->trigger();
    QCOMPARE(h.dialogs.saveProposedName, kDefaultCode + QStringLiteral(".bps"));
    QCOMPARE(h.dialogs.saveDefaultSuffix, QStringLiteral("bps"));
    const QByteArray source = ReadFileBytes(rom_);
    const QByteArray patch = ReadFileBytes(dir_.filePath("run.bps"));
    std::vector<uint8_t> patched;
    // Applying the exported patch to the unmodified source must give exactly the saved image, so
    // the patch covers the whole run.
    QCOMPARE(
        int(ApplyBps(
            std::span(reinterpret_cast<const uint8_t*>(source.constData()), size_t(source.size())),
            std::span(reinterpret_cast<const uint8_t*>(patch.constData()), size_t(patch.size())),
            patched)),
        int(BpsError::kNone));
    const QByteArray saved = ReadFileBytes(dir_.filePath("saved.smc"));
    QVERIFY(QByteArray(reinterpret_cast<const char*>(patched.data()), qsizetype(patched.size())) ==
            saved);

    // The chosen filter decides the format.
    h.dialogs.saveReplies.push_back(dir_.filePath("run.txt"));
    // The filter index picks the format: 0 for text, 1 for JSON, 2 for the page, whatever
    // extension the name has.
    h.dialogs.saveFilterReplies.push_back(0);
    h.Frame()->saveSpoilerAction()->trigger();
    QCOMPARE(h.dialogs.saveFilters, QStringList({QStringLiteral("Spoiler Text (*.txt)"),
                                                 QStringLiteral("Spoiler JSON (*.json)"),
                                                 QStringLiteral("Spoiler page (*.html)")}));
    QCOMPARE(h.dialogs.saveProposedName, kDefaultCode + QStringLiteral(".spoiler.txt"));
    h.dialogs.saveReplies.push_back(dir_.filePath("run.json"));
    h.dialogs.saveFilterReplies.push_back(1);
    h.Frame()->saveSpoilerAction()->trigger();
    QVERIFY(h.dialogs.messages.empty());
    const QByteArray text = ReadFileBytes(dir_.filePath("run.txt"));
    QVERIFY(text.startsWith("Run\n  Seed: 0001e240\n"));
    QJsonParseError error;
    const QJsonDocument json =
        QJsonDocument::fromJson(ReadFileBytes(dir_.filePath("run.json")), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json.object().value(QStringLiteral("code")).toString(), kDefaultCode);
    // The structured report the command line's --spoiler-json writes.
    QCOMPARE(json.object().value(QStringLiteral("version")).toInt(), 1);
    // The JSON report lists 21 settings, as many as a code has digits.
    QCOMPARE(json.object().value(QStringLiteral("settings")).toArray().size(), 21);
    QCOMPARE(json.object()
                 .value(QStringLiteral("sections"))
                 .toArray()
                 .first()
                 .toObject()
                 .value(QStringLiteral("title"))
                 .toString(),
             QStringLiteral("Run"));
    // The page, whatever the name ends with: the bytes the form model writes for the run.
    h.dialogs.saveReplies.push_back(dir_.filePath("run-page.txt"));
    h.dialogs.saveFilterReplies.push_back(2);
    h.Frame()->saveSpoilerAction()->trigger();
    QVERIFY(h.dialogs.messages.empty());
    const QByteArray page = ReadFileBytes(dir_.filePath("run-page.txt"));
    QVERIFY(page.startsWith("<!DOCTYPE html>\n"));
    QVERIFY(page.contains(kDefaultCode.toUtf8()));

    // A new Open releases the run and its exports.
    h.Open(rom_);
    QVERIFY(!h.Frame()->exportPatchAction()->isEnabled());
  }

  void eachWrittenFileIsNamedInTheStatusBarForAWhile_data() {
    QTest::addColumn<QString>("command");
    // An empty title means the save dialog uses the system's own default.
    QTest::addColumn<QString>("title");  // of its save dialog; empty: the system's own
    QTest::addColumn<QString>("file");
    QTest::newRow("Save") << "ID_FILE_SAVE" << QString() << "written.smc";
    QTest::newRow("Export Patch") << "ID_FILE_EXPORTPATCH"
                                  << "Export Patch"
                                  << "written.bps";
    QTest::newRow("Save Spoiler") << "ID_FILE_SAVESPOILER"
                                  << "Save Spoiler"
                                  << "written.txt";
  }
  void eachWrittenFileIsNamedInTheStatusBarForAWhile() {
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(QString, file);
    AppHarness h;
    // A 200 ms notice ends well within QTRY_COMPARE's wait, so the test can watch the notice
    // clear.
    h.Frame()->setNoticeDuration(200);
    h.Open(rom_);
    h.SetSeed(QStringLiteral("1E240"));
    h.Randomize();
    QCOMPARE(h.Frame()->noticeText(), QString());
    QAction* action = h.Frame()->findChild<QAction*>(command);
    QVERIFY(action != nullptr);

    const QString target = dir_.filePath(file);
    h.dialogs.saveReplies.push_back(target);
    action->trigger();
    QCOMPARE(h.dialogs.saveTitle, title);
    QVERIFY(QFile::exists(target));
    QCOMPARE(h.Frame()->noticeText(), QStringLiteral("Saved ") + target);
    // While the notice shows, the status pane is hidden, and it is shown again once the notice
    // clears.
    QVERIFY(h.Frame()->findChild<QLabel*>(QStringLiteral("IDS_STATUS_PANE"))->isHidden());
    // A long path keeps the file's name in view and the whole text in the tool tip.
    const QStatusBar* bar = h.Frame()->statusBar();
    QVERIFY(bar->currentMessage().endsWith(file));
    // Long paths are shortened from the front so that the file name stays visible within the bar's
    // width less 18 pixels; the tool tip keeps the full text.
    QVERIFY(bar->fontMetrics().horizontalAdvance(bar->currentMessage()) <= bar->width() - 18);
    QCOMPARE(bar->toolTip(), QStringLiteral("Saved ") + target);
    // Then the status comes back.
    QTRY_COMPARE(h.Frame()->noticeText(), QString());
    QVERIFY(h.Frame()->findChild<QLabel*>(QStringLiteral("IDS_STATUS_PANE"))->isVisible());
    QCOMPARE(h.Frame()->statusText(), QStringLiteral("Ready"));

    // A write that fails says nothing of the kind, and a new run takes an earlier word away.
    h.Frame()->setNoticeDuration(60000);
    h.dialogs.saveReplies.push_back(target);
    action->trigger();
    QCOMPARE(h.Frame()->noticeText(), QStringLiteral("Saved ") + target);
    h.Randomize();
    QCOMPARE(h.Frame()->noticeText(), QString());
    h.dialogs.saveReplies.push_back(dir_.filePath(QStringLiteral("no-such-folder/") + file));
    action->trigger();
    // The write into a folder that does not exist produces one message and no "Saved" notice.
    QCOMPARE(h.dialogs.messages.size(), size_t(1));
    QCOMPARE(h.Frame()->noticeText(), QString());
  }

  void saveToAnUnwritablePlaceShowsTheFileError() {
    AppHarness h;
    h.Open(rom_);
    h.Randomize();
    h.Save(dir_.filePath("no-such-folder/out.smc"));
    QCOMPARE(h.dialogs.messages.size(), size_t(1));
    QCOMPARE(h.dialogs.messages[0].caption, QStringLiteral("Error"));
    QVERIFY(h.dialogs.messages[0].icon == MessageIcon::kError);
    // A further Save may choose another file.
    h.Save(dir_.filePath("elsewhere.smc"));
    // The error does not block further saves: the next Save writes a full 0x400000-byte image, and
    // the message count stays at 1.
    QCOMPARE(h.dialogs.messages.size(), size_t(1));
    QCOMPARE(ReadFileBytes(dir_.filePath("elsewhere.smc")).size(), 0x400000);
  }
};

QUELM_APP_TEST_MAIN(RunTest)
#include "run_test.moc"
