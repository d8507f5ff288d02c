/*
 * Holds the options form's state and runs its commands without a toolkit. Each setter compares the
 * new value with the stored one and, only on a change, calls Notify with the FormPart bits it
 * touched, so a listener redraws only those parts. Opening a file checks the ROM and keeps just
 * its name. Randomize reads that file again, and after a produced run keeps the result and the
 * source bytes that Save, ExportPatch and SaveSpoiler write through WriteRunOutput. LoadSettings
 * and SaveSettings carry the boxes, mode, difficulty and recent files to and from a SettingsStore.
 */
#include "form/form_model.h"

#include <algorithm>
#include <utility>

#include "form/form_texts.h"
#include "formats/spoiler_json.h"
#include "platform/file_error.h"
#include "platform/product_version.h"
#include "randomizer/code.h"
#include "randomizer/seed.h"
#include "rom/acceptance.h"
#include "run/expanded_source.h"
#include "run/run_patch.h"

namespace quelm::form {

// The listener is still null here, so none of this setup sends a notification.
FormModel::FormModel(FormFiles& files, MessageSink& sink, Clock clock)
    : files_(files),
      sink_(sink),
      clock_(std::move(clock)),
      checksumLine_(kChecksumLineEmpty),
      statusText_(kStatusReady) {
  for (size_t k = 0; k < kSettingCount; ++k) checks_[k] = kSettingsTable[k].defaultState;
}

// Sends nothing without a listener or with an empty mask, so callers may pass a mask built up
// conditionally, such as Randomize's `parts`.
void FormModel::Notify(unsigned parts) {
  if (listener_ != nullptr && parts != 0) listener_->FormChanged(parts);
}

// Every value goes through its setter, so stored values get the same clamping as user input and
// each part that changes is notified.
void FormModel::LoadSettings(const SettingsStore& store) {
  for (size_t k = 0; k < kSettingCount; ++k) {
    SetCheckState(k, store.ReadInt(kSettingsTable[k].name, kSettingsTable[k].defaultState));
  }
  const int mode = store.ReadInt(kRandTypeSetting, kDefaultRandomModeIndex);
  // Unlike SetRandomMode, an out-of-range stored mode (including a saved -1) falls back to the
  // default rather than to no selection.
  SetRandomMode(mode >= 0 && mode < kRandomModeCount ? mode : kDefaultRandomModeIndex);
  SetDifficulty(store.ReadInt(kDifficultySetting, kDefaultDifficultyIndex));
  recentFiles_.clear();
  for (std::string_view name : kRecentFileSettings) {
    std::string file = store.ReadText(name);
    // Empty entries are skipped and later duplicates dropped: stored "a", "", "a", "b" gives the
    // list a, b.
    if (!file.empty() &&
        std::find(recentFiles_.begin(), recentFiles_.end(), file) == recentFiles_.end()) {
      recentFiles_.push_back(std::move(file));
    }
  }
  Notify(kPartRecentFiles);
}

void FormModel::SaveSettings(SettingsStore& store) const {
  for (size_t k = 0; k < kSettingCount; ++k) store.WriteInt(kSettingsTable[k].name, checks_[k]);
  store.WriteInt(kRandTypeSetting, randomMode_);
  store.WriteInt(kDifficultySetting, difficulty_);
  // All kRecentFileCount slots are written, and the unused ones get empty text, so entries from an
  // earlier, longer list do not come back on the next load.
  for (size_t i = 0; i < kRecentFileCount; ++i) {
    store.WriteText(kRecentFileSettings[i], i < recentFiles_.size() ? recentFiles_[i] : "");
  }
  store.Flush();
}

// For example, with a two-state box whose highest state is 1, a state of 2 or of -1 both store 1.
void FormModel::SetCheckState(size_t setting, int state) {
  // Counted as unsigned, as the platform's check box message does: a negative value is "above"
  // every state.
  const uint8_t state8 =
      static_cast<uint8_t>(std::min(static_cast<unsigned>(state), unsigned{HighestState(setting)}));
  // An unchanged state notifies nothing.
  if (checks_[setting] == state8) return;
  checks_[setting] = state8;
  Notify(kPartChecks);
}

void FormModel::ClickBox(size_t setting) {
  // Wraps after the highest state: a three-state box goes 0, 1, 2, 0; a two-state box goes 0, 1,
  // 0.
  const uint8_t next = checks_[setting] >= HighestState(setting) ? 0 : checks_[setting] + 1;
  SetCheckState(setting, next);
}

// Depends only on the settings table, not on the box's state or on whether a ROM is loaded.
bool FormModel::BoxEnabled(size_t setting) {
  return kSettingsTable[setting].effect != SettingEffect::kNotAvailable;
}

void FormModel::SetDifficulty(int position) {
  // For example, -5 becomes 0 and any value above the range becomes kDifficultyCount - 1.
  const int clamped = std::clamp(position, 0, kDifficultyCount - 1);
  if (difficulty_ == clamped) return;
  difficulty_ = clamped;
  Notify(kPartDifficulty);
}

std::string_view FormModel::DifficultyLabel() const {
  // Indexes without a check, relying on SetDifficulty having kept difficulty_ in range.
  return kDifficultyNames[difficulty_];
}

void FormModel::SetRandomMode(int index) {
  // An out-of-range index is stored as -1, which GatherRunOptions passes on as is.
  const int selection = index >= 0 && index < kRandomModeCount ? index : -1;
  if (randomMode_ == selection) return;
  randomMode_ = selection;
  Notify(kPartRandomMode);
}

void FormModel::SetSeedText(std::string_view text) {
  if (seedText_ == text) return;
  seedText_ = std::string(text);
  Notify(kPartSeed);
}

std::string_view FormModel::SeedIndication() const {
  return quelm::SeedIndication(seedText_);
}

std::string FormModel::VersionLabel() {
  const std::optional<std::string> version = GetProductVersion();
  return version ? std::string(kVersionPrefix) + *version : std::string(kVersionUnknown);
}

// Both the enabled commands and the title depend on this flag, so both parts are notified
// together.
void FormModel::SetRomLoaded(bool loaded) {
  if (romLoaded_ == loaded) return;
  romLoaded_ = loaded;
  Notify(kPartCommands | kPartDocument);
}

void FormModel::ShowMessage(std::string_view text) {
  sink_.Show(MessageKind::kInformation, std::string(kAppTitle), std::string(text));
}

// Only the run's image and source are dropped; the code box, checksum line and save name keep
// showing the last run.
void FormModel::ClearRun() {
  const bool had = lastRun_.has_value();
  lastRun_.reset();
  lastRunSource_.clear();
  if (had) Notify(kPartCommands);
}

void FormModel::BeginOpen() {
  SetRomLoaded(false);
}

// The name is set before reading, so a file that cannot be read still becomes RomName; the read
// error is shown by files_.
bool FormModel::OpenFile(const std::string& name) {
  ClearNotice();
  SetRomLoaded(false);
  ClearRun();  // opening releases the image of an earlier run, accepted or not
  romName_ = name;
  std::optional<RomFileBytes> rom = files_.ReadRom(name, sink_);
  if (!rom) return false;  // the file error is shown
  return OpenBytes(name, rom->bytes, rom->size);
}

bool FormModel::OpenBytes(const std::string& name, std::span<const uint8_t> fileBytes,
                          uint64_t fileSize) {
  // Repeated here so that front ends calling OpenBytes directly get the same reset; after OpenFile
  // these calls find nothing changed and notify nothing.
  SetRomLoaded(false);
  ClearRun();
  romName_ = name;
  const RomFacts facts = InspectRom(fileBytes, fileSize);
  // A refused file leaves romLoaded_ false and stays out of the recent list.
  if (!OpensInForm(facts.verdict)) {
    ShowMessage(VerdictMessage(facts.verdict));
    return false;
  }
  // Only the name is kept; every run reads the file again.
  SetRomLoaded(true);
  RememberRecentFile(name);
  Notify(kPartDocument);
  return true;
}

void FormModel::RememberRecentFile(const std::string& name) {
  // Moves the name to the front: with a, b, c, d, opening c gives c, a, b, d, and opening a new e
  // gives e, a, b, c.
  recentFiles_.erase(std::remove(recentFiles_.begin(), recentFiles_.end(), name),
                     recentFiles_.end());
  recentFiles_.insert(recentFiles_.begin(), name);
  if (recentFiles_.size() > kRecentFileCount) recentFiles_.resize(kRecentFileCount);
  Notify(kPartRecentFiles);
}

bool FormModel::OpenRecentFile(size_t index) {
  if (index >= recentFiles_.size()) return false;
  // Copied, because OpenFile reorders recentFiles_ and a reference into it would no longer be
  // valid.
  const std::string name = recentFiles_[index];
  if (OpenFile(name)) return true;
  // The entry is dropped whether the read failed or the file was refused.
  recentFiles_.erase(std::remove(recentFiles_.begin(), recentFiles_.end(), name),
                     recentFiles_.end());
  Notify(kPartRecentFiles);
  return false;
}

bool FormModel::WriteRunOutput(const std::string& target, std::span<const uint8_t> bytes) {
  ClearNotice();
  // The notice is set only after a successful write; on failure files_ has already shown the
  // error.
  if (!files_.WriteFile(target, bytes, sink_)) return false;
  notice_ = std::string(kSavedNoticePrefix) + target;
  Notify(kPartStatus);
  return true;
}

void FormModel::ClearNotice() {
  if (notice_.empty()) return;
  notice_.clear();
  Notify(kPartStatus);
}

bool FormModel::ExportPatch(const std::string& target) {
  if (!lastRun_) {
    ShowFileError(sink_, file_error::kInvalidHandle);
    return false;
  }
  // Made as the command line makes it, so a code gives the same patch on every front end. The
  // source was expanded by the run already; doing so again shows nothing.
  NullMessageSink quiet;
  // Rebuilt from the kept source bytes, with messages discarded because the run already reported
  // them.
  const std::unique_ptr<ExpandedSource> source = ExpandedSource::Prepare(lastRunSource_, quiet);
  if (!source) {
    ShowFileError(sink_, file_error::kInvalidHandle);
    return false;
  }
  // The copier header is skipped in the run's file, so the patch covers only the image.
  const size_t header = source->HasCopierHeader() ? kCopierHeaderSize : 0;
  const std::vector<uint8_t> patch =
      RunPatch(RunPatchBase(*source), std::span<const uint8_t>(lastRun_->file).subspan(header),
               lastRun_->code);
  return WriteRunOutput(target, patch);
}

bool FormModel::SaveSpoiler(const std::string& target, SpoilerFormat format) {
  if (!lastRun_) {
    ShowFileError(sink_, file_error::kInvalidHandle);
    return false;
  }
  // The text's bytes are written as they are, with no terminator added.
  const std::string text = format == SpoilerFormat::kJson ? SpoilerJsonText(lastRun_->spoiler)
                                                          : lastRun_->spoiler.ToText();
  return WriteRunOutput(
      target, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::string FormModel::PatchName() const {
  return lastRun_ ? lastRun_->code + ".bps" : std::string();
}

std::string FormModel::SpoilerName(SpoilerFormat format) const {
  if (!lastRun_) return {};
  return lastRun_->code + (format == SpoilerFormat::kJson ? ".json" : ".txt");
}

RunOptions FormModel::GatherRunOptions() const {
  RunOptions options;
  options.seedText = seedText_;
  options.difficultyIndex = difficulty_;
  options.randomModeIndex = randomMode_;
  options.checks = checks_;
  return options;
}

void FormModel::Randomize() {
  if (!RandomizeEnabled()) return;
  notice_.clear();
  statusText_ = RunStatusText(RunStatus::kBusy);
  // Notified first because the run blocks until it returns; ClearRun follows so that a failed run
  // leaves no earlier image to save.
  Notify(kPartStatus);  // shown before the run, which is one synchronous call
  ClearRun();

  // Every run starts again from the file; a failed run leaves no image to save.
  RunResult result;
  std::optional<RomFileBytes> rom = files_.ReadRom(romName_, sink_);
  if (rom) result = RandomizeImage(rom->bytes, GatherRunOptions(), sink_, clock_);
  unsigned parts = kPartStatus;
  // Only a produced run updates the code, the checksum line and the save name; after a failure the
  // previous values remain.
  if (result.produced) {
    codeText_ = result.code;
    checksumLine_ = result.checksumLine;
    saveName_ = result.saveName;
    lastRunSource_ = std::move(rom->bytes);
    lastRun_ = std::move(result);
    parts |= kPartCode | kPartChecksum | kPartCommands;
  }
  // A failed run leaves "Busy": its message has told what went wrong.
  statusText_ = RunStatusText(lastRun_ ? lastRun_->status : RunStatus::kBusy);
  Notify(parts);
}

bool FormModel::Save(const std::string& target) {
  if (!lastRun_) {
    ShowFileError(sink_, file_error::kInvalidHandle);
    return false;
  }
  return WriteRunOutput(target, lastRun_->file);
}

bool FormModel::PutCode(std::string_view text) {
  // Parsing comes first, so a refused code changes no field.
  const std::optional<ParsedCode> code = ParseCode(text);
  if (!code) return false;
  SetSeedText(code->seedText);
  SetDifficulty(code->difficultyIndex);
  SetRandomMode(code->randomModeIndex);
  for (size_t k = 0; k < kSettingCount; ++k) SetCheckState(k, code->checks[k]);
  // The code box keeps the text exactly as entered, and the code part is notified even when that
  // text is unchanged.
  codeText_ = std::string(text);
  Notify(kPartCode);
  return true;
}

bool FormModel::EnterCode(std::string_view text) {
  if (!PutCode(text)) {
    ShowMessage(kCodeFailedMessage);
    return false;
  }
  // Randomize returns at once when no ROM is accepted; "Code OK" is shown either way.
  Randomize();
  // The code was accepted and applied; a failed run has already shown its own message.
  ShowMessage(kCodeOkMessage);
  return true;
}

}  // namespace quelm::form
