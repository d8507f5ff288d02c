#include "cli/randomize_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <sstream>
#include <string_view>
#include <vector>

#include "cli/cli_texts.h"
#include "cli/json_text.h"
#include "cli/patch_command.h"
#include "cli/randomize_arguments.h"
#include "cli/standard_streams.h"
#include "cli/stderr_sink.h"
#include "formats/json_value.h"
#include "formats/spoiler_html.h"
#include "formats/spoiler_json.h"
#include "platform/rom_file.h"
#include "platform/same_file.h"
#include "platform/system_text.h"
#include "randomizer/code.h"
#include "randomizer/seed.h"
#include "rom/quelm_core.h"
#include "run/expanded_source.h"
#include "run/run.h"
#include "run/run_patch.h"

namespace quelm::cli {
namespace {

namespace fs = std::filesystem;

}  // namespace

CLI::App* AddRandomizeCommand(CLI::App& app, RandomizeArgs& args) {
  CLI::App* cmd = app.add_subcommand(
      "randomize",
      "Randomize a clean ROM image and write the result (by default to <code>.smc in the current "
      "directory). Prints the randomization code, the checksum line and the status.");
  cmd->add_option("ROM", args.romPath,
                  "Clean ROM image of the game (.smc or .sfc, with or without copier header)")
      ->required();
  cmd->add_option("--seed", args.seed,
                  "8 digit hex value random seed (default: the clock gives the seed)")
      ->type_name("HEX")
      ->each([&args](const std::string&) { args.seedGiven = true; });
  AddFormOptions(*cmd, args);
  cmd->add_option(
         "--code", args.code,
         "Reproduce the run a randomization code records (version-seed-difficulty-mode-digits); "
         "replaces --seed, --difficulty, --mode and the options")
      ->type_name("CODE")
      ->each([&args](const std::string&) { args.codeGiven = true; });
  cmd->add_option("-o,--output", args.output,
                  "Where to write the randomized image (default: <code>.smc)")
      ->type_name("OUT");
  cmd->add_flag(
      "--json", args.json,
      "Print one JSON object instead of the three result lines (an output name that is not "
      "UTF-8 reads with U+FFFD in \"output\", its bytes in hexadecimal in \"outputBytes\")");
  cmd->add_option("--spoiler", args.spoilerPath,
                  "Also write a readable report of what the run changed")
      ->type_name("PATH");
  cmd->add_option("--spoiler-json", args.spoilerJsonPath,
                  "Also write the report as structured JSON (docs/spoiler.schema.json)")
      ->type_name("PATH");
  cmd->add_option("--spoiler-html", args.spoilerHtmlPath,
                  "Also write the report as one self-contained page to open in a browser")
      ->type_name("PATH");
  cmd->add_option("--patch", args.patchPath,
                  "Also write a BPS patch from the clean image to the randomized one (with no -o, "
                  "only the patch is written)")
      ->type_name("OUT.bps");
  AddOptionFlags(*cmd, args.flags);
  return cmd;
}

namespace {

// The outputs that must not replace another file of the run.
enum class Overwrite { kImageOverSource, kReportOverSource, kReportOverImage };

// Refuses an output path naming the file it must not replace; says why.
bool RefuseOverwrite(const std::string& path, const std::string& protectedPath, Overwrite what,
                     std::ostream& err) {
  if (path.empty() || !SameFile(path, protectedPath)) return false;
  if (what == Overwrite::kImageOverSource) {
    err << "Refusing to write the randomized image over the source ROM " << protectedPath
        << "; choose another output path with -o.\n";
  } else if (what == Overwrite::kReportOverSource) {
    err << "Refusing to write the spoiler report over the source ROM " << protectedPath << ".\n";
  } else {
    err << "Refusing to write the spoiler report over the randomized image " << protectedPath
        << ".\n";
  }
  return true;
}

// What kind of node a path names, when it is one that no file can be saved to: written to, a
// named pipe waits for a reader (or feeds one), and a socket or block device holds no image.
// Empty for a regular file, a character device (written in place), a folder (refused when the
// save tries it) or a path that does not exist yet.
std::string_view UnsaveableKind(const std::string& path) {
  std::error_code ec;
  switch (fs::status(path, ec).type()) {
    case fs::file_type::fifo:
      return "a named pipe";
    case fs::file_type::socket:
      return "a socket";
    case fs::file_type::block:
      return "a block device";
    default:
      return {};
  }
}

// Refuses an output path that no file can be saved to; says why. The save refuses such a target
// too, but only with a file error that does not tell what is wrong with it.
bool RefuseUnsaveable(const std::string& path, std::string_view what, std::ostream& err) {
  if (path.empty()) return false;
  const std::string_view kind = UnsaveableKind(path);
  if (kind.empty()) return false;
  err << "Refusing to write the " << what << " to " << path << ": it is " << kind
      << ", not a file; choose another output path.\n";
  return true;
}

void PrintResult(const RunResult& result, const std::string& target, bool json, std::ostream& out) {
  if (json) {
    JsonValue j = JsonValue::Object();
    j["code"] = result.code;
    j["seed"] = SeedText(result.seed);
    j["checksum16"] = result.checksum16;
    j["crc32"] = result.crc32;
    j["checksumLine"] = result.checksumLine;
    j["status"] = RunStatusText(result.status);
    j["spoiler"] = SpoilerJson(result.spoiler);
    SetNameField(j, "output", target);
    j["exitStatus"] = result.status == RunStatus::kError ? kExitStageError : kExitReady;
    out << j.Dump() << '\n';
  } else {
    out << result.code << '\n'
        << result.checksumLine << '\n'
        << RunStatusText(result.status) << '\n';
  }
}

// Reads the ROM and runs. A patch is made from the expanded image, as a batch makes it: then the
// run starts from that expansion, kept in `expanded` (the result is the same as RandomizeImage's).
RunResult ReadAndRun(const RandomizeArgs& args, const RunOptions& options, StderrSink& sink,
                     std::unique_ptr<ExpandedSource>& expanded) {
  if (args.romPath.empty())
    sink.Show(MessageKind::kInformation, std::string(kAppTitle), std::string(kNoRomPath));
  const std::optional<RomFileBytes> rom = ReadRomFile(args.romPath, sink);
  if (!rom) return {};
  if (args.patchPath.empty()) return RandomizeImage(rom->bytes, options, sink);
  expanded = ExpandedSource::Prepare(rom->bytes, sink);
  return expanded ? expanded->Run(options, sink) : RunResult{};
}

// The one object --json prints when no image came of the run.
void PrintNoImage(const RunResult& result, const StderrSink& sink, std::ostream& out) {
  JsonValue j = JsonValue::Object();
  j["status"] = RunStatusText(result.status);
  j["output"] = nullptr;
  j["exitStatus"] = kExitNoImage;
  j["messages"] = JsonValue(sink.Lines());
  out << j.Dump() << '\n';
}

// An output the command writes, named by the option that gave its path.
struct NamedOutput {
  std::string_view option;
  std::string path;
};

// Refuses two outputs that name the same file (one would replace the other); says which.
bool RefuseClash(std::span<const NamedOutput> outputs, std::ostream& err) {
  for (size_t i = 0; i < outputs.size(); ++i) {
    for (size_t j = i + 1; j < outputs.size(); ++j) {
      if (outputs[i].path.empty() || outputs[j].path.empty()) continue;
      if (!SameFile(outputs[i].path, outputs[j].path)) continue;
      err << "Refusing to write " << outputs[i].option << " and " << outputs[j].option
          << " to the same file " << outputs[j].path << "; give each its own path.\n";
      return true;
    }
  }
  return false;
}

// The paths named before the run that no file may be written to, and outputs that clash.
bool RefuseNamedTargets(const RandomizeArgs& args, std::ostream& err) {
  const NamedOutput given[] = {{"-o", args.output},
                               {"--patch", args.patchPath},
                               {"--spoiler", args.spoilerPath},
                               {"--spoiler-json", args.spoilerJsonPath},
                               {"--spoiler-html", args.spoilerHtmlPath}};
  return RefuseOverwrite(args.output, args.romPath, Overwrite::kImageOverSource, err) ||
         RefuseOverwrite(args.spoilerPath, args.romPath, Overwrite::kReportOverSource, err) ||
         RefuseOverwrite(args.spoilerJsonPath, args.romPath, Overwrite::kReportOverSource, err) ||
         RefuseOverwrite(args.spoilerHtmlPath, args.romPath, Overwrite::kReportOverSource, err) ||
         RefuseOverwrite(args.patchPath, args.romPath, Overwrite::kImageOverSource, err) ||
         RefuseClash(given, err) || RefuseUnsaveable(args.output, "randomized image", err) ||
         RefuseUnsaveable(args.spoilerPath, "spoiler report", err);
}

// Files written so far by a run that may still fail: removed again when it does, so that a
// failed run leaves none of its files behind.
class RunFiles {
 public:
  ~RunFiles() {
    if (kept_) return;
    for (const std::string& path : written_) {
      std::error_code ec;
      fs::remove(PathFromUtf8(path), ec);
    }
  }
  void Written(const std::string& path) { written_.push_back(path); }
  // The run succeeded: every file stays, and is named if standard output is lost.
  void Keep() {
    kept_ = true;
    for (const std::string& path : written_) NoteWrittenFile(path);
  }

 private:
  std::vector<std::string> written_;
  bool kept_ = false;
};

// Writes the reports first, then the patch, the image last; when any file cannot be written,
// those written before it are removed again. Returns whether every file was written.
bool WriteRunFiles(const RandomizeArgs& args, const RunResult& result, const std::string& target,
                   bool writeImage, const ExpandedSource* expanded, StderrSink& sink) {
  RunFiles files;
  const auto save = [&](const std::string& path, std::span<const uint8_t> bytes) {
    if (!SaveFile(path, bytes, sink)) return false;
    files.Written(path);
    return true;
  };
  const auto text = [](const std::string& s) {
    return std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  };
  if (!args.spoilerPath.empty() && !save(args.spoilerPath, text(result.spoiler.ToText())))
    return false;
  if (!args.spoilerJsonPath.empty() &&
      !save(args.spoilerJsonPath, text(SpoilerJsonText(result.spoiler))))
    return false;
  if (!args.spoilerHtmlPath.empty() &&
      !save(args.spoilerHtmlPath, text(SpoilerHtmlText(result.spoiler))))
    return false;
  if (!args.patchPath.empty()) {
    // Source and target without copier header: the patch fits the ROM with or without one.
    if (!WriteRunPatch(args.patchPath, RunPatchBase(*expanded), result.Image(), result.code, sink))
      return false;
    files.Written(args.patchPath);
  }
  if (writeImage && !save(target, result.file)) return false;
  files.Keep();
  return true;
}

// Tells a refusal on stderr and, with --json, as the one object on stdout.
int Refuse(int status, const std::string& refusal, bool json, std::ostream& out,
           std::ostream& err) {
  err << refusal << std::flush;
  if (json) {
    JsonValue j = JsonValue::Object();
    j["status"] = nullptr;
    j["output"] = nullptr;
    j["exitStatus"] = status;
    std::vector<std::string> lines;
    std::istringstream text(refusal);
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    j["messages"] = JsonValue(lines);
    out << j.Dump() << '\n';
  }
  return status;
}

// The image's path is known only after the run when it comes from the code: it is held to the
// same rules as the paths named before the run.
bool RefuseImageTarget(const RandomizeArgs& args, const std::string& target, bool writeImage,
                       std::ostream& err) {
  const NamedOutput named[] = {{args.output.empty() ? "the image" : "-o", writeImage ? target : ""},
                               {"--patch", args.patchPath},
                               {"--spoiler", args.spoilerPath},
                               {"--spoiler-json", args.spoilerJsonPath},
                               {"--spoiler-html", args.spoilerHtmlPath}};
  return (writeImage && RefuseOverwrite(target, args.romPath, Overwrite::kImageOverSource, err)) ||
         RefuseClash(named, err) ||
         (writeImage && RefuseUnsaveable(target, "randomized image", err));
}

}  // namespace

int RunRandomizeCommand(const RandomizeArgs& args, std::ostream& out, std::ostream& err) {
  std::ostringstream refusal;
  RunOptions options;
  if (!OptionsFromArguments(args, options, refusal) || RefuseNamedTargets(args, refusal))
    return Refuse(kExitUsage, refusal.str(), args.json, out, err);

  StderrSink sink(err);
  std::unique_ptr<ExpandedSource> expanded;
  const RunResult result = ReadAndRun(args, options, sink, expanded);
  if (!args.code.empty())
    sink.Show(MessageKind::kInformation, std::string(kAppTitle), std::string(kCodeOk));
  if (!result.produced) {
    if (args.json) PrintNoImage(result, sink, out);
    return kExitNoImage;
  }

  // With --patch and no -o, the patch is the output.
  const bool writeImage = args.patchPath.empty() || !args.output.empty();
  const std::string target = args.output.empty() ? result.saveName : args.output;
  if (RefuseImageTarget(args, target, writeImage, refusal))
    return Refuse(kExitUsage, refusal.str(), args.json, out, err);
  if (!WriteRunFiles(args, result, target, writeImage, expanded.get(), sink)) {
    if (args.json) PrintNoImage(result, sink, out);
    return kExitNoImage;
  }
  PrintResult(result, writeImage ? target : args.patchPath, args.json, out);
  return result.status == RunStatus::kError ? kExitStageError : kExitReady;
}

}  // namespace quelm::cli
