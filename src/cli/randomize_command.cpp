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
#include "cli/stderr_sink.h"
#include "cli/system_text.h"
#include "platform/rom_file.h"
#include "randomizer/code.h"
#include "randomizer/seed.h"
#include "run/run.h"

namespace quelm::cli {
namespace {

namespace fs = std::filesystem;

int IndexOf(std::span<const std::string_view> names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

bool SameFile(const std::string& utf8A, const std::string& utf8B) {
  const fs::path a = PathFromUtf8(utf8A);
  const fs::path b = PathFromUtf8(utf8B);
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec)) return true;
  const fs::path ca = fs::weakly_canonical(a, ec);
  if (ec) return false;
  const fs::path cb = fs::weakly_canonical(b, ec);
  return !ec && ca == cb;
}

// Builds the run's inputs from the arguments; returns false (after telling why) on a usage error.
bool GatherOptions(const RandomizeArgs& args, RunOptions& options, std::ostream& err) {
  options = DefaultRunOptions();

  const bool formArgs = args.seedGiven || !args.difficulty.empty() || !args.mode.empty() ||
                        !args.optionDigits.empty() || !args.flags.reverse.empty() ||
                        std::any_of(args.flags.onOff.begin(), args.flags.onOff.end(),
                                    [](const auto& f) { return f.has_value(); });
  if (args.codeGiven || !args.code.empty()) {
    if (formArgs) {  // the code stands for the whole form

      err << "--code already sets seed, difficulty, mode and options; give it alone.\n";
      return false;
    }
    std::optional<ParsedCode> parsed = ParseCode(args.code);
    if (!parsed) {
      err << kAppTitle << ": " << kCodeFailed << '\n';
      return false;
    }
    options.seedText = parsed->seedText;
    options.difficultyIndex = parsed->difficultyIndex;
    options.randomModeIndex = parsed->randomModeIndex;
    options.checks = parsed->checks;
    return true;
  }

  options.seedText = args.seed;
  if (!args.difficulty.empty())
    options.difficultyIndex = IndexOf(kDifficultyNames, args.difficulty);
  if (!args.mode.empty()) options.randomModeIndex = IndexOf(kRandomModeNames, args.mode);
  if (!args.optionDigits.empty()) {
    auto digits = ParseOptionDigits(args.optionDigits);
    if (!digits) {
      err << "--options needs exactly " << kSettingCount
          << " digits, each 0, 1 or 2 (the last field of a code), e.g. 110011111111111111111\n";
      return false;
    }
    options.checks = *digits;
  }
  ApplyOptionFlags(args.flags, options.checks);
  return true;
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
  cmd->add_option("--difficulty", args.difficulty,
                  "Difficulty applied when randomizing (default Medium)")
      ->check(CLI::IsMember({"Easy", "Medium", "Hard", "Furious"}))
      ->type_name("NAME");
  cmd->add_option("--mode", args.mode,
                  "Dynamic: allow in game RNG.  Static: only pre game RNG (default Dynamic)")
      ->check(CLI::IsMember({"Dynamic", "Static"}))
      ->type_name("NAME");
  cmd->add_option("--options", args.optionDigits,
                  "All 21 option states at once, as in the last field of a code "
                  "(default 110011111111111111111); the option flags below override single states")
      ->type_name("DIGITS");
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
  if (!GatherOptions(args, options, err)) return kExitUsage;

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
