#pragma once
#include <iosfwd>
#include <string>

#include "cli/option_flags.h"

namespace CLI {
class App;
}

namespace quelm::cli {

// Arguments of `quelm-randomizer randomize`.
struct RandomizeArgs {
  std::string romPath;
  std::string seed;
  bool seedGiven = false;
  std::string difficulty;
  std::string mode;
  std::string optionDigits;
  std::string code;
  bool codeGiven = false;  // also for an empty --code "", which is refused like any bad code
  std::string output;
  std::string spoilerPath;
  std::string spoilerJsonPath;
  std::string spoilerHtmlPath;
  std::string patchPath;  // with no output path, only the patch is written
  bool json = false;
  OptionFlagValues flags;
};

// Registers the command and its options; `args` must outlive parsing.
CLI::App* AddRandomizeCommand(CLI::App& app, RandomizeArgs& args);

// Runs the command; returns the process exit code. stdout receives the results, stderr the
// messages.
int RunRandomizeCommand(const RandomizeArgs& args, std::ostream& out, std::ostream& err);

}  // namespace quelm::cli
