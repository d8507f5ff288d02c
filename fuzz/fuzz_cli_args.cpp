// The command line's reading of `randomize` arguments: the option parser, then the step that turns
// the arguments into a run's options (codes, seeds, option digits and flags). Input: arguments
// separated by newlines, after "randomize ROM". Whatever the arguments, the parser refuses them or
// the options it gives are ones a run can honour: an acceptable seed (or none, for the clock), a
// difficulty, a mode and 21 states in range; a code's values build back to the same code.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "cli/randomize_arguments.h"
#include "cli/randomize_command.h"
#include "randomizer/code.h"
#include "randomizer/seed.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args = {"quelm-randomizer", "randomize", "rom.smc"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == '\n') {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  if (args.size() > 40) return 0;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());

  CLI::App app{"fuzz", "quelm-randomizer"};
  app.require_subcommand(1);
  quelm::cli::RandomizeArgs randomizeArgs;
  quelm::cli::AddRandomizeCommand(app, randomizeArgs);
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError&) {
    return 0;  // a refusal (or a request for help) of the parser
  } catch (const std::logic_error&) {
    return 0;  // a flag value the parser cannot convert: main refuses it as a usage error
  }

  quelm::RunOptions options;
  std::ostringstream err;
  if (!quelm::cli::OptionsFromArguments(randomizeArgs, options, err)) {
    if (err.str().empty()) std::abort();  // every refusal says why
    return 0;
  }
  const auto check = quelm::CheckSeedText(options.seedText);
  if (options.seedText.empty()) {
    // Only a command line without --seed and without a code leaves the seed to the clock.
    if (randomizeArgs.seedGiven || randomizeArgs.codeGiven) std::abort();
  } else if (!check.seed) {
    std::abort();
  }
  if (options.difficultyIndex < 0 || options.difficultyIndex > 3) std::abort();
  if (options.randomModeIndex < 0 || options.randomModeIndex > 1) std::abort();
  // Every face reads a state as its box shows it: only the three-state box holds a 2.
  for (size_t k = 0; k < options.checks.size(); ++k) {
    if (options.checks[k] > quelm::HighestState(k)) std::abort();
  }
  if (randomizeArgs.codeGiven) {
    const std::string rebuilt = quelm::BuildCode(*check.seed, options.difficultyIndex,
                                                 options.randomModeIndex, options.checks);
    const auto again = quelm::ParseCode(rebuilt);
    if (!again || quelm::ParseSeedText(again->seedText) != check.seed ||
        again->difficultyIndex != options.difficultyIndex ||
        again->randomModeIndex != options.randomModeIndex || again->checks != options.checks) {
      std::abort();
    }
  }
  return 0;
}
