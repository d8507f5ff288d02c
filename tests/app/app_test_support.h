#pragma once
// Shared pieces of the application's QtTest programs: scripted dialogs, a running application,
// stand-in ROM files and a snapshot of the form.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <array>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "app/dialogs.h"
#include "app/main_frame.h"
#include "app/quelm_randomizer_app.h"
#include "app/quelm_randomizer_view.h"
#include "randomizer/settings_table.h"
#include "sample_rom/sample_rom.h"

namespace quelm::app::test {

// Answers each dialog from a queue and records what the application asked and showed. A dialog
// asked for with an empty queue counts as unexpected and is cancelled.
class ScriptedDialogs final : public Dialogs {
 public:
  struct Message {
    MessageIcon icon;
    QString caption;
    QString text;
  };

  std::deque<QString> openReplies;                 // empty string: cancelled
  std::deque<QString> saveReplies;                 // empty string: cancelled
  std::deque<int> saveFilterReplies;               // index of the filter left chosen (default 0)
  std::deque<std::optional<QString>> codeReplies;  // nullopt: cancelled
  std::vector<Message> messages;
  QStringList openFilters, saveFilters;
  QString saveTitle, saveProposedName, saveDefaultSuffix;
  int openCalls = 0, saveCalls = 0, codeCalls = 0, aboutCalls = 0, unexpected = 0;

  QString getOpenFileName(QWidget* parent, const QStringList& filters) override;
  QString getSaveFileName(QWidget* parent, const QString& title, const QString& proposedName,
                          const QString& defaultSuffix, const QStringList& filters,
                          QString* chosenFilter = nullptr) override;
  void showMessage(QWidget* parent, MessageIcon icon, const QString& caption,
                   const QString& text) override;
  std::optional<QString> getCode(QWidget* parent) override;
  void showAbout(QWidget* parent) override;

  QStringList MessageTexts() const;
};

// What the form shows, for before/after comparisons.
struct FormSnapshot {
  QString seed, seedStatus, difficultyLabel, code, checksum, status;
  int difficulty = -1, randomMode = -1;
  std::array<int, kSettingCount> checks{};
  bool operator==(const FormSnapshot&) const = default;
  QString Describe() const;
};

// One application with scripted dialogs, started as the program starts.
class AppHarness {
 public:
  AppHarness();
  ~AppHarness();

  ScriptedDialogs dialogs;
  QuelmRandomizerApp& App() { return *app_; }
  MainFrame* Frame() const { return app_->mainFrame(); }
  QuelmRandomizerView* View() const { return app_->mainFrame()->view(); }

  template <class T>
  T* Get(const char* objectName) const {
    T* widget = Frame()->findChild<T*>(QString::fromLatin1(objectName));
    if (widget == nullptr) qFatal("no control named %s", objectName);
    return widget;
  }

  // The commands, as the user reaches them (actions that are disabled do nothing).
  void Open(const QString& path);  // File > Open answered with `path` ("" cancels)
  void Randomize();                // click on the Randomize button
  void Save(const QString& path);  // File > Save answered with `path`
  void EnterCode(std::optional<QString> code);
  void SetSeed(const QString& text);
  void Close();

  FormSnapshot Snapshot() const;

 private:
  std::unique_ptr<QuelmRandomizerApp> app_;
};

// Removes every saved setting of the application.
void ClearSavedSettings();
// The saved integer `name` of the section "Settings", or nullopt when there is none.
std::optional<int> SavedSetting(const QString& name);
void SaveSetting(const QString& name, int value);
QStringList SavedSettingNames();

// Writes a stand-in ROM file into `dir` and returns its path.
QString WriteSampleRom(const QTemporaryDir& dir, const QString& fileName,
                       const sample::SampleRomOptions& options = {});
QByteArray ReadFileBytes(const QString& path);

// Makes a test program safe to run on its own: offscreen platform and a private settings folder
// unless the caller chose them.
void PrepareTestEnvironment();

}  // namespace quelm::app::test

#define QUELM_APP_TEST_MAIN(TestClass)          \
  int main(int argc, char** argv) {             \
    quelm::app::test::PrepareTestEnvironment(); \
    QApplication application(argc, argv);       \
    TestClass test;                             \
    return QTest::qExec(&test, argc, argv);     \
  }
