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
#include "cli/patch_base_cache.h"
#include "cli/patch_command.h"
#include "cli/progress_line.h"
#include "formats/spoiler_json.h"
#include "platform/rom_file.h"
#include "randomizer/code.h"
#include "rom/quelm_core.h"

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
    std::string spoilerText, spoilerJson;
    std::vector<OutputFile> files;
    // The reports go first, as with randomize: the image or patch is the run's last file.
    if (plan.spoiler) {
      spoilerText = result.spoiler.ToText();
      spoilerJson = SpoilerJsonText(result.spoiler);
      files.push_back({names.spoiler, Bytes(spoilerText)});
      files.push_back({names.spoilerJson, Bytes(spoilerJson)});
    }
    if (patchBase) {
      const size_t header = source.HasCopierHeader() ? result.file.size() - kExpandedImageSize : 0;
      patch =
          RunPatch(*patchBase, std::span<const uint8_t>(result.file).subspan(header), result.code);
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

}  // namespace

BatchFileNames FileNamesFor(const std::string& code, bool patch, bool spoiler) {
  BatchFileNames names;
  names.file = code + (patch ? ".bps" : ".smc");
  if (spoiler) {
    names.spoiler = code + ".spoiler.txt";
    names.spoilerJson = code + ".spoiler.json";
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
  const size_t total = plan.seeds.size();
  const unsigned jobs = static_cast<unsigned>(std::clamp<size_t>(plan.jobs, 1, total));
  InterruptWatch interrupts;
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  Inbox inbox(jobs);
  // Built once: every run's patch is made from it.
  std::optional<BpsBase> patchBase;
  if (plan.patch) patchBase.emplace(CachedRunPatchBase(source));

  std::vector<std::thread> workers;
  for (unsigned j = 0; j < jobs; ++j) {
    workers.emplace_back([&] {
      while (!stop.load() && !InterruptWatch::Requested()) {
        const size_t index = next.fetch_add(1);
        if (index >= total) break;
        inbox.Post(RunOne(source, patchBase ? &*patchBase : nullptr, plan, index));
      }
      inbox.WorkerDone();
    });
  }

  BatchOutcome outcome;
  // The earlier batch's runs come first; this batch's follow in seed-list order.
  const size_t earlier = plan.earlier.size();
  std::vector<BatchEntry> listed = plan.earlier;
  for (size_t i = 0; i < earlier; ++i) listed[i].index = i;
  // What the last index saved lists: the runs whose files may stay.
  std::vector<BatchEntry> saved;
  bool anySaved = false;
  std::optional<ProgressLine> progress;
  if (plan.progress) progress.emplace(err, total);
  size_t done = 0;
  CollectingSink manifestSink;
  bool manifestOk = true;
  bool changed = false;  // runs were listed since the manifest was last written
  std::chrono::steady_clock::time_point nextManifest{};
  for (bool last = false; !last;) {
    std::vector<Finished> taken = inbox.Take(std::chrono::milliseconds(100), last);
    if (InterruptWatch::Requested()) stop.store(true);
    for (Finished& finished : taken) {
      ++done;
      if (!finished.messages.empty()) {
        if (progress) progress->Clear();
        for (const std::string& line : finished.messages) err << line << '\n';
        err.flush();
      }
      if (finished.writeFailed) {
        stop.store(true);
        outcome.failed = true;
      }
      if (!finished.entry) continue;
      if (plan.json && !outcome.listenerGone) {
        JsonValue line = BatchEntryJson(*finished.entry);
        if (!finished.messages.empty()) line["messages"] = finished.messages;
        out << line.DumpLine() << '\n' << std::flush;
        // The reader of the lines went away (a closed pipe): nobody takes the batch's results
        // any more, so no further run starts; the index still lists what was written.
        if (!out) {
          outcome.listenerGone = true;
          stop.store(true);
        }
      }
      finished.entry->index += earlier;
      const auto at = std::upper_bound(
          listed.begin(), listed.end(), finished.entry->index,
          [](size_t index, const BatchEntry& entry) { return index < entry.index; });
      listed.insert(at, std::move(*finished.entry));
    }
    changed = changed || !taken.empty();
    const auto now = std::chrono::steady_clock::now();
    if (changed && !last && manifestOk && now >= nextManifest) {
      changed = false;
      nextManifest = now + kManifestInterval;
      manifestOk =
          WriteManifest(plan.folder, listed, earlier + total, BatchState::kRunning, manifestSink);
      if (manifestOk) {
        saved = listed;
        anySaved = true;
      } else {
        stop.store(true);
        outcome.failed = true;
        if (progress) progress->Clear();
        for (const std::string& line : manifestSink.lines) err << line << '\n';
      }
    }
    if (progress) progress->Show(done);
  }
  for (std::thread& worker : workers) worker.join();
  // A signal after the last run changes nothing: the batch is whole.
  outcome.interrupted = InterruptWatch::Requested() && done < total;

  if (progress) progress->Finish(done);
  const BatchState state = outcome.failed || outcome.listenerGone ? BatchState::kStopped
                           : outcome.interrupted                  ? BatchState::kInterrupted
                                                                  : BatchState::kComplete;
  // The last word on what exists, even when an update on the way failed.
  manifestSink.lines.clear();
  if (!WriteManifest(plan.folder, listed, earlier + total, state, manifestSink)) {
    outcome.failed = true;
    // No index lists the runs written since the last one saved: their files go (which also
    // frees room), and the index is tried once more with the runs the saved one listed.
    for (const BatchEntry& entry : listed) {
      if (entry.index < earlier) continue;  // an earlier batch's: not this batch's to remove
      const bool kept = std::any_of(saved.begin(), saved.end(),
                                    [&](const BatchEntry& s) { return s.index == entry.index; });
      if (kept) continue;
      ++outcome.removed;
      for (const std::string* name : {&entry.file, &entry.spoiler, &entry.spoilerJson}) {
        std::error_code ec;
        if (!name->empty()) fs::remove(fs::path(plan.folder) / *name, ec);
      }
    }
    if (anySaved) {
      listed = saved;
    } else {
      listed.resize(std::min(listed.size(), earlier));
    }
    CollectingSink retrySink;
    if (!WriteManifest(plan.folder, listed, earlier + total, BatchState::kStopped, retrySink)) {
      outcome.indexStale = anySaved;
      outcome.noIndex = !anySaved;
    }
  }
  for (const std::string& line : manifestSink.lines) err << line << '\n';
  outcome.written = listed.size() - std::min(listed.size(), earlier);
  outcome.errors =
      static_cast<size_t>(std::count_if(listed.begin(), listed.end(), [&](const auto& e) {
        return e.index >= earlier && e.status == RunStatusText(RunStatus::kError);
      }));
  return outcome;
}

}  // namespace quelm::cli
