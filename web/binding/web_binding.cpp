// The page's door to the engine: a few functions and one class, bound with embind. Bytes cross as
// Uint8Array copies; results come back as plain JS objects, so the page never sees engine types.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "form/form_controls.h"
#include "form/form_files.h"
#include "form/form_model.h"
#include "form/form_texts.h"
#include "form/patch_flow.h"
#include "form/settings_store.h"
#include "formats/spoiler_html.h"
#include "formats/spoiler_json.h"
#include "platform/message_sink.h"
#include "platform/product_version.h"
#include "randomizer/code.h"
#include "randomizer/seed.h"
#include "randomizer/settings_table.h"
#include "rom/acceptance.h"
#include "rom/quelm_core.h"
#include "run/expanded_source.h"
#include "run/file_names.h"
#include "run/run.h"

namespace quelm::web {
namespace {

using emscripten::val;

// Keeps what the engine shows, in order, for the page to show in its own message area.
class RecordingSink final : public MessageSink {
 public:
  void Show(MessageKind kind, const std::string& caption, const std::string& text) override {
    val message = val::object();
    message.set("kind", kind == MessageKind::kFileError ? "fileError" : "information");
    message.set("caption", caption);
    message.set("text", text);
    messages_.call<void>("push", message);
  }
  val Messages() const { return messages_; }

 private:
  val messages_ = val::array();
};

std::vector<uint8_t> BytesFromJs(const val& array) {
  std::vector<uint8_t> bytes(array["length"].as<size_t>());
  // One bulk copy into wasm memory rather than an element-by-element conversion.
  val(emscripten::typed_memory_view(bytes.size(), bytes.data())).call<void>("set", array);
  return bytes;
}

template <typename List>
val StringArray(const List& list) {
  val array = val::array();
  for (const auto& item : list) array.call<void>("push", std::string(item));
  return array;
}

const char* VerdictName(RomVerdict verdict) {
  switch (verdict) {
    case RomVerdict::kTooLarge:
      return "tooLarge";
    case RomVerdict::kTooSmall:
      return "tooSmall";
    case RomVerdict::kWrongRom:
      return "wrongRom";
    case RomVerdict::kJapanese:
      return "japanese";
    case RomVerdict::kSiblingGame:
      return "siblingGame";
    case RomVerdict::kAlreadyRandomized:
      return "alreadyRandomized";
    case RomVerdict::kAccepted:
      return "accepted";
  }
  return "wrongRom";
}

RunOptions OptionsFromJs(const val& js) {
  RunOptions options = DefaultRunOptions();
  options.seedText = js["seedText"].as<std::string>();
  options.difficultyIndex = js["difficultyIndex"].as<int>();
  options.randomModeIndex = js["randomModeIndex"].as<int>();
  const val checks = js["checks"];
  for (size_t k = 0; k < kSettingCount; ++k) options.checks[k] = checks[k].as<uint8_t>();
  return options;
}

// A run's inputs (a parsed code or the form's options, which share these fields) as the object
// ExpandedSource.run takes.
template <typename Inputs>
val RunInputsToJs(const Inputs& inputs) {
  val js = val::object();
  js.set("seedText", inputs.seedText);
  js.set("difficultyIndex", inputs.difficultyIndex);
  js.set("randomModeIndex", inputs.randomModeIndex);
  val checks = val::array();
  for (uint8_t state : inputs.checks) checks.call<void>("push", state);
  js.set("checks", checks);
  return js;
}

// --- Exported functions --------------------------------------------------------------------

// The facts the page builds its form from: the settings table with each box's tool tip, the
// names of the difficulties and random modes, the version and the desktop's texts.
val Tables() {
  val settings = val::array();
  for (size_t k = 0; k < kSettingCount; ++k) {
    const SettingEntry& entry = kSettingsTable[k];
    val js = val::object();
    js.set("name", std::string(entry.name));
    js.set("controlId", form::kSettingControlIds[k]);
    js.set("defaultState", entry.defaultState);
    js.set("toolTip", std::string(form::ToolTipOf(form::kSettingControlIds[k])));
    js.set("tristate", entry.threeState);
    js.set("label", std::string(entry.label));
    js.set("group", std::string(GroupTitle(entry.group)));
    js.set("enabled", form::FormModel::BoxEnabled(k));
    settings.call<void>("push", js);
  }
  val tables = val::object();
  tables.set("settings", settings);
  tables.set("difficultyNames", StringArray(kDifficultyNames));
  tables.set("randomModeNames", StringArray(kRandomModeNames));
  tables.set("randTypeSetting", std::string(kRandTypeSetting));
  tables.set("difficultySetting", std::string(kDifficultySetting));
  const std::optional<std::string> version = GetProductVersion();
  tables.set("versionText", version ? std::string(form::kVersionPrefix) + *version
                                    : std::string(form::kVersionUnknown));

  val texts = val::object();
  texts.set("appTitle", std::string(form::kAppTitle));
  texts.set("codeFailed", std::string(form::kCodeFailedMessage));
  texts.set("codeOk", std::string(form::kCodeOkMessage));
  texts.set("statusReady", std::string(RunStatusText(RunStatus::kReady)));
  texts.set("statusBusy", std::string(RunStatusText(RunStatus::kBusy)));
  texts.set("statusError", std::string(RunStatusText(RunStatus::kError)));
  texts.set("checksumLineEmpty", std::string(form::kChecksumLineEmpty));
  tables.set("texts", texts);

  // Tool tips of the controls that are not option boxes, by control id.
  val toolTips = val::object();
  for (const form::FormControl& control : form::kFormControls) {
    if (!control.toolTip.empty()) {
      toolTips.set(std::to_string(control.controlId), std::string(control.toolTip));
    }
  }
  tables.set("toolTips", toolTips);
  // Captions of the form's other controls (group titles, labels, buttons), by object name.
  val captions = val::object();
  for (const form::FormControl& control : form::kFormControls) {
    if (!control.text.empty()) captions.set(std::string(control.name), std::string(control.text));
  }
  tables.set("captions", captions);
  return tables;
}

val FactsToJs(const RomFacts& facts) {
  val js = val::object();
  js.set("verdict", std::string(VerdictName(facts.verdict)));
  js.set("opensInForm", OpensInForm(facts.verdict));
  js.set("message", std::string(VerdictMessage(facts.verdict)));
  js.set("fileSize", static_cast<double>(facts.fileSize));
  js.set("copierHeader", facts.copierHeader);
  js.set("imageSize", facts.imageSize);
  js.set("title", facts.title);
  js.set("gameName", facts.gameName);
  js.set("romSizeByte", facts.romSizeByte);
  js.set("crc32", facts.crc32);
  return js;
}

val InspectRomJs(const val& fileBytes, double fileSize) {
  const std::vector<uint8_t> bytes = BytesFromJs(fileBytes);
  return FactsToJs(InspectRom(bytes, static_cast<uint64_t>(fileSize)));
}

val ParseCodeJs(const std::string& text) {
  const std::optional<RunOptions> code = ParseCode(text);
  return code ? RunInputsToJs(*code) : val::null();
}

// What Enter Code shows for a refused code (two lines when the seed is why); empty when accepted.
std::string CodeRefusalJs(const std::string& text) {
  return CheckCode(text).Refusal();
}

std::string SeedIndicationJs(const std::string& text) {
  return std::string(SeedIndication(text));
}

// Apply a patch: { applied, file (a Uint8Array copy, or null), text }.
val ApplyPatchJs(const val& romBytes, const std::string& romName, const val& patchBytes,
                 const std::string& patchName) {
  const std::vector<uint8_t> rom = BytesFromJs(romBytes);
  const std::vector<uint8_t> patch = BytesFromJs(patchBytes);
  const form::AppliedPatch result = form::ApplyPatchFile(rom, romName, patch, patchName);
  val js = val::object();
  js.set("applied", result.applied);
  js.set("text", result.text);
  js.set("file", result.applied ? val::global("Uint8Array")
                                      .new_(emscripten::typed_memory_view(result.file.size(),
                                                                          result.file.data()))
                                : val::null());
  return js;
}

val MaxRomFileSize() {
  return val(static_cast<double>(kMaxRomFileSize));
}

// The module's memory is fresh when a page opens its first ROM, and on some systems each page's
// first touch costs more than the open and the run do with it (a virtual machine: about 3 ms per
// MB). The page calls this when a file is chosen, while the browser reads the file: the heap that
// opening it and its first run will take (the file, the expanded image, the run's copy of it,
// their tables) is touched now, in the engine's thread, so that it is ready when the bytes come.
// The memory goes back to the heap at once; the allocator hands the same pages out again.
void PrepareHeap(double fileSize) {
  constexpr size_t kImageBuffer = kExpandedImageSize + kCopierHeaderSize;
  // What the open and the run take besides the images: indexes, checksums, the run's report
  // (about 640 KB with every option on).
  constexpr size_t kTables = 768u << 10;
  // Larger files are refused without an expansion or a run: they are not worth preparing for.
  if (!(fileSize >= 0 && fileSize <= kImageBuffer)) return;
  const size_t bytes = static_cast<size_t>(fileSize) + 2 * kImageBuffer + kTables;
  void* block = std::malloc(bytes);
  if (!block) return;
  volatile uint8_t* page = static_cast<volatile uint8_t*>(block);
  for (size_t at = 0; at < bytes; at += 4096) page[at] = 0;
  std::free(block);
}

// An opened, identified and expanded ROM, kept by the page for every run until another is opened.
// Construction prepares it; ready() tells whether the file can be randomized, messages() what the
// engine showed on the way.
class WebSource {
 public:
  explicit WebSource(const val& fileBytes) {
    const std::vector<uint8_t> bytes = BytesFromJs(fileBytes);
    source_ = ExpandedSource::Prepare(bytes, sink_);
  }
  // A file as the page opens it: judged first (facts() tells the verdict), and prepared only when
  // the form opens such a file; the bytes cross into the module once for both.
  // The source keeps the bytes as its clean image rather than a copy of them.
  WebSource(const val& fileBytes, double fileSize) {
    std::vector<uint8_t> bytes = BytesFromJs(fileBytes);
    const RomFacts facts = InspectRom(bytes, static_cast<uint64_t>(fileSize));
    facts_ = FactsToJs(facts);
    if (OpensInForm(facts.verdict)) source_ = ExpandedSource::Prepare(std::move(bytes), sink_);
  }

  val Facts() const { return facts_; }
  bool Ready() const { return source_ != nullptr; }
  val Messages() const { return sink_.Messages(); }
  bool HasCopierHeader() const { return source_ && source_->HasCopierHeader(); }

  // The run's file comes back as a view into the module's memory, valid until the next run (or
  // until the memory grows): the page copies it once, where it saves it. The run's result holds
  // what the code shown needs; the reports are written when asked for.
  val Run(const val& options) {
    RecordingSink sink;
    RunResult result;
    if (source_) result = source_->Run(OptionsFromJs(options), sink);
    lastFile_ = std::move(result.file);
    val js = val::object();
    js.set("produced", result.produced);
    js.set("status", std::string(RunStatusText(result.status)));
    js.set("seed", result.seed);
    js.set("code", result.code);
    js.set("checksumLine", result.checksumLine);
    js.set("checksum16", result.checksum16);
    js.set("crc32", result.crc32);
    js.set("saveName", result.saveName);
    js.set("patchName", RunFileName(result.code, RunFile::kPatch));
    js.set("spoilerName", RunFileName(result.code, RunFile::kSpoilerText));
    js.set("spoilerJsonName", RunFileName(result.code, RunFile::kSpoilerJson));
    js.set("spoilerHtmlName", RunFileName(result.code, RunFile::kSpoilerHtml));
    js.set("file", result.produced
                       ? val(emscripten::typed_memory_view(lastFile_.size(), lastFile_.data()))
                       : val::null());
    js.set("messages", sink.Messages());
    lastRun_ = result.produced ? std::make_unique<RunResult>(std::move(result)) : nullptr;
    return js;
  }

  // The last run's file again, as a fresh view (valid as Run's).
  val File() const {
    if (!lastRun_) return val::null();
    return val(emscripten::typed_memory_view(lastFile_.size(), lastFile_.data()));
  }
  // The text report of the last run, byte for byte what the command line's --spoiler writes;
  // empty when the last run produced nothing.
  std::string SpoilerText() const { return lastRun_ ? lastRun_->spoiler.ToText() : ""; }
  // The structured report of the last run, byte for byte what the command line's --spoiler-json
  // writes; empty when the last run produced nothing. Asked for when the user downloads it: a
  // run that is never saved as JSON does not pay for writing it.
  std::string SpoilerJson() const { return lastRun_ ? SpoilerJsonText(lastRun_->spoiler) : ""; }
  // The report as one self-contained page, byte for byte what --spoiler-html writes; empty as
  // above.
  std::string SpoilerHtml() const { return lastRun_ ? SpoilerHtmlText(lastRun_->spoiler) : ""; }

  // The last run's BPS patch, the same bytes as the command line's `randomize --patch`; null when
  // the last run produced nothing. A view valid until the next call, as Run's file.
  val Patch() {
    if (!lastRun_ || !source_) return val::null();
    if (!patcher_) patcher_ = std::make_unique<form::RunPatcher>(*source_);
    lastPatch_ = patcher_->Patch(lastFile_, lastRun_->code);
    return val(emscripten::typed_memory_view(lastPatch_.size(), lastPatch_.data()));
  }

 private:
  RecordingSink sink_;
  val facts_ = val::null();  // the verdict and header facts, when opened with the file's size
  std::unique_ptr<ExpandedSource> source_;
  std::unique_ptr<form::RunPatcher> patcher_;  // made on the first patch, kept for the next ones
  std::vector<uint8_t> lastPatch_;
  std::vector<uint8_t> lastFile_;
  std::unique_ptr<RunResult> lastRun_;  // its file moved to lastFile_
};

// The page's storage (form.js's SettingsStore over localStorage) as the form model's store. The
// page keeps no recent files: their entries read empty and are not written.
class JsSettingsStore final : public form::SettingsStore {
 public:
  explicit JsSettingsStore(val store) : store_(std::move(store)) {}
  int ReadInt(std::string_view name, int defaultValue) const override {
    const double value = store_.call<double>("readInt", std::string(name), defaultValue);
    // A stored number beyond int's range is taken as the nearest int: still above (or below)
    // every state and position, as the text said.
    return static_cast<int>(std::clamp(value, double{INT_MIN}, double{INT_MAX}));
  }
  void WriteInt(std::string_view name, int value) override {
    store_.call<void>("writeInt", std::string(name), value);
  }
  std::string ReadText(std::string_view) const override { return {}; }
  void WriteText(std::string_view, std::string_view) override {}

 private:
  val store_;
};

// The form model's files for a page whose opens and runs happen in the worker: this model only
// holds the controls' states and rules, and never reads or writes a file.
class NoFiles final : public form::FormFiles {
 public:
  std::optional<RomFileBytes> ReadRom(const std::string&, MessageSink&) override {
    return std::nullopt;
  }
  bool WriteFile(const std::string&, std::span<const uint8_t>, MessageSink&) override {
    return false;
  }
};

// The options form's state with the desktop's rules (form::FormModel): the page draws what this
// holds and forwards each edit to it, so clamping, the boxes' states, the difficulty label, the
// seed indication, saved settings and a code put into the form follow the desktop exactly.
class WebForm {
 public:
  WebForm() : model_(files_, sink_) {}

  val Checks() const {
    val checks = val::array();
    for (uint8_t state : model_.Checks()) checks.call<void>("push", state);
    return checks;
  }
  void SetCheckState(int setting, int state) {
    if (Valid(setting)) model_.SetCheckState(static_cast<size_t>(setting), state);
  }
  // A click or Space on a box; the box's new state comes back.
  int ClickBox(int setting) {
    if (!Valid(setting)) return 0;
    model_.ClickBox(static_cast<size_t>(setting));
    return model_.CheckState(static_cast<size_t>(setting));
  }
  int Difficulty() const { return model_.Difficulty(); }
  void SetDifficulty(int position) { model_.SetDifficulty(position); }
  std::string DifficultyLabel() const { return std::string(model_.DifficultyLabel()); }
  int RandomMode() const { return model_.RandomMode(); }
  void SetRandomMode(int index) { model_.SetRandomMode(index); }
  std::string SeedText() const { return model_.SeedText(); }
  void SetSeedText(const std::string& text) { model_.SetSeedText(text); }
  std::string SeedIndication() const { return std::string(model_.SeedIndication()); }
  // The run's inputs, in the shape ExpandedSource.run takes.
  val RunOptions() const { return RunInputsToJs(model_.GatherRunOptions()); }
  bool PutCode(const std::string& text) { return model_.PutCode(text); }
  // A settings link's "<difficulty>-<mode>-<21 digits>": taken as a code's last three fields
  // are (the same rule, the same refusals), with no seed, so each run draws a fresh one. A
  // refused text changes nothing.
  bool PutSettings(const std::string& text) {
    const std::optional<std::string> version = GetProductVersion();
    if (!version || text.empty()) return false;
    if (!model_.PutCode(*version + "-0-" + text)) return false;
    model_.SetSeedText("");
    return true;
  }
  void LoadSettings(const val& store) { model_.LoadSettings(JsSettingsStore(store)); }
  void SaveSettings(const val& store) const {
    JsSettingsStore js(store);
    model_.SaveSettings(js);
  }

 private:
  static bool Valid(int setting) {
    return setting >= 0 && setting < static_cast<int>(kSettingCount);
  }

  NoFiles files_;
  RecordingSink sink_;
  form::FormModel model_;
};

}  // namespace

EMSCRIPTEN_BINDINGS(quelm_web) {
  emscripten::function("tables", &Tables);
  emscripten::function("inspectRom", &InspectRomJs);
  emscripten::function("parseCode", &ParseCodeJs);
  emscripten::function("codeRefusal", &CodeRefusalJs);
  emscripten::function("seedIndication", &SeedIndicationJs);
  emscripten::function("maxRomFileSize", &MaxRomFileSize);
  emscripten::function("prepareHeap", &PrepareHeap);
  emscripten::function("applyPatch", &ApplyPatchJs);
  emscripten::class_<WebSource>("ExpandedSource")
      .constructor<const val&>()
      .constructor<const val&, double>()
      .function("facts", &WebSource::Facts)
      .function("ready", &WebSource::Ready)
      .function("messages", &WebSource::Messages)
      .function("hasCopierHeader", &WebSource::HasCopierHeader)
      .function("run", &WebSource::Run)
      .function("file", &WebSource::File)
      .function("spoilerText", &WebSource::SpoilerText)
      .function("spoilerJson", &WebSource::SpoilerJson)
      .function("spoilerHtml", &WebSource::SpoilerHtml)
      .function("patch", &WebSource::Patch);
  emscripten::class_<WebForm>("FormModel")
      .constructor<>()
      .function("checks", &WebForm::Checks)
      .function("setCheckState", &WebForm::SetCheckState)
      .function("clickBox", &WebForm::ClickBox)
      .function("difficulty", &WebForm::Difficulty)
      .function("setDifficulty", &WebForm::SetDifficulty)
      .function("difficultyLabel", &WebForm::DifficultyLabel)
      .function("randomMode", &WebForm::RandomMode)
      .function("setRandomMode", &WebForm::SetRandomMode)
      .function("seedText", &WebForm::SeedText)
      .function("setSeedText", &WebForm::SetSeedText)
      .function("seedIndication", &WebForm::SeedIndication)
      .function("runOptions", &WebForm::RunOptions)
      .function("putCode", &WebForm::PutCode)
      .function("putSettings", &WebForm::PutSettings)
      .function("loadSettings", &WebForm::LoadSettings)
      .function("saveSettings", &WebForm::SaveSettings);
}

}  // namespace quelm::web
