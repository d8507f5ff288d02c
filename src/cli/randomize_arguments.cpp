#include "cli/randomize_arguments.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_texts.h"
#include "randomizer/code.h"
#include "randomizer/seed.h"
#include "randomizer/settings_table.h"

namespace quelm::cli {
namespace {

int IndexOf(std::span<const std::string_view> names, const std::string& name) {
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i] == name) return static_cast<int>(i);
  }
  return -1;
}

// Refuses a seed text the run cannot honour, with the reason behind its "BAD". (The form shows
// "OK" for an empty field, whose seed the clock gives; a command line that names a seed means
// that seed, so an empty one is refused too.)
bool AcceptableSeed(const std::string& text, std::ostream& err) {
  const SeedTextProblem problem = CheckSeedText(text).problem;
  if (problem == SeedTextProblem::kNone) return true;
  err << kAppTitle << ": Seed \"" << text << "\": BAD (" << SeedProblemText(problem) << "). "
      << kSeedHint << '\n';
  return false;
}

// --options takes the digits a code holds, but where a code's 2 on an on/off box means what the
// box shows, a flag that names every state must not: the user meant something the box cannot do.
bool DigitsFitTheBoxes(const std::array<uint8_t, kSettingCount>& digits, std::ostream& err) {
  for (size_t k = 0; k < kSettingCount; ++k) {
    if (digits[k] <= HighestState(k)) continue;
    err << "--options: digit " << k + 1 << " is " << unsigned{digits[k]} << ", but --"
        << kSettingsTable[k].flagName << " (" << kSettingsTable[k].name
        << ") is on or off: give 0 or 1 there. Only --" << kSettingsTable[kLevelReverse].flagName
        << " (digit " << kLevelReverse + 1 << ") takes 2.\n";
    return false;
  }
  return true;
}

// A names table as the validators take it, in the table's order.
template <size_t N>
std::vector<std::string> NameList(const std::array<std::string_view, N>& names) {
  return std::vector<std::string>(names.begin(), names.end());
}

}  // namespace

void AddFormOptions(CLI::App& command, RandomizeArgs& args) {
  command
      .add_option("--difficulty", args.difficulty,
                  "Difficulty applied when randomizing (default " +
                      std::string(kDifficultyNames[kDefaultDifficultyIndex]) + ")")
      ->check(CLI::IsMember(NameList(kDifficultyNames)))
      ->type_name("NAME");
  command
      .add_option("--mode", args.mode,
                  "Dynamic: allow in game RNG.  Static: only pre game RNG (default " +
                      std::string(kRandomModeNames[kDefaultRandomModeIndex]) + ")")
      ->check(CLI::IsMember(NameList(kRandomModeNames)))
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
    const CodeCheck check = CheckCode(args.code);
    if (!check.options) {
      err << kAppTitle << ": " << check.Refusal() << '\n';
      return false;
    }
    options = *check.options;
    return true;
  }

  if (args.seedGiven && !AcceptableSeed(args.seed, err)) return false;
  options.seedText = args.seed;
  if (!args.difficulty.empty())
    options.difficultyIndex = IndexOf(kDifficultyNames, args.difficulty);
  if (!args.mode.empty()) options.randomModeIndex = IndexOf(kRandomModeNames, args.mode);
  if (!args.optionDigits.empty()) {
    auto digits = ParseStateDigits(args.optionDigits);
    if (!digits) {
      err << "--options needs exactly " << kSettingCount
          << " digits, each 0, 1 or 2 (the last field of a code), e.g. 110011111111111111111\n";
      return false;
    }
    if (!DigitsFitTheBoxes(*digits, err)) return false;
    options.checks = *digits;
  }
  ApplyOptionFlags(args.flags, options.checks);
  return true;
}

}  // namespace quelm::cli
