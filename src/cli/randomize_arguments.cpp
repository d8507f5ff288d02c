#include "cli/randomize_arguments.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <ostream>
#include <span>
#include <string_view>

#include "cli/cli_texts.h"
#include "randomizer/code.h"

namespace quelm::cli {
namespace {

int IndexOf(std::span<const std::string_view> names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

void AddFormOptions(CLI::App& command, RandomizeArgs& args) {
  command
      .add_option("--difficulty", args.difficulty,
                  "Difficulty applied when randomizing (default Medium)")
      ->check(CLI::IsMember({"Easy", "Medium", "Hard", "Furious"}))
      ->type_name("NAME");
  command
      .add_option("--mode", args.mode,
                  "Dynamic: allow in game RNG.  Static: only pre game RNG (default Dynamic)")
      ->check(CLI::IsMember({"Dynamic", "Static"}))
      ->type_name("NAME");
  command
      .add_option("--options", args.optionDigits,
                  "All 21 option states at once, as in the last field of a code "
                  "(default 110011111111111111111); the option flags below override single states")
      ->type_name("DIGITS");
}

bool OptionsFromArguments(const RandomizeArgs& args, RunOptions& options, std::ostream& err) {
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

}  // namespace quelm::cli
