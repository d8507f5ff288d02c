#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "form/form_files.h"
#include "form/settings_store.h"
#include "platform/clock.h"
#include "platform/message_sink.h"
#include "randomizer/settings_table.h"
#include "run/run.h"

namespace quelm::form {

// The parts of the form a change touches; a view refreshes those parts from the model.
enum FormPart : unsigned {
  kPartChecks = 1u << 0,       // the 21 option boxes
  kPartDifficulty = 1u << 1,   // track bar and difficulty label
  kPartRandomMode = 1u << 2,   // mode combo
  kPartSeed = 1u << 3,         // seed field and its indication
  kPartCode = 1u << 4,         // code box
  kPartChecksum = 1u << 5,     // checksum line
  kPartStatus = 1u << 6,       // status pane
  kPartCommands = 1u << 7,     // what is enabled: Randomize, Save, Enter Code, the run's exports
  kPartDocument = 1u << 8,     // the accepted ROM (its name in the window title)
  kPartRecentFiles = 1u << 9,  // the recent-file list
  kPartAll = (1u << 10) - 1,
};

// Told of every change of the model's state, whoever made it (the user through the view, a code,
// a run). Called after the change, with the parts it touched.
class FormListener {
 public:
  virtual ~FormListener() = default;
  virtual void FormChanged(unsigned parts) = 0;
};

// The options form with no toolkit: the state of every control, what is enabled when, and the
// flows behind the form's commands (Open, Randomize, Save, Enter Code) with their messages. A
// view shows this state, forwards the user's edits to the setters and its commands to the flows;
// it keeps no rule of its own. Files go through the front end's FormFiles, messages through its
// MessageSink.
// The saved names of the recent-file entries.
constexpr size_t kRecentFileCount = 4;
constexpr std::array<std::string_view, kRecentFileCount> kRecentFileSettings{
    "RecentFile1", "RecentFile2", "RecentFile3", "RecentFile4"};

class FormModel {
 public:
  FormModel(FormFiles& files, MessageSink& sink, Clock clock = SystemSecondsSinceEpoch);

  void SetListener(FormListener* listener) { listener_ = listener; }

  // --- Saved settings (read once when the form is set up, written when it is closed) ---
  // Missing values take the first-start defaults; a stored value is taken as its control takes
  // it (see the setters), except a random mode outside the list, which loads as "Dynamic" (a run
  // with no mode selected would build a code that Enter Code refuses). The recent-file list is
  // kept with the settings.
  void LoadSettings(const SettingsStore& store);
  void SaveSettings(SettingsStore& store) const;

  // --- Controls ---
  // Check state of settings-table entry `setting`: 0, 1, or 2 for the three-state box.
  uint8_t CheckState(size_t setting) const { return checks_[setting]; }
  // A state above what the box holds (negative numbers count as above every state) is taken as
  // its highest state: a two-state box never gains a third state.
  void SetCheckState(size_t setting, int state);
  // A click on the box: two-state boxes toggle; the three-state box cycles unchecked -> checked
  // -> third state -> unchecked.
  void ClickBox(size_t setting);
  // Whether the user may change the box: the boxes with no pass behind them stay disabled, yet
  // their states are restored, saved and written into the code.
  static bool BoxEnabled(size_t setting);
  const std::array<uint8_t, kSettingCount>& Checks() const { return checks_; }

  int Difficulty() const { return difficulty_; }
  // Clamped to the track bar's range 0..3.
  void SetDifficulty(int position);
  std::string_view DifficultyLabel() const;

  // The mode combo's selection: an index of kRandomModeNames, or -1 for none.
  int RandomMode() const { return randomMode_; }
  // An index outside the list leaves the combo without a selection.
  void SetRandomMode(int index);

  const std::string& SeedText() const { return seedText_; }
  void SetSeedText(std::string_view text);
  // "OK" for an empty or acceptable seed text, "BAD" otherwise.
  std::string_view SeedIndication() const;

  const std::string& CodeText() const { return codeText_; }
  const std::string& ChecksumLine() const { return checksumLine_; }
  std::string_view StatusText() const { return statusText_; }
  // What the last Save, Export Patch or Save Spoiler wrote and where ("Saved <target>"), for the
  // view to show for a few seconds before the status; empty once another flow has begun.
  const std::string& Notice() const { return notice_; }
  // "Version: 0.0.2.9", or "???" when the version cannot be read.
  static std::string VersionLabel();

  // --- What is enabled ---
  bool RomLoaded() const { return romLoaded_; }
  bool RandomizeEnabled() const { return romLoaded_; }
  bool SaveEnabled() const { return romLoaded_; }
  bool EnterCodeEnabled() const { return romLoaded_; }
  // The last run produced an image (cleared by the next Open or run).
  bool RunProduced() const { return lastRun_.has_value(); }

  // --- Flows ---
  // File > Open, before the file dialog: whatever was accepted before, no ROM is accepted now
  // (a cancelled dialog leaves it so).
  void BeginOpen();
  // Opens `name` (chosen in the dialog, dropped, or a recent file): reads it through the front
  // end's files, decides whether it is accepted and says why not. The name is remembered before
  // the check, so a refused file replaces it too. Returns whether the file was accepted.
  bool OpenFile(const std::string& name);
  // As OpenFile, for a front end that holds the file's bytes already.
  bool OpenBytes(const std::string& name, std::span<const uint8_t> fileBytes, uint64_t fileSize);
  // The name of the ROM chosen last (accepted or not).
  const std::string& RomName() const { return romName_; }

  // The Randomize button: reads the ROM file again, runs with the form's options, shows the code,
  // the checksum line and the status. A failed run has shown its message and leaves "Busy".
  void Randomize();
  // The inputs of a run as the form holds them now.
  RunOptions GatherRunOptions() const;
  // The name Save proposes: the last run's code followed by ".smc" (empty before any run).
  const std::string& SaveName() const { return saveName_; }
  // File > Save to `target` (chosen by the front end): the last run's file, written atomically.
  // With no image (no run yet, or a failed one) the file error "Invalid handle." is shown.
  bool Save(const std::string& target);
  // File > Enter Code with the dialog's text, unchanged. A refused code shows "Code FAILED.  Make
  // sure version number matches first string" and changes nothing; an accepted one is put into
  // the form, a run follows, then "Code OK". Returns whether the code was accepted.
  bool EnterCode(std::string_view text);
  // Enter Code's first half, for a front end that runs elsewhere (the web page's worker): an
  // accepted code is put into the form (seed, difficulty, mode, boxes, code box) and true comes
  // back; a refused one changes nothing and shows nothing.
  bool PutCode(std::string_view text);

  // The ROMs accepted last, most recent first (at most kRecentFileCount).
  const std::vector<std::string>& RecentFiles() const { return recentFiles_; }
  // Opens entry `index` like File > Open; an entry whose file is gone or refused now is shown
  // the usual message and leaves the list.
  bool OpenRecentFile(size_t index);

  // After a run that produced an image: File > Export Patch (a BPS patch from the ROM file the
  // run read to the file Save writes) and File > Save Spoiler (the run's report as text or
  // JSON), both written atomically. Without such a run the file error "Invalid handle." is shown.
  bool ExportPatch(const std::string& target);
  enum class SpoilerFormat { kText, kJson };
  bool SaveSpoiler(const std::string& target, SpoilerFormat format);
  // The names the dialogs propose: the last run's code followed by ".bps", ".txt" or ".json".
  std::string PatchName() const;
  std::string SpoilerName(SpoilerFormat format) const;

  // The last run's result (its file, code, spoiler), when it produced one.
  const RunResult* LastRun() const { return lastRun_ ? &*lastRun_ : nullptr; }
  // The bytes of the ROM file the last run read (copier header included, if the file had one).
  std::span<const uint8_t> LastRunSource() const { return lastRunSource_; }

 private:
  void Notify(unsigned parts);
  void SetRomLoaded(bool loaded);
  void ShowMessage(std::string_view text);
  void ClearRun();
  void RememberRecentFile(const std::string& name);
  bool WriteRunOutput(const std::string& target, std::span<const uint8_t> bytes);
  void ClearNotice();

  FormFiles& files_;
  MessageSink& sink_;
  Clock clock_;
  FormListener* listener_ = nullptr;

  std::array<uint8_t, kSettingCount> checks_{};
  int difficulty_ = kDefaultDifficultyIndex;
  int randomMode_ = kDefaultRandomModeIndex;
  std::string seedText_;
  std::string codeText_;
  std::string checksumLine_;
  std::string statusText_;
  std::string notice_;

  std::string romName_;
  bool romLoaded_ = false;
  std::string saveName_;
  std::vector<std::string> recentFiles_;
  std::optional<RunResult> lastRun_;
  std::vector<uint8_t> lastRunSource_;
};

}  // namespace quelm::form
