#include "cli/batch_command.h"

#include <CLI/CLI.hpp>
#include <filesystem>
#include <ostream>
#include <thread>
#include <unordered_set>

#include "cli/batch_manifest.h"
#include "cli/batch_runner.h"
#include "cli/batch_seeds.h"
#include "cli/cli_texts.h"
#include "cli/randomize_arguments.h"
#include "cli/stderr_sink.h"
#include "cli/system_text.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/rom_file.h"
#include "platform/same_file.h"
#include "randomizer/code.h"
#include "randomizer/seed.h"
#include "run/expanded_source.h"

namespace quelm::cli {
namespace {

namespace fs = std::filesystem;

// The batch's seeds from --seeds, or --count of them from --first-seed (or the clock).
std::optional<std::vector<uint32_t>> GatherSeeds(const BatchArgs& args, StderrSink& sink,
                                                 std::ostream& err) {
  if (!args.seedsPath.empty()) {
    std::vector<uint8_t> text;
    const FileReadResult read = ReadWholeFile(args.seedsPath, text);
    if (!read.ok) {
      ShowFileError(sink, read.error);
      return std::nullopt;
    }
    if (text.empty() && read.size > 0) {
      err << "The seeds file " << args.seedsPath << " is too large.\n";
      return std::nullopt;
    }
    std::optional<std::vector<uint32_t>> seeds = ParseSeedList(
        std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), err);
    if (!seeds) return std::nullopt;
    if (seeds->empty()) {
      err << "The seeds file " << args.seedsPath << " lists no seed.\n";
      return std::nullopt;
    }
    if (args.count != 0) {
      if (seeds->size() < args.count) {
        err << "--count " << args.count << " asks for more seeds than the " << seeds->size()
            << " the seeds file lists.\n";
        return std::nullopt;
      }
      seeds->resize(args.count);
    }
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
  uint32_t first = ReadSeed("", SystemSecondsSinceEpoch);
  if (!args.firstSeed.empty()) {
    const std::optional<uint32_t> seed = ParseSeedText(args.firstSeed);
    if (!seed) {
      err << "--first-seed \"" << args.firstSeed
          << "\" is not a seed (1 to 8 hexadecimal digits).\n";
      return std::nullopt;
    }
    first = *seed;
  }
  return ConsecutiveSeeds(first, args.count);
}

// Whether the batch would replace a file: a run's output or the manifest. Tells which (the first
// few) and returns true. The run's names are known before it runs: they are made of its code.
bool WouldOverwrite(const BatchPlan& plan, const std::string& romPath, std::ostream& err) {
  std::error_code ec;
  if (!fs::exists(plan.folder, ec)) return false;
  std::vector<std::string> names = {kManifestJsonName, kManifestCsvName};
  for (uint32_t seed : plan.seeds) {
    const RunOptions options = BatchRunOptions(plan.options, seed);
    const BatchFileNames files =
        FileNamesFor(BuildCode(seed, options.difficultyIndex, options.randomModeIndex,
                               std::span<const uint8_t, kSettingCount>(options.checks)),
                     plan.patch, plan.spoiler);
    for (const std::string* name : {&files.file, &files.spoiler, &files.spoilerJson}) {
      if (!name->empty()) names.push_back(*name);
    }
  }
  size_t existing = 0;
  for (const std::string& name : names) {
    const fs::path path = fs::path(plan.folder) / name;
    if (!fs::exists(fs::symlink_status(path, ec))) continue;
    if (SameFile(Utf8FromPath(path), romPath)) {
      err << "Refusing to write over the source ROM " << romPath << ".\n";
      return true;
    }
    if (plan.force) continue;
    if (++existing <= 5) err << "Refusing to overwrite " << path.string() << ".\n";
  }
  if (existing > 5) err << "... and " << existing - 5 << " more.\n";
  if (existing > 0) err << "Nothing was written; --force replaces existing files.\n";
  return existing > 0;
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
  cmd->add_option("--jobs", args.jobs, "Runs at the same time (default: one per core)")
      ->check(CLI::Range(1u, 256u))
      ->type_name("J");
  AddFormOptions(*cmd, args.form);
  cmd->add_flag("--patch", args.patch,
                "Write each run as a BPS patch <code>.bps from the clean image instead of the "
                "image itself");
  cmd->add_flag("--spoiler", args.spoiler,
                "Also write each run's report, as text (<code>.spoiler.txt) and as JSON "
                "(<code>.spoiler.json)");
  cmd->add_flag("--json", args.json,
                "Print one JSON object per finished run (seed, code, checksums, status, file "
                "names) instead of the progress line and the summary");
  cmd->add_flag("--force", args.force, "Replace files that already exist in the output folder");
  AddOptionFlags(*cmd, args.form.flags);
  return cmd;
}

int RunBatchCommand(const BatchArgs& args, std::ostream& out, std::ostream& err,
                    bool errIsTerminal) {
  BatchPlan plan;
  if (!OptionsFromArguments(args.form, plan.options, err)) return kExitUsage;
  StderrSink sink(err);
  std::optional<std::vector<uint32_t>> seeds = GatherSeeds(args, sink, err);
  if (!seeds) return kExitUsage;
  plan.seeds = std::move(*seeds);
  plan.folder = args.outDir;
  plan.jobs = args.jobs != 0 ? args.jobs : std::max(1u, std::thread::hardware_concurrency());
  plan.patch = args.patch;
  plan.spoiler = args.spoiler;
  plan.json = args.json;
  plan.force = args.force;
  plan.progress = errIsTerminal && !args.json;

  // The ROM is read and expanded before anything is written: a refused ROM leaves no trace.
  const std::optional<RomFileBytes> rom = ReadRomFile(args.romPath, sink);
  if (!rom) return kExitNoImage;
  const std::unique_ptr<ExpandedSource> source = ExpandedSource::Prepare(rom->bytes, sink);
  if (!source) return kExitNoImage;

  std::error_code ec;
  if (fs::exists(plan.folder, ec) && !fs::is_directory(plan.folder, ec)) {
    err << "The output folder " << plan.folder << " is a file.\n";
    return kExitUsage;
  }
  if (WouldOverwrite(plan, args.romPath, err)) return kExitUsage;
  fs::create_directories(plan.folder, ec);
  if (ec) {
    err << "Cannot create the output folder " << plan.folder << ": " << ec.message() << ".\n";
    return kExitNoImage;
  }

  const BatchOutcome outcome = RunBatch(*source, plan, out, err);
  if (!args.json) {
    out << outcome.written << " of " << plan.seeds.size() << " seeds written to " << plan.folder
        << " (" << outcome.written - outcome.errors << " Ready, " << outcome.errors
        << " Error); list in " << (fs::path(plan.folder) / kManifestJsonName).string() << '\n';
  }
  if (outcome.interrupted) {
    err << "Interrupted: " << outcome.written << " of " << plan.seeds.size()
        << " seeds written; the manifest lists them.\n";
    return kExitInterrupted;
  }
  if (outcome.failed) {
    err << "Stopped: " << outcome.written << " of " << plan.seeds.size()
        << " seeds written; the manifest lists them.\n";
    return kExitNoImage;
  }
  return outcome.errors > 0 ? kExitStageError : kExitReady;
}

}  // namespace quelm::cli
