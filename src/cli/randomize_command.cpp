#include "cli/randomize_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <ostream>
#include <span>

#include "cli/cli_texts.h"
#include "cli/json_text.h"
#include "cli/randomize_arguments.h"
#include "cli/stderr_sink.h"
#include "platform/rom_file.h"
#include "randomizer/code.h"
#include "randomizer/seed.h"
#include "run/run.h"

namespace quelm::cli {
namespace {

namespace fs = std::filesystem;

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec)) return true;
  const fs::path ca = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const fs::path cb = fs::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

nlohmann::json SpoilerJson(const SpoilerReport& report) {
  nlohmann::json sections = nlohmann::json::array();
  for (const SpoilerSection& s : report.Sections()) {
    sections.push_back({{"title", s.title}, {"lines", s.lines}});
  }
  return sections;
}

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

void PrintResult(const RunResult& result, const std::string& target, bool json, std::ostream& out) {
  if (json) {
    nlohmann::json j{
        {"code", result.code},
        {"seed", SeedText(result.seed)},
        {"checksum16", result.checksum16},
        {"crc32", result.crc32},
        {"checksumLine", result.checksumLine},
        {"status", RunStatusText(result.status)},
        {"spoiler", SpoilerJson(result.spoiler)},
    };
    SetNameField(j, "output", target);
    out << JsonText(j) << '\n';
  } else {
    out << result.code << '\n'
        << result.checksumLine << '\n'
        << RunStatusText(result.status) << '\n';
  }
}

}  // namespace

int RunRandomizeCommand(const RandomizeArgs& args, std::ostream& out, std::ostream& err) {
  RunOptions options;
  if (!OptionsFromArguments(args, options, err)) return kExitUsage;

  if (!options.seedText.empty() && SeedIndication(options.seedText) == "BAD") {
    err << "Seed \"" << options.seedText << "\": " << SeedIndication(options.seedText)
        << " (expected up to 8 hexadecimal digits); the clock gives the seed.\n";
  }
  if (RefuseOverwrite(args.output, args.romPath, Overwrite::kImageOverSource, err) ||
      RefuseOverwrite(args.spoilerPath, args.romPath, Overwrite::kReportOverSource, err)) {
    return kExitUsage;
  }

  StderrSink sink(err);
  const std::optional<RomFileBytes> rom = ReadRomFile(args.romPath, sink);
  RunResult result;
  if (rom) result = RandomizeImage(rom->bytes, options, sink);

  if (!args.code.empty())
    sink.Show(MessageKind::kInformation, std::string(kAppTitle), std::string(kCodeOk));
  if (!result.produced) {
    if (args.json)
      out << JsonText({{"status", RunStatusText(result.status)}, {"output", nullptr}}) << '\n';
    return kExitNoImage;
  }

  const std::string target = args.output.empty() ? result.saveName : args.output;
  if (RefuseOverwrite(target, args.romPath, Overwrite::kImageOverSource, err) ||
      RefuseOverwrite(args.spoilerPath, target, Overwrite::kReportOverImage, err)) {
    return kExitUsage;
  }

  // The report goes first: when it cannot be written, the run fails before any image is saved.
  if (!args.spoilerPath.empty()) {
    const std::string text = result.spoiler.ToText();
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()),
                                         text.size());
    if (!SaveFile(args.spoilerPath, bytes, sink)) return kExitNoImage;
  }
  if (!SaveFile(target, result.file, sink)) return kExitNoImage;

  PrintResult(result, target, args.json, out);
  return result.status == RunStatus::kError ? kExitStageError : kExitReady;
}

}  // namespace quelm::cli
