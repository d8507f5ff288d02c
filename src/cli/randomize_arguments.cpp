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
bool AcceptableSeed(const std::string& text, bool inCode, std::ostream& err) {
  const SeedTextProblem problem = CheckSeedText(text).problem;
  if (problem == SeedTextProblem::kNone) return true;
  err << kAppTitle << ": Seed \"" << text << "\"" << (inCode ? " in the code" : "") << ": BAD ("
      << SeedProblemText(problem) << "). " << (inCode ? kCodeSeedHint : kSeedHint) << '\n';
  return false;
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
    std::optional<ParsedCode> parsed = ParseCode(args.code);
    if (!parsed) {
      err << kAppTitle << ": " << kCodeFailed << '\n';
      return false;
    }
    if (!AcceptableSeed(parsed->seedText, true, err)) return false;
    options.seedText = parsed->seedText;
    options.difficultyIndex = parsed->difficultyIndex;
    options.randomModeIndex = parsed->randomModeIndex;
    options.checks = parsed->checks;
    return true;
  }

  if (args.seedGiven && !AcceptableSeed(args.seed, false, err)) return false;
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
    options.checks = *digits;
  }
  ApplyOptionFlags(args.flags, options.checks);
  return true;
}

}  // namespace quelm::cli
