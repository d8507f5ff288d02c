/*
 * Implements the batch subcommand. Its options are parsed into BatchArgs. The batch is then
 * planned, the ROM is read and expanded once, and the output folder is checked and prepared. With
 * --force, earlier runs are gathered to stay listed. The plan goes to RunBatch, and its outcome
 * becomes a summary, messages and an exit status. Seeds come from a seeds file (a regular file or
 * a pipe), or are consecutive from a first seed or the clock. With --json, a batch refused before
 * its first run prints its messages as one JSON object on standard output.
 */
#include "cli/batch_command.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <thread>
#include <unordered_set>

#include "cli/batch_manifest.h"
#include "cli/batch_runner.h"
#include "cli/batch_seeds.h"
#include "cli/cli_texts.h"
#include "cli/escaped_text.h"
#include "cli/randomize_arguments.h"
#include "cli/standard_streams.h"
#include "cli/stderr_sink.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/rom_file.h"
#include "platform/same_file.h"
#include "platform/system_text.h"
#include "randomizer/code.h"
#include "randomizer/seed.h"
#include "run/expanded_source.h"

namespace quelm::cli {
namespace {

namespace fs = std::filesystem;

// The text of the seeds file: a regular file, or a pipe read to its end (a shell's process
// substitution gives one). Anything else is refused with the reason.
bool ReadSeedsFile(const std::string& path, std::string& text, StderrSink& sink,
                   std::ostream& err) {
  std::error_code ec;
  // On a status error the type is none or not_found. Neither matches the checks below, so
  // ReadWholeFile gets the path and reports the failure itself.
  const fs::file_type type = fs::status(PathFromUtf8(path), ec).type();
  // A pipe has no size to read up front, so it is read to its end through ReadNamedPipe, which
  // also tells when it is too large.
  if (type == fs::file_type::fifo) {
    const PipeRead read = ReadNamedPipe(path, text);
    if (read == PipeRead::kRead) return true;
    if (read == PipeRead::kTooLarge) {
      err << "The seeds file " << path << " is too large.\n";
      return false;
    }
    err << "The seeds file " << path << " is a pipe that could not be read; give a regular "
        << "file.\n";
    return false;
  }
  if (type == fs::file_type::character || type == fs::file_type::block ||
      type == fs::file_type::socket) {
    err << "The seeds file " << path << " is a device or socket, not a file; give a regular "
        << "file (or a pipe).\n";
    return false;
  }
  std::vector<uint8_t> bytes;
  const FileReadResult read = ReadWholeFile(path, bytes);
  if (!read.ok) {
    ShowFileError(sink, read.error);
    return false;
  }
  // An empty buffer for a file whose size is positive is how ReadWholeFile's result shows that the
  // file was too large to load.
  if (bytes.empty() && read.size > 0) {
    err << "The seeds file " << path << " is too large.\n";
    return false;
  }
  text.assign(bytes.begin(), bytes.end());
  return true;
}

// The batch's seeds from --seeds, or --count of them from --first-seed (or the clock).
std::optional<std::vector<uint32_t>> GatherSeeds(const BatchArgs& args, StderrSink& sink,
                                                 std::ostream& err) {
  if (!args.seedsPath.empty()) {
    std::string text;
    if (!ReadSeedsFile(args.seedsPath, text, sink, err)) return std::nullopt;
    std::optional<std::vector<uint32_t>> seeds = ParseSeedList(text, err);
    if (!seeds) return std::nullopt;
    if (seeds->empty()) {
      err << "The seeds file " << args.seedsPath << " lists no seed.\n";
      return std::nullopt;
    }
    // With a seeds file, --count keeps only the first N seeds. A file of 10 seeds with --count 3
    // runs three, and --count 12 is refused.
    if (args.count != 0) {
      if (seeds->size() < args.count) {
        err << "--count " << args.count << " asks for more seeds than the " << seeds->size()
            << " the seeds file lists.\n";
        return std::nullopt;
      }
      seeds->resize(args.count);
    }
    // The file may list more seeds than kMaxBatchCount, so the limit is checked after trimming.
    // --count itself is already range-checked by the parser.
    if (seeds->size() > kMaxBatchCount) {
      err << "A batch makes at most " << kMaxBatchCount << " seeds.\n";
      return std::nullopt;
    }
    return seeds;
  }
  if (args.count == 0) {
    err << "Give --count N (or a seeds file with --seeds).\n";
    return std::nullopt;
  }
  // The clock's seed is computed first and replaced only when --first-seed is given and valid.
  uint32_t first = ReadSeed("", SystemSecondsSinceEpoch);
  if (!args.firstSeed.empty()) {
    const SeedTextCheck seed = CheckSeedText(args.firstSeed);
    if (!seed.seed) {
      err << "--first-seed \"" << EscapedText(args.firstSeed, 60) << "\" is not a seed ("
          << SeedProblemText(seed.problem) << "); a seed is " << kSeedRule << ".\n";
      return std::nullopt;
    }
    first = *seed.seed;
  }
  return ConsecutiveSeeds(first, args.count);
}

// Whether the batch would replace a file: a run's output or the manifest. Tells which (the first
// few) and returns true. The run's names are known before it runs: they are made of its code.
bool WouldOverwrite(const BatchPlan& plan, const std::string& romPath, std::ostream& err) {
  std::error_code ec;
  // A missing folder holds nothing to overwrite. The error_code form of exists also returns false
  // on error, and the later create_directories reports such a failure.
  if (!fs::exists(plan.folder, ec)) return false;
  // Both manifest names are checked, as well as each run's output and report names; empty names
  // stand for outputs this batch does not write and are skipped.
  std::vector<std::string> names = {kManifestJsonName, kManifestCsvName};
  for (uint32_t seed : plan.seeds) {
    // Each run's options come from the plan's options and its seed, and the code built from them
    // gives its file names.
    const RunOptions options = BatchRunOptions(plan.options, seed);
    const BatchFileNames files =
        FileNamesFor(BuildCode(seed, options.difficultyIndex, options.randomModeIndex,
                               std::span<const uint8_t, kSettingCount>(options.checks)),
                     plan.patch, plan.spoiler);
    for (const std::string* name :
         {&files.file, &files.spoiler, &files.spoilerJson, &files.spoilerHtml}) {
      if (!name->empty()) names.push_back(*name);
    }
  }
  size_t existing = 0;
  for (const std::string& name : names) {
    const fs::path path = fs::path(plan.folder) / name;
    // symlink_status counts a dangling symbolic link as existing, since writing to that name would
    // still replace the link.
    if (!fs::exists(fs::symlink_status(path, ec))) continue;
    // The source ROM is refused even with --force, and the check stops at the first name that is
    // the ROM.
    if (SameFile(Utf8FromPath(path), romPath)) {
      err << "Refusing to write over the source ROM " << romPath << ".\n";
      return true;
    }
    if (plan.force) continue;
    // Only the first five existing files are named. With eight, five lines are printed and then
    // "... and 3 more."
    if (++existing <= 5) err << "Refusing to overwrite " << path.string() << ".\n";
  }
  if (existing > 5) err << "... and " << existing - 5 << " more.\n";
  if (existing > 0) err << "Nothing was written; --force replaces existing files.\n";
  // With --force the count stays 0, so only the source ROM check can refuse.
  return existing > 0;
}

// The runs of an earlier batch in the folder that the new index keeps listing: those its
// index.csv lists whose files all still exist and that no run of this batch writes again.
std::vector<BatchEntry> EarlierRuns(const BatchPlan& plan) {
  std::vector<uint8_t> bytes;
  const std::string csv = (fs::path(plan.folder) / kManifestCsvName).string();
  // A missing or empty index.csv means there are no earlier runs to keep.
  if (!ReadWholeFile(csv, bytes).ok || bytes.empty()) return {};
  std::unordered_set<std::string> ours;
  // Codes of this batch's runs: an earlier entry with one of these codes is written again and is
  // listed from the new run instead.
  for (uint32_t seed : plan.seeds) {
    const RunOptions options = BatchRunOptions(plan.options, seed);
    ours.insert(BuildCode(seed, options.difficultyIndex, options.randomModeIndex,
                          std::span<const uint8_t, kSettingCount>(options.checks)));
  }
  std::vector<BatchEntry> kept;
  std::unordered_set<std::string> names;
  for (BatchEntry& entry : ReadManifestCsv(
           std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()))) {
    // An entry whose file name repeats one already seen is dropped, so the first occurrence in the
    // CSV wins.
    if (ours.count(entry.code) || !names.insert(entry.file).second) continue;
    bool whole = true;
    // An entry is kept only while each of its non-empty names is still a regular file. A symbolic
    // link does not count, because symlink_status does not follow it.
    for (const std::string* name :
         {&entry.file, &entry.spoiler, &entry.spoilerJson, &entry.spoilerHtml}) {
      std::error_code ec;
      if (!name->empty() &&
          !fs::is_regular_file(fs::symlink_status(fs::path(plan.folder) / *name, ec)))
        whole = false;
    }
    if (whole) kept.push_back(std::move(entry));
  }
  return kept;
}

}  // namespace

CLI::App* AddBatchCommand(CLI::App& app, BatchArgs& args) {
  CLI::App* cmd = app.add_subcommand(
      "batch",
      "Randomize many seeds of one ROM image on every core: the image is expanded once, each run "
      "writes <code>.smc (or <code>.bps) into the output folder, byte for byte what randomize "
      "writes for that code, and index.json and index.csv list what was written.");
  cmd->add_option("ROM", args.romPath,
                  "Clean ROM image of the game (.smc or .sfc, with or without copier header)")
      ->required();
  // A count of 0 means "not given": the parser accepts only 1 to kMaxBatchCount, and GatherSeeds
  // and the seeds-file trimming treat 0 as unset.
  cmd->add_option("--count", args.count,
                  "How many seeds to randomize (with --seeds: the first N of the file; default "
                  "all of them)")
      ->check(CLI::Range(size_t{1}, kMaxBatchCount))
      ->type_name("N");
  cmd->add_option("--out-dir", args.outDir, "Folder to write into (created when missing)")
      ->required()
      ->type_name("DIR");
  CLI::Option* first =
      cmd->add_option("--first-seed", args.firstSeed,
                      "First seed, 8 digit hex; the others follow it one by one (default: the "
                      "clock gives the first seed)")
          ->type_name("HEX");
  cmd->add_option("--seeds", args.seedsPath,
                  "File of seeds to randomize, one per line ('#' starts a comment line)")
      ->type_name("FILE")
      ->excludes(first);
  // Left at 0, jobs defaults in PlanBatch to one per hardware thread.
  cmd->add_option("--jobs", args.jobs, "Runs at the same time (default: one per core)")
      ->check(CLI::Range(1u, 256u))
      ->type_name("J");
  AddFormOptions(*cmd, args.form);
  cmd->add_flag("--patch", args.patch,
                "Write each run as a BPS patch <code>.bps from the clean image instead of the "
                "image itself");
  cmd->add_flag("--spoiler", args.spoiler,
                "Also write each run's report, as text (<code>.spoiler.txt), as JSON "
                "(<code>.spoiler.json) and as a page (<code>.spoiler.html)");
  cmd->add_flag("--json", args.json,
                "Print one JSON object per finished run (seed, code, checksums, status, file "
                "names) instead of the progress line and the summary");
  cmd->add_flag("--force", args.force,
                "Replace files that already exist in the output folder. The runs an earlier "
                "batch's index.csv there lists stay listed in the new index while their files "
                "exist and no run of this batch replaces them; nothing else is removed");
  AddOptionFlags(*cmd, args.form.flags);
  return cmd;
}

namespace {

// Passes what is written on to `target` and keeps a copy: the messages of a refusal, for the one
// JSON object that tells it.
class CopyingBuffer final : public std::streambuf {
 public:
  // No put area is ever set, so each character written reaches overflow or xsputn at once and the
  // copy is always complete.
  explicit CopyingBuffer(std::ostream& target) : target_(target) {}
  std::string copy;

 protected:
  int overflow(int c) override {
    // EOF here is a request to flush, not a character; not_eof reports success without storing
    // anything.
    if (c == traits_type::eof()) return traits_type::not_eof(c);
    copy += static_cast<char>(c);
    target_.put(static_cast<char>(c));
    return c;
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    copy.append(s, static_cast<size_t>(n));
    target_.write(s, n);
    return n;
  }
  // Flushing the copying stream flushes the target, so refusal messages are not held back.
  int sync() override {
    target_.flush();
    return 0;
  }

 private:
  std::ostream& target_;
};

int RunBatchSteps(const BatchArgs& args, std::ostream& out, std::ostream& err, bool errIsTerminal,
                  bool& ran);

}  // namespace

int RunBatchCommand(const BatchArgs& args, std::ostream& out, std::ostream& err,
                    bool errIsTerminal) {
  // Without --json, messages go straight to err and no object is printed.
  if (!args.json) {
    bool ran = false;
    return RunBatchSteps(args, out, err, errIsTerminal, ran);
  }
  // With --json, a batch that stops before its first run prints one object that says why.
  CopyingBuffer buffer(err);
  std::ostream copied(&buffer);
  bool ran = false;
  const int status = RunBatchSteps(args, out, copied, errIsTerminal, ran);
  copied.flush();
  // ran turns true only once the folder is ready and RunBatch is called. A refusal before that
  // prints the object, and from then on RunBatch's own JSON lines stand alone.
  if (!ran) {
    std::vector<std::string> lines;
    std::istringstream text(buffer.copy);
    // Each message line becomes one array element without its newline: two refusal lines give a
    // "messages" array of two strings.
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    JsonValue j = JsonValue::Object();
    j["exitStatus"] = status;
    j["messages"] = JsonValue(lines);
    out << j.DumpLine() << '\n';
  }
  return status;
}

namespace {

// The plan of the batch from its arguments and its seeds; false (the reason told) when they are
// refused.
bool PlanBatch(const BatchArgs& args, bool errIsTerminal, BatchPlan& plan, StderrSink& sink,
               std::ostream& err) {
  if (!OptionsFromArguments(args.form, plan.options, err)) return false;
  std::optional<std::vector<uint32_t>> seeds = GatherSeeds(args, sink, err);
  if (!seeds) return false;
  plan.seeds = std::move(*seeds);
  plan.folder = args.outDir;
  // hardware_concurrency may return 0 when the count is unknown, so at least one job is used.
  plan.jobs = args.jobs != 0 ? args.jobs : std::max(1u, std::thread::hardware_concurrency());
  plan.patch = args.patch;
  plan.spoiler = args.spoiler;
  plan.json = args.json;
  plan.force = args.force;
  // The progress line is drawn only when stderr is a terminal and the output is not JSON.
  plan.progress = errIsTerminal && !args.json;
  return true;
}

// The output folder, made ready for the batch: refused when it is a file or when the batch would
// replace a file there; created when missing. Returns kExitReady or the refusal's exit status.
int PrepareFolder(const BatchPlan& plan, const std::string& romPath, std::ostream& err) {
  std::error_code ec;
  // An existing path that is not a directory is refused before the overwrite check looks for names
  // inside it.
  if (fs::exists(plan.folder, ec) && !fs::is_directory(plan.folder, ec)) {
    err << "The output folder " << plan.folder << " is a file.\n";
    return kExitUsage;
  }
  // The overwrite check runs before create_directories, so a refused batch does not create the
  // folder.
  if (WouldOverwrite(plan, romPath, err)) return kExitUsage;
  fs::create_directories(plan.folder, ec);
  if (ec) {
    err << "Cannot create the output folder " << plan.folder << ": " << ec.message() << ".\n";
    // Failing to create the folder is an I/O failure and exits with kExitNoImage, not the usage
    // status of a refusal.
    return kExitNoImage;
  }
  return kExitReady;
}

// What the folder holds, exactly, when the batch did not finish.
std::string WhatIsThere(const BatchOutcome& outcome, const BatchPlan& plan,
                        const std::string& index) {
  // The text starts like "3 of 10 seeds written", followed by one of three endings, depending on
  // whether an index was saved and whether it is current.
  std::string text = std::to_string(outcome.written) + " of " + std::to_string(plan.seeds.size()) +
                     " seeds written";
  if (outcome.noIndex) {
    text += "; no index could be saved, so the files of " + std::to_string(outcome.removed) +
            " runs were removed and the folder holds none of this batch's runs";
  } else if (outcome.indexStale) {
    text += "; the index could not be updated: " + index + " lists these runs but still says " +
            "\"running\"";
    if (outcome.removed > 0)
      text += ", and the files of " + std::to_string(outcome.removed) +
              " runs it does not list were removed";
  } else {
    text += "; " + index + " lists them";
    if (outcome.removed > 0)
      text += " (the files of " + std::to_string(outcome.removed) +
              " runs no saved index could list were removed)";
  }
  return text + ".\n";
}

// The summary of a finished batch (without --json), the message of one that stopped, and the
// exit status.
int ReportOutcome(const BatchOutcome& outcome, const BatchPlan& plan, std::ostream& out,
                  std::ostream& err) {
  const std::string index = (fs::path(plan.folder) / kManifestJsonName).string();
  // The index path goes to NoteWrittenFile unless no index could be saved.
  if (!outcome.noIndex) NoteWrittenFile(index);
  if (!plan.json) {
    out << outcome.written << " of " << plan.seeds.size() << " seeds written to " << plan.folder
        << " (" << outcome.written - outcome.errors << " Ready, " << outcome.errors << " Error)";
    if (!outcome.noIndex) out << "; list in " << index;
    out << '\n';
  }
  // Cases are checked in order: a closed standard output first, then an interruption when nothing
  // failed. An interruption that came with a failure is reported as "Stopped".
  if (outcome.listenerGone) {
    err << "Stopped: standard output was closed by its reader; "
        << WhatIsThere(outcome, plan, index);
    return kExitNoImage;
  }
  if (outcome.interrupted && !outcome.failed) {
    err << "Interrupted: " << WhatIsThere(outcome, plan, index);
    return kExitInterrupted;
  }
  if (outcome.failed) {
    err << "Stopped: " << WhatIsThere(outcome, plan, index);
    return kExitNoImage;
  }
  // A batch that finished, but had some runs end in Error, still exits with kExitStageError.
  return outcome.errors > 0 ? kExitStageError : kExitReady;
}

int RunBatchSteps(const BatchArgs& args, std::ostream& out, std::ostream& err, bool errIsTerminal,
                  bool& ran) {
  BatchPlan plan;
  StderrSink sink(err);
  // Bad options and refused seeds are usage errors, found before the ROM is read.
  if (!PlanBatch(args, errIsTerminal, plan, sink, err)) return kExitUsage;

  // The ROM is read and expanded before anything is written: a refused ROM leaves no trace.
  const std::optional<RomFileBytes> rom = ReadRomFile(args.romPath, sink);
  if (!rom) return kExitNoImage;
  const std::unique_ptr<ExpandedSource> source = ExpandedSource::Prepare(rom->bytes, sink);
  if (!source) return kExitNoImage;

  if (const int refused = PrepareFolder(plan, args.romPath, err); refused != kExitReady)
    return refused;
  // Earlier runs are read only with --force, after the folder has passed the overwrite check.
  if (plan.force) plan.earlier = EarlierRuns(plan);

  // ran is set before RunBatch, so no refusal object is printed even when the outcome reports a
  // stop.
  ran = true;
  return ReportOutcome(RunBatch(*source, plan, out, err), plan, out, err);
}

}  // namespace

}  // namespace quelm::cli
