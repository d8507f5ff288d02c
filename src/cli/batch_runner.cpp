#include "cli/batch_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <span>
#include <thread>

#include "cli/batch_manifest.h"
#include "cli/cli_texts.h"
#include "cli/interrupt_watch.h"
#include "cli/patch_command.h"
#include "cli/progress_line.h"
#include "formats/spoiler_html.h"
#include "formats/spoiler_json.h"
#include "platform/rom_file.h"
#include "randomizer/code.h"
#include "rom/quelm_core.h"
#include "run/file_names.h"
#include "run/run_patch.h"

namespace quelm::cli {
namespace {

namespace fs = std::filesystem;

// Keeps a run's messages until the thread that owns stderr prints them.
class CollectingSink final : public MessageSink {
 public:
  void Show(MessageKind, const std::string& caption, const std::string& text) override {
    lines.push_back(caption + ": " + text);
  }
  std::vector<std::string> lines;
};

// What a worker hands back for one seed.
struct Finished {
  std::optional<BatchEntry> entry;  // set when all of the run's files were written
  std::vector<std::string> messages;
  bool writeFailed = false;
};

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

struct OutputFile {
  std::string name;
  std::span<const uint8_t> bytes;
};

// Writes a run's files in order, all or none: after a failure the files already written are
// removed again. Never replaces a file unless `force`.
bool WriteRunFiles(const std::string& folder, std::span<const OutputFile> files, bool force,
                   MessageSink& sink) {
  std::vector<fs::path> written;
  bool ok = true;
  for (const OutputFile& file : files) {
    const fs::path path = fs::path(folder) / file.name;
    std::error_code ec;
    if (!force && fs::exists(fs::symlink_status(path, ec))) {
      sink.Show(MessageKind::kInformation, std::string(kAppTitle),
                "Refusing to overwrite " + path.string() + " (--force replaces it).");
      ok = false;
      break;
    }
    if (!SaveFile(path.string(), file.bytes, sink)) {
      ok = false;
      break;
    }
    written.push_back(path);
  }
  if (!ok) {
    for (const fs::path& path : written) {
      std::error_code ec;
      fs::remove(path, ec);
    }
  }
  return ok;
}

Finished RunOne(const ExpandedSource& source, const BpsBase* patchBase, const BatchPlan& plan,
                size_t index) {
  CollectingSink sink;
  const RunResult result = source.Run(BatchRunOptions(plan.options, plan.seeds[index]), sink);
  Finished finished;
  if (result.produced) {
    const BatchFileNames names = FileNamesFor(result.code, plan.patch, plan.spoiler);
    std::vector<uint8_t> patch;
    std::string spoilerText, spoilerJson, spoilerHtml;
    std::vector<OutputFile> files;
    // The reports go first, as with randomize: the image or patch is the run's last file.
    if (plan.spoiler) {
      spoilerText = result.spoiler.ToText();
      spoilerJson = SpoilerJsonText(result.spoiler);
      spoilerHtml = SpoilerHtmlText(result.spoiler);
      files.push_back({names.spoiler, Bytes(spoilerText)});
      files.push_back({names.spoilerJson, Bytes(spoilerJson)});
      files.push_back({names.spoilerHtml, Bytes(spoilerHtml)});
    }
    if (patchBase) {
      patch = RunPatch(*patchBase, result.Image(), result.code);
      files.push_back({names.file, patch});
    } else {
      files.push_back({names.file, result.file});
    }
    if (WriteRunFiles(plan.folder, files, plan.force, sink)) {
      BatchEntry entry;
      entry.index = index;
      entry.seed = result.seed;
      entry.code = result.code;
      entry.checksumLine = result.checksumLine;
      entry.checksum16 = result.checksum16;
      entry.crc32 = result.crc32;
      entry.status = RunStatusText(result.status);
      entry.file = names.file;
      entry.spoiler = names.spoiler;
      entry.spoilerJson = names.spoilerJson;
      entry.spoilerHtml = names.spoilerHtml;
      finished.entry = std::move(entry);
    } else {
      finished.writeFailed = true;
    }
  }
  finished.messages = std::move(sink.lines);
  return finished;
}

// The runs finished so far, handed from the workers to the thread that reports them.
class Inbox {
 public:
  explicit Inbox(unsigned workers) : workersLeft_(workers) {}
  void Post(Finished finished) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      items_.push_back(std::move(finished));
    }
    ready_.notify_one();
  }
  void WorkerDone() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      --workersLeft_;
    }
    ready_.notify_one();
  }
  // Waits up to `timeout` for something to report; `last` tells that every worker has ended and
  // nothing more will come.
  std::vector<Finished> Take(std::chrono::milliseconds timeout, bool& last) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait_for(lock, timeout, [&] { return !items_.empty() || workersLeft_ == 0; });
    last = workersLeft_ == 0;
    std::vector<Finished> taken;
    taken.swap(items_);
    return taken;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<Finished> items_;
  unsigned workersLeft_;
};

// The manifest follows the runs at this pace at most: rewriting it after each of thousands of
// runs would write more than the runs themselves.
constexpr auto kManifestInterval = std::chrono::milliseconds(200);

// One batch under way: worker threads run the seeds and write their files; this thread reports
// each finished run, keeps the index that lists them up to date and draws the progress line, and
// at the end saves the index that says what exists.
class BatchRun {
 public:
  BatchRun(const ExpandedSource& source, const BatchPlan& plan, std::ostream& out,
           std::ostream& err)
      : source_(source),
        plan_(plan),
        out_(out),
        err_(err),
        total_(plan.seeds.size()),
        jobs_(static_cast<unsigned>(std::clamp<size_t>(plan.jobs, 1, total_))),
        inbox_(jobs_),
        earlier_(plan.earlier.size()),
        listed_(plan.earlier) {
    // The earlier batch's runs come first; this batch's follow in seed-list order.
    for (size_t i = 0; i < earlier_; ++i) listed_[i].index = i;
    // Built once: every run's patch is made from it.
    if (plan.patch) patchBase_.emplace(RunPatchBase(source));
    if (plan.progress) progress_.emplace(err, total_);
  }

  BatchOutcome Run() {
    StartWorkers();
    ReportUntilWorkersEnd();
    for (std::thread& worker : workers_) worker.join();
    // A signal after the last run changes nothing: the batch is whole.
    outcome_.interrupted = InterruptWatch::Requested() && done_ < total_;
    if (progress_) progress_->Finish(done_);
    SaveFinalManifest();
    CountListedRuns();
    return outcome_;
  }

 private:
  void StartWorkers() {
    for (unsigned j = 0; j < jobs_; ++j) {
      workers_.emplace_back([this] {
        while (!stop_.load() && !InterruptWatch::Requested()) {
          const size_t index = next_.fetch_add(1);
          if (index >= total_) break;
          inbox_.Post(RunOne(source_, patchBase_ ? &*patchBase_ : nullptr, plan_, index));
        }
        inbox_.WorkerDone();
      });
    }
  }

  void ReportUntilWorkersEnd() {
    for (bool last = false; !last;) {
      std::vector<Finished> taken = inbox_.Take(std::chrono::milliseconds(100), last);
      if (InterruptWatch::Requested()) stop_.store(true);
      for (Finished& finished : taken) Report(finished);
      changed_ = changed_ || !taken.empty();
      if (!last) UpdateManifest();
      if (progress_) progress_->Show(done_);
    }
  }

  // A finished run: its messages, its JSON line, and its place in the list.
  void Report(Finished& finished) {
    ++done_;
    if (!finished.messages.empty()) {
      if (progress_) progress_->Clear();
      for (const std::string& line : finished.messages) err_ << line << '\n';
      err_.flush();
    }
    if (finished.writeFailed) {
      stop_.store(true);
      outcome_.failed = true;
    }
    if (!finished.entry) return;
    if (plan_.json && !outcome_.listenerGone) PrintJsonLine(*finished.entry, finished.messages);
    finished.entry->index += earlier_;
    const auto at =
        std::upper_bound(listed_.begin(), listed_.end(), finished.entry->index,
                         [](size_t index, const BatchEntry& entry) { return index < entry.index; });
    listed_.insert(at, std::move(*finished.entry));
  }

  void PrintJsonLine(const BatchEntry& entry, const std::vector<std::string>& messages) {
    JsonValue line = BatchEntryJson(entry);
    if (!messages.empty()) line["messages"] = messages;
    out_ << line.DumpLine() << '\n' << std::flush;
    // The reader of the lines went away (a closed pipe): nobody takes the batch's results any
    // more, so no further run starts; the index still lists what was written.
    if (!out_) {
      outcome_.listenerGone = true;
      stop_.store(true);
    }
  }

  // Saves the index of the runs listed so far, when some were listed since it was last saved and
  // the interval has passed. A failure stops the batch.
  void UpdateManifest() {
    const auto now = std::chrono::steady_clock::now();
    if (!changed_ || !manifestOk_ || now < nextManifest_) return;
    changed_ = false;
    nextManifest_ = now + kManifestInterval;
    manifestOk_ = WriteManifest(plan_.folder, listed_, earlier_ + total_, BatchState::kRunning,
                                manifestSink_);
    if (manifestOk_) {
      saved_ = listed_;
      anySaved_ = true;
    } else {
      stop_.store(true);
      outcome_.failed = true;
      if (progress_) progress_->Clear();
      for (const std::string& line : manifestSink_.lines) err_ << line << '\n';
    }
  }

  // The last word on what exists, even when an update on the way failed.
  void SaveFinalManifest() {
    const BatchState state = outcome_.failed || outcome_.listenerGone ? BatchState::kStopped
                             : outcome_.interrupted                   ? BatchState::kInterrupted
                                                                      : BatchState::kComplete;
    manifestSink_.lines.clear();
    if (!WriteManifest(plan_.folder, listed_, earlier_ + total_, state, manifestSink_)) {
      outcome_.failed = true;
      FallBackToSavedManifest();
    }
    for (const std::string& line : manifestSink_.lines) err_ << line << '\n';
  }

  // No index lists the runs written since the last one saved: their files go (which also frees
  // room), and the index is tried once more with the runs the saved one listed.
  void FallBackToSavedManifest() {
    for (const BatchEntry& entry : listed_) {
      if (entry.index < earlier_) continue;  // an earlier batch's: not this batch's to remove
      const bool kept = std::any_of(saved_.begin(), saved_.end(),
                                    [&](const BatchEntry& s) { return s.index == entry.index; });
      if (kept) continue;
      ++outcome_.removed;
      for (const std::string* name : {&entry.file, &entry.spoiler, &entry.spoilerJson}) {
        std::error_code ec;
        if (!name->empty()) fs::remove(fs::path(plan_.folder) / *name, ec);
      }
    }
    if (anySaved_) {
      listed_ = saved_;
    } else {
      listed_.resize(std::min(listed_.size(), earlier_));
    }
    CollectingSink retrySink;
    if (!WriteManifest(plan_.folder, listed_, earlier_ + total_, BatchState::kStopped, retrySink)) {
      outcome_.indexStale = anySaved_;
      outcome_.noIndex = !anySaved_;
    }
  }

  void CountListedRuns() {
    outcome_.written = listed_.size() - std::min(listed_.size(), earlier_);
    outcome_.errors =
        static_cast<size_t>(std::count_if(listed_.begin(), listed_.end(), [&](const auto& e) {
          return e.index >= earlier_ && e.status == RunStatusText(RunStatus::kError);
        }));
  }

  const ExpandedSource& source_;
  const BatchPlan& plan_;
  std::ostream& out_;
  std::ostream& err_;
  const size_t total_;
  const unsigned jobs_;
  InterruptWatch interrupts_;
  std::optional<BpsBase> patchBase_;
  // Shared with the workers.
  std::atomic<size_t> next_{0};
  std::atomic<bool> stop_{false};
  Inbox inbox_;
  std::vector<std::thread> workers_;
  // This thread's alone.
  BatchOutcome outcome_;
  const size_t earlier_;
  std::vector<BatchEntry> listed_;
  std::vector<BatchEntry> saved_;  // what the last index saved lists: the runs whose files may stay
  bool anySaved_ = false;
  std::optional<ProgressLine> progress_;
  size_t done_ = 0;
  CollectingSink manifestSink_;
  bool manifestOk_ = true;
  bool changed_ = false;  // runs were listed since the manifest was last written
  std::chrono::steady_clock::time_point nextManifest_{};
};

}  // namespace

BatchFileNames FileNamesFor(const std::string& code, bool patch, bool spoiler) {
  BatchFileNames names;
  names.file = RunFileName(code, patch ? RunFile::kPatch : RunFile::kRom);
  if (spoiler) {
    names.spoiler = RunFileName(code, RunFile::kSpoilerText);
    names.spoilerJson = RunFileName(code, RunFile::kSpoilerJson);
    names.spoilerHtml = RunFileName(code, RunFile::kSpoilerHtml);
  }
  return names;
}

RunOptions BatchRunOptions(const RunOptions& options, uint32_t seed) {
  RunOptions run = options;
  run.seedText = SeedText(seed);
  return run;
}

BatchOutcome RunBatch(const ExpandedSource& source, const BatchPlan& plan, std::ostream& out,
                      std::ostream& err) {
  return BatchRun(source, plan, out, err).Run();
}

}  // namespace quelm::cli
