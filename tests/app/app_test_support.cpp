/*
 * Implements the Qt test helpers: dialogs answered from queues, an application started as the
 * program starts, sample ROM files, readers and writers of the application's saved settings, and
 * the environment setup. Each harness command queues its dialog reply first and then triggers the
 * action, so the dialog that action opens takes that reply. The settings helpers open the store
 * through OpenAppSettings, so they read and write the same values the application does. The dialog
 * double also records every title, filter, proposed name and message, for the tests to compare
 * afterwards.
 */
#include "app_test_support.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <cstdlib>

#include "app/qt_settings_store.h"
#include "app/qt_text.h"
#include "app_strings.h"

namespace quelm::app::test {

// The filters are recorded before the queue is checked, so a test can inspect them even when the
// dialog was not expected.
QString ScriptedDialogs::getOpenFileName(QWidget*, const QStringList& filters) {
  ++openCalls;
  openFilters = filters;
  // An empty queue counts as unexpected and answers with an empty string, the same answer a
  // cancelled dialog gives.
  if (openReplies.empty()) {
    ++unexpected;
    return {};
  }
  QString reply = openReplies.front();
  openReplies.pop_front();
  return reply;
}

QString ScriptedDialogs::getSaveFileName(QWidget*, const QString& title,
                                         const QString& proposedName, const QString& defaultSuffix,
                                         const QStringList& filters, QString* chosenFilter) {
  ++saveCalls;
  saveTitle = title;
  saveProposedName = proposedName;
  saveDefaultSuffix = defaultSuffix;
  saveFilters = filters;
  if (saveReplies.empty()) {
    ++unexpected;
    return {};
  }
  QString reply = saveReplies.front();
  saveReplies.pop_front();
  // Without a scripted filter the first is reported; QStringList::value gives an empty string for
  // an index out of range, such as 5 with two filters.
  int filter = 0;
  if (!saveFilterReplies.empty()) {
    filter = saveFilterReplies.front();
    saveFilterReplies.pop_front();
  }
  if (chosenFilter != nullptr) *chosenFilter = filters.value(filter);
  return reply;
}

void ScriptedDialogs::showMessage(QWidget*, MessageIcon icon, const QString& caption,
                                  const QString& text) {
  messages.push_back({icon, caption, text});
}

std::optional<QString> ScriptedDialogs::getCode(QWidget*) {
  ++codeCalls;
  if (codeReplies.empty()) {
    ++unexpected;
    return std::nullopt;
  }
  // The front is read before it is popped; a nullopt reply means Cancel, which differs from an
  // empty code that was accepted.
  const bool cancelled = !codeReplies.front().has_value();
  const QString text = cancelled ? QString() : *codeReplies.front();
  codeReplies.pop_front();
  if (cancelled) return std::nullopt;
  return text;
}

void ScriptedDialogs::showAbout(QWidget*) {
  ++aboutCalls;
}

QStringList ScriptedDialogs::MessageTexts() const {
  QStringList texts;
  for (const Message& m : messages) texts << m.text;
  return texts;
}

QString FormSnapshot::Describe() const {
  QString digits;
  // The check states run together as digits: states 1, 0, 2 give "checks=102".
  for (int c : checks) digits += QString::number(c);
  return QStringLiteral(
             "seed=%1(%2) difficulty=%3(%4) mode=%5 checks=%6 code=%7 checksum=%8 status=%9")
      .arg(seed, seedStatus)
      .arg(difficulty)
      .arg(difficultyLabel)
      .arg(randomMode)
      .arg(digits, code, checksum, status);
}

// start() runs in the constructor, so each harness begins in the state the program reaches after
// its startup.
AppHarness::AppHarness() : app_(std::make_unique<QuelmRandomizerApp>(dialogs)) {
  app_->start();
}

AppHarness::~AppHarness() = default;

// The reply is queued before the trigger; if the action is disabled nothing is asked, and the
// reply stays queued for the next open.
void AppHarness::Open(const QString& path) {
  dialogs.openReplies.push_back(path);
  Frame()->openAction()->trigger();
}

void AppHarness::Randomize() {
  QTest::mouseClick(Get<QPushButton>("IDC_RANDOMIZE"), Qt::LeftButton);
}

void AppHarness::Save(const QString& path) {
  dialogs.saveReplies.push_back(path);
  Frame()->saveAction()->trigger();
}

void AppHarness::EnterCode(std::optional<QString> code) {
  dialogs.codeReplies.push_back(std::move(code));
  Frame()->enterCodeAction()->trigger();
}

// Clears, then types key by key, so the line edit receives key events and reacts as it would to a
// user rather than to setText.
void AppHarness::SetSeed(const QString& text) {
  QLineEdit* seed = Get<QLineEdit>("IDC_SEED");
  seed->clear();
  QTest::keyClicks(seed, text);
}

void AppHarness::Close() {
  Frame()->close();
}

FormSnapshot AppHarness::Snapshot() const {
  FormSnapshot s;
  s.seed = Get<QLineEdit>("IDC_SEED")->text();
  s.seedStatus = Get<QLabel>("IDC_SEED_STATUS")->text();
  s.difficulty = Get<QSlider>("IDC_COMMON_DIFFICULTY")->value();
  s.difficultyLabel = Get<QLabel>("IDC_DIFFICULTY_LABEL")->text();
  s.randomMode = Get<QComboBox>("IDC_COMMON_RANDTYPE")->currentIndex();
  // Reads every setting's check state through the view, indexed like the settings table.
  for (size_t k = 0; k < kSettingCount; ++k) s.checks[k] = View()->checkState(k);
  s.code = Get<QLineEdit>("IDC_CODE")->text();
  s.checksum = Get<QLabel>("IDC_CHECKSUM")->text();
  s.status = Frame()->statusText();
  return s;
}

// Clears the stores of both the current and the old organization name, so neither carries a
// setting from one test into the next.
void ClearSavedSettings() {
  for (const std::string_view organization :
       {text::kSettingsOrganization, text::kOldSettingsOrganization}) {
    QSettings settings(ToQString(organization), ToQString(text::kSettingsApplication));
    settings.clear();
    settings.sync();
  }
}

std::optional<int> SavedSetting(const QString& name) {
  const std::unique_ptr<QSettings> settings = OpenAppSettings();
  // Keys sit in the group "Settings"; a missing key gives an invalid QVariant and so nullopt,
  // while a stored text that is not a number reads as 0.
  const QVariant value = settings->value(QStringLiteral("Settings/") + name);
  if (!value.isValid()) return std::nullopt;
  return value.toInt();
}

void SaveSetting(const QString& name, int value) {
  const std::unique_ptr<QSettings> settings = OpenAppSettings();
  settings->setValue(QStringLiteral("Settings/") + name, value);
  // sync writes the value out at once, so an application started afterwards reads it.
  settings->sync();
}

QStringList SavedSettingNames() {
  const std::unique_ptr<QSettings> settings = OpenAppSettings();
  settings->beginGroup(QStringLiteral("Settings"));
  // childKeys lists only the names directly inside "Settings", not those inside its subgroups.
  return settings->childKeys();
}

QString WriteSampleRom(const QTemporaryDir& dir, const QString& fileName,
                       const sample::SampleRomOptions& options) {
  const std::vector<uint8_t> bytes = sample::BuildSampleRom(options);
  const QString path = dir.filePath(fileName);
  QFile file(path);
  // A failed open or a short write ends the test program at once with qFatal, so no test runs on a
  // missing or partial file.
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size())) {
    qFatal("cannot write %s", qPrintable(path));
  }
  return path;
}

QByteArray ReadFileBytes(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void PrepareTestEnvironment() {
  // Variables the caller already set are left as they are.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME")) {
    // Never touch the settings of the person running the tests.
    static QTemporaryDir configHome;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()));
  }
}

}  // namespace quelm::app::test
